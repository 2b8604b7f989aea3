/*
 * Imports one company's dBase tables into the new company's database; the tables lie next to the
 * chosen configuration file and are named by its two-character company number. openTables opens
 * the seven tables in a fixed order. run then hands each table in turn to step, which calls the
 * matching reader method and closes the table afterwards. Each record is written inside its own
 * savepoint, so a failing record becomes an error row and the import goes on. The lSeguir flag,
 * which tick clears when the monitor asks to stop, is checked by step and by the reading loops.
 * Journal records are taken per entry and VAT records per invoice, through
 * PelvadoroInvoiceAssembler and pelvadoroInvoiceTotals, and an entry or invoice with a record that
 * cannot be read is left out whole.
 */
#include "imports/pelvadoroimport.h"

#include "core/empresa.h"
#include "core/schema.h"
#include "core/transactionguard.h"
#include "core/ratelists.h"
#include "core/utilfuncs.h"
#include "imports/textfields.h"
#include "books/books.h"
#include "books/entryrun.h"
#include "platform/codec.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QDir>
#include <QFileInfo>

#include <string_view>

namespace lodrix {

namespace {

// At most this many VAT lines are kept per invoice: further lines in the file are counted as
// dropped, and lines beyond it after merging with a stored invoice are cut.
constexpr int kMaxLines = 5;
// The number of bytes of the configuration file's first field shown as the company's name in a
// preview.
constexpr int kNameWidth = 30;

// Latin-1 text exactly as stored, blanks included; callers trim where they need to.
QString latin(const QByteArray& raw)
{
    return QString::fromLatin1(raw);
}

// Trimmed, and converted from the DOS code page.
QString dos(const QByteArray& raw)
{
    QByteArray bytes = raw;
    DOSTOANSI(bytes);
    return fromWindows1252(bytes).trimmed();
}

// Only an eight-character yyyyMMdd text is read; a text of any other length gives an invalid
// QDate, which callers treat as no date.
QDate dbfDate(const QString& text)
{
    return text.size() == 8 ? QDate::fromString(text, QStringLiteral("yyyyMMdd")) : QDate();
}

// True only for a non-empty text of ASCII digits, so an empty code is refused as well.
bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// A side for an account or subaccount: "121" always debit, "39" credit.
QString sideFor(const QString& code, const QString& tipo)
{
    if (code.startsWith(QLatin1String("121")))
        return QStringLiteral("D");
    if (code.startsWith(QLatin1String("39")))
        return QStringLiteral("H");
    // Any other code keeps the side the record gives, which every caller has already checked to be
    // "D" or "H".
    return tipo;
}

// An invalid date is written as a null value, not as an invalid date.
Value dateValue(const QDate& d)
{
    return d.isValid() ? Value(d) : Value();
}

}  // namespace

// The file's VAT quota is kept only when there is no surcharge and it differs from base times rate
// by exactly one cent; otherwise both quotas are recomputed from the base and the rates. For
// instance, a computed 21.01 against the file's 21.00 keeps 21.00, while a file's 20.50 becomes
// 21.01. The surcharge starts at zero because the record carries no quota for it.
PelvadoroVatLine pelvadoroVatLine(const PelvadoroVatRecord& r)
{
    PelvadoroVatLine l{r.base, r.tipoIva, r.tipoRec, r.cuotIva, Amount()};
    const Amount computed = r.base.percent(r.tipoIva);
    if (r.tipoRec != 0 || (r.cuotIva - computed).abs() != Amount::fromCents(1)) {
        l.iva = computed;
        l.rec = r.base.percent(r.tipoRec);
    }
    return l;
}

// The records of one invoice must come one after another. The key joins type, date and document
// number, and a record with another key first ends the invoice gathered so far, which is returned
// for writing. Only records of type S or R with a valid date and a document number are gathered.
// Any other record still sets the key, so it ends the invoice before it.
std::optional<PelvadoroInvoiceAssembler::Invoice> PelvadoroInvoiceAssembler::add(const PelvadoroVatRecord& record)
{
    const QString key = record.tipo + QLatin1Char('|') + record.fecha.toString(Qt::ISODate) + QLatin1Char('|')
                        + record.numDoc;
    std::optional<Invoice> ended;
    // keyed_ is false at the start and after finish, so the first record ends nothing.
    if (keyed_ && key != key_)
        ended = finish();
    key_ = key;
    keyed_ = true;
    const bool taken = (record.tipo == QLatin1String("S") || record.tipo == QLatin1String("R"))
                       && record.fecha.isValid() && !record.numDoc.isEmpty();
    if (!taken)
        return ended;
    if (!current_) {
        current_ = Invoice();
        current_->first = record;
    }
    // Every record is listed with its problem, even one past the fifth line, so a problem in any
    // of them stays with the invoice and each record can be reported.
    current_->records << std::pair{record.recno, record.problem};
    if (current_->lines.size() < kMaxLines)
        current_->lines << pelvadoroVatLine(record);
    else
        ++current_->dropped;
    // The IRPF rate of the invoice's last record is the one kept.
    current_->tipoIrpf = record.tipoIrpf;
    return ended;
}

// Hands over the invoice being gathered, if there is one, and forgets the key so the next record
// starts afresh; it is also called at the end of the table.
std::optional<PelvadoroInvoiceAssembler::Invoice> PelvadoroInvoiceAssembler::finish()
{
    std::optional<Invoice> ended;
    ended.swap(current_);
    keyed_ = false;
    return ended;
}

// Merges a stored invoice's lines with the newly gathered ones. Stored slots with a zero base are
// empty and dropped, the new lines follow the stored ones, and only the first five are kept. The
// added IRPF rate wins unless it is zero and the stored one is not. Totals are summed from the
// kept lines, and IRPF is the rate applied to the summed base: base 100, VAT 21, no surcharge and
// 15% give IRPF 15 and a total of 106.
PelvadoroInvoiceTotals pelvadoroInvoiceTotals(const QList<PelvadoroVatLine>& existing, double existingIrpf,
                                              const QList<PelvadoroVatLine>& added, double addedIrpf)
{
    PelvadoroInvoiceTotals t;
    for (const PelvadoroVatLine& l : existing)
        if (!l.base.isZero())
            t.lines << l;
    t.lines += added;
    if (t.lines.size() > kMaxLines)
        t.lines.resize(kMaxLines);
    t.tipoIrpf = (addedIrpf == 0 && existingIrpf != 0) ? existingIrpf : addedIrpf;
    for (const PelvadoroVatLine& l : t.lines) {
        t.base += l.base;
        t.iva += l.iva;
        t.recargo += l.rec;
    }
    t.irpf = t.base.percent(t.tipoIrpf);
    t.total = t.base + t.iva + t.recargo - t.irpf;
    return t;
}

// One of the seven dBase tables: where it lies, its reader, whether it is open now, and how many
// records the progress line has counted.
struct PelvadoroImport::Table {
    QString name;
    QString path;
    DbfReader reader;
    bool open = false;
    qint64 done = 0;

