#pragma once
// The two journal lines a bill of the portfolio posts: between its subject
// and a counterpart (the bills account of the settings when the bill is
// posted from its form, a bank or cash subaccount when it is paid or
// collected), appended to an entry of the fiscal year.

#include "journal/records.h"

#include <QDate>
#include <QString>

namespace lodrix {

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
// link, and its document number. Throws Error when refused or on a database error.
BillLink appendBillLines(TEMPRESA& company, const TEfecto& bill, const QDate& fecha, const QString& asiento,
                         const QString& counterpart, bool markBill);

// The counterpart of a bill posted from its form: `EfPagar` for "P",
// `EfCobrar` for "C".
QString billsAccount(const TEMPRESA& company, const QString& tipo);

// Posts a bill of the portfolio in the journal (its form's "Generar asiento")
// inside the caller's transaction; the bill takes the link of its first line.
BillLink SaveDiario(TEMPRESA& company, TEfecto& bill, const QDate& fAsiento, const QString& nAsiento);

}  // namespace lodrix
