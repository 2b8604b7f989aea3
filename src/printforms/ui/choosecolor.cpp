/*
 * A combo box of swatches for the named colours, plus a final entry for a custom colour that opens
 * the colour dialog when picked. Colours are Windows integers with red in the low byte.
 */
#include "printforms/ui/choosecolor.h"

#include "core/ui/displayscale.h"
#include "platform/windowscolor.h"
#include "printforms/colorlist.h"
#include "printforms/ui/formdialogs.h"

#include <QPainter>
#include <QPixmap>

namespace lodrix {

namespace {

constexpr int kLineHeight = 16;
constexpr int kWidth = 150;
constexpr int kHeight = 300;

QIcon swatch(int color)
{
    const int side = scaledSize(kLineHeight) - 2;
    QPixmap pixmap(side * 2, side);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    const QRect box = pixmap.rect().adjusted(0, 0, -1, -1);
    // A negative colour shows a red diagonal instead of a fill.
    if (color < 0) {
        p.setPen(Qt::red);
        p.drawLine(box.bottomLeft(), box.topRight());
    } else {
        p.fillRect(box, windowsColor(color));
    }
    p.setPen(Qt::black);
    p.drawRect(box);
    return QIcon(pixmap);
}

}  // namespace

TChooseColor::TChooseColor(QWidget* parent) : QComboBox(parent)
{
    const int side = scaledSize(kLineHeight) - 2;
    setIconSize(QSize(side * 2, side));
    setMinimumWidth(scaledSize(kWidth));
    // The list drops down to its full height of 300 at scale 100.
    setMaxVisibleItems(kHeight / kLineHeight);
    for (const NamedColor& c : namedColors())
        addItem(swatch(c.color), c.name);
    addItem(swatch(custom_), kCustomColorName);
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

int TChooseColor::nColor() const
{
    const int index = currentIndex();
    // The custom entry sits at index namedColors().size(), after every named colour, so both it
    // and no selection answer custom_.
    return index >= 0 && index < namedColors().size() ? namedColors()[index].color : custom_;
}

void TChooseColor::SetColor(int color)
{
    const int index = namedColorIndex(color);
    // A colour not in the list becomes the custom colour and selects the last entry.
    if (index == namedColors().size())
        setCustom(color);
    setCurrentIndex(index);
}

void TChooseColor::setCustom(int color)
{
    custom_ = color;
    setItemIcon(int(namedColors().size()), swatch(color));
}

void TChooseColor::chosen(int index)
{
    if (index != namedColors().size())
        return;
    // Only the custom entry asks for a colour. The answer is packed as red | green << 8 | blue <<
    // 16, so (255,128,0) gives 33023, and an empty answer keeps the old colour.
    if (const std::optional<QColor> c = formDialogs().color(windowsColor(custom_), this))
        setCustom(c->red() | (c->green() << 8) | (c->blue() << 16));
}

}  // namespace lodrix