    // text is for names and descriptions in the DOS code page; plain and stored read codes as
    // Latin-1, either trimmed or with their blanks as stored.
    QString text(const char* field) const { return dos(reader.raw(QString::fromLatin1(field))); }
    QString plain(const char* field) const { return latin(reader.raw(QString::fromLatin1(field))).trimmed(); }
    QString stored(const char* field) const { return latin(reader.raw(QString::fromLatin1(field))); }
    QDate date(const char* field) const { return dbfDate(reader.date(QString::fromLatin1(field))); }
    // A number field's text as stored, blanks trimmed.
    QString numberText(const char* field) const { return plain(field); }
    // dBase writes a point for decimals and leaves a zero blank.
    static ValueProblem amount(const QString& text, Amount& out)
    {
        // out is reset first, so a blank field reads as zero.
        out = Amount();
        return text.isEmpty() ? ValueProblem::None : readImportAmount(text, kPointOnly, out);
    }
    // A value that cannot be read exactly is noted in `problem` (the first
    // one only) and reads as zero.
    Amount amount(const char* field, QString& problem) const
    {
        Amount a;
        note(field, amount(numberText(field), a), problem);
        return a;
    }
    double rate(const char* field, QString& problem) const
    {
        const QString text = numberText(field);
        double r = 0;
        // A blank rate is zero and is not checked.
        if (!text.isEmpty())
            note(field, readImportRate(text, kPointOnly, r), problem);
        return r;
    }
    void note(const char* field, ValueProblem p, QString& problem) const
    {
        // Only a record's first problem is kept, with its field name and text, so later fields
        // cannot replace it.
        if (p != ValueProblem::None && problem.isEmpty())
            problem = valueProblemText(QStringLiteral("Campo ") + QString::fromLatin1(field), numberText(field), p);
    }
    // Where a record lay, for an error about a record the reader has already left, such as an
    // invoice written after its last record.
    QString place(qint64 recno) const { return path + QLatin1Char('(') + QString::number(recno) + QLatin1Char(')'); }
};

// nullopt when the reader finds no first field to show; otherwise the name is converted from the
// DOS code page and trimmed.
std::optional<QString> PelvadoroImport::previewName(const QString& configPath)
{
    const auto raw = DbfReader::firstFieldPreview(configPath, kNameWidth);
    if (!raw)
        return std::nullopt;
    return dos(*raw);
}

QString PelvadoroImport::companyNumber(const QString& configPath)
{
    // The last two characters of the file's base name, e.g. "07" for CONFIG07.DAT, name the
    // company's other tables.
    return QFileInfo(configPath).completeBaseName().right(2);
}

std::optional<QDate> PelvadoroImport::startDate(const QString& configPath, QString* reason)
{
    // Only the first record's FECHA counts; a table that cannot be opened, an empty table and an
    // invalid date all give the reason and nullopt.
    DbfReader t;
    QDate date;
    if (t.open(configPath) == DbfReader::OpenResult::Ok && t.next())
        date = dbfDate(t.date(u"FECHA"));
    if (date.isValid())
        return date;
    if (reason)
        *reason = QStringLiteral("La empresa de Pelvadoro no tiene una fecha de inicio de ejercicio válida.");
    return std::nullopt;
}

QString PelvadoroImport::tablePath(const QString& folder, const QString& table, const QString& number)
{
    // The file name is matched regardless of case, hidden files included. With no match the
    // composed path is returned all the same, and step then treats that table as one the company
    // lacks.
    const QString wanted = table + number + QStringLiteral(".DAT");
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(wanted);
}

PelvadoroImport::PelvadoroImport(TEMPRESA& company, const QString& configPath, PelvadoroMonitor& monitor)
    : CompanyImport(company, monitor),
      folder_(QFileInfo(configPath).absolutePath()),
      number_(companyNumber(configPath))
{
}

PelvadoroImport::~PelvadoroImport() = default;

namespace {

// The order is the steps' order: entry i of this list is the table step(i) reads, and openTables
// fills tables_ in this order.
const char* const kTableNames[] = {"CONFIG", "CUENTA", "SUBCUE", "DIARIO", "LIBIVA", "CARTER", "TABLAS"};

}  // namespace

// Without a retry answer, every table is opened again from the first. With true, the last table,
// whose opening asked a question, is dropped and opened again. With false, it stays closed and the
// following tables are opened. A table that asks stops the loop, and the outcome goes back to the
// caller to put the question.
lodrix::Outcome PelvadoroImport::openTables(std::optional<bool> retry)
{
    const auto& names = kTableNames;
    if (!retry)
        tables_.clear();
    else if (*retry && !tables_.empty())
        tables_.pop_back();   // the locked table, opened again
    while (tables_.size() < std::size(names)) {
        auto t = std::make_unique<Table>();
        t->name = QString::fromLatin1(names[tables_.size()]);
        t->path = tablePath(folder_, t->name, number_);
        const lodrix::Outcome opened = USEDBF(t->reader, t->path);
        // A table that is not opened stays in the list, closed, so the indexes keep matching
        // kTableNames.
        t->open = opened.isDone();
        tables_.push_back(std::move(t));
        if (opened.asks())
            return opened;
    }
    return lodrix::Outcome::done();
}

void PelvadoroImport::tick(Table& t)
{
    ++t.done;
    // The line is redrawn for the first record and every hundredth: record 250 of 1000 shows "
    // 25%". The count is at least one, so an empty table cannot divide by zero, and the cap keeps
    // the figure to three digits.
    if (t.done == 1 || t.done % 100 == 0) {
        const qint64 count = std::max<qint64>(1, t.reader.recordCount());
        const qint64 percent = std::min<qint64>(999, t.reader.recordNumber() * 100 / count);
        setLine(title_ + QString::number(percent).rightJustified(3, u' ') + QLatin1Char('%'));
    }
    // A stop asked for on the monitor clears lSeguir, which the loops check before the next
    // record.
    if (!monitor_.keepGoing())
        lSeguir = false;
}

void PelvadoroImport::addError(const QString& description, const Table* t, const QString& statement)
{
    // The place names the current record only while the table is open; after step closes it,
    // errors carry no place.
    QString place;
    if (t && t->open)
        place = t->path + QLatin1Char('(') + QString::number(t->reader.recordNumber()) + QLatin1Char(')');
    addErrorRow(description, place, statement);
}

bool PelvadoroImport::step(int index, const QString& title)
{
    // The first step runs even after a stop; later ones are skipped once lSeguir is false.
    if (index > 0 && !lSeguir)
        return false;
    // The previous step's line is completed at 100% before a new line is started for this table.
    if (!lines_.isEmpty())
        setLine(title_ + QStringLiteral("100%"));
    title_ = title;
    lines_ << QString();
    setLine(title_ + QStringLiteral("  0%"));
    Table& t = *tables_[size_t(index)];
    if (!t.open) {
        // A company without some table (no bills, say) simply has nothing
        // of it; a table refused while locked elsewhere was the user's call.
        if (QFileInfo::exists(t.path) && !t.reader.error().isEmpty())
            addError(t.reader.error() + QStringLiteral(" (") + t.path + QLatin1Char(')'), nullptr);
        return false;
    }
    for (const QString& w : t.reader.warnings())
        addError(w, &t);
    // warningsBefore marks the warnings from opening, already reported above, so only those added
    // while reading are reported after the step.
    const qsizetype warningsBefore = t.reader.warnings().size();
    switch (index) {
    case 0: config(t); break;
    case 1: cuentas(t); break;
    case 2: subcuentas(t); break;
    case 3: diario(t); break;
    case 4: libroIva(t); break;
    case 5: cartera(t); break;
    default: tablas(t); break;
    }
    // a record the reader could not read after all
    const QStringList late = t.reader.warnings().mid(warningsBefore);
    for (const QString& w : late)
        addError(w, &t);
    // Closing here frees the file, and setting open to false keeps addError from citing a record
    // of a closed reader.
    t.reader.close();
    t.open = false;
    return true;
}

PelvadoroImport::Outcome PelvadoroImport::run()
{
    // Tables not opened yet, or a question left unanswered: a locked table stays closed.
    if (tables_.empty())
        openTables();
    // After a question left unanswered, openTables(false) goes on past that table, which stays
    // closed, until all seven tables have a place.
    while (tables_.size() < std::size(kTableNames))
        openTables(false);
    return runSteps(QStringLiteral("Importar datos de pelvadoro empresa ") + number_, [this] {
        const QStringList titles = {
            QStringLiteral("Importando CONFIGURACION: "), QStringLiteral("Importando CUENTAS: "),
            QStringLiteral("Importando SUBCUENTAS: "),    QStringLiteral("Importando DIARIO: "),
            QStringLiteral("Importando LIBRO DE IVA: "),  QStringLiteral("Importando CARTERA DE EFECTOS: "),
            QStringLiteral("Importando ESTADOS y CONCEPTOS: ")};
        // The steps' results are ignored: a step whose table is closed, or which comes after a
        // stop, simply adds nothing.
        for (int i = 0; i < titles.size(); ++i)
            step(i, titles[i]);
        // A cancelled step stays at the percentage it reached.
        if (!title_.isEmpty() && lSeguir)
            setLine(title_ + QStringLiteral("100%"));
    });
}

// Each record in its own savepoint: a failure is an error row, nothing of
// the record stays, and the import goes on.
#define LODRIX_RECORD_GUARD(table, ...)                                               \
    inRecordSavepoint(                                                                \
        *company_.database(), [&] { __VA_ARGS__ },                                    \
        [&](const Error& e) { addError(databaseErrorText(e), &(table), e.statement()); });

// Only the first record is read. Its fields become one UPDATE of Config with no WHERE, and put
// builds the SET parts and the values together so they stay in the same order.
void PelvadoroImport::config(Table& t)
{
    if (!t.reader.next())
        return;
    tick(t);
    LODRIX_RECORD_GUARD(t, {
        const QDate fecha = t.date("FECHA");
        QStringList sets;
        ValueList values;
        auto put = [&](const char* column, const Value& v) {
            sets << QString::fromLatin1(column) + QStringLiteral("=?");
            values << v;
        };
        put("Fecha", dateValue(fecha));
        put("RazonSocial", Value(t.text("RAZON")));
        for (const char* f : {"NIF", "Domicilio", "Poblacion", "Provincia", "CPostal", "Telefono"})
            put(f, Value(t.text(QByteArray(f).toUpper().constData())));
        put("Contacto", Value(t.reader.fieldIndex(u"CONTACTO") < 0 ? QString() : t.text("CONTACTO")));
        put("IVASopor", Value(t.text("IVA_SOP")));
        put("IVAReper", Value(t.text("IVA_REP")));
        put("EfCobrar", Value(t.text("EFCOBRAR")));
        put("EfPagar", Value(t.text("EFPAGAR")));
        put("IRPF", Value(t.text("IRPF")));
        put("Perd_Gana", Value(t.text("PERD_GANA")));
        put("PartPend", Value(t.text("PART_PEND")));
        for (int n = 30; n <= 39; ++n) {
            // The columns CtaIni30 to CtaFin39 take the fields CTA_INI_30 to CTA_FIN_39.
            const QByteArray ini = "CtaIni" + QByteArray::number(n);
            const QByteArray fin = "CtaFin" + QByteArray::number(n);
            put(ini.constData(), Value(t.text(("CTA_INI_" + QByteArray::number(n)).constData())));
            put(fin.constData(), Value(t.text(("CTA_FIN_" + QByteArray::number(n)).constData())));
        }
        put("FSubcue", Value(t.text("FSUBCUE")));
        put("FDiario", Value(t.text("FDIARIO")));
        // Paths read from these files: the data import reads them but
        // removes nothing there the user did not choose.
        put("RutasAjenas", Value(QStringLiteral("S")));
        put("Separ", Value(t.text("SEPAR")));
        if (fecha.isValid()) {
            // The rate lists are set only for a valid start date, chosen by its year; otherwise
            // Config keeps the lists it had.
            const RateLists rates = rateListsForYear(fecha.year());
            put("TiposIva", Value(rates.iva));
            put("TiposRec", Value(rates.rec));
            put("TiposIgic", Value(rates.igic));
            put("TiposRecIgic", Value(rates.recIgic));
        }
        company_.database()->Execute(QStringLiteral("UPDATE Config SET ") + sets.join(QLatin1Char(',')), values);
    })
}

void PelvadoroImport::cuentas(Table& t)
{
    while (lSeguir && t.reader.next()) {
        tick(t);
        const QString raw = t.stored("CODIGO");
        const QString code = raw.trimmed();
        const QString tipo = t.plain("TIPO");
        // A record is skipped without a word unless its code has at most six digits, no leading
        // zero and no leading blank, and its type is "D" or "H": "0121" fails the number check and
        // " 121" fails the raw one.
        if (code.size() > 6 || !allDigits(code) || QString::number(code.toLongLong()) != code
            || !raw.startsWith(code) || (tipo != QLatin1String("D") && tipo != QLatin1String("H")))
            continue;
        // Only title and side are compared with the stored account, and the side is the one
        // sideFor gives, so an account 121 the file marks H is compared as D.
        LODRIX_RECORD_GUARD(t, {
            const QString titulo = t.text("TITULO");
            const QString side = sideFor(code, tipo);
            SqliteDataSource& db = *company_.database();
            // The new company's chart may hold the account already: it is
            // kept as it is, and a different one in the file is said.
            const Row stored = db.QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Cuentas WHERE Codigo=?"), {Value(code)});
            if (stored.isEmpty())
                db.Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                           {Value(code), Value(titulo), Value(side)});
            else if (stored.value(0).toText() != titulo || stored.value(1).toText() != side)
                addError(QStringLiteral("La cuenta %1 ya existe en la empresa y se ha conservado (\"%2\", %3); el "
                                        "fichero la trae como \"%4\", %5.")
                             .arg(code, stored.value(0).toText(), stored.value(1).toText(), titulo, side),
                         &t);
        })
    }
}

