/*
 * Posts the entries of an imported journal file into the company's journal and VAT book, one entry
 * per SaveDiario call. Each entry is numbered after the highest entry of its date, and its plain
 * lines are written through an EntryEdit. Invoice lines go to postInvoice, which either appends
 * the invoice's journal lines to the new entry or rewrites them in the entry where the same
 * invoice was posted before, then writes the LibroIva row. Every edit opened for the entry (the
 * new one first, then the rewritten ones) is committed at the end, and a balancing line is
 * reported as a row. Missing subaccounts are created as they are met, with their Ctrl347 marks
 * cached in marks_.
 */
#include "imports/entryposter.h"

#include "core/empresa.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QScopeGuard>
#include <algorithm>

namespace lodrix {

namespace {

// Named in the errors thrown when a control account is missing or a VAT book row to update has
// vanished.
const QString kSubsystem = QStringLiteral("IMPORTAR");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kOutOfYear =
    QStringLiteral("La fecha está fuera del ejercicio contable. No se ha importado este asiento.");
// Added by balance() whenever commit() had to add a balancing line.
const QString kUnbalanced =
    QStringLiteral("Asiento descuadrado. Se ha cuadrado el asiento con un apunte provisional.");

// The columns of the VAT book row that an imported invoice sets; the others
// of a stored row (its register number, cash-basis payments...) are kept.
void takeImportedColumns(books::Invoice& stored, const books::Invoice& imported)
{
    stored.tipo = imported.tipo;
    stored.libro = imported.libro;
    stored.inversion = imported.inversion;
    stored.intracomun = imported.intracomun;
    stored.igic = imported.igic;
    stored.isp = imported.isp;
    stored.claveFactura = imported.claveFactura;
    stored.claveRegimen = imported.claveRegimen;
    stored.fecha = imported.fecha;
    stored.numDoc = imported.numDoc;
    stored.cliProv = imported.cliProv;
    stored.ventComp = imported.ventComp;
    stored.fAsiento = imported.fAsiento;
    stored.asiento = imported.asiento;
    stored.apunte = imported.apunte;
    stored.concepto = imported.concepto;
    stored.base = imported.base;
    stored.iva = imported.iva;
    stored.recargo = imported.recargo;
    stored.tipoIrpf = imported.tipoIrpf;
    stored.baseIrpf = imported.baseIrpf;
    stored.irpf = imported.irpf;
    stored.totalFact = imported.totalFact;
    stored.rates = imported.rates;
}

// Anything other than "D" yields "D", so an empty or unexpected side becomes debit.
QString opposite(const QString& dh)
{
    return dh == QLatin1String("D") ? QStringLiteral("H") : QStringLiteral("D");
}

// The first letter of Enlace; groupKey accepts either case as an invoice link.
QString kindOf(bool lowerCase)
{
    return lowerCase ? QStringLiteral("i") : QStringLiteral("I");
}

// "Name: old -> new" for each field that differs, as the audit writes changes.
QString changedFields(const QStringList& names, const QStringList& before, const QStringList& after)
{
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        if (before.at(i) != after.at(i))
            lines << names.at(i) + QStringLiteral(": ") + before.at(i) + QStringLiteral(" -> ") + after.at(i);
    return lines.join(kLineEnd);
}

}  // namespace

ImportedEntryPoster::ImportedEntryPoster(TEMPRESA& company, ImportLayout layout, ImportErrorRows& errors,
                                         ImportMonitor& monitor)
    : company_(company),
      db_(*company.database()),
      books_(company, QStringLiteral("*")),
      layout_(layout),
      errors_(errors),
      monitor_(monitor)
{
    // Read once per poster, so settings changed during an import are not seen.
    const CompanySettings settings = company_.settings();
    accounts_ = settings.invoiceAccounts;
    partPend_ = settings.partPend;
}

void ImportedEntryPoster::SaveDiario(ImportedLines& lines, int firstLine)
{
    LODRIX_PROCEDURE();
    // Empties `lines` on every return and on a throw, so the caller's buffer is ready for the next
    // entry whatever happens.
    const auto emptied = qScopeGuard([&] { lines.clear(); });
    if (lines.isEmpty())
        return;
    // The entry takes its date from its first line alone.
    const QDate fecha = lines.first().fecha;
    // An entry out of the year is dropped whole, without using a number.
    if (!company_.inFiscalYear(fecha)) {
        errors_ << ImportErrorRow{firstLine, kOutOfYear, false};
        return;
    }
    // Only this posting adds entries while the file's transaction lasts, so
    // a date's highest number is read once.
    auto highest = highestEntry_.find(fecha);
    // The cache stores one less than the next free number. If nextEntryNumber gives 15, 14 is kept
    // and this entry takes 15.
    if (highest == highestEntry_.end())
        highest = highestEntry_.insert(fecha, books_.nextEntryNumber(fecha).toLongLong() - 1);
    const qint64 number = *highest + 1;
    entry_ = {fecha, books::checkedEntryNumber(number, fecha)};
    // Per-entry state: line numbers start at 2 and rise in steps of 2, and invoice grouping and
    // rewrite tracking begin afresh.
    edits_.clear();
    next_ = 2;
    rewritten_.reset();
    changes_.clear();
    lastGroup_.clear();
    closedGroups_.clear();
    if (layout_ == ImportLayout::Quembra && quembraInvoicePosted(lines, firstLine))
        return;
    // Recorded only after the Quembra check, so an entry left out keeps its number free for the
    // next entry of that date.
    highestEntry_[fecha] = number;
    ++posted_;
    // The new entry's edit is always edits_.front(): the audit below and the commit order rely on
    // it.
    edits_.push_back(
        books_.editEntry(entry_, books::BalancePolicy::BalancingLine, partPend_, books::EntryStart::Empty));

    bool plainWritten = false;
    for (int i = 0; i < lines.size(); ++i) {
        checkCancel(i + 1);
        const ImportedLine& l = lines.at(i);
        // A line without its own file line (zero or less) is reported at the entry's first line.
        const int errorLine = l.fileLine > 0 ? l.fileLine : firstLine;
        ensureSubaccount(l.cuenta, l.dh, {}, errorLine);
        if (l.iva) {
            // postInvoice returns the index of the last line it consumed, so the loop's increment
            // moves past the invoice's lines.
            i = postInvoice(lines, i, firstLine);
            continue;
        }
        // For example, kind "I" and type "e" give "I E"; a line without a type gets no link.
        QString enlace =
            l.tipo.isEmpty() ? QString() : kindOf(l.lowerCaseType()) + QLatin1Char(' ') + l.tipo.toUpper();
        // A line of an invoice whose lines the entry already closed would
        // split them: it goes in as a line of its own.
        if (const QString key = groupKey(enlace, l.numDoc); key != lastGroup_ && closedGroups_.contains(key))
            enlace.clear();
        writeLine(entry_, next_, l.cuenta, l.dh, l.concepto, l.debe, l.haber, {}, enlace, l.numDoc);
        trackGroup(enlace, l.numDoc, next_);
        next_ += 2;
        plainWritten = true;
    }

    // An entry whose lines all went through postInvoice gets no "New" audit here.
    if (plainWritten)
        edits_.front().audit(QStringLiteral("New"));
    // Flushes the changes of the last rewritten entry into its "Upd" audit before anything
    // commits.
    switchRewrittenEntry(std::nullopt);
    // The new entry first, then those rewritten for it in the order met.
    for (books::EntryEdit& edit : edits_)
        balance(edit, firstLine);
    edits_.clear();
}

books::EntryEdit& ImportedEntryPoster::editOf(const EntryRef& entry)
{
    // A linear search by entry key. On a miss, a new edit is appended, so edits are committed in
    // the order their entries were first met.
    for (books::EntryEdit& edit : edits_)
        if (edit.key() == entry)
            return edit;
    return edits_.emplace_back(books_.editEntry(entry, books::BalancePolicy::BalancingLine, partPend_));
}

void ImportedEntryPoster::checkCancel(int counted)
{
    // Only every tenth line reports progress and polls the monitor.
    if (counted % 10 != 0)
        return;
    monitor_.appendJournalStatus(QStringLiteral(". "));
    if (!monitor_.keepGoing()) {
        monitor_.journalStatus(kImportCancelledText);
        // Leaves through the caller's loop before any of the entry's edits is committed.
        throw ImportCancelled{};
    }
}

bool ImportedEntryPoster::quembraInvoicePosted(const ImportedLines& lines, int firstLine)
{
    // The other product's invoices already posted leave the whole entry out:
    // posting the rest of it would duplicate the entry and balance it
    // artificially.
    bool posted = false;
    // Also catches the same invoice twice within this entry. The loop goes on after a hit, so each
    // such invoice gets its own row.
    QSet<QString> seen;
    for (const ImportedLine& l : lines) {
        if (!l.iva)
            continue;
        const books::Invoice& invoice = *l.iva;
        const QString key = invoice.tipo.toUpper() + QLatin1Char('|') + dateToText(invoice.fecha) + QLatin1Char('|')
                            + invoice.numDoc;
        EntryRef where;
        qint64 apunte = 0;
        if (seen.contains(key) || findInvoice(invoice, where, apunte) != 0) {
            errors_ << ImportErrorRow{l.fileLine > 0 ? l.fileLine : firstLine,
                                      QStringLiteral("La factura ") + invoice.tipo.toUpper() + QLatin1Char(' ')
                                          + dateToText(invoice.fecha) + QLatin1Char(' ') + invoice.numDoc
                                          + QStringLiteral(" ya estaba contabilizada y no se ha importado."),
                                      true};
            posted = true;
        }
        seen.insert(key);
    }
    return posted;
}

qint64 ImportedEntryPoster::findInvoice(const books::Invoice& invoice, EntryRef& entry, qint64& apunte)
{
    const QString sql =
        QStringLiteral("SELECT rowid,FAsiento,Asiento,Apunte FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=?");
    const QString tipo = invoice.tipo.toUpper();
    ValueList params = {Value(tipo), Value(invoice.fecha), Value(invoice.numDoc)};
    Row r = db_.QueryRow(sql, params);
    // A received invoice posted in another entry is the same one only when
    // it comes from the same supplier.
    if (!r.isEmpty() && tipo == QLatin1String("S")
        && (r.at(1).toDate() != entry_.fecha || r.at(2).toText() != entry_.asiento))
        r = db_.QueryRow(sql + QStringLiteral(" AND CliProv=?"), params << Value(invoice.cliProv));
    if (r.isEmpty())
        return 0;
    entry = {r.at(1).toDate(), r.at(2).toText()};
    apunte = r.at(3).toText().toLongLong();
    return r.at(0).toInt();
}

int ImportedEntryPoster::postInvoice(const ImportedLines& lines, int i, int firstLine)
{
    const ImportedLine& l = lines.at(i);
    books::Invoice& invoice = *l.iva;
    const int errorLine = l.fileLine > 0 ? l.fileLine : firstLine;
    const bool lowerCase = l.lowerCaseType();
    const QString tipo = invoice.tipo.toUpper();
    // The customer or supplier subaccount is created, if missing, on the side opposite the line
    // and with Ctrl347 "S". Its mark is used by the generated total line.
    const QString mark = ensureSubaccount(invoice.cliProv, opposite(l.dh), QStringLiteral("S"), errorLine);

    // A lower-case invoice takes the file's lines up to the one with its number.
    int last = i;
    // The scan starts at line i itself and stops before the next invoice line. For example, when
    // line i has no NumDoc and line i+2 carries the invoice's, lines i to i+2 are taken. When no
    // line matches, only line i is taken.
    if (lowerCase) {
        for (int j = i; j < lines.size(); ++j) {
            if (j > i && lines.at(j).iva)
                break;
            if (lines.at(j).numDoc == invoice.numDoc) {
                last = j;
                break;
            }
        }
    }

    EntryRef where;
    qint64 apunte = 0;
    const qint64 rowId = findInvoice(invoice, where, apunte);
    const QList<OutLine> out = invoiceJournalLines(lines, i, last, mark, errorLine);
    // A VAT row without a valid date or entry number has no place in the journal. Its lines are
    // appended to the new entry, while its row is still updated.
    const bool inJournal = rowId != 0 && where.fecha.isValid() && !where.asiento.trimmed().isEmpty();
    if (rowId != 0)
        errors_ << ImportErrorRow{errorLine,
                                  QStringLiteral("La factura ") + tipo + QLatin1Char(' ') + dateToText(invoice.fecha)
                                      + QLatin1Char(' ') + invoice.numDoc
                                      + QStringLiteral(" ya estaba contabilizada y ha sido sustituida."),
                                  true};
    if (inJournal) {
        switchRewrittenEntry(where);
        const qint64 first = rewriteLines(out, invoice, lowerCase, where, apunte);
        invoice.fAsiento = where.fecha;
        invoice.asiento = where.asiento;
        // The VAT row points to the first line of the rewritten block.
        invoice.apunte = sixDigits(first);
    } else {
        invoice.fAsiento = entry_.fecha;
        invoice.asiento = entry_.asiento;
        const qint64 first = appendLines(out, invoice, lowerCase);
        invoice.apunte = books::checkedLineNumber(first, &entry_);
        // Only a received invoice new to the VAT book takes a new register number; an updated row
        // keeps its own.
        if (rowId == 0 && tipo == QLatin1String("S"))
            invoice.registro = books_.nextRegistro();
    }
    writeInvoiceRow(invoice, rowId);
    return last;
}

QList<ImportedEntryPoster::OutLine> ImportedEntryPoster::invoiceJournalLines(const ImportedLines& lines, int i,
                                                                              int last, const QString& cliProvMark,
                                                                              int errorLine)
{
    using K = InvoiceLine::Kind;
    const books::Invoice& invoice = *lines.at(i).iva;
    const QString& concepto = invoice.concepto;
    // The customer or supplier line carries the base plus the VAT (none under
    // reverse charge), so a total written in the file never unbalances it.
    books::Invoice posted = invoice;
    const Amount vat = invoice.iva + invoice.recargo;
    // For example, base 100, VAT 21, surcharge 5.20 and withholding 15 give 111.20. Under reverse
    // charge, the same invoice gives 85.
    posted.totalFact = invoice.base + (isReverseCharge(posted) ? Amount() : vat) - invoice.irpf;
    const QList<InvoiceLine> generated = invoiceLines(posted, accounts_);

    QList<OutLine> out;
    bool generate = true;
    // An upper-case invoice posts the generated base line. A lower-case one posts the file's own
    // lines instead.
    if (!lines.at(i).lowerCaseType()) {
        const InvoiceLine& base = generated.first();
        ensureSubaccount(base.cuenta, base.debe ? QStringLiteral("D") : QStringLiteral("H"), {}, errorLine);
        out << OutLine{base.cuenta, base.debe ? QStringLiteral("D") : QStringLiteral("H"), concepto, base.importe, {}};
    }
    for (int j = i; j <= last && lines.at(i).lowerCaseType(); ++j) {
        const ImportedLine& f = lines.at(j);
        if (j > i)
            ensureSubaccount(f.cuenta, f.dh, {}, f.fileLine > 0 ? f.fileLine : errorLine);
        const bool negative = f.debe < Amount() || f.haber < Amount();
        // A negative amount is moved to the other side as a positive one. For example, Debe -50 on
        // "D" becomes 50 on "H".
        out << OutLine{f.cuenta, negative ? opposite(f.dh) : f.dh, f.concepto, (f.debe + f.haber).abs(), {}};
    }
    // If any line of the invoice marks generate as false, the generated VAT and total lines are
    // left out.
    for (int j = i; j <= last; ++j)
        if (lines.at(j).generate == false)
            generate = false;
    if (layout_ != ImportLayout::Own || !generate)
        return out;

    if (const QString missing = missingControlAccount(posted, accounts_); !missing.isEmpty())
        throw Error(kSubsystem, missing);
    for (const InvoiceLine& g : generated) {
        // The base is skipped because it was already added (upper case) or given by the file
        // (lower case). A zero total adds no line.
        if (g.kind == K::Base || (g.kind == K::Total && g.importe.isZero()))
            continue;
        const QString dh = g.debe ? QStringLiteral("D") : QStringLiteral("H");
        ensureSubaccount(g.cuenta, dh, {}, errorLine);
        out << OutLine{g.cuenta, dh, concepto, g.importe, g.kind == K::Total ? cliProvMark : QString()};
    }
    return out;
}

qint64 ImportedEntryPoster::appendLines(const QList<OutLine>& out, const books::Invoice& invoice, bool lowerCase)
{
    // A four-character link ending in a space. Its third character is the type, so its group key
    // matches that of the plain lines linked to the same invoice.
    const QString enlace = kindOf(lowerCase) + QLatin1Char(' ') + invoice.tipo.toUpper() + QLatin1Char(' ');
    // Lines of the file that went before with its type and number are the
    // invoice's first ones.
    qint64 first = groupKey(enlace, invoice.numDoc) == lastGroup_ ? groupStart_ : next_;
    for (const OutLine& o : out) {
        const bool debe = o.dh == QLatin1String("D");
        writeLine(entry_, next_, o.cuenta, o.dh, o.concepto, debe ? o.importe : Amount(),
                  debe ? Amount() : o.importe, o.ctrl347, enlace, invoice.numDoc);
        trackGroup(enlace, invoice.numDoc, next_);
        next_ += 2;
    }
    return first;
}

QString ImportedEntryPoster::groupKey(const QString& enlace, const QString& numDoc)
{
    if (enlace.isEmpty() || enlace.at(0).toUpper() != QLatin1Char('I'))
        return {};
    return enlace.mid(2, 1) + QLatin1Char('|') + numDoc;
}

void ImportedEntryPoster::trackGroup(const QString& enlace, const QString& numDoc, qint64 apunte)
{
    const QString key = groupKey(enlace, numDoc);
    // A new key, including the empty one of a plain line, closes the previous invoice group.
    // SaveDiario then refuses to reopen that group.
    if (key == lastGroup_)
        return;
    if (!lastGroup_.isEmpty())
        closedGroups_.insert(lastGroup_);
    lastGroup_ = key;
    groupStart_ = apunte;
}

qint64 ImportedEntryPoster::rewriteLines(const QList<OutLine>& out, const books::Invoice& invoice, bool lowerCase,
                                         const EntryRef& entry, qint64 apunte)
{
    const QString tipo = invoice.tipo.toUpper();
    const QString numDoc = invoice.numDoc;
    QList<StoredLine> stored;
    Statement st(db_,
                 QStringLiteral("SELECT rowid,Apunte,Cuenta,DH,Concepto,Debe,Haber,Enlace,NumDoc,Punteo FROM Diario "
                                "WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
                 {Value(entry.fecha), Value(entry.asiento)});
    // The column order differs from StoredLine's: Enlace, NumDoc and Punteo (7 to 9) come before
    // Debe and Haber (5 and 6).
    while (st.step())
        stored << StoredLine{st.value(0).toInt(), st.value(1).toText().toLongLong(), st.value(2).toText(),
                             st.value(3).toText(), st.value(4).toText(), st.value(7).toText(), st.value(8).toText(),
                             st.value(9).toText(), Amount::fromValue(st.value(5)), Amount::fromValue(st.value(6))};
    const auto ofInvoice = [&](const StoredLine& s) {
        return s.numDoc == numDoc && s.enlace.mid(2, 1).toUpper() == tipo;
    };

    // The invoice's block: its first line and the lines after it that share
    // its number. The lines it needs replace the block; surplus lines are
    // deleted and missing ones inserted after it, the lines that follow moved
    // to later numbers when there is no room.
    const qsizetype b =
        std::find_if(stored.cbegin(), stored.cend(), [&](const StoredLine& s) { return s.apunte >= apunte; })
        - stored.cbegin();
    qsizetype k = 0;
    if (b < stored.size() && stored.at(b).apunte == apunte && ofInvoice(stored.at(b)))
        while (b + k < stored.size() && ofInvoice(stored.at(b + k)))
            ++k;
    const qsizetype n = out.size();
    QList<qint64> block;
    for (qsizetype s = 0; s < k; ++s)
        block << stored.at(b + s).apunte;
    QList<books::NumberedLine> after;
    for (qsizetype f = b + k; f < stored.size(); ++f)
        after << books::NumberedLine{stored.at(f).rowId, stored.at(f).apunte};
    books::EntryEdit& edit = editOf(entry);
    const books::BlockNumbers numbers =
        edit.makeRoomForBlock(b > 0 ? stored.at(b - 1).apunte : 0, block, apunte, n, after);

    // Surplus lines beyond the `n` needed are deleted. Bills linked to a line marked "C" are
    // unlinked, and each deletion is logged for the audit.
    for (qsizetype s = n; s < k; ++s) {
        const StoredLine& gone = stored.at(b + s);
        edit.remove(gone.rowId);
        if (gone.enlace.mid(1, 1) == QLatin1String("C"))
            books_.unlinkBills(entry, sixDigits(gone.apunte));
        changes_ += QStringLiteral("Borrado: ") + gone.cuenta + QLatin1Char(',') + gone.dh + QLatin1Char(',')
                    + gone.concepto + QLatin1Char(',') + gone.debe.toText() + QLatin1Char(',') + gone.haber.toText()
                    + kLineEnd;
    }
    static const QStringList kCompared = {QStringLiteral("Cuenta"), QStringLiteral("DH"), QStringLiteral("Concepto"),
                                          QStringLiteral("Debe"), QStringLiteral("Haber")};
    for (qsizetype s = 0; s < n; ++s) {
        const OutLine& o = out.at(s);
        const bool debe = o.dh == QLatin1String("D");
        const Amount d = debe ? o.importe : Amount();
        const Amount h = debe ? Amount() : o.importe;
        const StoredLine before = s < k ? stored.at(b + s) : StoredLine{};
        // A bill hanging on a rewritten line keeps its mark.
        const QString enlace = kindOf(lowerCase) + (before.enlace.mid(1, 1) == QLatin1String("C") ? QStringLiteral("C")
                                                                                                 : QStringLiteral(" "))
                               + tipo + (before.enlace.size() > 3 ? before.enlace.mid(3, 1) : QStringLiteral(" "));
        const QString change = changedFields(
            kCompared, {before.cuenta, before.dh, before.concepto, before.debe.toText(), before.haber.toText()},
            {o.cuenta, o.dh, o.concepto.left(50), d.toText(), h.toText()});
        if (!change.isEmpty())
            changes_ += change + kLineEnd;
        // Lines inside the old block keep their number, row and Punteo; the rest take the numbers
        // makeRoomForBlock chose.
        if (s < k)
            writeLine(entry, before.apunte, o.cuenta, o.dh, o.concepto, d, h, o.ctrl347, enlace, numDoc, before.rowId,
                      before.punteo);
        else
            writeLine(entry, numbers.lines.at(s), o.cuenta, o.dh, o.concepto, d, h, o.ctrl347, enlace, numDoc);
    }

    // When the invoice was rewritten inside the entry being built, later lines must be numbered
    // after the rewritten block.
    if (entry == entry_)
        next_ = std::max(next_, numbers.last + 2);
    return numbers.lines.isEmpty() ? apunte : numbers.lines.first();
}

void ImportedEntryPoster::writeInvoiceRow(books::Invoice& invoice, qint64 rowId)
{
    const QString tipo = invoice.tipo.toUpper();
    QString libro = invoice.libro.trimmed().toUpper();
    // With no book given, a received invoice ("S") goes to "R" and any other to "E". The flags
    // below follow from the book letter.
    if (libro.isEmpty())
        libro = tipo == QLatin1String("S") ? QStringLiteral("R") : QStringLiteral("E");
    const auto in = [&](const char* letters) { return QString::fromLatin1(letters).contains(libro); };
    const QString yes = QStringLiteral("S");
    invoice.tipo = tipo;
    invoice.libro = libro;
    invoice.inversion = in("IJ") ? yes : QString();
    invoice.intracomun = libro == QLatin1String("U") ? yes : QString();
    invoice.igic = in("FJS") ? yes : QString();
    if (invoice.claveFactura.trimmed().isEmpty())
        invoice.claveFactura = QStringLiteral("F1");
    // Regime key 09 for book U, 08 for books F, J and S, and 01 otherwise.
    if (invoice.claveRegimen.trimmed().isEmpty())
        invoice.claveRegimen = libro == QLatin1String("U") ? QStringLiteral("09")
                               : in("FJS")                  ? QStringLiteral("08")
                                                            : QStringLiteral("01");
    // An invoice under the cash-basis regime is one wherever it comes from,
    // as the VAT books' save marks it: the returns read the mark.
    const auto markCashBasis = [](books::Invoice& r) {
        r.criterioCaja = r.isCashBasis() ? QStringLiteral("S") : QString();
    };
    if (rowId == 0) {
        invoice.rowId = 0;
        markCashBasis(invoice);
        books_.writeInvoice(invoice);
        return;
    }
    // An existing row is reloaded and only the imported columns are overwritten. Its other columns
    // survive.
    std::optional<books::Invoice> stored = books_.invoice(rowId);
    if (!stored)
        throw Error(kSubsystem, QStringLiteral("El registro de LibroIva que se iba a modificar ya no existe."));
    takeImportedColumns(*stored, invoice);
    markCashBasis(*stored);
    books_.writeInvoice(*stored);
    // The caller's invoice ends with the row it was written to.
    invoice.rowId = rowId;
}

void ImportedEntryPoster::switchRewrittenEntry(const std::optional<EntryRef>& entry)
{
    // Changes gather for one rewritten entry at a time. Moving to another entry, or to none,
    // writes them as that entry's "Upd" audit. Staying on the same entry keeps gathering.
    if (rewritten_ && rewritten_ != entry) {
        if (!changes_.isEmpty())
            editOf(*rewritten_).audit(QStringLiteral("Upd"), changes_);
        changes_.clear();
    }
    rewritten_ = entry;
}

void ImportedEntryPoster::balance(books::EntryEdit& edit, int errorLine)
{
    // commit() returns the balancing line only when it had to add one.
    const std::optional<books::Line> line = edit.commit();
    if (!line)
        return;
    ensureSubaccount(line->cuenta, sideCode(line->side), {}, errorLine);
    // A balancing line in the new entry closes any open invoice group.
    if (edit.key() == entry_)
        trackGroup({}, {}, line->apunte.toLongLong());
    errors_ << ImportErrorRow{errorLine, kUnbalanced, false};
}

QString ImportedEntryPoster::ensureSubaccount(const QString& code, const QString& tipo, const QString& ctrl347,
                                              int errorLine)
{
    // A blank code creates nothing and returns an empty mark.
    if (code.trimmed().isEmpty())
        return {};
    if (const auto it = marks_.constFind(code); it != marks_.constEnd())
        return *it;
    // The mark of an existing subaccount is read once and then served from marks_.
    const Row r = db_.QueryRow(QStringLiteral("SELECT Ctrl347 FROM Subcuentas WHERE Codigo=?"), {Value(code)});
    if (!r.isEmpty())
        return *marks_.insert(code, r.at(0).toText());
    // The side passed in is stored as Tipo, with a title of 30 question marks. The creation is
    // reported as a row and registered for the audit.
    db_.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES(?,?,?,?)"),
                {Value(code), Value(QString(30, QLatin1Char('?'))), Value(tipo), Value(ctrl347)});
    errors_ << ImportErrorRow{errorLine,
                              QStringLiteral("No existe la subcuenta ") + code
                                  + QStringLiteral(". Se ha creado una subcuenta vacía."),
                              true};
    company_.REGISTRAR(QStringLiteral("New"), QStringLiteral("Subcuentas*"), code, {});
    return *marks_.insert(code, ctrl347);
}

void ImportedEntryPoster::writeLine(const EntryRef& entry, qint64 apunte, const QString& cuenta, const QString& dh,
                                    const QString& concepto, Amount debe, Amount haber, const QString& ctrl347,
                                    const QString& enlace, const QString& numDoc, qint64 rowId, const QString& punteo)
{
    // The line number is stored as six digits, the concept cut to 50 characters and the NumDoc to
    // 25.
    books::Line line;
    line.rowId = rowId;
    line.apunte = sixDigits(apunte);
    line.cuenta = cuenta;
    line.concepto = concepto.left(50);
    line.debe = debe;
    line.haber = haber;
    line.enlace = enlace;
    line.numDoc = numDoc.left(25);
    books::EntryEdit& edit = editOf(entry);
    // A rowId of 0 adds a new line. Any other value rewrites that stored row, with the side,
    // Punteo and Ctrl347 passed alongside.
    if (rowId == 0)
        edit.add(line, {dh, punteo, ctrl347});
    else
        edit.rewrite(line, {dh, punteo, ctrl347});
}

}  // namespace lodrix
