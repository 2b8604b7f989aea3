#include "imports/entryposter.h"

#include "core/compararcampos.h"
#include "core/empresa.h"
#include "journal/linenumbers.h"
#include "journal/vatregister.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

#include <QScopeGuard>
#include <algorithm>

namespace lodrix {

namespace {

const QString kSubsystem = QStringLiteral("IMPORTAR");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kOutOfYear =
    QStringLiteral("La fecha está fuera del ejercicio contable. No se ha importado este asiento.");
const QString kUnbalanced =
    QStringLiteral("Asiento descuadrado. Se ha cuadrado el asiento con un apunte provisional.");

// The columns of the VAT book row that an imported invoice sets; the others
// of a stored row (its register number, cash-basis payments...) are kept.
const QStringList kInvoiceColumns = {
    QStringLiteral("Tipo"),     QStringLiteral("Libro"),     QStringLiteral("Inversion"),
    QStringLiteral("Intracomun"), QStringLiteral("IGIC"),    QStringLiteral("ISP"),
    QStringLiteral("ClaveFactura"), QStringLiteral("ClaveRegimen"), QStringLiteral("Fecha"),
    QStringLiteral("NumDoc"),   QStringLiteral("CliProv"),   QStringLiteral("VentComp"),
    QStringLiteral("FAsiento"), QStringLiteral("Asiento"),   QStringLiteral("Apunte"),
    QStringLiteral("Concepto"), QStringLiteral("Base"),      QStringLiteral("IVA"),
    QStringLiteral("Recargo"),  QStringLiteral("TipoIRPF"),  QStringLiteral("BaseIRPF"),
    QStringLiteral("IRPF"),     QStringLiteral("TotalFact"),
};

QStringList vatLineColumns()
{
    QStringList names;
    for (int n = 1; n <= 5; ++n)
        for (const char* f : {"Base", "TipoIva", "TipoRec", "Iva", "Rec"})
            names << QString::fromLatin1(f) + QString::number(n);
    return names;
}

QString opposite(const QString& dh)
{
    return dh == QLatin1String("D") ? QStringLiteral("H") : QStringLiteral("D");
}

QString kindOf(bool lowerCase)
{
    return lowerCase ? QStringLiteral("i") : QStringLiteral("I");
}

QString lineNumber(const QDate& fecha, const QString& asiento, qint64 apunte)
{
    if (apunte > kMaxLineNumber)
        throw Error(kSubsystem, QStringLiteral("El asiento ") + dateToText(fecha) + QLatin1Char(' ') + asiento
                                    + QStringLiteral(" no admite más apuntes: su numeración pasaría de 999999."));
    return sixDigits(apunte);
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
    : company_(company), db_(*company.ODATABASE), layout_(layout), errors_(errors), monitor_(monitor)
{
    const CompanySettings settings = company_.settings();
    accounts_ = settings.invoiceAccounts;
    partPend_ = settings.partPend;
}

void ImportedEntryPoster::SaveDiario(ImportedLines& lines, int firstLine)
{
    LODRIX_PROCEDURE();
    const auto emptied = qScopeGuard([&] { lines.clear(); });
    if (lines.isEmpty())
        return;
    const QDate fecha = lines.first().fecha;
    if (!company_.inFiscalYear(fecha)) {
        errors_ << ImportErrorRow{firstLine, kOutOfYear, false};
        return;
    }
    // Only this posting adds entries while the file's transaction lasts, so
    // a date's highest number is read once.
    auto highest = highestEntry_.find(fecha);
    if (highest == highestEntry_.end())
        highest = highestEntry_.insert(fecha, nextEntryNumber(db_, fecha).toLongLong() - 1);
    const qint64 number = *highest + 1;
    if (number > kMaxLineNumber)
        throw Error(kSubsystem, QStringLiteral("La fecha ") + dateToText(fecha)
                                    + QStringLiteral(" no admite más asientos: su numeración pasaría de 999999."));
    entry_ = {fecha, sixDigits(number)};
    sumDebe_ = sumHaber_ = Amount();
    newEntryRewritten_ = false;
    next_ = 2;
    rewritten_.reset();
    changes_.clear();
    touched_.clear();
    lastGroup_.clear();
    closedGroups_.clear();
    if (layout_ == ImportLayout::Quembra && quembraInvoicePosted(lines, firstLine))
        return;
    highestEntry_[fecha] = number;
    ++posted_;

    bool plainWritten = false;
    for (int i = 0; i < lines.size(); ++i) {
        checkCancel(i + 1);
        const ImportedLine& l = lines.at(i);
        const int errorLine = l.fileLine > 0 ? l.fileLine : firstLine;
        ensureSubaccount(l.cuenta, l.dh, {}, errorLine);
        if (l.iva) {
            i = postInvoice(lines, i, firstLine);
            continue;
        }
        QString enlace =
            l.tipo.isEmpty() ? QString() : kindOf(l.lowerCaseType()) + QLatin1Char(' ') + l.tipo.toUpper();
        // A line of an invoice whose lines the entry already closed would
        // split them: it goes in as a line of its own.
        if (const QString key = groupKey(enlace, l.numDoc); key != lastGroup_ && closedGroups_.contains(key))
            enlace.clear();
        insertLine(entry_, next_, l.cuenta, l.dh, l.concepto, l.debe, l.haber, {}, enlace, l.numDoc);
        sumDebe_ += l.debe;
        sumHaber_ += l.haber;
        trackGroup(enlace, l.numDoc, next_);
        next_ += 2;
        plainWritten = true;
    }

    balance(entry_, firstLine);
    for (const EntryRef& other : std::as_const(touched_))
        balance(other, firstLine);
    if (plainWritten)
        company_.REGISTRAR(QStringLiteral("New"), QStringLiteral("Diario*"),
                           dateToText(entry_.fecha) + QLatin1Char(',') + entry_.asiento, {});
    switchRewrittenEntry(std::nullopt);
}

void ImportedEntryPoster::checkCancel(int counted)
{
    if (counted % 10 != 0)
        return;
    monitor_.appendJournalStatus(QStringLiteral(". "));
    if (!monitor_.keepGoing()) {
        monitor_.journalStatus(kImportCancelledText);
        throw ImportCancelled{};
    }
}

bool ImportedEntryPoster::quembraInvoicePosted(const ImportedLines& lines, int firstLine)
{
    // The other product's invoices already posted leave the whole entry out:
    // posting the rest of it would duplicate the entry and balance it
    // artificially.
    bool posted = false;
    QSet<QString> seen;
    for (const ImportedLine& l : lines) {
        if (!l.iva)
            continue;
        const TIva& invoice = *l.iva;
        const QString key = invoice.Tipo().toUpper() + QLatin1Char('|') + dateToText(invoice.Fecha())
                            + QLatin1Char('|') + invoice.NumDoc();
        EntryRef where;
        qint64 apunte = 0;
        if (seen.contains(key) || findInvoice(invoice, where, apunte) != 0) {
            errors_ << ImportErrorRow{l.fileLine > 0 ? l.fileLine : firstLine,
                                      QStringLiteral("La factura ") + invoice.Tipo().toUpper() + QLatin1Char(' ')
                                          + dateToText(invoice.Fecha()) + QLatin1Char(' ') + invoice.NumDoc()
                                          + QStringLiteral(" ya estaba contabilizada y no se ha importado."),
                                      true};
            posted = true;
        }
        seen.insert(key);
    }
    return posted;
}

qint64 ImportedEntryPoster::findInvoice(const TIva& invoice, EntryRef& entry, qint64& apunte)
{
    const QString sql =
        QStringLiteral("SELECT rowid,FAsiento,Asiento,Apunte FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=?");
    const QString tipo = invoice.Tipo().toUpper();
    ValueList params = {Value(tipo), Value(invoice.Fecha()), Value(invoice.NumDoc())};
    Row r = db_.QueryRow(sql, params);
    // A received invoice posted in another entry is the same one only when
    // it comes from the same supplier.
    if (!r.isEmpty() && tipo == QLatin1String("S")
        && (r.at(1).toDate() != entry_.fecha || r.at(2).toText() != entry_.asiento))
        r = db_.QueryRow(sql + QStringLiteral(" AND CliProv=?"), params << Value(invoice.text(QStringLiteral("CliProv"))));
    if (r.isEmpty())
        return 0;
    entry = {r.at(1).toDate(), r.at(2).toText()};
    apunte = r.at(3).toText().toLongLong();
    return r.at(0).toInt();
}

int ImportedEntryPoster::postInvoice(const ImportedLines& lines, int i, int firstLine)
{
    const ImportedLine& l = lines.at(i);
    TIva& invoice = *l.iva;
    const int errorLine = l.fileLine > 0 ? l.fileLine : firstLine;
    const bool lowerCase = l.lowerCaseType();
    const QString tipo = invoice.Tipo().toUpper();
    const QString mark = ensureSubaccount(invoice.text(QStringLiteral("CliProv")), opposite(l.dh),
                                          QStringLiteral("S"), errorLine);

    // A lower-case invoice takes the file's lines up to the one with its number.
    int last = i;
    if (lowerCase) {
        for (int j = i; j < lines.size(); ++j) {
            if (j > i && lines.at(j).iva)
                break;
            if (lines.at(j).numDoc == invoice.NumDoc()) {
                last = j;
                break;
            }
        }
    }

    EntryRef where;
    qint64 apunte = 0;
    const qint64 rowId = findInvoice(invoice, where, apunte);
    const QList<OutLine> out = invoiceJournalLines(lines, i, last, mark, errorLine);
    const bool inJournal = rowId != 0 && where.fecha.isValid() && !where.asiento.trimmed().isEmpty();
    if (rowId != 0)
        errors_ << ImportErrorRow{errorLine,
                                  QStringLiteral("La factura ") + tipo + QLatin1Char(' ') + dateToText(invoice.Fecha())
                                      + QLatin1Char(' ') + invoice.NumDoc()
                                      + QStringLiteral(" ya estaba contabilizada y ha sido sustituida."),
                                  true};
    if (inJournal) {
        switchRewrittenEntry(where);
        const qint64 first = rewriteLines(out, invoice, lowerCase, where, apunte);
        invoice.set(QStringLiteral("FAsiento"), Value(where.fecha));
        invoice.set(QStringLiteral("Asiento"), Value(where.asiento));
        invoice.set(QStringLiteral("Apunte"), Value(sixDigits(first)));
    } else {
        invoice.set(QStringLiteral("FAsiento"), Value(entry_.fecha));
        invoice.set(QStringLiteral("Asiento"), Value(entry_.asiento));
        const qint64 first = appendLines(out, invoice, lowerCase);
        invoice.set(QStringLiteral("Apunte"), Value(lineNumber(entry_.fecha, entry_.asiento, first)));
        if (rowId == 0 && tipo == QLatin1String("S"))
            invoice.set(QStringLiteral("Registro"), nextRegistro(db_));
    }
    writeInvoiceRow(invoice, rowId);
    return last;
}

QList<ImportedEntryPoster::OutLine> ImportedEntryPoster::invoiceJournalLines(const ImportedLines& lines, int i,
                                                                              int last, const QString& cliProvMark,
                                                                              int errorLine)
{
    using K = InvoiceLine::Kind;
    const TIva& invoice = *lines.at(i).iva;
    const QString concepto = invoice.text(QStringLiteral("Concepto"));
    // The customer or supplier line carries the base plus the VAT (none under
    // reverse charge), so a total written in the file never unbalances it.
    TIva posted = invoice;
    const Amount vat = invoice.amount(QStringLiteral("IVA")) + invoice.amount(QStringLiteral("Recargo"));
    posted.set(QStringLiteral("TotalFact"),
               (invoice.amount(QStringLiteral("Base")) + (isReverseCharge(toInvoice(invoice)) ? Amount() : vat)
                - invoice.amount(QStringLiteral("IRPF")))
                   .toValue());
    const QList<InvoiceLine> generated = invoiceLines(toInvoice(posted), accounts_);

    QList<OutLine> out;
    bool generate = true;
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
        out << OutLine{f.cuenta, negative ? opposite(f.dh) : f.dh, f.concepto, (f.debe + f.haber).abs(), {}};
    }
    for (int j = i; j <= last; ++j)
        if (lines.at(j).generate == false)
            generate = false;
    if (layout_ != ImportLayout::Own || !generate)
        return out;

    if (const QString missing = missingControlAccount(toInvoice(posted), accounts_); !missing.isEmpty())
        throw Error(kSubsystem, missing);
    for (const InvoiceLine& g : generated) {
        if (g.kind == K::Base || (g.kind == K::Total && g.importe.isZero()))
            continue;
        const QString dh = g.debe ? QStringLiteral("D") : QStringLiteral("H");
        ensureSubaccount(g.cuenta, dh, {}, errorLine);
        out << OutLine{g.cuenta, dh, concepto, g.importe, g.kind == K::Total ? cliProvMark : QString()};
    }
    return out;
}

qint64 ImportedEntryPoster::appendLines(const QList<OutLine>& out, const TIva& invoice, bool lowerCase)
{
    const QString enlace = kindOf(lowerCase) + QLatin1Char(' ') + invoice.Tipo().toUpper() + QLatin1Char(' ');
    // Lines of the file that went before with its type and number are the
    // invoice's first ones.
    qint64 first = groupKey(enlace, invoice.NumDoc()) == lastGroup_ ? groupStart_ : next_;
    for (const OutLine& o : out) {
        const bool debe = o.dh == QLatin1String("D");
        insertLine(entry_, next_, o.cuenta, o.dh, o.concepto, debe ? o.importe : Amount(),
                   debe ? Amount() : o.importe, o.ctrl347, enlace, invoice.NumDoc());
        (debe ? sumDebe_ : sumHaber_) += o.importe;
        trackGroup(enlace, invoice.NumDoc(), next_);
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
    if (key == lastGroup_)
        return;
    if (!lastGroup_.isEmpty())
        closedGroups_.insert(lastGroup_);
    lastGroup_ = key;
    groupStart_ = apunte;
}

qint64 ImportedEntryPoster::rewriteLines(const QList<OutLine>& out, const TIva& invoice, bool lowerCase,
                                         const EntryRef& entry, qint64 apunte)
{
    const QString tipo = invoice.Tipo().toUpper();
    const QString numDoc = invoice.NumDoc();
    QList<StoredLine> stored;
    Statement st(db_,
                 QStringLiteral("SELECT rowid,Apunte,Cuenta,DH,Concepto,Debe,Haber,Enlace,NumDoc FROM Diario "
                                "WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
                 {Value(entry.fecha), Value(entry.asiento)});
    while (st.step())
        stored << StoredLine{st.value(0).toInt(), st.value(1).toText().toLongLong(), st.value(2).toText(),
                             st.value(3).toText(), st.value(4).toText(), st.value(7).toText(), st.value(8).toText(),
                             Amount::fromValue(st.value(5)), Amount::fromValue(st.value(6))};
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
    qint64 prev = b > 0 ? stored.at(b - 1).apunte : 0;
    QList<qint64> numbers;
    for (qsizetype s = 0; s < n; ++s) {
        const qint64 number = s < k ? stored.at(b + s).apunte : s == 0 ? std::max(apunte, prev + 2) : prev + 2;
        numbers << number;
        prev = number;
    }
    QList<std::pair<StoredLine, qint64>> moved;
    for (qsizetype f = b + k; f < stored.size(); ++f) {
        const StoredLine& s = stored.at(f);
        const qint64 number = s.apunte > prev ? s.apunte : prev + 2;
        if (number != s.apunte)
            moved.append({s, number});
        prev = number;
    }
    lineNumber(entry.fecha, entry.asiento, prev);

    const ValueList where = {Value(entry.fecha), Value(entry.asiento)};
    for (qsizetype s = n; s < k; ++s) {
        const StoredLine& gone = stored.at(b + s);
        db_.Execute(QStringLiteral("DELETE FROM Diario WHERE rowid=?"), {Value(gone.rowId)});
        if (gone.enlace.mid(1, 1) == QLatin1String("C"))
            db_.Execute(QStringLiteral("UPDATE Cartera SET FAsiento=NULL,Asiento='',Apunte='' WHERE FAsiento=? AND "
                                       "Asiento=? AND Apunte=?"),
                        ValueList(where) << Value(sixDigits(gone.apunte)));
        changes_ += QStringLiteral("Borrado: ") + gone.cuenta + QLatin1Char(',') + gone.dh + QLatin1Char(',')
                    + gone.concepto + QLatin1Char(',') + gone.debe.toText() + QLatin1Char(',') + gone.haber.toText()
                    + kLineEnd;
    }
    // From the last line down, so a row pointing at a line is never taken
    // for one already moved onto its old number.
    for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
        const QString from = sixDigits(it->first.apunte);
        const QString to = sixDigits(it->second);
        db_.Execute(QStringLiteral("UPDATE Diario SET Apunte=? WHERE rowid=?"), {Value(to), Value(it->first.rowId)});
        moveLinePointers(db_, entry.fecha, entry.asiento, from, to);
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
        if (s < k) {
            db_.Execute(QStringLiteral("UPDATE Diario SET Cuenta=?,DH=?,Concepto=?,Debe=?,Haber=?,Ctrl347=?,Enlace=?,"
                                       "NumDoc=? WHERE rowid=?"),
                        {Value(o.cuenta), Value(o.dh), Value(o.concepto.left(50)), d.toValue(), h.toValue(),
                         Value(o.ctrl347), Value(enlace), Value(numDoc.left(25)), Value(before.rowId)});
        } else {
            insertLine(entry, numbers.at(s), o.cuenta, o.dh, o.concepto, d, h, o.ctrl347, enlace, numDoc);
        }
    }

    if (entry == entry_) {
        next_ = std::max(next_, prev + 2);
        newEntryRewritten_ = true;
    }
    else if (!touched_.contains(entry))
        touched_ << entry;
    return numbers.isEmpty() ? apunte : numbers.first();
}

void ImportedEntryPoster::writeInvoiceRow(TIva& invoice, qint64 rowId)
{
    const QString tipo = invoice.Tipo().toUpper();
    QString libro = invoice.text(QStringLiteral("Libro")).trimmed().toUpper();
    if (libro.isEmpty())
        libro = tipo == QLatin1String("S") ? QStringLiteral("R") : QStringLiteral("E");
    const auto in = [&](const char* letters) { return QString::fromLatin1(letters).contains(libro); };
    const QString yes = QStringLiteral("S");
    invoice.set(QStringLiteral("Tipo"), tipo);
    invoice.set(QStringLiteral("Libro"), libro);
    invoice.set(QStringLiteral("Inversion"), in("IJ") ? yes : QString());
    invoice.set(QStringLiteral("Intracomun"), libro == QLatin1String("U") ? yes : QString());
    invoice.set(QStringLiteral("IGIC"), in("FJS") ? yes : QString());
    if (invoice.text(QStringLiteral("ClaveFactura")).trimmed().isEmpty())
        invoice.set(QStringLiteral("ClaveFactura"), QStringLiteral("F1"));
    if (invoice.text(QStringLiteral("ClaveRegimen")).trimmed().isEmpty())
        invoice.set(QStringLiteral("ClaveRegimen"), libro == QLatin1String("U") ? QStringLiteral("09")
                                                    : in("FJS")                  ? QStringLiteral("08")
                                                                                 : QStringLiteral("01"));
    const QString key = tipo + QLatin1Char(',') + dateToText(invoice.Fecha()) + QLatin1Char(',') + invoice.NumDoc();

    const RecordFields& fields = TIva::fieldTable();
    if (rowId == 0) {
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        db_.Execute(QStringLiteral("INSERT INTO LibroIva(") + fields.columnList() + QStringLiteral(") VALUES(")
                        + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                    invoice.values());
        invoice.RowId = db_.LastInsertRowId();
        company_.REGISTRAR(QStringLiteral("New"), QStringLiteral("LibroIva*"), key, {});
        return;
    }
    auto ds = db_.Query(QStringLiteral("SELECT ") + fields.columnList() + QStringLiteral(" FROM LibroIva WHERE rowid=?"),
                        {Value(rowId)});
    if (!ds->lOpen())
        ds->Open();
    ds->GoTop();
    ds->FastEdit();
    static const QStringList kWritten = kInvoiceColumns + vatLineColumns();
    for (const QString& name : kWritten) {
        const Value value = invoice.get(name);
        const Value stored = ds->FieldGet(name);
        if (stored == value || (stored.isNil() && value.isEmpty()))
            continue;
        ds->FieldPut(name, value);
    }
    const QString changes = COMPARARCAMPOS(*ds);
    ds->FastUpdate();
    invoice.RowId = rowId;
    if (!changes.isEmpty())
        company_.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("LibroIva*"), key, changes);
}

void ImportedEntryPoster::switchRewrittenEntry(const std::optional<EntryRef>& entry)
{
    if (rewritten_ && rewritten_ != entry) {
        if (!changes_.isEmpty())
            company_.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Diario*"),
                               dateToText(rewritten_->fecha) + QLatin1Char(',') + rewritten_->asiento, changes_);
        changes_.clear();
    }
    rewritten_ = entry;
}

void ImportedEntryPoster::balance(const EntryRef& entry, int errorLine)
{
    // The lines written into the new entry are summed as they go; an entry
    // whose stored lines were rewritten is summed from the file.
    const bool summed = entry == entry_ && !newEntryRewritten_;
    if (summed && sumDebe_ == sumHaber_)
        return;
    const Row sums = db_.QueryRow(
        QStringLiteral("SELECT Sum(Debe),Sum(Haber),Max(Apunte) FROM Diario WHERE Fecha=? AND Asiento=?"),
        {Value(entry.fecha), Value(entry.asiento)});
    const Amount debe = summed ? sumDebe_ : Amount::fromValue(sums.value(0));
    const Amount haber = summed ? sumHaber_ : Amount::fromValue(sums.value(1));
    if (debe == haber)
        return;
    if (partPend_.isEmpty())
        throw Error(kSubsystem, QStringLiteral("Falta la subcuenta PartPend en la configuración de la empresa: el "
                                               "asiento descuadrado no puede cuadrarse."));
    const bool credit = debe > haber;
    const QString dh = credit ? QStringLiteral("H") : QStringLiteral("D");
    ensureSubaccount(partPend_, dh, {}, errorLine);
    const qint64 apunte = sums.value(2).toText().toLongLong() + 2;
    insertLine(entry, apunte, partPend_, dh, QStringLiteral("¡Descuadre!"), credit ? Amount() : haber - debe,
               credit ? debe - haber : Amount(), {}, {}, {});
    if (entry == entry_)
        trackGroup({}, {}, apunte);
    errors_ << ImportErrorRow{errorLine, kUnbalanced, false};
}

QString ImportedEntryPoster::ensureSubaccount(const QString& code, const QString& tipo, const QString& ctrl347,
                                              int errorLine)
{
    if (code.trimmed().isEmpty())
        return {};
    if (const auto it = marks_.constFind(code); it != marks_.constEnd())
        return *it;
    const Row r = db_.QueryRow(QStringLiteral("SELECT Ctrl347 FROM Subcuentas WHERE Codigo=?"), {Value(code)});
    if (!r.isEmpty())
        return *marks_.insert(code, r.at(0).toText());
    db_.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES(?,?,?,?)"),
                {Value(code), Value(QString(30, QLatin1Char('?'))), Value(tipo), Value(ctrl347)});
    errors_ << ImportErrorRow{errorLine,
                              QStringLiteral("No existe la subcuenta ") + code
                                  + QStringLiteral(". Se ha creado una subcuenta vacía."),
                              true};
    company_.REGISTRAR(QStringLiteral("New"), QStringLiteral("Subcuentas*"), code, {});
    return *marks_.insert(code, ctrl347);
}

void ImportedEntryPoster::insertLine(const EntryRef& entry, qint64 apunte, const QString& cuenta, const QString& dh,
                                     const QString& concepto, Amount debe, Amount haber, const QString& ctrl347,
                                     const QString& enlace, const QString& numDoc)
{
    db_.Execute(QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Enlace,"
                               "NumDoc) VALUES(?,?,?,?,?,?,?,?,?,?,?)"),
                {Value(entry.fecha), Value(entry.asiento), Value(lineNumber(entry.fecha, entry.asiento, apunte)),
                 Value(cuenta), Value(dh), Value(concepto.left(50)), debe.toValue(), haber.toValue(), Value(ctrl347),
                 Value(enlace), Value(numDoc.left(25))});
}

}  // namespace lodrix
