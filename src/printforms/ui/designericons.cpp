/*
 * Builds the designer's toolbar icons and item-button icons. Each public function passes themeIcon
 * a theme icon name along with a picture drawn here as the fallback. For item kinds that have no
 * theme name, it returns the drawn picture directly. Every drawn picture goes through one helper.
 * That helper makes a transparent 24-pixel pixmap, turns on antialiasing and sets a grey 1.5-pixel
 * pen with no brush, then runs a per-picture routine. This gives all drawn icons the same size and
 * ink unless a routine changes the pen or brush itself.
 */
#include "printforms/ui/designericons.h"

#include "core/pictures.h"

#include <QLinearGradient>
#include <functional>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lodrix {

namespace {

// All drawing coordinates below assume this 24-pixel square.
constexpr int kSide = 24;
const QColor kInk(60, 60, 60);

// The transparent fill lets the toolbar show through around the shape. The pen and brush are set
// before the routine runs, so a routine that draws only outlines needs no setup of its own.
QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return QIcon(pixmap);
}

// The up arrow has its tip at y=5 and its shaft from 12 down to 20. The down arrow has its tip at
// y=19 and its shaft from 12 up to 4. With toEnd, a bar beyond the tip (y=3 up, y=21 down) marks a
// move all the way to the front or back.
void arrow(QPainter& p, bool up, bool toEnd)
{
    const double tip = up ? 5 : 19;
    const double base = up ? 12 : 12;
    QPainterPath head;
    head.moveTo(12, tip);
    head.lineTo(6, base);
    head.lineTo(18, base);
    head.closeSubpath();
    p.fillPath(head, kInk);
    p.drawLine(QPointF(12, up ? 12 : 12), QPointF(12, up ? 20 : 4));
    if (toEnd)
        p.drawLine(QPointF(5, up ? 3 : 21), QPointF(19, up ? 3 : 21));
}

void page(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 3, 14, 18));
}

void floppy(QPainter& p)
{
    p.setBrush(QColor(70, 110, 170));
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 6));
}

// Every enumerator returns inside the switch; the empty icon after it is reached only by a value
// outside the enum.
QIcon drawnPicture(DesignerPicture picture)
{
    switch (picture) {
    case DesignerPicture::Save: return drawn(floppy);
    case DesignerPicture::SaveAs:
        return drawn([](QPainter& p) {
            floppy(p);
            p.setPen(QPen(Qt::darkRed, 2));
            p.drawLine(QPointF(12, 20), QPointF(21, 11));
        });
    case DesignerPicture::Forward: return drawn([](QPainter& p) { arrow(p, true, false); });
    case DesignerPicture::Backward: return drawn([](QPainter& p) { arrow(p, false, false); });
    case DesignerPicture::ToFront: return drawn([](QPainter& p) { arrow(p, true, true); });
    case DesignerPicture::ToBack: return drawn([](QPainter& p) { arrow(p, false, true); });
    case DesignerPicture::Background:
        return drawn([](QPainter& p) {
            page(p);
            p.setPen(QPen(QColor(160, 160, 160), 1));
            // Draws grey rules at y = 7, 11, 15 and 19; the next step, 23, fails the bound, so
            // four lines of "text" sit on the page.
            for (int y = 7; y < 20; y += 4)
                p.drawLine(QPointF(7, y), QPointF(17, y));
        });
    }
    return {};
}

QIcon drawnPicture(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Texto:
    case ItemKind::TextoHtml:
    case ItemKind::RichText:
    case ItemKind::Membrete:
        return drawn([kind](QPainter& p) {
            QFont f = p.font();
            // Plain text gets a large single letter. The other text kinds get a smaller mark so
            // that "<b>" and "rtf" fit the square. Membrete falls through to "A" at the small
            // size.
            f.setPixelSize(kind == ItemKind::Texto ? 18 : 11);
            f.setBold(true);
            p.setFont(f);
            const QString mark = kind == ItemKind::TextoHtml ? QStringLiteral("<b>")
                                 : kind == ItemKind::RichText ? QStringLiteral("rtf")
                                                              : QStringLiteral("A");
            p.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, mark);
        });
    case ItemKind::Imagen:
        return drawn([](QPainter& p) {
            p.drawRect(QRectF(3, 5, 18, 14));
            QPainterPath hill;
            hill.moveTo(4, 18);
            hill.lineTo(10, 10);
            hill.lineTo(14, 15);
            hill.lineTo(17, 12);
            hill.lineTo(20, 18);
            p.fillPath(hill, QColor(80, 140, 80));
        });
    case ItemKind::Linea: return drawn([](QPainter& p) { p.drawLine(QPointF(4, 20), QPointF(20, 4)); });
    case ItemKind::Rectangulo: return drawn([](QPainter& p) { p.drawRect(QRectF(4, 6, 16, 12)); });
    case ItemKind::Forma: return drawn([](QPainter& p) { p.drawEllipse(QRectF(3, 6, 18, 12)); });
    case ItemKind::Gradiente:
        return drawn([](QPainter& p) {
            QLinearGradient g(0, 4, 0, 20);
            g.setColorAt(0, QColor(192, 192, 192));
            g.setColorAt(1, Qt::white);
            p.setBrush(g);
            p.drawRect(QRectF(4, 4, 16, 16));
        });
    case ItemKind::CodigoBarras:
        return drawn([](QPainter& p) {
            int x = 4;
            // Bar widths vary so the picture reads as a barcode. Each bar is followed by a
            // one-pixel gap, added into x together with the bar width.
            for (int w : {1, 2, 1, 3, 1, 1, 2, 1, 2})
                p.fillRect(QRectF(x, 5, w, 14), kInk), x += w + 1;
        });
    case ItemKind::CodigoQR:
        return drawn([](QPainter& p) {
            // Three outlined squares with a filled centre sit in three corners, and two small dots
            // fill the fourth, giving the look of a QR code.
            for (QPointF c : {QPointF(4, 4), QPointF(14, 4), QPointF(4, 14)}) {
                p.drawRect(QRectF(c, QSizeF(6, 6)));
                p.fillRect(QRectF(c + QPointF(2, 2), QSizeF(2, 2)), kInk);
            }
            p.fillRect(QRectF(15, 15, 2, 2), kInk);
            p.fillRect(QRectF(18, 18, 2, 2), kInk);
        });
    }
    return {};
}

}  // namespace

QIcon designerPicture(DesignerPicture picture)
{
    // Indexed by int(picture), so this list must follow the order of DesignerPicture exactly. A
    // new enumerator needs its entry here in the same place, or the lookup reads past the array.
    static const char* const themes[] = {"document-save", "document-save-as", "go-up", "go-down",
                                         "go-top",        "go-bottom",        "insert-object"};
    return themeIcon(QString::fromLatin1(themes[int(picture)]), drawnPicture(picture));
}

QIcon itemKindPicture(ItemKind kind)
{
    // Only these three kinds have a theme name to try. TextoHtml, Membrete and the shape kinds
    // always use the drawn picture.
    switch (kind) {
    case ItemKind::Texto: return themeIcon(QStringLiteral("insert-text"), drawnPicture(kind));
    case ItemKind::RichText: return themeIcon(QStringLiteral("format-text-rich"), drawnPicture(kind));
    case ItemKind::Imagen: return themeIcon(QStringLiteral("insert-image"), drawnPicture(kind));
    default: break;
    }
    // The theme has no pictures for the drawing kinds: ours say what they place.
    return drawnPicture(kind);
}

}  // namespace lodrix