void PelvadoroImport::subcuentas(Table& t)
{
    while (lSeguir && t.reader.next()) {
        tick(t);
        const QString code = t.plain("CODIGO");
        const QString tipo = t.plain("TIPO");
        // A subaccount needs exactly ten digits, not starting with zero, and a type "D" or "H";
        // any other record is skipped without a word.
        if (code.size() != 10 || !allDigits(code) || code.startsWith(u'0')
            || (tipo != QLatin1String("D") && tipo != QLatin1String("H")))
            continue;
        // The nine values follow the order of columns, which the comparison and the INSERT's ten
        // placeholders (code first) rely on. Every column is compared as text, but the message
        // shows only the titles.
        LODRIX_RECORD_GUARD(t, {
            const ValueList values(ValueList{Value(t.text("TITULO")), Value(t.text("NIF")), Value(t.text("RAZON")),
                                             Value(t.text("DOMICILIO")), Value(t.text("POBLACION")),
                                             Value(t.text("PROVINCIA")), Value(t.text("CPOSTAL")),
                                             Value(sideFor(code, tipo)), Value(t.stored("CTRL500"))});
            const QString columns =
                QStringLiteral("Titulo,NIF,RazonSocial,Domicilio,Poblacion,Provincia,CPostal,Tipo,Ctrl347");
            SqliteDataSource& db = *company_.database();
            // As for accounts: one the new company holds already is kept.
            const Row stored = db.QueryRow(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Subcuentas WHERE Codigo=?"),
                                           {Value(code)});
            bool same = !stored.isEmpty();
            for (int i = 0; same && i < values.size(); ++i)
                same = stored.value(i).toText() == values.at(i).toText();
            if (stored.isEmpty())
                db.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,") + columns
                               + QStringLiteral(") VALUES(?,?,?,?,?,?,?,?,?,?)"),
                           ValueList{Value(code)} + values);
            else if (!same)
                addError(QStringLiteral("La subcuenta %1 ya existe en la empresa y se ha conservado como estaba "
                                        "(\"%2\"); el fichero la trae como \"%3\".")
                             .arg(code, stored.value(0).toText(), values.at(0).toText()),
                         &t);
        })
    }
}

