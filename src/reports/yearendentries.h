#pragma once
// The entries the year-end generated, as the settings row names them: the
// profit-and-loss entry and the closing entry, both dated `FechaCierre`.

#include "reports/journalsums.h"

#include <QDate>
#include <QString>

namespace lodrix {

class TEMPRESA;

struct YearEndEntries {
    QDate fechaCierre;
    QString asientoPyg;
    QString asientoCierre;

    static YearEndEntries of(TEMPRESA& company);

    // A date and at least one of the two numbers.
    bool isSet() const;
    // The lines that are not those entries (nothing when not isSet()).
    void exclude(LineCondition& condition) const;
};

}  // namespace lodrix
