#include "journal/carriedover.h"

namespace lodrix {

bool isCarriedOver(const QDate& fAsiento, const QDate& firstDay)
{
    return fAsiento.isValid() && firstDay.isValid() && fAsiento < firstDay;
}

// A NULL on either side makes the comparison NULL, which is "not carried".
QString postedHereCondition(const QString& fAsientoColumn)
{
    return QStringLiteral("Coalesce(%1<?,0)=0").arg(fAsientoColumn);
}

}  // namespace lodrix
