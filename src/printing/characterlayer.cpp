/*
 * Draws text on a page device the way a dot-matrix printer would. PRINT_CH turns two-letter codes
 * into control bytes. printBytes walks a byte string, acting on control bytes only for
 * PrinterControl items and drawing every other byte in a fixed-width cell. The printing position
 * lives in the printer's nCol and nRow. ensurePage starts a page lazily before any output, builds
 * the fonts and puts the head at the top margin. A carriage return resets pitch, bold and
 * underline. Boxes and headers use the same cell grid, and printHeader's column edges are kept for
 * PrintCloseHeader.
 */
#include "printing/characterlayer.h"

#include "platform/codec.h"
#include "printing/printercharset.h"
#include "printing/tprinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace lodrix {

namespace {

constexpr char kEsc = 27;
constexpr double kCondensed = 17.14;
constexpr double kExpanded = 5;
// One font is built per pitch here, each in normal and bold.
constexpr double kPitches[] = {10, 12, 15, kCondensed, kExpanded};

// Bold adds 1 to twice the pitch in hundredths, so no two pairs collide. 17.14 bold gives 1714·2+1
// = 3429; 10 normal gives 2000.
int fontKey(double pitch, bool bold) { return int(std::lround(pitch * 100)) * 2 + (bold ? 1 : 0); }

// The byte at `i`, 0 past the end.
unsigned char byteAt(const QByteArray& bytes, qsizetype i)
{
    // Reading 0 past the end lets a truncated escape sequence end harmlessly.
    return i >= 0 && i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

QByteArray esc(const char* rest) { return QByteArray(1, kEsc) + rest; }

// Data bytes without control characters, so data cannot steer the printer.
QByteArray withoutControls(QByteArray bytes)
{
    // Removes bytes below 32 and 127.
    bytes.removeIf([](char ch) { return static_cast<unsigned char>(ch) < 32 || ch == 127; });
    return bytes;
}

}  // namespace

PrinterControl PRINT_CH(const QString& code, bool epson)
{
    static const QMap<QString, QByteArray> fixed = {
        {QStringLiteral("CO"), QByteArray(1, 15)}, {QStringLiteral("co"), QByteArray(1, 18)},
        {QStringLiteral("EX"), QByteArray(1, 14)}, {QStringLiteral("ex"), QByteArray(1, 20)},
        {QStringLiteral("15"), esc("g")},          {QStringLiteral("NE"), esc("E")},
        {QStringLiteral("ne"), esc("F")},          {QStringLiteral("II"), {}},
        {QStringLiteral("FI"), {}},                {QStringLiteral("DP"), {}},
        {QStringLiteral("AL"), "\r\n"},            {QStringLiteral("AP"), QByteArray(1, 12)},
        {QStringLiteral("SI"), esc("S1")},         {QStringLiteral("si"), esc("T")},
        {QStringLiteral("UL"), esc("-1")},         {QStringLiteral("ul"), esc("-0")},
    };
    // Codes in the fixed table do not depend on the printer family.
    if (const auto it = fixed.find(code); it != fixed.end())
        return {it.value()};
    if (code == QStringLiteral("12"))
        return {epson ? esc("M") : esc(":")};
    if (code == QStringLiteral("10"))
        return {epson ? esc("P") : QByteArray("\x12\x14")};
    // Both give ESC J with a count, 18 or 9. Other printers also get a carriage return after it.
    if (code == QStringLiteral("L2") || code == QStringLiteral("L4")) {
        QByteArray bytes = esc("J") + char(code == QStringLiteral("L2") ? 18 : 9);
        return {epson ? bytes : bytes + '\r'};
    }
    // An unknown code passes through as its own Windows-1252 bytes.
    return {toWindows1252(code)};
}

// 600 dpi at pitch 12 gives 50 pixels per cell; at 17.14 it gives 35.
int CharacterLayer::cellWidth() const { return int(dpiX_ / pitch_); }

void CharacterLayer::SetMargenSup(int lines)
{
    // The printable lines shrink by the margin's growth. With 66 lines, raising the top margin
    // from 0 to 2 leaves 64.
    printLines_ -= lines - margenSup_;
    margenSup_ = lines;
}

void CharacterLayer::SetMargenInf(int lines)
{
    printLines_ -= lines - margenInf_;
    margenInf_ = lines;
}

void CharacterLayer::SetFonts()
{
    QPainter* canvas = printer_.oCanvas();
    // Runs once per document; without a canvas it does nothing.
    if (fonts_ || !canvas)
        return;
    const QPaintDevice* device = canvas->device();
    dpiX_ = device->logicalDpiX();
    // Six lines per inch: at 600 dpi a line is 100 pixels.
    lineHeight_ = device->logicalDpiY() / 6;
    // Recomputed from the device's height, this replaces whatever the margin setters left; the max
    // guards a zero line height.
    printLines_ = (device->height() - (margenSup_ + margenInf_) * lineHeight_) / std::max(1, lineHeight_);
    for (double pitch : kPitches) {
        for (bool bold : {false, true}) {
            QFont font(QStringLiteral("Courier New"));
            font.setFixedPitch(true);
            font.setPixelSize(lineHeight_);
            font.setWeight(bold ? QFont::Bold : QFont::Normal);
            // Ten digits fill ten cells (no more, in bold).
            const double digits = QFontMetricsF(font, device).horizontalAdvance(QStringLiteral("0123456789"));
            const double cells = 10 * dpiX_ / pitch;
            // Stretching scales the ten digits to ten cells. At 600 dpi and pitch 10 the cells
            // take 600 pixels; digits measuring 720 give a stretch of 83. Qt accepts stretch
            // values from 1 to 4000.
            font.setStretch(std::clamp(int(100 * cells / std::max(1.0, digits)), 1, 4000));
            fontsByKey_.insert(fontKey(pitch, bold), font);
        }
    }
    fonts_ = true;
}

void CharacterLayer::Reset()
{
    fonts_ = false;
    // Dropping the fonts makes the next page start build them again.
    fontsByKey_.clear();
}

bool CharacterLayer::ensurePage()
{
    if (printer_.lPage())
        return true;
    // When no page can be started, callers stop printing.
    if (!printer_.StartPage())
        return false;
    SetFonts();
    printer_.nRow = margenSup_ * lineHeight_;
    carriageReturn();
    return true;
}

void CharacterLayer::carriageReturn()
{
    pitch_ = 10;
    bold_ = false;
    underline_ = false;
    // The left margin counts 10-pitch cells: at 600 dpi each is 60 pixels, so a margin of 5 starts
    // at 300.
    printer_.nCol = nMargenIzq * (dpiX_ / 10);
}

void CharacterLayer::newLine()
{
    printer_.nRow += lineHeight_;
    carriageReturn();
}

void CharacterLayer::drawChar(char16_t ch)
{
    const int width = cellWidth();
    // A space only moves the head.
    if (ch != u' ') {
        QPainter* canvas = printer_.oCanvas();
        // ESC S 1 keeps the bold font after bold is switched off.
        const QFont font = fontsByKey_.value(fontKey(pitch_, bold_ || keepBold_));
        canvas->setFont(font);
        const QFontMetricsF metrics(font, canvas->device());
        // drawText takes a baseline, so the ascent is added to place the glyph at the top of the
        // line.
        canvas->drawText(QPointF(printer_.nCol, printer_.nRow + metrics.ascent()), QString(QChar(ch)));
        if (underline_) {
            const double y = printer_.nRow + metrics.ascent() + metrics.descent() / 3;
            canvas->fillRect(QRectF(printer_.nCol, y, width, std::max(1, lineHeight_ / 20)), canvas->pen().color());
        }
    }
    printer_.nCol += width;
}

qsizetype CharacterLayer::escape(const QByteArray& bytes, qsizetype at)
{
    // `at` is on the letter after ESC; answers the index after the sequence.
    const char command = char(byteAt(bytes, at));
    switch (command) {
    // The parameter byte sets underline only when it is the character 1; the sequence takes two
    // bytes.
    case '-': underline_ = byteAt(bytes, at + 1) == '1'; return at + 2;
    case ':':
    case 'M': pitch_ = 12; break;
    case 'P': pitch_ = 10; break;
    case 'g': pitch_ = 15; break;
    case 'E': bold_ = true; break;
    case 'F': bold_ = false; break;
    case 'S': keepBold_ = bold_ && byteAt(bytes, at + 1) == '1'; return at + 2;
    case 'T': keepBold_ = false; break;
    // The count is in 36ths of a line. Count 18 moves half a line, 9 a quarter, in whole pixels.
    case 'J': printer_.nRow += lineHeight_ * byteAt(bytes, at + 1) / 36; return at + 2;
    case 'B': {
        const auto word = [&](qsizetype i) {
            // Little-endian 16-bit word.
            return byteAt(bytes, i) | (byteAt(bytes, i + 1) << 8);
        };
        const int style = byteAt(bytes, at + 1);
        // After the style byte and two words comes text up to a NUL. Without a NUL the rest of the
        // bytes are taken, and the return index is past the NUL.
        qsizetype end = bytes.indexOf('\0', at + 6);
        end = end < 0 ? bytes.size() : end;
        printer_.PrintBarcode(style, word(at + 2), word(at + 4), fromWindows1252(bytes.mid(at + 6, end - at - 6)));
        return end + 1;
    }
    case '|': {
        // The text runs to the next '|', or to the end when none follows.
        qsizetype end = bytes.indexOf('|', at + 1);
        end = end < 0 ? bytes.size() : end;
        printer_.PrintImage(printer_.nRow, printer_.nCol, fromWindows1252(bytes.mid(at + 1, end - at - 1)));
        return end + 1;
    }
    default: break;
    }
    return at + 1;
}

void CharacterLayer::printBytes(const QByteArray& bytes, Table table, bool controls)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Checked before each byte, so bytes after an EndPage open a new page.
        if (!ensurePage())
            return;
        const auto byte = static_cast<unsigned char>(bytes[i++]);
        if (!controls || (byte >= 32 && byte != 127)) {
            drawChar(table == Table::Ansi ? ansiPrinterChar(byte) : oemPrinterChar(byte));
            continue;
        }
        switch (byte) {
        // A line feed keeps the column and the pitch.
        case 10: printer_.nRow += lineHeight_; break;
        case 12: printer_.EndPage(); break;
        case 13: carriageReturn(); break;
        case 14: pitch_ = kExpanded; break;
        case 15: pitch_ = kCondensed; break;
        case 17:
        case 18:
        case 20: pitch_ = 10; break;
        // `i` is already past ESC, as escape expects.
        case kEsc: i = escape(bytes, i); break;
        default: break;
        }
    }
}

