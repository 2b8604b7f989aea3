#pragma once
// The journal summed per subaccount under a condition: the one heavy query
// of every report here. Everything else works on its few thousand rows.

#include "platform/amount.h"
#include "platform/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

class SqliteDataSource;

struct SubaccountSums {
    QString cuenta;
    Amount debe;
    Amount haber;
    Amount debe2;  // the second company's, when two are listed side by side
    Amount haber2;
};

// Entries left out of a sum: those of one date with these numbers, or of
// any date when the date is not valid.
struct ExcludedEntries {
    QDate fecha;
    QStringList asientos;
};

// A WHERE condition with its bound values; empty text is "every line".
// Conditions made only of a period, subaccount bounds and excluded entries
// are also kept in parts, so the sums can be read from the month sums the
// company file keeps; any other clause reads the lines.
struct LineCondition {
    QString text;
    ValueList params;
    // Most of the journal is read: the table in its own order beats any
    // index, whose row look-ups jump all over the file (and decipher each
    // page again on an enciphered one).
    bool wholeJournal = false;

    bool byParts = true;
    QDate from;  // invalid: unbounded
    QDate to;
    QString cuentaFrom;    // Cuenta>=, when not empty
    QString cuentaTo;      // Cuenta<=
    QString cuentaBefore;  // Cuenta<
    QList<ExcludedEntries> excluded;

    // A clause of its own: the sums then come from the lines.
    void add(const QString& clause, const ValueList& values = {});
    // The parts; a subaccount bound is written "+Cuenta" so that a period is
    // found through the date index.
    void addFrom(const QDate& day);
    void addTo(const QDate& day);
    void addCuentaFrom(const QString& code);
    void addCuentaTo(const QString& code);
    void addCuentaBefore(const QString& code);
    // One subaccount, found through its own index.
    void addCuenta(const QString& code);
    void exclude(const ExcludedEntries& entries);
    QString where() const { return text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + text; }

private:
    void addText(const QString& clause, const ValueList& values);
};

// `Fecha` within the dates that are given (both bounds inclusive); a period
// that covers the fiscal year [yearFrom, yearTo] reads the whole journal.
LineCondition periodCondition(const QDate& from, const QDate& to, const QDate& yearFrom = {},
                              const QDate& yearTo = {});

// "SELECT Cuenta,Sum(Debe),Sum(Haber) FROM <table> WHERE ... GROUP BY
// Cuenta", read into cents in subaccount order. A condition made of parts
// reads the whole months of its period from the company's month sums and
// only the days of partial months from the lines, through the date index.
QList<SubaccountSums> sumsPerSubaccount(SqliteDataSource& db, const LineCondition& condition,
                                        const QString& table = QStringLiteral("Diario"));

// Two companies' sums per subaccount, merged in subaccount order;
// `sideBySide` keeps the second company's in debe2 and haber2, else adds
// them to the first's.
QList<SubaccountSums> mergeSums(const QList<SubaccountSums>& first, const QList<SubaccountSums>& second,
                                bool sideBySide);

// The name a second company's file is attached under by the reports of two
// companies.
inline const QString kSecondCompany = QStringLiteral("Empresa2");

// Both companies' sums per subaccount, the second attached as
// kSecondCompany, merged as mergeSums does.
QList<SubaccountSums> sumsOfBothCompanies(SqliteDataSource& db, const LineCondition& condition, bool sideBySide);


}  // namespace lodrix
