/*
 * Checks a company file's books and returns one Spanish message per breach found. A single ordered
 * pass over Diario, driven by EntryWalk, checks each entry's balance, sides, line numbers and
 * invoice grouping. The same pass records where each invoice group starts and which lines carry a
 * bill mark. checkInvoices and checkBills then compare the LibroIva and Cartera rows against those
 * recorded positions. The remaining checks query the tables directly: paid bills on their
 * subaccounts, depreciation rows, kept month sums and line dates.
 */
#include "journal/invariants.h"

#include "core/fiscalyear.h"
#include "core/schema.h"
#include "journal/carriedover.h"
#include "journal/carteraposting.h"
#include "journal/cartera.h"
#include "journal/journalline.h"
#include "platform/amount.h"
#include "platform/dates.h"
#include "platform/sqlitedatasource.h"

#include <QHash>
#include <QSet>

namespace lodrix {

namespace {

// The scan and the later checks both build this key, with the date as text, and the set lookups
// only match because both build it the same way.
QString lineKey(const Value& fecha, const Value& asiento, const Value& apunte)
{
    return dateToText(fecha.toDate()) + QLatin1Char(' ') + asiento.toText() + QLatin1Char(' ') + apunte.toText();
}

QString entryText(const QDate& fecha, const QString& asiento)
{
    return QStringLiteral("Asiento ") + dateToText(fecha) + QLatin1Char(' ') + asiento;
}

// What one pass over the journal in entry order finds, and the positions the
// invoice and bill rows are checked against afterwards.
struct JournalScan {
    QStringList findings;
    QSet<QString> groupFirstLines;  // "date entry line|book|NumDoc"
    QSet<QString> billLines;        // lines marked with a bill
};

// Fed the journal lines in (Fecha, Asiento, Apunte) order, it keeps running state for the current
// entry and flushes it into findings whenever the date or entry changes. The caller must call
// finishEntry once after the last line, or the last entry goes unchecked.
class EntryWalk {
public:
    explicit EntryWalk(JournalScan& scan) : scan_(scan) {}

    void line(const Row& r)
    {
        const QDate fecha = r.value(0).toDate();
        const QString asiento = r.value(1).toText();
        // A new (date, entry) pair closes the previous entry before its own state starts; on the
        // very first line the empty state makes finishEntry report nothing.
        if (fecha != fecha_ || asiento != asiento_) {
            finishEntry();
            fecha_ = fecha;
            asiento_ = asiento;
        }
        const QString apunte = r.value(2).toText();
        const Amount debe = Amount::fromValue(r.value(3));
        const Amount haber = Amount::fromValue(r.value(4));
        const QString enlace = r.value(5).toText();
        const QString numDoc = r.value(6).toText();
        const QString where = entryText(fecha, asiento) + QStringLiteral(" apunte ") + apunte;
        debe_ += debe;
        haber_ += haber;
        if (!debe.isZero() && !haber.isZero())
            scan_.findings << where + QStringLiteral(": tiene importe en el debe y en el haber.");
        // Lines arrive sorted by Apunte within the entry, so a repeated number shows up as two
        // consecutive equal values.
        if (apunte == lastApunte_)
            scan_.findings << where + QStringLiteral(": número de apunte repetido.");
        lastApunte_ = apunte;
        // The upper-cased first character of Enlace is the link kind; an empty link gets a blank,
        // which never matches kGeneratedInvoice.
        const QChar kind = enlace.size() > 0 ? enlace.at(0).toUpper() : QLatin1Char(' ');
        // Only generated invoice lines form a group, keyed by kind, the third link character and
        // NumDoc. Two invoices with the same number but a different third character therefore get
        // different keys.
        const QString group = kind == kGeneratedInvoice ? QString(kind) + enlace.mid(2, 1) + QLatin1Char('|') + numDoc
                                                       : QString();
        // Entering a group that was already left earlier in the same entry means its lines are
        // split. For example: two lines of invoice 7, then a line of another invoice, then one
        // more line of invoice 7. The first line of every run is recorded for checkInvoices.
        if (group != currentGroup_ && !group.isEmpty()) {
            if (closedGroups_.contains(group))
                scan_.findings << where + QStringLiteral(": las líneas de la factura ") + numDoc
                                      + QStringLiteral(" no están juntas.");
            scan_.groupFirstLines.insert(lineKey(r.value(0), r.value(1), r.value(2)) + QLatin1Char('|')
                                         + enlace.mid(2, 1) + QLatin1Char('|') + numDoc);
        }
        // Leaving a non-empty group marks it closed, so a later return to it within the entry is
        // reported.
        if (group != currentGroup_ && !currentGroup_.isEmpty())
            closedGroups_.insert(currentGroup_);
        currentGroup_ = group;
        // A second link character "C" marks a line that carries a bill; checkBills expects a
        // Cartera row pointing at each such line.
        if (enlace.mid(1, 1) == QLatin1String("C"))
            scan_.billLines.insert(lineKey(r.value(0), r.value(1), r.value(2)));
    }

