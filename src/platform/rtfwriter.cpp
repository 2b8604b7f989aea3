/*
 * Turns a QTextDocument into RTF bytes. A private Writer walks the blocks in order and writes each
 * paragraph's controls and text runs into body_. While it does so, it collects fonts and colours
 * into index tables. Only when the body is finished does write() put the header and both tables in
 * front of it, because visiting runs keeps adding table entries. Character formatting is written
 * only as changes against the last state in state_, and needsDelimiter_ records whether the last
 * control word still needs a space before plain text. escapeRtfText makes text safe for RTF, both
 * for Writer and for callers on its own.
 */
#include "platform/rtfwriter.h"

#include "platform/codec.h"
#include "platform/rtfcharstate.h"
#include "platform/rtfcodes.h"
#include "platform/rtfpicture.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <cmath>

namespace lodrix {

namespace {

using rtf::CharState;
using rtf::kTwipsPerPixel;

// The hanging indent of a list item: the number stands this far left of
// the text.
constexpr int kListHang = 360;

// Rounds to the nearest whole twip; halves round away from zero.
int twips(double pixels)
{
    return int(std::lround(pixels * kTwipsPerPixel));
}

QByteArray number(int n)
{
    return QByteArray::number(n);
}

class Writer {
public:
    // The default family is registered first so that it gets index 0, which is what "\deff0"
    // names. pointSizeF is -1 for a pixel-sized font, so then 12 points is used.
    explicit Writer(const QTextDocument& document)
        : document_(document), defaultFamily_(document.defaultFont().family()),
          defaultPoints_(document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 12)
    {
        fontIndex(defaultFamily_);
        state_.font = 0;  // "\deff0"
    }

    QByteArray write()
    {
        // "\par" goes only between blocks, so the last block adds no empty paragraph when the RTF
        // is read back.
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            paragraph(block);
            if (block.next().isValid())
                body_ += "\\par\r\n";
        }
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0" + fontTable() + colorTable() + "\\uc1\r\n";
        rtf += body_;
        rtf += "}\r\n";
        return rtf;
    }

private:
    // --- tables -------------------------------------------------------

    int fontIndex(const QString& family)
    {
        // Indices follow insertion order, so fontNames_[i] always names font i. A family seen
        // before gets its old index back.
        const auto it = fonts_.constFind(family);
        if (it != fonts_.constEnd())
            return *it;
        const int index = int(fontNames_.size());
        fonts_.insert(family, index);
        fontNames_.append(family);
        return index;
    }

    int symbolFont()
    {
        // Symbol is added only on the first bullet, so documents without bullets get no charset-2
        // entry.
        if (symbolFont_ < 0)
            symbolFont_ = fontIndex(QStringLiteral("Symbol"));
        return symbolFont_;
    }

    int colorIndex(QRgb rgb)
    {
        // Alpha is dropped so that colours differing only in alpha share one entry. The index is
        // the list size after appending, so the first colour is 1 and 0 stays the automatic
        // colour, written as the leading ";" of the table.
        rgb = qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
        const auto it = colors_.constFind(rgb);
        if (it != colors_.constEnd())
            return *it;
        colorList_.append(rgb);
        const int index = int(colorList_.size());  // 0 is the automatic colour
        colors_.insert(rgb, index);
        return index;
    }

    QByteArray fontTable() const
    {
        QByteArray table = "{\\fonttbl";
        for (int i = 0; i < int(fontNames_.size()); ++i) {
            const bool symbol = i == symbolFont_;
            table += "{\\f" + number(i) + "\\fnil\\fcharset" + (symbol ? "2 " : "0 ");
            // Semicolons are removed because a ";" ends the font entry.
            table += escapeRtfText(QString(fontNames_[i]).remove(QLatin1Char(';'))) + ";}";
        }
        return table + "}";
    }

    QByteArray colorTable() const
    {
        QByteArray table = "{\\colortbl ;";
        for (QRgb rgb : colorList_)
            table += "\\red" + number(qRed(rgb)) + "\\green" + number(qGreen(rgb)) + "\\blue" + number(qBlue(rgb)) + ";";
        return table + "}";
    }

    // --- paragraphs ---------------------------------------------------