void CharacterLayer::printItems(const QList<PrintItem>& items)
{
    for (qsizetype n = 0; n < items.size(); ++n) {
        // One empty cell separates items; none comes before the first.
        if (n > 0 && ensurePage())
            printer_.nCol += cellWidth();
        if (const auto* control = std::get_if<PrinterControl>(&items[n]))
            printBytes(control->bytes, Table::Ansi, true);
        else
            printBytes(withoutControls(toWindows1252(std::get<Value>(items[n]).toText())), Table::Ansi, false);
    }
}

void CharacterLayer::Print(const QList<PrintItem>& items) { printItems(items); }

void CharacterLayer::PrintLine(const QList<PrintItem>& items)
{
    // The line break comes before the items, not after.
    if (ensurePage())
        newLine();
    printItems(items);
}

void CharacterLayer::PrintOem(const QByteArray& text) { printBytes(withoutControls(text), Table::Oem, false); }

void CharacterLayer::PrintLineOem(const QByteArray& text)
{
    if (ensurePage())
        newLine();
    PrintOem(text);
}

void CharacterLayer::drawBox(int width, int height, bool fill)
{
    if (!ensurePage())
        return;
    QPainter* canvas = printer_.oCanvas();
    const int cell = cellWidth();
    // The box starts half a cell left of the column, so characters in its cells sit inside. Width
    // counts cells and height counts lines.
    const QRect box(printer_.nCol - cell / 2, printer_.nRow, width * cell, height * lineHeight_);
    if (fill) {
        const int inset = lineHeight_ / 15;
        // The grey fill is inset from the top and left only.
        canvas->fillRect(box.adjusted(inset, inset, 0, 0), Qt::gray);
    }
    // Saving and restoring keeps the empty brush from leaking into later drawing.
    canvas->save();
    canvas->setBrush(Qt::NoBrush);
    canvas->drawRect(box);
    canvas->restore();
}