    // Reports an unbalanced entry with both totals and resets all per-entry state, so groups and
    // line numbers are only compared within one entry.
    void finishEntry()
    {
        if (fecha_.isValid() || !asiento_.isEmpty()) {
            if (debe_ != haber_)
                scan_.findings << entryText(fecha_, asiento_) + QStringLiteral(" descuadrado: debe ") + debe_.toFixed()
                                      + QStringLiteral(", haber ") + haber_.toFixed() + QLatin1Char('.');
        }
        debe_ = haber_ = Amount();
        closedGroups_.clear();
        currentGroup_.clear();
        lastApunte_.clear();
    }

private:
    JournalScan& scan_;
    QDate fecha_;
    QString asiento_;
    QString lastApunte_;
    Amount debe_;
    Amount haber_;
    QString currentGroup_;
    QSet<QString> closedGroups_;
};

// The ORDER BY is required: EntryWalk relies on each entry's lines being consecutive and sorted by
// Apunte.
JournalScan scanJournal(SqliteDataSource& db)
{
    JournalScan scan;
    EntryWalk walk(scan);
    Statement st(db,
                 QStringLiteral("SELECT Fecha,Asiento,Apunte,Debe,Haber,Enlace,NumDoc FROM Diario "
                                "ORDER BY Fecha,Asiento,Apunte"),
                 {});
    while (st.step())
        walk.line(st.row());
    walk.finishEntry();
    return scan;
}

// The fiscal year's first day, bound as the parameter of the year-limited queries below.
QDate firstDay(SqliteDataSource& db)
{
    return FiscalYear::of(db).first;
}

// Checks only the LibroIva rows that postedHereCondition admits for the first day, then register
// uniqueness among Tipo S rows, then the numbering of invoice payments.
void checkInvoices(SqliteDataSource& db, const JournalScan& scan, QStringList& findings)
{
    Statement st(db,
                 QStringLiteral("SELECT Tipo,Fecha,NumDoc,FAsiento,Asiento,Apunte FROM LibroIva WHERE ")
                     + postedHereCondition(QStringLiteral("FAsiento")),
                 {Value(firstDay(db))});
    while (st.step()) {
        const Row r = st.row();
        const QString invoice = QStringLiteral("Factura ") + r.value(0).toText() + QLatin1Char(' ')
                                + dateToText(r.value(1).toDate()) + QLatin1Char(' ') + r.value(2).toText();
        if (!r.value(3).toDate().isValid())
            continue;  // not posted in the journal
        // Rebuilds the key EntryWalk stored for a group start: the row's line plus its Tipo and
        // NumDoc. A row pointing at a middle line of its invoice, or at no invoice line at all, is
        // reported.
        const QString first = lineKey(r.value(3), r.value(4), r.value(5)) + QLatin1Char('|') + r.value(0).toText()
                              + QLatin1Char('|') + r.value(2).toText();
        if (!scan.groupFirstLines.contains(first))
            findings << invoice + QStringLiteral(": no apunta a la primera línea de su factura en el diario.");
    }
    // The year is taken from the posting date, or from the invoice date when there is none.
    const QList<Row> registers = db.QueryArray(
        QStringLiteral("SELECT Registro,count(*) FROM LibroIva WHERE Upper(Tipo)='S' AND "
                       "year(Coalesce(FAsiento,Fecha))=Coalesce(year(?),year(Coalesce(FAsiento,Fecha))) GROUP BY Registro "
                       "HAVING count(*)>1"),
        {Value(firstDay(db))});
    for (const Row& r : registers)
        findings << QStringLiteral("Registro ") + r.value(0).toText() + QStringLiteral(" repetido en ")
                        + r.value(1).toText() + QStringLiteral(" facturas recibidas.");
    const QList<Row> payments = db.QueryArray(
        QStringLiteral("SELECT Tipo,Fecha,NumDoc,Registro FROM PagosIva GROUP BY Tipo,Fecha,NumDoc,Registro "
                       "HAVING Min(Linea)<>1 OR Max(Linea)<>count(*)"));
    for (const Row& r : payments)
        findings << QStringLiteral("Pagos de la factura ") + r.value(0).toText() + QLatin1Char(' ')
                        + dateToText(r.value(1).toDate()) + QLatin1Char(' ') + r.value(2).toText()
                        + QStringLiteral(": las líneas no son 1..n.");
}

// Matches both ways. Every posted Cartera row must point at a marked line, and every marked line
// must be pointed at by some row; pointed collects the lines seen, for the second pass.
void checkBills(SqliteDataSource& db, const JournalScan& scan, QStringList& findings)
{
    QSet<QString> pointed;
    Statement st(db,
                 QStringLiteral("SELECT FAsiento,Asiento,Apunte,Tipo,Fecha,NumDoc,NEfecto FROM Cartera WHERE ")
                     + postedHereCondition(QStringLiteral("FAsiento")),
                 {Value(firstDay(db))});
    while (st.step()) {
        const Row r = st.row();
        // Rows with no posting date have no journal line and are skipped.
        if (!r.value(0).toDate().isValid())
            continue;
        const QString line = lineKey(r.value(0), r.value(1), r.value(2));
        pointed.insert(line);
        if (!scan.billLines.contains(line))
            findings << QStringLiteral("Efecto ") + r.value(3).toText() + QLatin1Char(' ')
                            + dateToText(r.value(4).toDate()) + QLatin1Char(' ') + r.value(5).toText()
                            + QLatin1Char(' ') + r.value(6).toText()
                            + QStringLiteral(": apunta a un apunte sin marca de cartera (") + line + QStringLiteral(").");
    }
    for (const QString& line : scan.billLines)
        if (!pointed.contains(line))
            findings << QStringLiteral("Apunte ") + line + QStringLiteral(": marcado en cartera sin efecto.");
}

// A paid bill that "Generar asiento" moved to a bills subaccount is settled
// there: some line credits (or debits) that subaccount with the bill's
// amount on the subject's side. A bill carried over from the previous year
// names the subaccount itself; one of this year is found from its line.
void checkPaidBillsSettleTheirSubaccount(SqliteDataSource& db, QStringList& findings)
{
    const Row accounts = db.QueryRow(QStringLiteral("SELECT EfCobrar,EfPagar FROM Config"));
    // Without a Config row there are no default bills subaccounts, and the whole check is skipped.
    if (accounts.isEmpty())
        return;
    const QList<Row> bills = db.QueryArray(QStringLiteral("SELECT rowid FROM Cartera WHERE Pagado='S'"));
    for (const Row& r : bills) {
        const books::Bill bill = loadBill(db, r.value(0).toInt());
        const QString tipo = bill.tipo.left(1);
        QString holder = bill.ctaEfectos.trimmed();
        // When the bill names no subaccount, it is found from the bill's posted line: EfPagar for
        // tipo P, EfCobrar otherwise.
        if (holder.isEmpty())
            holder = postedBillsSubaccount(db, bill, accounts.value(tipo == QLatin1String("P") ? 1 : 0).toText());
        // A bill that never reached a bills subaccount has nothing to settle.
        if (holder.isEmpty())
            continue;
        const Amount importe = bill.importe;
        // subjectOnDebit picks the side from the type and the amount's sign. The query then looks
        // for a line on that side of the holder with the absolute amount, rounded to cents.
        const bool debe = subjectOnDebit(tipo, importe);
        const Value settled = db.QueryValue(
            QStringLiteral("SELECT Count(*) FROM Diario WHERE Cuenta=? AND DH=? AND ") +
                (debe ? QStringLiteral("Round(Debe,2)=?") : QStringLiteral("Round(Haber,2)=?")),
            Value(0), {Value(holder), Value(debe ? QStringLiteral("D") : QStringLiteral("H")), importe.abs().toValue()});
        if (settled.toInt() == 0)
            findings << QStringLiteral("Efecto ") + tipo + QLatin1Char(' ') + dateToText(bill.fecha) + QLatin1Char(' ')
                            + bill.numDoc + QLatin1Char(' ') + bill.nEfecto
                            + QStringLiteral(": está pagado, pero ningún apunte salda la subcuenta ") + holder
                            + QStringLiteral(" que lo recoge.");
    }
}

// A posted depreciation row points at the line that posted its quota: a
// line of the asset's expense subaccount. A line moved without its row
// leaves the row on another line, often another subaccount's.
void checkDepreciation(SqliteDataSource& db, QStringList& findings)
{
    // The LEFT JOINs keep rows whose line or asset is missing. The WHERE keeps posted rows
    // (non-blank Asiento) dated from the first day on, or all of them when there is no first day.
    // Of those, it keeps the ones whose line is absent or sits on a subaccount other than
    // CtaGasto; IS NOT also catches a null CtaGasto.
    Statement st(db,
                 QStringLiteral("SELECT A.CtaInmovilizado,A.Periodo,A.Fecha,A.Asiento,A.Apunte,D.Cuenta,I.CtaGasto "
                                "FROM Amortizaciones A LEFT JOIN Inmovilizado I ON I.CtaInmovilizado=A.CtaInmovilizado "
                                "LEFT JOIN Diario D ON D.Fecha=A.Fecha AND D.Asiento=A.Asiento AND D.Apunte=A.Apunte "
                                "WHERE Trim(IfNull(A.Asiento,''))<>'' AND A.Fecha>=Coalesce(?,A.Fecha) "
                                "AND (D.Cuenta IS NULL OR D.Cuenta IS NOT I.CtaGasto) "
                                "ORDER BY A.CtaInmovilizado,A.Periodo"),
                 {Value(firstDay(db))});
    while (st.step()) {
        const Row r = st.row();
        // A null D.Cuenta means the line the row points at does not exist.
        findings << QStringLiteral("Amortización de ") + r.value(0).toText() + QStringLiteral(" periodo ")
                        + r.value(1).toText() + QStringLiteral(": apunta a ")
                        + lineKey(r.value(2), r.value(3), r.value(4))
                        + (r.value(5).isNil() ? QStringLiteral(", que no existe")
                                              : QStringLiteral(", de la subcuenta ") + r.value(5).toText())
                        + QStringLiteral(", no a un apunte de su subcuenta de gasto ") + r.value(6).toText()
                        + QLatin1Char('.');
    }
}

// Month sums are kept in cents; this formats them like any amount for the message.
QString centsText(qint64 cents)
{
    return Amount::fromCents(cents).toFixed();
}

// The sums kept per subaccount and month, where the file keeps them, against
// the lines' own: a row changed, added or lost behind the triggers' back is
// a finding.
void checkJournalSums(SqliteDataSource& db, QStringList& findings)
{
    // Mes is yyyymm: mes % 100 gives the zero-padded month and mes / 100 the year.
    for (const MonthSumsDifference& d : monthSumsDifferences(db))
        findings << QStringLiteral("Sumas de la subcuenta ") + d.cuenta + QStringLiteral(" en ")
                        + QStringLiteral("%1/%2").arg(d.mes % 100, 2, 10, QLatin1Char('0')).arg(d.mes / 100)
                        + QStringLiteral(": el diario tiene debe ") + centsText(d.debe) + QStringLiteral(", haber ")
                        + centsText(d.haber) + QStringLiteral(" en ") + QString::number(d.apuntes)
                        + QStringLiteral(" apuntes; las sumas guardadas, debe ") + centsText(d.keptDebe)
                        + QStringLiteral(", haber ") + centsText(d.keptHaber) + QStringLiteral(" en ")
                        + QString::number(d.keptApuntes) + QStringLiteral(" apuntes.");
}

// The file keeps the books of one fiscal year: a line dated in another
// year is another company's, wherever it came from.
void checkLineDates(SqliteDataSource& db, QStringList& findings)
{
    for (const EntryOutsideYear& e : entriesOutsideFiscalYear(db))
        findings << entryText(e.fecha, e.asiento) + QStringLiteral(": ") + QString::number(e.apuntes)
                        + QStringLiteral(" apuntes fuera del ejercicio.");
}

}  // namespace

// The walk's findings come first, and each check then appends to the same list in this fixed
// order.
QStringList checkBookInvariants(SqliteDataSource& db)
{
    JournalScan scan = scanJournal(db);
    QStringList findings = scan.findings;
    checkInvoices(db, scan, findings);
    checkBills(db, scan, findings);
    checkPaidBillsSettleTheirSubaccount(db, findings);
    checkDepreciation(db, findings);
    checkJournalSums(db, findings);
    checkLineDates(db, findings);
    return findings;
}

QList<MonthSumsDifference> monthSumsDifferences(SqliteDataSource& db)
{
    QList<MonthSumsDifference> differences;
    // A file without the month-sums table has nothing to compare and yields no differences.
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), Value(0),
                      {Value(kJournalSumsTable)})
            .toInt()
        == 0)
        return differences;
    // Sums the lines per account and month, in cents, through the journalSums expressions, so they
    // can be compared with SaldosMes.
    const QString lines = QStringLiteral("SELECT ") + journalSumsCuentaExpression(QStringLiteral("Diario"))
                          + QStringLiteral(" AS Cuenta,") + journalSumsMonthExpression(QStringLiteral("Diario"))
                          + QStringLiteral(" AS Mes,Sum(") + journalSumsCentsExpression(QStringLiteral("Diario.Debe"))
                          + QStringLiteral(") AS Debe,Sum(")
                          + journalSumsCentsExpression(QStringLiteral("Diario.Haber"))
                          + QStringLiteral(") AS Haber,count(*) AS Apuntes FROM Diario GROUP BY 1,2");
    // The FULL JOIN keeps months present on only one side; the ifnull defaults turn the missing
    // side into zeros. A month with lines but no kept row therefore shows kept sums of 0, and the
    // reverse.
    Statement st(db,
                 QStringLiteral("SELECT ifnull(l.Cuenta,s.Cuenta),ifnull(l.Mes,s.Mes),ifnull(l.Debe,0),"
                                "ifnull(l.Haber,0),ifnull(l.Apuntes,0),ifnull(s.Debe,0),ifnull(s.Haber,0),"
                                "ifnull(s.Apuntes,0) FROM (")
                     + lines
                     + QStringLiteral(") l FULL JOIN SaldosMes s ON s.Cuenta=l.Cuenta AND s.Mes=l.Mes "
                                      "WHERE l.Mes IS NULL OR s.Mes IS NULL OR l.Debe<>s.Debe OR l.Haber<>s.Haber "
                                      "OR l.Apuntes<>s.Apuntes ORDER BY 1,2"),
                 {});
    while (st.step()) {
        const Row r = st.row();
        differences << MonthSumsDifference{r.value(0).toText().trimmed(), int(r.value(1).toInt()), r.value(2).toInt(),
                                           r.value(3).toInt(),         r.value(4).toInt(),      r.value(5).toInt(),
                                           r.value(6).toInt(),         r.value(7).toInt()};
    }
    return differences;
}

QList<EntryOutsideYear> entriesOutsideFiscalYear(SqliteDataSource& db)
{
    QList<EntryOutsideYear> entries;
    const FiscalYear year = FiscalYear::of(db);
    // Without a valid fiscal year there are no bounds to compare against.
    if (!year.isValid())
        return entries;
    // Grouped per entry, so one result gives how many of that entry's lines fall outside the year.
    for (const Row& r : db.QueryArray(QStringLiteral("SELECT Fecha,Asiento,count(*) FROM Diario WHERE Fecha<? OR "
                                                     "Fecha>? GROUP BY Fecha,Asiento ORDER BY Fecha,Asiento"),
                                      {Value(year.first), Value(year.last)}))
        entries << EntryOutsideYear{r.value(0).toDate(), r.value(1).toText(), int(r.value(2).toInt())};
    return entries;
}

}  // namespace lodrix