// The table is read twice. The first pass, with no progress and no stop, collects each entry that
// has an unreadable record. The second pass imports the other entries record by record, grouping
// them by date and entry number through EntryRun.
void PelvadoroImport::diario(Table& t)
{
    auto sixDigits = [](const QString& s) { return s.size() == 6 && allDigits(s); };
    struct Record {
        QDate fecha;
        QString key;  // the entry: its date as stored and its number
        Amount debe, haber;
        QString problem;
    };
    // False for a record the step does not take; otherwise its values, or
    // the first one that cannot be read exactly.
    const auto read = [&](Record& r) {
        const QString asiento = t.plain("ASIENTO");
        const QString apunte = t.plain("APUNTE");
        const QString dateText = t.reader.date(u"FECHA");
        // Records with no date text, an entry or line number that is not six digits, or a line
        // number starting with 9 are not taken in either pass.
        if (dateText.isEmpty() || !sixDigits(asiento) || !sixDigits(apunte) || apunte.startsWith(u'9'))
            return false;
        r.fecha = dbfDate(dateText);
        // The key uses the date text as stored, so records with the same unreadable date still
        // share one entry.
        r.key = dateText + QLatin1Char('|') + asiento;
        r.problem.clear();
        const QString debe = t.numberText("DEBE");
        const QString haber = t.numberText("HABER");
        // A field wider than the company's column is never cut to fit it.
        const auto tooLong = [&]() -> QString {
            const TableDef& lines = companyTable(QStringLiteral("Diario"));
            for (const char* field : {"CUENTA", "NUMDOC"}) {
                const QString text = t.plain(field);
                const int width = lines.column(field == std::string_view("CUENTA") ? QStringLiteral("Cuenta")
                                                                                   : QStringLiteral("NumDoc"))
                                      ->length;
                if (text.size() > width)
                    return valueProblemText(QStringLiteral("Campo ") + QLatin1String(field), text,
                                            ValueProblem::TooLong, width);
            }
            return {};
        };
        // Only the first problem is kept, checked in this order: date, field widths, both amounts
        // blank, DEBE, HABER. One blank amount on its own reads as zero.
        if (!r.fecha.isValid())
            r.problem = valueProblemText(QStringLiteral("Campo FECHA"), dateText, ValueProblem::NotADate);
        else if (const QString longer = tooLong(); !longer.isEmpty())
            r.problem = longer;
        else if (debe.isEmpty() && haber.isEmpty())
            r.problem = QStringLiteral("Campos DEBE y HABER: están vacíos.");
        else if (const ValueProblem p = t.amount(debe, r.debe); p != ValueProblem::None)
            r.problem = valueProblemText(QStringLiteral("Campo DEBE"), debe, p);
        else if (const ValueProblem q = t.amount(haber, r.haber); q != ValueProblem::None)
            r.problem = valueProblemText(QStringLiteral("Campo HABER"), haber, q);
        return true;
    };
    // A first reading finds the entries with a record that cannot be read:
    // an entry is imported whole or not at all.
    QHash<QString, qint64> refused;  // entry -> its first such record
    Record r;
    while (t.reader.next())
        if (read(r) && !r.problem.isEmpty() && !refused.contains(r.key))
            refused.insert(r.key, t.reader.recordNumber());
    // If the table cannot be rewound, no journal record is imported.
    if (!t.reader.rewind()) {
        addError(QStringLiteral("No se puede volver a leer la tabla."), &t);
        return;
    }
    const QString notImported = QStringLiteral(" No se ha importado este asiento.");
    books::NoAudit audit;
    books::Books books(*company_.database(), audit);
    books::EntryRun entries(books, books::BalancePolicy::AsRead);
    while (lSeguir && t.reader.next()) {
        tick(t);
        if (!read(r))
            continue;
        // Each record of a refused entry gets its own error row: its own problem if it has one,
        // otherwise the number of the entry's first bad record.
        if (const auto it = refused.constFind(r.key); it != refused.cend()) {
            addError((r.problem.isEmpty() ? QStringLiteral("El registro %1 de este asiento tiene errores.").arg(*it)
                                          : r.problem)
                         + notImported,
                     &t);
            continue;
        }
        books::Line line;
        line.apunte = t.plain("APUNTE");
        line.cuenta = t.plain("CUENTA");
        line.concepto = t.text("CONCEPTO");
        line.debe = r.debe;
        line.haber = r.haber;
        line.enlace = t.plain("ENLACE");
        line.numDoc = t.plain("NUMDOC");
        // The side, tick and mark as the file holds them.
        const books::LineCodes codes{
            t.plain("D_H"), t.stored("PUNTEO"),
            t.plain("CTRL500") == QLatin1String("5") ? QStringLiteral("S") : QStringLiteral(" ")};
        // The entry's edit lies outside each record's savepoint, so that a
        // record refused leaves the others of its entry in it.
        books::EntryEdit& entry = entries.of({r.fecha, t.plain("ASIENTO")});
        LODRIX_RECORD_GUARD(t, { entry.add(line, codes); })
    }
    // Closes the last entry still open, also after a stop.
    entries.finish();
}

