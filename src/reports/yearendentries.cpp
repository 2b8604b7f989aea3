#include "reports/yearendentries.h"

#include "core/empresa.h"

namespace lodrix {

YearEndEntries YearEndEntries::of(TEMPRESA& company)
{
    return {company.config(QStringLiteral("FechaCierre")).toDate(),
            company.config(QStringLiteral("AsientoPYG")).toText().trimmed(),
            company.config(QStringLiteral("AsientoCierre")).toText().trimmed()};
}

bool YearEndEntries::isSet() const
{
    return fechaCierre.isValid() && (!asientoPyg.isEmpty() || !asientoCierre.isEmpty());
}

void YearEndEntries::exclude(LineCondition& condition) const
{
    if (!isSet())
        return;
    ExcludedEntries entries{fechaCierre, {}};
    for (const QString& number : {asientoPyg, asientoCierre})
        if (!number.isEmpty())
            entries.asientos << number;
    condition.exclude(entries);
}

}  // namespace lodrix
