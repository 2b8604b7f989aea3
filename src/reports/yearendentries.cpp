/*
 * Reads the closing date and the two year-end entry numbers from the company settings. When a date
 * and at least one number are set, it adds an exclusion of those entries on that date to a line
 * condition.
 */
#include "reports/yearendentries.h"

#include "core/empresa.h"

namespace lodrix {

YearEndEntries YearEndEntries::of(TEMPRESA& company)
{
    const YearEndSettings y = company.settings().yearEnd;
    return {y.fechaCierre, y.asientoPyg, y.asientoCierre};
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
    // Only non-empty numbers are excluded, so a single set number excludes just that entry.
    for (const QString& number : {asientoPyg, asientoCierre})
        if (!number.isEmpty())
            entries.asientos << number;
    condition.exclude(entries);
}

}  // namespace lodrix