void PelvadoroImport::libroIva(Table& t)
{
    // Records go through the assembler in table order: an invoice comes back when a record with
    // another key follows, and the last one when the table ends.
    PelvadoroInvoiceAssembler assembler;
    books::NoAudit audit;
    books::Books books(*company_.database(), audit);
    auto write = [&](const std::optional<PelvadoroInvoiceAssembler::Invoice>& invoice) {
        if (!invoice)
            return;
        if (invoice->refused()) {
            // an invoice is imported whole or not at all
            qint64 first = 0;
            // The first record with a problem is the one the other rows cite.
            for (const auto& [recno, problem] : invoice->records)
                if (!problem.isEmpty() && first == 0)
                    first = recno;
            const QString others = QStringLiteral("El registro %1 de esta factura tiene errores.").arg(first);
            for (const auto& [recno, problem] : invoice->records)
                addErrorRow((problem.isEmpty() ? others : problem) + QStringLiteral(" No se ha importado esta factura."),
                            t.place(recno), {});
            return;
        }
        // The whole invoice is written in one savepoint, so a database failure leaves none of it.
        LODRIX_RECORD_GUARD(t, { writeInvoice(*invoice, t, books); })
    };
    while (lSeguir && t.reader.next()) {
        tick(t);
        PelvadoroVatRecord r;
        r.tipo = t.plain("TIPO");
        r.fecha = t.date("FECHA");
        r.numDoc = t.plain("NUMDOC");
        // Each of these reads notes only the first unreadable value in r.problem, which then stays
        // with this record in the invoice.
        r.base = t.amount("BASE", r.problem);
        r.tipoIva = t.rate("TIPO_IVA", r.problem);
        r.tipoRec = t.rate("TIPO_REC", r.problem);
        r.cuotIva = t.amount("CUOT_IVA", r.problem);
        r.tipoIrpf = t.rate("TIPO_IRPF", r.problem);
        r.recno = t.reader.recordNumber();
        r.registro = t.plain("REGISTRO");
        r.cliProv = t.plain("CLIPROV");
        r.ventComp = t.plain("VENTCOMP");
        r.fAsiento = t.date("FASIENTO");
        r.asiento = t.plain("ASIENTO");
        r.apunte = t.plain("APUNTE");
        r.concepto = t.text("CONCEPTO");
        write(assembler.add(r));
    }
    // After a stop, the invoice being gathered is not written.
    if (lSeguir)
        write(assembler.finish());
}

