/*
 * Builds the two journal lines a portfolio bill posts and finds where an already posted bill sits.
 * appendBillLines checks the date and counterpart through billPostingRefusal and settles the entry
 * number. It then adds the subject's line and the counterpart's on the opposite side through an
 * entry edit that leaves the balance as it was. SaveDiario calls it against the settings' bills
 * account with the bill mark, while payments call it against a bank or cash subaccount.
 * postedBillsSubaccount recovers the bills subaccount from the marked line and a later line of the
 * same entry.
 */
#include "journal/carteraposting.h"

#include "books/books.h"
#include "core/empresa.h"
#include "journal/journalline.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kSubsystem = QStringLiteral("CARTERA");

struct PostedLine {
    QString cuenta;
    bool debe = false;
    QString enlace;
    QString numDoc;
};

// Appended after the entry's last line.
void appendLine(books::EntryEdit& entry, const PostedLine& posted, const QString& concepto, const Amount& amount)
{
    books::Line line;
    line.cuenta = posted.cuenta;
    line.side = posted.debe ? Side::Debit : Side::Credit;
    line.concepto = concepto;
    (posted.debe ? line.debe : line.haber) = amount;
    line.enlace = posted.enlace;
    line.numDoc = posted.numDoc;
    entry.add(line);
}

}  // namespace

bool subjectOnDebit(const QString& tipo, const Amount& importe)
{
    // Worked cases: P with 100 goes to debit, P with -100 to credit, C with 100 to credit, C with
    // -100 to debit; any kind other than P counts as receivable.
    const bool payable = tipo == QLatin1String("P");
    return payable == (importe >= Amount());
}

bool asksForNewEntry(const QString& asiento)
{
    const QString t = asiento.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char('?')) || t.toLongLong() == 0;
}

QString billPostingRefusal(TEMPRESA& company, const QDate& fecha, const QString& counterpart)
{
    if (!company.inFiscalYear(fecha))
        return QStringLiteral("La fecha no corresponde al ejercicio");
    if (counterpart.trimmed().isEmpty())
        return QStringLiteral("No se ha indicado la subcuenta de contrapartida del efecto.");
    // The code is looked up trimmed, so a counterpart typed with padding still matches the stored
    // code.
    const Value found = company.database()->QueryValue(QStringLiteral("SELECT Codigo FROM Subcuentas WHERE Codigo=?"),
                                                      {}, {Value(counterpart.trimmed())});
    if (found.isNil())
        return QStringLiteral("No existe la subcuenta ") + counterpart.trimmed() + QLatin1Char('.');
    return {};
}

BillLink appendBillLines(TEMPRESA& company, const books::Bill& bill, const QDate& fecha, const QString& asiento,
                         const QString& counterpart, bool markBill, const QString& subjectAccount)
{
    if (const QString why = billPostingRefusal(company, fecha, counterpart); !why.isEmpty())
        throw Error(kSubsystem, why);
    const QString subject =
        subjectAccount.trimmed().isEmpty() ? bill.sujeto.trimmed() : subjectAccount.trimmed();
    if (subject.isEmpty())
        throw Error(kSubsystem, QStringLiteral("El efecto no tiene sujeto."));
    books::Books gate(company);
    BillLink link{fecha, asiento.trimmed(), {}};
    if (asksForNewEntry(link.asiento)) {
        link.asiento = gate.nextEntryNumber(fecha);
    } else {
        // A typed number is rewritten by sixDigits from its numeric value, so "42" and "0042" name
        // the same entry.
        link.asiento = sixDigits(link.asiento.toLongLong());
    }
    // The link's line number is the one the first appended line will take, asked before the entry
    // is edited.
    link.apunte = gate.appendedLineNumber({fecha, link.asiento});

    const QString tipo = bill.tipo;
    const Amount importe = bill.importe;
    const bool debe = subjectOnDebit(tipo, importe);
    const QString concepto = bill.concepto.left(50);
    // With markBill the link reads " C " plus the kind's first letter, which puts 'C' in place 2
    // and the kind in place 4 as billMarkCondition expects: kind P gives " C P".
    const PostedLine first{subject, debe, markBill ? QStringLiteral(" C ") + tipo.left(1) : QString(),
                           markBill ? bill.numDoc : QString()};
    // Two equal and opposite lines leave the entry's balance where it was,
    // even in an entry the user left unbalanced.
    books::EntryEdit entry = gate.editEntry({fecha, link.asiento}, books::BalancePolicy::AsLeft);
    // Both lines take the absolute amount; the bill's sign only chooses the sides, so a payable of
    // -100 puts 100 on the subject's credit and 100 on the counterpart's debit.
    appendLine(entry, first, concepto, importe.abs());
    appendLine(entry, {counterpart.trimmed(), !debe, {}, {}}, concepto, importe.abs());
    entry.commit();
    return link;
}

