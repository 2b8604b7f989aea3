#pragma once
// The two journal lines a bill of the portfolio posts: between its subject
// and a counterpart (the bills account of the settings when the bill is
// posted from its form, a bank or cash subaccount when it is paid or
// collected), appended to an entry of the fiscal year.

#include "books/bookrecords.h"

#include <QDate>
#include <QString>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

// Where a bill's first line went.
struct BillLink {
    QDate fecha;
    QString asiento;
    QString apunte;
};

// The subject goes to the debit side for a payable bill of a positive
// amount or a receivable one of a negative amount.
bool subjectOnDebit(const QString& tipo, const Amount& importe);

// "??????" and "000000" ask for a new entry number.
bool asksForNewEntry(const QString& asiento);

// Why the lines cannot be posted on that date against that counterpart;
// empty when they can.
QString billPostingRefusal(TEMPRESA& company, const QDate& fecha, const QString& counterpart);

// Appends the subject's line and the counterpart's on the other side (numbered
// after the entry's last line, in steps of 2) inside the caller's transaction.
// With `markBill` the first line carries the bill: "C" and its kind in the
// link, and its document number. `subjectAccount` stands in for the bill's
// subject on the first line when given. Throws Error when refused or on a
// database error.
BillLink appendBillLines(TEMPRESA& company, const books::Bill& bill, const QDate& fecha, const QString& asiento,
                         const QString& counterpart, bool markBill, const QString& subjectAccount = {});

// The condition on Diario that a line carries a bill of the kind bound to its
// one parameter: "C" in place 2 of the link, the kind in place 4.
QString billMarkCondition();

// The bills subaccount a bill was moved to by "Generar asiento" (from its
// form or from a journal line): the line the bill hangs on still carries its
// mark and, after it in the same entry, a line on the bills account of its
// kind holds the bill's amount on the side opposite the subject. Paying or
// collecting such a bill settles that subaccount, not the subject. Empty for
// a bill never posted so. A bill carried over from the previous fiscal year
// keeps the subaccount in `CtaEfectos`, since its line is in that year's
// journal.
QString postedBillsSubaccount(TEMPRESA& company, const books::Bill& bill);

// The search above in the journal of `db`, with the bills account of the
// bill's kind given (`EfCobrar` or `EfPagar` of that journal's company).
QString postedBillsSubaccount(SqliteDataSource& db, const books::Bill& bill, const QString& billsAccountCode);

// The counterpart of a bill posted from its form: `EfPagar` for "P",
// `EfCobrar` for "C".
QString billsAccount(const TEMPRESA& company, const QString& tipo);

// Posts a bill of the portfolio in the journal (its form's "Generar asiento")
// inside the caller's transaction; the bill takes the link of its first line.
BillLink SaveDiario(TEMPRESA& company, books::Bill& bill, const QDate& fAsiento, const QString& nAsiento);

}  // namespace lodrix