// An invoice already in LibroIva under the same type, date and number keeps its own header and
// gets the merged lines and totals. Otherwise the header comes from the invoice's first record,
// with book "R" for type S and "E" for any other type.
void PelvadoroImport::writeInvoice(const PelvadoroInvoiceAssembler::Invoice& invoice, Table& t, books::Books& books)
{
    const PelvadoroVatRecord& h = invoice.first;
    if (invoice.dropped > 0)
        addError(QStringLiteral("La factura %1 %2 del %3 tiene más de cinco líneas de IVA; se han importado las "
                                "cinco primeras.")
                     .arg(h.tipo, h.numDoc, h.fecha.toString(QStringLiteral("dd/MM/yyyy"))),
                 &t);
    const Value found = company_.database()->QueryValue(
        QStringLiteral("SELECT rowid FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=?"), {},
        {Value(h.tipo), Value(h.fecha), Value(h.numDoc)});
    // The rowid found is loaded through books; if that gives nothing, the invoice is written as a
    // new one.
    std::optional<books::Invoice> stored = found.isNil() ? std::nullopt : books.invoice(found.toInt());
    QList<PelvadoroVatLine> existing;
    double existingIrpf = 0;
    if (stored) {
        existingIrpf = stored->tipoIrpf.toDouble();
        for (const books::RateLine& l : stored->rates)
            existing << PelvadoroVatLine{l.base, l.tipoIva.toDouble(), l.tipoRec.toDouble(), l.iva, l.rec};
    }
    const PelvadoroInvoiceTotals sums = pelvadoroInvoiceTotals(existing, existingIrpf, invoice.lines, invoice.tipoIrpf);
    books::Invoice written;
    if (stored) {
        written = *stored;
    } else {
        written.tipo = h.tipo;
        written.fecha = h.fecha;
        written.numDoc = h.numDoc;
        written.libro = h.tipo == QLatin1String("S") ? QStringLiteral("R") : QStringLiteral("E");
        written.registro = h.registro;
        written.cliProv = h.cliProv;
        written.ventComp = h.ventComp;
        written.fAsiento = h.fAsiento;
        written.asiento = h.asiento;
        written.apunte = h.apunte;
        written.concepto = h.concepto;
    }
    // Every one of the kRateLines slots is rewritten, those beyond the merged lines with an empty
    // line, so no earlier rate stays behind.
    for (int n = 0; n < books::kRateLines; ++n) {
        const PelvadoroVatLine l = n < sums.lines.size() ? sums.lines[n] : PelvadoroVatLine();
        written.rates[n] = {l.base, Amount::fromDouble(l.tipoIva), Amount::fromDouble(l.tipoRec), l.iva, l.rec};
    }
    written.base = sums.base;
    written.iva = sums.iva;
    written.recargo = sums.recargo;
    written.tipoIrpf = Amount::fromDouble(sums.tipoIrpf);
    written.irpf = sums.irpf;
    written.totalFact = sums.total;
    books.writeInvoice(written);
}

