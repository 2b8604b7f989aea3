#pragma once
// The reference charts of the 2008 accounting plan (general and small
// companies) and the correspondence from the 1990 plan's codes.

#include <QList>
#include <QString>

namespace lodrix {

struct ChartRow {
    QString code;    // 1, 2, 3, 4 or 6 digits
    QString title;
    QString nature;  // "D" or "H"
};

struct CorrespondenceRow {
    QString code1990;
    QString code2008;  // "" when the account has no equivalent
};

// The small-company chart when the flag is true, else the general one; the
// same read-only table on every call, sorted by code.
const QList<ChartRow>& PGC2008(bool smallCompany = true);
// The correspondence rows, sorted by the 1990 code.
const QList<CorrespondenceRow>& PGC2008CONVERTIR();

// The conversion row of a 1990 account or subaccount code, found by the
// code's first 4, 3, then 2 characters; none when no row matches.
const CorrespondenceRow* findCorrespondence(const QString& code1990);

// The 2008 code of a 1990 account or subaccount code, keeping its length;
// "" when it has no conversion.
QString CONVERTIRCTA(const QString& code1990);

}  // namespace lodrix
