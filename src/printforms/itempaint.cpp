#include "printforms/itempaint.h"

#include "printforms/items.h"

#include <QFont>
#include <QPainter>
#include <QTextLayout>

namespace lodrix {

namespace {

constexpr double kDefaultPoints = 9;

Qt::Alignment horizontalAlignment(double justificacion)
{
    if (justificacion == 1)
        return Qt::AlignHCenter;
    if (justificacion == 2)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

Qt::Alignment verticalAlignment(double justif)
{
    if (justif == 1)
        return Qt::AlignVCenter;
    if (justif == 2)
        return Qt::AlignBottom;
    return Qt::AlignTop;
}

QColor windowsColor(double value)
{
    const auto v = quint32(qint64(value));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace

QFont itemFont(const QString& fuente, int dotsPerInch)
{
    const QStringList parts = fuente.split(u',');
    QFont font(parts.value(0).trimmed().isEmpty() ? QStringLiteral("Arial") : parts.value(0).trimmed());
    bool ok = false;
    double points = parts.value(1).trimmed().toDouble(&ok);
    if (!ok || points <= 0)
        points = kDefaultPoints;
    points = std::clamp(points, 1.0, 1000.0);
    font.setPixelSize(std::max(1, int(std::lround(points * dotsPerInch / 72.0))));
    const QString flags = parts.value(2).trimmed().toUpper();
    font.setBold(flags.contains(u'N') || flags.contains(u'B'));
    font.setItalic(flags.contains(u'I') || flags.contains(u'C'));
    font.setUnderline(flags.contains(u'U') || flags.contains(u'S'));
    return font;
}

int paintItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect, int dotsPerInch)
{
    const bool textKind = item.kind() == ItemKind::Texto || item.kind() == ItemKind::Membrete;
    if (!textKind || rect.width() <= 0 || rect.height() <= 0)
        return rect.bottom();
    painter.save();
    painter.setFont(itemFont(item.Fuente, dotsPerInch));
    painter.setPen(windowsColor(item.ColorTexto));
    painter.setClipRect(rect);
    const int flags = int(horizontalAlignment(item.Justificacion) | verticalAlignment(item.JustifVertical)) |
                      Qt::TextWordWrap | Qt::TextExpandTabs;
    QRect used;
    painter.drawText(rect, flags, text, &used);
    painter.restore();
    return item.Expandir ? rect.top() + used.height() : rect.bottom();
}

}  // namespace lodrix
