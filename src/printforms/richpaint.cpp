#include "printforms/richpaint.h"

#include "printforms/itemfont.h"
#include "printforms/items.h"
#include "printforms/paintcontext.h"

#include "platform/codec.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <cmath>

namespace lodrix {

namespace {

// Documents measure their point sizes against this device.
const QImage& layoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(kLayoutDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kLayoutDpi / 0.0254)));
        return image;
    }();
    return device;
}

// Removes every column marker from the document, answering where each
// one was and the rectangle (device pixels) it defines.
struct ColumnBreak {
    int position = 0;
    QRect rect;
};

QList<ColumnBreak> takeColumnMarkers(QTextDocument& document, const QRect& item, const PaintContext& context)
{
    static const QRegularExpression marker(QStringLiteral(R"(\[\[col:([^\]]*)\]\])"));
    QList<ColumnBreak> breaks;
    QTextCursor found = document.find(marker);
    while (!found.isNull()) {
        const QStringList numbers = found.selectedText().mid(6).chopped(2).split(u',');
        const auto number = [&numbers](int i) {
            bool ok = false;
            const double value = numbers.value(i).trimmed().toDouble(&ok);
            return ok ? std::optional<double>(std::clamp(value, -10000.0, 10000.0)) : std::nullopt;
        };
        const auto px = [&context](double mm) { return int(std::lround(context.pixels(mm))); };
        const QRect column(item.left() + (number(0) ? px(*number(0)) : 0), item.top() + (number(1) ? px(*number(1)) : 0),
                           number(2) ? px(*number(2)) : item.width(), number(3) ? px(*number(3)) : item.height());
        breaks.append({found.selectionStart(), column});
        found.removeSelectedText();
        found = document.find(marker, found);
    }
    return breaks;
}

// The part of the document from `from` to `to` as a document of its own.
std::unique_ptr<QTextDocument> slice(QTextDocument& document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    auto part = std::make_unique<QTextDocument>();
    part->documentLayout()->setPaintDevice(const_cast<QImage*>(&layoutDevice()));
    part->setDocumentMargin(0);
    part->setDefaultFont(document.defaultFont());
    QTextCursor(part.get()).insertFragment(cursor.selection());
    return part;
}

// The characters of the laid-out document whose lines fit in `height`,
// and the height they take.
std::pair<int, double> fittingPart(const QTextDocument& document, double height)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (box.top() + line.y() + line.height() > height)
                return {block.position() + line.textStart(), box.top() + line.y()};
        }
    }
    return {document.characterCount() - 1, document.size().height()};
}

// Prints the document from `from`, stopping at `to`, into a rectangle;
// answers where it stopped and the height it used (layout pixels).
std::pair<int, double> printPart(QPainter& painter, QTextDocument& document, int from, int to, const QRect& rect,
                                 double scale)
{
    std::unique_ptr<QTextDocument> part = slice(document, from, to);
    part->setTextWidth(rect.width() / scale);
    const auto [fitted, used] = fittingPart(*part, rect.height() / scale);
    // Only the lines that fit are drawn: a clip would still leave the rest
    // in a PDF's text.
    std::unique_ptr<QTextDocument> shown = slice(document, from, from + fitted);
    shown->setTextWidth(rect.width() / scale);
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    shown->documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    painter.restore();
    return {from + fitted, used};
}

}  // namespace

QString escapeRtf(const QString& value)
{
    return QString::fromLatin1(escapeRtfText(value));
}

int paintRichTextItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
                      const PaintContext& context)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return rect.top();
    QTextDocument document;
    document.documentLayout()->setPaintDevice(const_cast<QImage*>(&layoutDevice()));
    document.setDefaultFont(parseRichTextFont(item.Fuente, kLayoutDpi).font);
    QList<ColumnBreak> breaks;
    // Back to the bytes the reader takes by default, so that a "€" typed
    // into the form's text is not lost.
    const QByteArray rtf = toWindows1252(text);
    if (RtfReader::isRtf(rtf) && RtfReader::read(rtf, &document))
        breaks = takeColumnMarkers(document, rect, context);
    else
        document.setPlainText(text);
    const double scale = context.dotsPerInch / kLayoutDpi;
    const int end = document.characterCount() - 1;
    QRect target = rect;
    int from = 0;
    int reached = rect.top();
    for (qsizetype i = 0; i <= breaks.size() && from < end; ++i) {
        const int stop = i < breaks.size() ? std::max(from, breaks[i].position) : end;
        const auto [stopped, used] = printPart(painter, document, from, stop, target, scale);
        if (i == 0)
            reached = rect.top() + int(std::ceil(used * scale));
        from = stopped;
        if (i < breaks.size())
            target = breaks[i].rect;
        if (target.width() <= 0 || target.height() <= 0)
            break;
    }
    return reached;
}

}  // namespace lodrix