void CharacterLayer::PrintBox(int width, int height) { drawBox(width, height, false); }

void CharacterLayer::PrintFillBox(int width, int height) { drawBox(width, height, true); }

void CharacterLayer::PrintTitle(int width, int height, const QString& text, bool fill)
{
    drawBox(width, height, fill);
    // When drawBox found no page, nothing else is drawn.
    if (!printer_.lPage())
        return;
    const QRect box(printer_.nCol - cellWidth() / 2, printer_.nRow, width * cellWidth(), height * lineHeight_);
    QPainter* canvas = printer_.oCanvas();
    canvas->setFont(fontsByKey_.value(fontKey(pitch_, bold_)));
    canvas->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    // The head moves to the line below the box and back to the left margin.
    printer_.nRow = box.bottom() + 1;
    carriageReturn();
}

void CharacterLayer::printHeader(const QList<HeaderCell>& cells, bool fill)
{
    if (!ensurePage())
        return;
    QPainter* canvas = printer_.oCanvas();
    const int cell = cellWidth();
    headerEdges_.clear();
    int left = printer_.nCol - cell / 2;
    for (const HeaderCell& header : cells) {
        // Each cell is one character wider than its text width, for the half-cell inset on either
        // side.
        const QRect box(left, printer_.nRow, (header.width + 1) * cell, lineHeight_);
        // At most 255 left edges are kept; the final right edge is always added.
        if (headerEdges_.size() < 255)
            headerEdges_ << left;
        if (fill)
            canvas->fillRect(box.adjusted(lineHeight_ / 15, lineHeight_ / 15, 0, 0), Qt::gray);
        canvas->drawRect(box);
        const Qt::Alignment align = header.alignment == 6 ? Qt::AlignHCenter
                                    : header.alignment == 2 ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        canvas->setFont(fontsByKey_.value(fontKey(pitch_, bold_)));
        canvas->drawText(box.adjusted(cell / 2, 0, -cell / 2, 0), align | Qt::AlignVCenter, header.text);
        left = box.right() + 1;
    }
    headerEdges_ << left;
    // The header leaves the head where it was; only its bottom is recorded.
    headerBottom_ = printer_.nRow + lineHeight_;
}

void CharacterLayer::PrintCloseHeader(bool all)
{
    // With fewer than two edges, no header is open.
    if (headerEdges_.size() < 2 || !ensurePage())
        return;
    QPainter* canvas = printer_.oCanvas();
    const int bottom = printer_.nRow + lineHeight_;
    // `all` draws every column line down to the bottom of the current line; otherwise only the
    // right edge is drawn.
    const qsizetype first = all ? 0 : headerEdges_.size() - 1;
    for (qsizetype i = first; i < headerEdges_.size(); ++i)
        canvas->drawLine(headerEdges_[i], headerBottom_, headerEdges_[i], bottom);
    canvas->drawLine(headerEdges_.front(), bottom, headerEdges_.back(), bottom);
    // The next call continues its lines from this bottom.
    headerBottom_ = bottom;
}

}  // namespace lodrix