    void paragraph(const QTextBlock& block)
    {
        const QTextBlockFormat format = block.blockFormat();
        body_ += "\\pard";
        // Codes 0 and 1 add nothing and rely on the defaults that "\pard" restores.
        static const char* const kAlignments[] = {"", "", "\\qr", "\\qc", "\\qj"};
        body_ += kAlignments[alignmentCode(format.alignment())];
        QTextList* list = block.textList();
        const int code = list ? numberingCode(list->format()) : 0;
        // For a list item, the list level times the document's indentWidth is added to the left
        // margin, and the first line is pulled back by kListHang so the number hangs in front. For
        // example, level 2 gives "\li" of twips(2 × indentWidth) plus the margin, and "\fi-360".
        int left = twips(format.leftMargin());
        int first = twips(format.textIndent());
        if (code) {
            left += twips(list->format().indent() * document_.indentWidth());
            first = -kListHang;
        }
        // Zero values are skipped because "\pard" has already reset them.
        control("\\li", left);
        control("\\fi", first);
        control("\\ri", twips(format.rightMargin()));
        control("\\sb", twips(format.topMargin()));
        control("\\sa", twips(format.bottomMargin()));
        spacing(format);
        // The paragraph controls end in a control word, so the next plain character needs a space.
        // Bullet and number groups end in "}", which is why the flag is cleared after them.
        needsDelimiter_ = true;
        if (code == 1)
            bullet();
        else if (code > 1)
            numbered(*list, block);
        if (code)
            needsDelimiter_ = false;  // a group's brace ends the control word
        // length() counts the block separator, so 1 means an empty block. Writing its char format
        // emits the font size, so the line keeps its height.
        if (block.length() <= 1)  // an empty line keeps its height
            switchTo(stateOf(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures(fragment);
            else
                run(fragment.charFormat(), fragment.text());
        }
    }

    void control(const char* word, int value)
    {
        if (value != 0)
            body_ += word + number(value);
    }

    void spacing(const QTextBlockFormat& format)
    {
        // Proportional spacing is in 240ths of a line under "\slmult1", so 150% gives "\sl360". A
        // negative "\sl" means exactly that height, and a positive one means at least that height.
        const double height = format.lineHeight();
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            body_ += "\\sl" + number(int(std::lround(height * 240 / 100))) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            body_ += "\\sl" + number(-twips(height)) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            body_ += "\\sl" + number(twips(height)) + "\\slmult0";
            break;
        default: break;
        }
    }

    // Readers that know no numbering show the "\pntext" group; the others
    // skip it and number from "\pn".
    void bullet()
    {
        // "\'b7" is the bullet glyph in the Symbol font. The same font index goes into both the
        // "\pntext" run and "\pnf".
        const QByteArray symbol = "\\f" + number(symbolFont());
        body_ += "{\\pntext" + symbol + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + number(symbolFont())
                 + "\\pnindent0{\\pntxtb\\'b7}}";
    }

    void numbered(const QTextList& list, const QTextBlock& block)
    {
        // Indexed by numberingCode, like in paragraph(). Code 1 is the bullet, so the first two
        // entries are never written.
        static const char* const kStyles[] = {"", "", "\\pndec", "\\pnlcltr", "\\pnucltr", "\\pnlcrm", "\\pnucrm"};
        const QTextListFormat format = list.format();
        // "\pntext" carries the item text already rendered, for example "3.", for readers without
        // numbering. "\pnstart1" leaves the counting to readers that number.
        body_ += "{\\pntext " + escapeRtfText(list.itemText(block)) + "\\tab}";
        body_ += "{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1";
        body_ += kStyles[numberingCode(format)];
        if (!format.numberPrefix().isEmpty())
            body_ += "{\\pntxtb " + escapeRtfText(format.numberPrefix()) + "}";
        body_ += "{\\pntxta " + escapeRtfText(format.numberSuffix()) + "}}";
    }

    // --- text ---------------------------------------------------------

    CharState stateOf(const QTextCharFormat& format)
    {
        CharState s;
        // fontFamilies wins over the single FontFamily property. An empty result falls back to the
        // document's default family.
        const QStringList families = format.fontFamilies().toStringList();
        const QString family =
            !families.isEmpty() ? families.first() : format.property(QTextFormat::FontFamily).toString();
        s.font = fontIndex(family.isEmpty() ? defaultFamily_ : family);
        const double points = format.fontPointSize() > 0 ? format.fontPointSize() : defaultPoints_;
        // Sizes are written in half points, so 10.5 pt becomes 21.
        s.halfPoints = int(std::lround(points * 2));
        // Only weights above Medium count as bold, so DemiBold and heavier turn on "\b".
        s.bold = format.fontWeight() > QFont::Medium;
        s.italic = format.fontItalic();
        s.underline = format.fontUnderline();
        s.strike = format.fontStrikeOut();
        const auto vertical = format.verticalAlignment();
        if (vertical == QTextCharFormat::AlignSuperScript || vertical == QTextCharFormat::AlignSubScript)
            s.vertical = vertical;
        // The colour is set only for an explicit foreground brush with a style. Otherwise s.color
        // keeps CharState's default.
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            s.color = colorIndex(format.foreground().color().rgb());
        return s;
    }

    void toggle(bool was, bool is, const char* on, const char* off)
    {
        if (was != is)
            body_ += is ? on : off;
    }

