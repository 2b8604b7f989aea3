/*
 * Proposes a display picture from a field's type letter, length and decimals. Dates and logicals
 * get fixed pictures, and numbers get "@E " followed by grouped nines sized from the length.
 */
#include "printforms/fieldpicture.h"

#include <algorithm>

namespace lodrix {

QString proposedFieldPicture(const QString& type, int length, int decimals)
{
    const QString t = type.trimmed().toUpper();
    if (t == u"D")
        return QStringLiteral("99/99/9999");
    if (t == u"L")
        return QStringLiteral("Y");
    if (t != u"N")
        return {};
    static const QString nines = QStringLiteral("999,999,999,999,999,999");
    decimals = std::max(decimals, 0);
    // The length is scaled by 4/3 to make room for group commas, less the decimals and their
    // point. The result is clamped to the 23 characters of nines.
    const int whole = std::clamp(length * 4 / 3 - (decimals > 0 ? decimals + 1 : 0), 0, int(nines.size()));
    QString picture = QStringLiteral("@E ") + nines.right(whole);
    if (decimals > 0)
        picture += u'.' + QString(decimals, u'9');
    return picture;
}

}  // namespace lodrix