void PelvadoroImport::cartera(Table& t)
{
    books::NoAudit audit;
    books::Books books(*company_.database(), audit);
    while (lSeguir && t.reader.next()) {
        tick(t);
        const QString tipo = t.plain("TIPO");
        const QDate fecha = t.date("FECHA");
        const QString numDoc = t.plain("NUMDOC");
        // Bills of type C or P with a valid date and a document number are taken; others are
        // skipped without a word.
        if ((tipo != QLatin1String("C") && tipo != QLatin1String("P")) || !fecha.isValid() || numDoc.isEmpty())
            continue;
        QString nEfecto = t.plain("NUMEFEC");
        // A bill without a number takes its record number instead.
        if (nEfecto.isEmpty())
            nEfecto = QString::number(t.reader.recordNumber());
        QString problem;
        books::Bill bill;
        bill.importe = t.amount("IMPORTE", problem);
        // An unreadable amount refuses only this bill, before anything is written.
        if (!problem.isEmpty()) {
            addError(problem + QStringLiteral(" No se ha importado este efecto."), &t);
            continue;
        }
        bill.tipo = tipo;
        bill.fecha = fecha;
        bill.numDoc = numDoc;
        bill.nEfecto = nEfecto;
        bill.vto = t.date("VTO");
        bill.tipoEfecto = t.plain("TIPOEFEC");
        bill.sujeto = t.plain("SUJETO");
        bill.banco = t.plain("BANCO");
        bill.concepto = t.text("CONCEPTO");
        bill.estado = t.plain("ESTADO");
        bill.fAsiento = t.date("FASIENTO");
        bill.asiento = t.plain("ASIENTO");
        bill.apunte = t.plain("APUNTE");
        bill.pagado = t.plain("PAGADO");
        bill.nRemesa = t.plain("REMESA");
        // pRemesa holds the last two digits of the year of FECHA.
        bill.pRemesa = fecha.toString(QStringLiteral("dd/MM/yyyy")).right(2);
        LODRIX_RECORD_GUARD(t, { books.writeBill(bill); })
    }
}

void PelvadoroImport::tablas(Table& t)
{
    while (lSeguir && t.reader.next()) {
        tick(t);
        const QString tipo = t.plain("TIPO");
        const QString codigo = t.plain("CODIGO");
        // Type ES goes to Estados and CO to Conceptos, and only with a two-digit code; each record
        // is inserted as read.
        if ((tipo != QLatin1String("ES") && tipo != QLatin1String("CO")) || codigo.size() != 2 || !allDigits(codigo))
            continue;
        LODRIX_RECORD_GUARD(t, {
            company_.database()->Execute(QStringLiteral("INSERT INTO %1(Codigo,Descri) VALUES(?,?)")
                                            .arg(tipo == QLatin1String("ES") ? QStringLiteral("Estados")
                                                                             : QStringLiteral("Conceptos")),
                                        {Value(codigo), Value(t.text("DESCRI"))});
        })
    }
}

}  // namespace lodrix
