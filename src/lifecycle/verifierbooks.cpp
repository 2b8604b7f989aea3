// The journal's and the VAT books' checks of the verification.

#include "lifecycle/verifier.h"

#include "books/books.h"
#include "core/empresa.h"
#include "journal/carriedover.h"
#include "journal/invoicelines.h"
#include "platform/amount.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/picture.h"
#include "platform/sqlitedatasource.h"

#include <array>
#include <optional>

namespace lodrix {

namespace {

using books::kRateLines;

// Eight digits, year first, as the "D" and "I" references expect.
QString yyyymmdd(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString entryReference(const QDate& fecha, const QString& asiento)
{
    // The entry number follows the date unpadded, so it is everything after the ninth character.
    return QStringLiteral("D") + yyyymmdd(fecha) + asiento;
}

// The book type takes one character in the reference, even when empty.
QString invoiceReference(const QString& tipo, const QDate& fecha, const QString& numDoc)
{
    // leftJustified pads an empty type to one space and cuts a longer one to its first character,
    // so the date starts at the third character: "S" stays "S", "" becomes " ".
    return QStringLiteral("I") + tipo.leftJustified(1, u' ', true) + yyyymmdd(fecha) + numDoc;
}

QString invoiceText(const QString& tipo, const QDate& fecha, const QString& numDoc)
{
    return QStringLiteral("La factura ") + tipo + u' ' + dateToText(fecha) + u' ' + numDoc;
}

QString numbered(const char* name, int i)
{
    // Column names count from 1: numbered("Base", 0) is "Base1".
    return QString::fromLatin1(name) + QString::number(i + 1);
}

// An invoice's figures as the calculation check reads them.
struct InvoiceFigures {
    Amount base, iva, recargo, irpf;
    std::array<Amount, kRateLines> bases, tiposIva, ivas, tiposRec, recs;
};

// Which of a line's VAT and surcharge are off by 0.02 or more.
struct Deviations {
    std::array<bool, kRateLines> iva{};
    std::array<bool, kRateLines> rec{};
    bool any = false;
};

// A line is off when its stored VAT or surcharge differs from base.percent(rate) by 2 cents or
// more. A base of 100.00 at 21 expects 21.00, so 21.01 passes and 21.02 is flagged. The invoice is
// off when its base differs from the sum of the line bases by any amount, or its VAT from the sum
// of the line VATs by 2 cents or more. recargo and irpf are not compared here.
Deviations deviations(const InvoiceFigures& f)
{
    Deviations d;
    Amount sumBases;
    Amount sumIvas;
    for (int n = 0; n < kRateLines; ++n) {
        sumBases += f.bases[n];
        sumIvas += f.ivas[n];
        d.iva[n] = (f.ivas[n] - f.bases[n].percent(f.tiposIva[n].toDouble())).abs() >= Amount::fromCents(2);
        d.rec[n] = (f.recs[n] - f.bases[n].percent(f.tiposRec[n].toDouble())).abs() >= Amount::fromCents(2);
        d.any = d.any || d.iva[n] || d.rec[n];
    }
    d.any = d.any || f.base != sumBases || (f.iva - sumIvas).abs() >= Amount::fromCents(2);
    return d;
}

// A cheap first filter in SQL (doubles, with room for their error); the
// exact test in whole cents follows.
QString calculationFilter()
{
    QStringList terms;
    QStringList bases;
    QStringList ivas;
    for (int n = 1; n <= kRateLines; ++n) {
        const QString i = QString::number(n);
        bases << QStringLiteral("Base") + i;
        ivas << QStringLiteral("Iva") + i;
        terms << QStringLiteral("Abs(Iva%1-Round(Round(Base%1,2)*TipoIva%1/100,2))>0.015").arg(i)
              << QStringLiteral("Abs(Rec%1-Round(Round(Base%1,2)*TipoRec%1/100,2))>0.015").arg(i);
    }
    terms << QStringLiteral("Abs(Round(Base,2)-Round(%1,2))>0.004").arg(bases.join(u'+'))
          << QStringLiteral("Abs(IVA-Round(%1,2))>0.015").arg(ivas.join(u'+'));
    return terms.join(QStringLiteral(" OR "));
}

}  // namespace

void Verifier::checkJournal()
{
    journalSubaccounts();
    if (seguir_)
        unbalancedEntries();
    if (seguir_)
        missingInvoices();
    if (seguir_)
        linesOutsideFiscalYear();
    if (seguir_)
        monthSums();
}

void Verifier::journalSubaccounts()
{
    missingSubaccounts(missingJournalSubaccountsQuery());
}

void Verifier::invoiceSubaccounts()
{
    missingSubaccounts(missingInvoiceSubaccountsQuery());
}

void Verifier::missingSubaccounts(const QString& sql)
{
    QStringList codes;
    // All codes are read before any is created, so CrearCuenta's writes never meet the open
    // statement.
    rows(sql, [&](const Statement& s) { codes << s.value(0).toText(); });
    for (const QString& code : codes) {
        if (!go())
            return;
        // Made with corrections, a subaccount takes its nature from its
        // account and heading subaccount: they come first.
        if (corrections())
            for (const QString& parent : MissingAccounts::parentsOf(code))
                CrearCuenta(parent);
        CrearCuenta(code);
    }
}

void Verifier::unbalancedEntries()
{
    struct Entry {
        QDate fecha;
        QString asiento;
        Amount debe, haber;
    };
    QList<Entry> entries;
    // HAVING filters on doubles; the exact comparison of the two Amounts then drops entries whose
    // rounded sums turn out equal.
    rows(QStringLiteral("SELECT Fecha,Asiento,Round(Sum(Debe),2),Round(Sum(Haber),2) FROM Diario "
                        "GROUP BY Fecha,Asiento HAVING Round(Sum(Debe),2)<>Round(Sum(Haber),2) ORDER BY Fecha,Asiento"),
         [&](const Statement& s) {
             const Amount debe = Amount::fromValue(s.value(2));
             const Amount haber = Amount::fromValue(s.value(3));
             if (debe != haber)
                 entries << Entry{s.value(0).toDate(), s.value(1).toText(), debe, haber};
         });
    const QString partPend = company_.settings().partPend;
    for (const Entry& e : entries) {
        if (!go())
            return;
        const QString head = QStringLiteral("El asiento ") + dateToText(e.fecha) + u' ' + e.asiento;
        switch (correct([&] {
            // Throwing here makes correct return Failed, so the entry is left unbalanced when the
            // settings name no pending-items subaccount or it does not exist.
            if (partPend.isEmpty() || !codes_.exists(partPend))
                throw Error(QStringLiteral("VERIFICAR"), QStringLiteral("No existe la subcuenta de partidas pendientes"));
            // The balancing line is numbered after the entry's last, as the
            // line number is part of the journal's key.
            books::NoAudit noAudit;
            books::Books books(db_, noAudit);
            const books::EntryKey key{e.fecha, e.asiento};
            books::Line line;
            line.apunte = books.appendedLineNumber(key);
            // The line goes on the short side. Debe 100.00 and haber 90.00 give 10.00, a credit
            // line with haber 10.00. Debe 90.00 and haber 100.00 give −10.00, a debit line with
            // debe 10.00. Either way both sides end at 100.00.
            const Amount difference = e.debe - e.haber;
            const bool credit = difference > Amount();
            line.cuenta = partPend;
            line.side = credit ? Side::Credit : Side::Debit;
            line.concepto = QStringLiteral("DESCUADRE");
            line.debe = credit ? Amount() : difference.abs();
            line.haber = credit ? difference : Amount();
            QList<books::Line> lines = {line};
            books::EntryEdit edit = books.editEntry(key, books::BalancePolicy::Balanced);
            edit.addGenerated(lines);
            edit.commit();
        })) {
        case Mode::Corrected:
            add(head + QStringLiteral(" estaba descuadrado y ha sido corregido con un apunte provisional a la subcuenta ")
                    + partPend,
                entryReference(e.fecha, e.asiento));
            break;
        case Mode::Failed:
            add(head + QStringLiteral(" está descuadrado y no se ha podido reparar"), entryReference(e.fecha, e.asiento));
            break;
        case Mode::Plain:
            add(head + QStringLiteral(" está descuadrado"), entryReference(e.fecha, e.asiento));
            break;
        }
    }
}

void Verifier::missingInvoices()
{
    // Read in the table's order: only the few lines reported are sorted.
    rows(QStringLiteral(
             "SELECT D.Fecha,D.Asiento,D.Enlace,D.NumDoc FROM Diario D NOT INDEXED "
             "WHERE D.NumDoc<>'' AND Substr(D.Enlace,1,1) IN ('I','i') AND NOT EXISTS "
             "(SELECT 1 FROM LibroIva L WHERE L.FAsiento=D.Fecha AND L.Asiento=D.Asiento AND L.NumDoc=D.NumDoc "
             "AND L.Tipo=Substr(D.Enlace,3,1)) "
             "GROUP BY D.Fecha,D.Asiento,D.Enlace,D.NumDoc ORDER BY D.Fecha,D.Asiento,D.Enlace,D.NumDoc"),
         [&](const Statement& s) {
             const QDate fecha = s.value(0).toDate();
             const QString asiento = s.value(1).toText();
             // mid(2, 1) reads the same third character as the SQL; "S" names the input book and
             // any other value the output book.
             const QString book = s.value(2).toText().mid(2, 1) == u"S" ? QStringLiteral("soportado")
                                                                         : QStringLiteral("repercutido");
             add(QStringLiteral("Asiento ") + dateToText(fecha) + u' ' + asiento
                     + QStringLiteral(": No existe la factura de IVA ") + book + QStringLiteral(" nº ")
                     + s.value(3).toText(),
                 entryReference(fecha, asiento));
         });
}

void Verifier::checkVatBooks()
{
    // With corrections, the rows of neither book go first, so the checks that follow never see
    // them.
    invalidInvoiceTypes();
    if (seguir_)
        invoiceSubaccounts();
    if (seguir_)
        invoiceLinks();
    if (seguir_)
        calculationErrors();
    if (seguir_)
        invoicesAgainstJournal();
}

void Verifier::deleteInvoice(qint64 rowId)
{
    // Inside the correction's transaction: the invoice goes with its
    // payments, or nothing goes.
    books::Books(company_).deleteInvoice(rowId);
}

// Rows of neither book cannot be opened from the books: with corrections
// they are deleted without a finding; without, the check of the invoices
// against the journal reports them as their type and lines say.
void Verifier::invalidInvoiceTypes()
{
    if (!corrections())
        return;
    QList<qint64> rowIds;
    rows(QStringLiteral("SELECT rowid FROM LibroIva WHERE Tipo IS NULL OR Tipo NOT IN ('S','R') ORDER BY Tipo,Fecha,NumDoc"),
         [&](const Statement& s) { rowIds << s.value(0).toInt(); });
    for (const qint64 rowId : std::as_const(rowIds)) {
        if (!go())
            return;
        // The outcome is not read: these deletions add no finding, whether or not they succeed.
        correct([&] { deleteInvoice(rowId); });
    }
}

void Verifier::invoiceLinks()
{
    struct Link {
        bool duplicate;
        qint64 rowId;
        QString anchor;
        QDate entryDate;
        QString tipo;
        QDate fecha;
        QString numDoc;
    };
    // duplicate marks a further invoice row linked within one group of lines; anchor is the Apunte
    // of the group's first line.
    QList<Link> links;
    // Only entries where an invoice sits on a line after the first of its
    // lines, or shares them with another invoice, can hold a misplaced or
    // duplicate link; the lines of those entries alone are walked.
    const QString linkedLine = QStringLiteral(
        "%1.Fecha=%2.FAsiento AND %1.Asiento=%2.Asiento AND %1.NumDoc=%2.NumDoc AND Substr(%1.Enlace,1,1) IN "
        "('I','i') AND Substr(%1.Enlace,3,1)=%2.Tipo");
    struct Entry {
        Value fecha;
        Value asiento;
    };
    QList<Entry> entries;
    // One row per entry holding an invoice linked to a line that has an earlier line in its group,
    // or holding a second invoice row linked in that same group.
    rows(QStringLiteral("SELECT DISTINCT L.FAsiento,L.Asiento FROM LibroIva L NOT INDEXED JOIN Diario D ON ")
             + linkedLine.arg(QStringLiteral("D"), QStringLiteral("L"))
             + QStringLiteral(" AND D.Apunte=L.Apunte WHERE L.Tipo IN ('S','R') AND (EXISTS (SELECT 1 FROM Diario E "
                              "WHERE ")
             + linkedLine.arg(QStringLiteral("E"), QStringLiteral("L"))
             + QStringLiteral(" AND E.Apunte<L.Apunte) OR EXISTS (SELECT 1 FROM LibroIva M JOIN Diario F ON ")
             + linkedLine.arg(QStringLiteral("F"), QStringLiteral("M"))
             + QStringLiteral(" AND F.Apunte=M.Apunte WHERE M.FAsiento=L.FAsiento AND M.Asiento=L.Asiento AND "
                              "M.NumDoc=L.NumDoc AND M.Tipo=L.Tipo AND M.rowid<>L.rowid)) ORDER BY L.FAsiento,L.Asiento"),
         [&](const Statement& s) { entries << Entry{s.value(0), s.value(1)}; });
    for (const Entry& entry : entries) {
        QString group;
        QString anchor;
        bool linked = false;
        rows(QStringLiteral(
                 "SELECT D.Fecha,D.Asiento,D.Apunte,Substr(D.Enlace,3,1),D.NumDoc,L.rowid,L.Fecha,L.Tipo,L.NumDoc "
                 "FROM Diario D LEFT JOIN LibroIva L ON L.FAsiento=D.Fecha AND L.Asiento=D.Asiento AND "
                 "L.NumDoc=D.NumDoc AND L.Tipo=Substr(D.Enlace,3,1) AND L.Apunte=D.Apunte AND L.Tipo IN ('S','R') "
                 "WHERE D.Fecha=? AND D.Asiento=? AND Substr(D.Enlace,1,1) IN ('I','i') "
                 "ORDER BY D.Fecha,D.Asiento,D.Apunte,L.rowid"),
             {entry.fecha, entry.asiento}, [&](const Statement& s) {
                 const QString key = s.value(3).toText() + u'|' + s.value(4).toText();
                 if (key != group) {
                     group = key;
                     anchor = s.value(2).toText();
                     linked = false;
                 }
                 // A line with no invoice row joined neither sets linked nor makes a finding.
                 if (s.value(5).isNil())
                     return;
                 const bool first = !linked;
                 linked = true;
                 if (first && s.value(2).toText() == anchor)
                     return;
                 links << Link{!first, s.value(5).toInt(), anchor, s.value(0).toDate(), s.value(7).toText(),
                               s.value(6).toDate(), s.value(8).toText()};
             });
        // rows stops early on a cancel, so the walk over the entries stops too.
        if (!seguir_)
            return;
    }
    for (const Link& l : links) {
        if (!go())
            return;
        const QString text = invoiceText(l.tipo, l.entryDate, l.numDoc);
        const QString reference = invoiceReference(l.tipo, l.fecha, l.numDoc);
        if (l.duplicate) {
            switch (correct([&] { deleteInvoice(l.rowId); })) {
            case Mode::Corrected:
                // No reference: the deleted duplicate leaves nothing to open.
                add(text + QStringLiteral(" estaba duplicada y ha sido eliminada"));
                break;
            case Mode::Failed:
                add(text + QStringLiteral(" está duplicada y no se ha podido eliminar"), reference);
                break;
            case Mode::Plain:
                add(text + QStringLiteral(" está duplicada"), reference);
                break;
            }
            continue;
        }
        switch (correct([&] {
            books::NoAudit noAudit;
            books::Books(db_, noAudit).pointInvoice(l.rowId, l.anchor);
        })) {
        case Mode::Corrected:
            add(text + QStringLiteral(" no estaba correctamente enlazada con el diario y ha sido corregida"), reference);
            break;
        case Mode::Failed:
            add(text + QStringLiteral(" no está correctamente enlazada con el diario y no se ha podido reparar"),
                reference);
            break;
        case Mode::Plain:
            add(text + QStringLiteral(" no está correctamente enlazada con el diario"), reference);
            break;
        }
    }
}

void Verifier::calculationErrors()
{
    struct Invoice {
        qint64 rowId;
        QString tipo;
        QDate fecha;
        QString numDoc;
        InvoiceFigures figures;
        bool reverseCharge;
    };
    QStringList columns = {QStringLiteral("rowid"), QStringLiteral("Tipo"), QStringLiteral("Fecha"),
                           QStringLiteral("NumDoc"), QStringLiteral("Base"), QStringLiteral("IVA"),
                           QStringLiteral("Recargo"), QStringLiteral("IRPF"), QStringLiteral("ISP"),
                           QStringLiteral("ClaveOper"), QStringLiteral("Intracomun"), QStringLiteral("ClaveRegimen")};
    // The 12 fixed columns come first, so firstLine is 12 and line n's five columns start at 12 +
    // 5n: line index 1 reads columns 17 to 21.
    const int firstLine = int(columns.size());
    for (int n = 0; n < kRateLines; ++n)
        columns << numbered("Base", n) << numbered("TipoIva", n) << numbered("Iva", n) << numbered("TipoRec", n)
                << numbered("Rec", n);
    QList<Invoice> invoices;
    rows(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM LibroIva NOT INDEXED WHERE Tipo IN ('S','R') AND (")
             + calculationFilter() + QStringLiteral(") ORDER BY Tipo,Fecha,NumDoc"),
         [&](const Statement& s) {
             Invoice i{s.value(0).toInt(), s.value(1).toText(), s.value(2).toDate(), s.value(3).toText(), {}, false};
             InvoiceFigures& f = i.figures;
             f.base = Amount::fromValue(s.value(4));
             f.iva = Amount::fromValue(s.value(5));
             f.recargo = Amount::fromValue(s.value(6));
             f.irpf = Amount::fromValue(s.value(7));
             for (int n = 0; n < kRateLines; ++n) {
                 const int c = firstLine + n * 5;
                 f.bases[n] = Amount::fromValue(s.value(c));
                 f.tiposIva[n] = Amount::fromValue(s.value(c + 1));
                 f.ivas[n] = Amount::fromValue(s.value(c + 2));
                 f.tiposRec[n] = Amount::fromValue(s.value(c + 3));
                 f.recs[n] = Amount::fromValue(s.value(c + 4));
             }
             // The exact test drops rows that only the double filter let through.
             if (!deviations(f).any)
                 return;
             books::Invoice keys;
             keys.tipo = s.value(1).toText();
             keys.isp = s.value(8).toText();
             keys.claveOper = s.value(9).toText();
             keys.intracomun = s.value(10).toText();
             keys.claveRegimen = s.value(11).toText();
             // Judged from the row's type and its isp, claveOper, intracomun and claveRegimen
             // columns, while the row is at hand.
             i.reverseCharge = isReverseCharge(keys);
             invoices << i;
         });
    for (const Invoice& i : invoices) {
        if (!go())
            return;
        const QString text = invoiceText(i.tipo, i.fecha, i.numDoc);
        const QString reference = invoiceReference(i.tipo, i.fecha, i.numDoc);
        // The fix recomputes only the flagged lines' VAT and surcharge, then sets base, VAT and
        // surcharge to the lines' sums, so a base that differed from its lines takes their sum.
        switch (correct([&] {
            InvoiceFigures f = i.figures;
            const Deviations d = deviations(f);
            books::NoAudit noAudit;
            books::Books books(db_, noAudit);
            // Read again inside the transaction; lines that were not flagged keep their stored VAT
            // and surcharge.
            std::optional<books::Invoice> invoice = books.invoice(i.rowId);
            if (!invoice)
                return;
            Amount base, iva, rec;
            for (int n = 0; n < kRateLines; ++n) {
                if (d.iva[n])
                    f.ivas[n] = f.bases[n].percent(f.tiposIva[n].toDouble());
                if (d.rec[n])
                    f.recs[n] = f.bases[n].percent(f.tiposRec[n].toDouble());
                base += f.bases[n];
                iva += f.ivas[n];
                rec += f.recs[n];
                invoice->rates[n].iva = f.ivas[n];
                invoice->rates[n].rec = f.recs[n];
            }
            // A reverse-charge invoice leaves its VAT out of its total.
            invoice->base = base;
            invoice->iva = iva;
            invoice->recargo = rec;
            // Base 100.00, VAT 21.00, surcharge 5.20 and IRPF 15.00 give 111.20; as reverse
            // charge, 85.00.
            invoice->totalFact = base + (i.reverseCharge ? Amount() : iva + rec) - f.irpf;
            books.writeInvoiceFigures(*invoice);
        })) {
        case Mode::Corrected:
            add(text + QStringLiteral(" tenía errores de cálculo y ha sido corregida"), reference);
            break;
        case Mode::Failed:
            add(text + QStringLiteral(" tiene errores de cálculo y no se ha podido reparar"), reference);
            break;
        case Mode::Plain:
            add(text + QStringLiteral(" tiene errores de cálculo"), reference);
            break;
        }
    }
}

void Verifier::invoicesAgainstJournal()
{
    // Only the invoices whose figures may be off come back: the sums are
    // compared in SQL with room for the doubles' error, then exactly.
    const QString debeSql = QStringLiteral("Abs(Round(Sum(D.Debe),2))");
    const QString haberSql = QStringLiteral("Abs(Round(Sum(D.Haber),2))");
    // A substitution posted only its difference from the invoice it
    // replaced (the withholding at its rate on the replaced base).
    const QString replaced = QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(substitutionSql(QStringLiteral("L")));
    const QString baseOf = QStringLiteral("(L.Base-") + replaced.arg(QStringLiteral("L.BaseFacRectif")) + u')';
    const QString vatOf = QStringLiteral("(L.IVA+L.Recargo-") + replaced.arg(QStringLiteral("L.IvaFacRectif+L.RecFacRectif")) + u')';
    const QString irpfOf =
        QStringLiteral("(L.IRPF-") + replaced.arg(QStringLiteral("Round(L.BaseFacRectif*L.TipoIRPF/100,2)")) + u')';
    // totalSql rounds base, VAT with surcharge and withholding, each net of a substitution's
    // replaced figure; baseSql rounds the base alone.
    const QString totalSql = QStringLiteral("Abs(Round(%1+%2+%3,2))").arg(baseOf, vatOf, irpfOf);
    const QString baseSql = QStringLiteral("Abs(Round(%1,2))").arg(baseOf);
    QStringList apart;
    // An invoice comes back only when the debit sum and the credit sum are each more than 0.004
    // from both its total and its base: all four comparisons must hold.
    for (const QString& sum : {debeSql, haberSql})
        for (const QString& expected : {totalSql, baseSql})
            apart << QStringLiteral("Abs(%1-%2)>0.004").arg(sum, expected);
    // An invoice without type and without lines is erroneous, deleted with
    // corrections; the others are reported as not in the journal. Those the
    // year-end carried over have their lines in the previous year's books.
    struct InvalidInvoice {
        qint64 position;  // where its finding goes among the others
        qint64 rowId;
        QString tipo;
        QDate fecha;
        QString numDoc;
    };
    QList<InvalidInvoice> invalid;
    // Columns 3 to 6 are the base, the VAT with surcharge, a literal 0 and the withholding, whose
    // sum is the expected total. Column 7 counts the linked lines, and column 10 is 1 when any of
    // them carries an upper-case I.
    rows(QStringLiteral(
             "SELECT L.Tipo,L.Fecha,L.NumDoc,") + baseOf + u',' + vatOf + QStringLiteral(",0,") + irpfOf + QStringLiteral(
             ",count(D.Apunte),Sum(D.Debe),Sum(D.Haber),"
             "Max(Substr(D.Enlace,1,1)='I'),L.rowid FROM LibroIva L NOT INDEXED LEFT JOIN Diario D ON D.Fecha=L.FAsiento AND "
             "D.Asiento=L.Asiento AND D.NumDoc=L.NumDoc AND Substr(D.Enlace,1,1) IN ('I','i') AND "
             "Substr(D.Enlace,3,1)=L.Tipo WHERE ")
             + postedHereCondition(QStringLiteral("L.FAsiento"))
             + QStringLiteral(" GROUP BY L.rowid HAVING count(D.Apunte)=0 OR (") + apart.join(QStringLiteral(" AND "))
             + QStringLiteral(") ORDER BY L.Tipo,L.Fecha,L.NumDoc,L.rowid"),
         {Value(company_.firstDay())}, [&](const Statement& s) {
             const QString tipo = s.value(0).toText();
             const QDate fecha = s.value(1).toDate();
             const QString numDoc = s.value(2).toText();
             // Compared as absolute values, like the SQL's Abs, so negative figures match sums of
             // either sign.
             const Amount base = Amount::fromValue(s.value(3)).abs();
             const Amount expected = Amount::fromValue(s.value(3)) + Amount::fromValue(s.value(4))
                                     + Amount::fromValue(s.value(5)) + Amount::fromValue(s.value(6));
             const Amount total = expected.abs();
             const bool lines = s.value(7).toInt() > 0;
             if (lines) {
                 const Amount debe = Amount::fromValue(s.value(8)).abs();
                 const Amount haber = Amount::fromValue(s.value(9)).abs();
                 // An exact match in cents on either side, against either the total or the base,
                 // clears an invoice that only the doubles' filter let through.
                 if (debe == total || debe == base || haber == total || haber == base)
                     return;
                 // Lines linked with a lower-case mark are the user's own.
                 if (s.value(10).toInt() == 0)
                     return;
                 add(QStringLiteral("El importe de la factura ") + tipo + u' ' + dateToText(fecha) + u' ' + numDoc
                         + QStringLiteral(" (")
                         + TRANSFORM(expected.toValue(), QStringLiteral("@E 999,999,999.99")).trimmed()
                         + QStringLiteral(") no coincide con el diario."),
                     invoiceReference(tipo, fecha, numDoc));
                 return;
             }
             if (tipo.trimmed().isEmpty())
                 invalid << InvalidInvoice{qint64(aError_.size()), s.value(11).toInt(), tipo, fecha, numDoc};
             else
                 add(invoiceText(tipo, fecha, numDoc) + QStringLiteral(" no aparece en el diario."),
                     invoiceReference(tipo, fecha, numDoc));
         });
    // Deleted once the statement is done, each finding in its place.
    qint64 inserted = 0;
    for (const InvalidInvoice& i : std::as_const(invalid)) {
        const QString text = invoiceText(i.tipo, i.fecha, i.numDoc);
        const QString reference = invoiceReference(i.tipo, i.fecha, i.numDoc);
        VerifyFinding finding;
        switch (correct([&] { deleteInvoice(i.rowId); })) {
        case Mode::Corrected:
            finding = VerifyFinding{text + QStringLiteral(" es errónea y ha sido eliminada"), QString()};
            break;
        case Mode::Failed:
            finding = VerifyFinding{text + QStringLiteral(" es errónea y no se ha podido eliminar"), reference};
            break;
        case Mode::Plain:
            finding = VerifyFinding{text + QStringLiteral(" es errónea"), reference};
            break;
        }
        // inserted shifts each position by the findings put in before it. Invalid invoices
        // recorded at positions 3 and 5 go in at 3 and then at 6, since the first insertion moved
        // every later finding one place on.
        aError_.insert(i.position + inserted++, finding);
    }
}

}  // namespace lodrix