QString billsAccount(const TEMPRESA& company, const QString& tipo)
{
    const CompanySettings settings = company.settings();
    return tipo == QLatin1String("P") ? settings.efPagar : settings.efCobrar;
}

QString billMarkCondition()
{
    // Substr counts from 1, which matches the " C X" layout appendBillLines writes.
    return QStringLiteral("Substr(Enlace,2,1)='C' AND Substr(Enlace,4,1)=?");
}

QString postedBillsSubaccount(SqliteDataSource& db, const books::Bill& bill, const QString& billsAccountCode)
{
    const QDate fAsiento = bill.fAsiento;
    const QString asiento = bill.asiento.trimmed();
    const QString apunte = bill.apunte.trimmed();
    const QString tipo = bill.tipo.left(1);
    // The bills account's group: a subaccount moved within it since (to the
    // discounted or unpaid bills, say) is still the one the bill sits on.
    const QString group = billsAccountCode.trimmed().left(3);
    // Without the bill's link or a three-character group there is nothing to search, and the empty
    // result lets the payment settle the subject.
    if (!fAsiento.isValid() || asiento.isEmpty() || apunte.isEmpty() || group.size() < 3)
        return {};
    const ValueList link{Value(fAsiento), Value(asiento), Value(apunte), Value(tipo)};
    // The bill's own line must still carry the mark; once that line lost it, the later lines of
    // the entry are not taken as the bill's.
    if (db.QueryValue(QStringLiteral("SELECT Count(*) FROM Diario WHERE Fecha=? AND Asiento=? AND Apunte=? AND ")
                          + billMarkCondition(),
                      {}, link)
            .toInt()
        == 0)
        return {};
    const Amount importe = bill.importe;
    // The bills line sits opposite the subject: "H" when the subject is on debit, "D" otherwise;
    // Apunte>? limits the search to the lines after the bill's own.
    const QString billsSide = subjectOnDebit(tipo, importe) ? QStringLiteral("H") : QStringLiteral("D");
    const QList<Row> candidates = db.QueryArray(
        QStringLiteral("SELECT Cuenta,Debe,Haber FROM Diario WHERE Fecha=? AND Asiento=? AND Apunte>? AND "
                       "Substr(Cuenta,1,3)=? AND DH=? ORDER BY Apunte"),
        {Value(fAsiento), Value(asiento), Value(apunte), Value(group), Value(billsSide)});
    for (const Row& r : candidates) {
        // Column 1 is Debe and 2 is Haber; the first line in entry order whose amount on that side
        // equals the bill's absolute amount wins, e.g. 250 for a bill of -250.
        const Amount onSide = Amount::fromValue(r.value(billsSide == QLatin1String("D") ? 1 : 2));
        if (onSide == importe.abs())
            return r.value(0).toText().trimmed();
    }
    return {};
}

QString postedBillsSubaccount(TEMPRESA& company, const books::Bill& bill)
{
    // A bill carried over from the previous fiscal year points at its line
    // there: the year-end wrote down the subaccount it found on the way.
    const QString kept = bill.ctaEfectos.trimmed();
    if (!kept.isEmpty())
        return kept;
    return postedBillsSubaccount(*company.database(), bill, billsAccount(company, bill.tipo.left(1)));
}

BillLink SaveDiario(TEMPRESA& company, books::Bill& bill, const QDate& fAsiento, const QString& nAsiento)
{
    company.SAVELOG(QStringLiteral("Generar asiento de cartera ") + dateToText(fAsiento) + QLatin1Char(' ') + nAsiento);
    // The counterpart is the bills account of the bill's kind, and markBill ties the first line to
    // the bill.
    const BillLink link = appendBillLines(company, bill, fAsiento, nAsiento, billsAccount(company, bill.tipo), true);
    // The bill now points at its first line, the place postedBillsSubaccount later searches from.
    bill.fAsiento = link.fecha;
    bill.asiento = link.asiento;
    bill.apunte = link.apunte;
    return link;
}

}  // namespace lodrix