    void switchTo(const CharState& s)
    {
        // Only properties that differ from state_ are written. The flag is set only when something
        // was appended, so it is never cleared here.
        const qsizetype before = body_.size();
        if (s.font != state_.font)
            body_ += "\\f" + number(s.font);
        if (s.halfPoints != state_.halfPoints)
            body_ += "\\fs" + number(s.halfPoints);
        toggle(state_.bold, s.bold, "\\b", "\\b0");
        toggle(state_.italic, s.italic, "\\i", "\\i0");
        toggle(state_.underline, s.underline, "\\ul", "\\ulnone");
        toggle(state_.strike, s.strike, "\\strike", "\\strike0");
        if (s.vertical != state_.vertical)
            body_ += s.vertical == QTextCharFormat::AlignSuperScript ? "\\super"
                     : s.vertical == QTextCharFormat::AlignSubScript ? "\\sub"
                                                                     : "\\nosupersub";
        if (s.color != state_.color)
            body_ += "\\cf" + number(s.color);
        if (body_.size() != before)
            needsDelimiter_ = true;
        state_ = s;
    }

    void run(const QTextCharFormat& format, const QString& text)
    {
        switchTo(stateOf(format));
        // escapeRtfText reads and updates needsDelimiter_, so a space is inserted only where a
        // plain character follows a control word.
        body_ += escapeRtfText(text, &needsDelimiter_);
    }

    // --- pictures -----------------------------------------------------

    QImage resourceImage(const QString& name) const
    {
        // Image resources may be stored as QImage, QPixmap or encoded bytes. Any other type gives
        // a null image, and the picture is skipped.
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(name));
        if (resource.userType() == QMetaType::QImage)
            return resource.value<QImage>();
        if (resource.userType() == QMetaType::QPixmap)
            return resource.value<QPixmap>().toImage();
        if (resource.userType() == QMetaType::QByteArray)
            return QImage::fromData(resource.toByteArray());
        return {};
    }

    void pictures(const QTextFragment& fragment)
    {
        const QTextImageFormat format = fragment.charFormat().toImageFormat();
        const QImage image = resourceImage(format.name());
        // A missing or zero-sized image writes nothing at all.
        if (image.isNull() || image.width() == 0 || image.height() == 0)
            return;
        // A missing display size is taken from the aspect ratio. For example, a 200×100 image with
        // width 50 and no height gets height 25. With neither size set, the pixel size is used.
        double width = format.width();
        double height = format.height();
        if (width <= 0 && height <= 0) {
            width = image.width();
            height = image.height();
        } else if (width <= 0) {
            width = height * image.width() / image.height();
        } else if (height <= 0) {
            height = width * image.height() / image.width();
        }
        // The image is encoded once and repeated for each character of the fragment, since
        // identical adjacent image characters share one fragment.
        const QByteArray hex = rtf::pngHex(image);
        for (qsizetype i = 0; i < fragment.length(); ++i) {
            body_ += "{\\pict\\pngblip\\picw" + number(image.width()) + "\\pich" + number(image.height())
                     + "\\picwgoal" + number(twips(width)) + "\\pichgoal" + number(twips(height)) + "\r\n";
            body_ += hex;
            body_ += "}";
        }
        // The picture group ends in "}", so no space is needed before the following text.
        needsDelimiter_ = false;
    }

    const QTextDocument& document_;
    const QString defaultFamily_;
    const double defaultPoints_;
    QByteArray body_;
    CharState state_;
    bool needsDelimiter_ = false;
    QHash<QString, int> fonts_;
    QStringList fontNames_;
    int symbolFont_ = -1;
    QHash<QRgb, int> colors_;
    QList<QRgb> colorList_;
};

}  // namespace

QByteArray escapeRtfText(const QString& text, bool* needsDelimiter)
{
    bool pending = needsDelimiter && *needsDelimiter;
    QByteArray out;
    out.reserve(text.size() + 8);
    auto word = [&](const char* w) {
        out += w;
        pending = true;
    };
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += '\\';
            out += char(ch);
            pending = false;
        } else if (ch == u'\t') {
            word("\\tab");
        } else if (ch == QChar::LineSeparator) {
            word("\\line");
        } else if (ch == 0x00A0) {
            out += "\\~";
            pending = false;
        } else if (ch < 0x20 || ch == QChar::ObjectReplacementCharacter) {
            continue;
        } else if (ch < 0x80) {
            if (pending)
                out += ' ';
            out += char(ch);
            pending = false;
        } else if (const unsigned char b = unicodeToWindows1252(ch)) {
            // Two lowercase hex digits, for example é (0xE9) becomes "\'e9".
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            pending = false;
        } else {
            out += "\\u" + QByteArray::number(int(qint16(ch))) + "?";
            pending = false;
        }
    }
    // With a flag given, the caller decides about the space. Without one, a pending control word
    // is closed here.
    if (needsDelimiter)
        *needsDelimiter = pending;
    else if (pending)
        out += ' ';  // standing alone, the text may be followed by anything
    return out;
}

// A fresh Writer is made for each call, so no tables or state carry over between documents.
QByteArray RtfWriter::write(const QTextDocument& document)
{
    return Writer(document).write();
}

}  // namespace lodrix
