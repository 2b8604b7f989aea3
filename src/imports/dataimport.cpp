/*
 * Imports a company's subaccounts file and then its journal file. run does the subaccounts only on
 * its first call; the journal may end by asking a question, and the caller calls run again with
 * the answers, so the journal is read again from the start. Subcuentas inserts or updates one
 * subaccount per line in one transaction and notes the ones whose title or NIF changed. Diario
 * reads the journal as a JSON array or as text lines, and readEntries groups the lines into whole
 * entries. The import history is checked for a repeated file or repeated or changed entries before
 * one transaction posts the entries and records them; rows go to aError, sorted by file line.
 */
#include "imports/dataimport.h"

#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "imports/importencoding.h"
#include "imports/importfile.h"
#include "imports/invoiceassembler.h"
#include "imports/textfields.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace lodrix {

namespace {

// Joins the change descriptions that REGISTRAR logs for an updated subaccount.
const QString kLineEnd = QStringLiteral("\r\n");

// Called after a journal import that posted entries, before the file is put away; empty unless set
// for testing.
std::function<void()>& journalCommittedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Thrown inside the journal's transaction when the file's identity is
// already recorded: nothing is written.
struct AlreadyImported {
    QString when;  // as stored, "yyyy-MM-dd hh:mm:ss.zzz"
};

// "el dd/mm/aaaa a las hh:mm" of a stored time.
QString importedAt(const QString& when)
{
    // Only the first 19 characters are parsed, so the milliseconds are dropped.
    const QDateTime at = QDateTime::fromString(when.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QStringLiteral("el ") + at.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a las ")
           + at.toString(QStringLiteral("hh:mm"));
}

QString alreadyImportedText(const QString& when)
{
    return QStringLiteral("Este fichero ya se importó ") + importedAt(when)
           + QStringLiteral(". No se ha vuelto a importar.");
}

QString fileAgainQuestion(const QString& when)
{
    return QStringLiteral("Este fichero ya se importó ") + importedAt(when)
           + QStringLiteral(" y ninguno de sus asientos sigue en el diario.\r\n\r\n¿Importarlo de nuevo?");
}

QString dayOf(const QString& stored)
{
    // The first 10 characters, read as an ISO date and shown with dateToText.
    return dateToText(QDate::fromString(stored.left(10), Qt::ISODate));
}

QString entryText(const books::EntryKey& key)
{
    return QStringLiteral("el asiento ") + dateToText(key.fecha) + QLatin1Char(' ') + key.asiento;
}

QString changedSince(const EarlierImport& from)
{
    return QStringLiteral("la importación del ") + dayOf(from.fecha) + QStringLiteral(" de ") + from.fichero;
}

QString repeatedEntriesQuestion(const EarlierEntries& earlier)
{
    const int n = int(earlier.repeats.size());
    // Example: 3 repeats give "3 asientos de este fichero ya se importaron el " followed by the
    // day and file of the latest repeat.
    return (n == 1 ? QStringLiteral("1 asiento de este fichero ya se importó el ")
                   : QStringLiteral("%1 asientos de este fichero ya se importaron el ").arg(n))
           + dayOf(earlier.latestRepeat.fecha) + QStringLiteral(" desde ") + earlier.latestRepeat.fichero
           + QStringLiteral(".\r\n\r\n¿Importarlos de nuevo?");
}

QString changedEntriesQuestion(const EarlierEntries& earlier)
{
    const int n = int(earlier.changed.size());
    return (n == 1 ? QStringLiteral("1 asiento cambió desde ") : QStringLiteral("%1 asientos cambiaron desde ").arg(n))
           + changedSince(earlier.latestChange)
           + (n == 1 ? QStringLiteral(".\r\n\r\n¿Añadirlo sin quitar el anterior?")
                     : QStringLiteral(".\r\n\r\n¿Añadirlos sin quitar los anteriores?"));
}

// One line of the status, in the singular for one.
QString countLine(int n, const QString& one, const QString& many)
{
    // Example: countLine(2, one, "%1 x") gives "\n2 x"; the leading newline lets each count go
    // after the status text.
    return QLatin1Char('\n') + (n == 1 ? one : many.arg(n));
}

QString readingText(int n)
{
    return QStringLiteral("Leyendo línea ") + QString::number(n);
}

// A database error goes to its window; the import's own failures (a setting
// an entry needs, a full entry) name themselves in the status.
QString failureText(const Error& e)
{
    // SQLite errors are shown by reportSqlError and the status only says the import failed; other
    // errors put their description before that text.
    if (e.subsystem() == QLatin1String("SQLITE")) {
        reportSqlError(e);
        return kFailedText;
    }
    return e.description() + QLatin1Char('\n') + kFailedText;
}

}  // namespace

ImportSettings readImportSettings(const TEMPRESA& company)
{
    const ImportFileSettings files = company.settings().imports;
    ImportSettings s;
    s.subaccountFile = files.subaccountFile;
    s.journalFile = files.journalFile;
    // formatoDatos 1 selects the Quembra layout and any other value the program's own layout.
    s.format.layout = files.formatoDatos == 1 ? ImportLayout::Quembra : ImportLayout::Own;
    s.dosOffered = files.formatoDos;
    // dosOffered keeps the setting, because format.dos is worked out again for each line from it.
    s.format.dos = s.dosOffered;
    // An empty separator falls back to ";".
    s.format.separator = files.separ.isEmpty() ? QStringLiteral(";") : files.separ;
    s.foreignPaths = files.rutasAjenas;
    return s;
}

void setJournalCommittedHookForTesting(std::function<void()> hook)
{
    journalCommittedHook() = std::move(hook);
}

DataImport::DataImport(TEMPRESA& company, ImportSettings settings, ImportMonitor& monitor)
    : company_(company), settings_(std::move(settings)), monitor_(monitor)
{
}

Outcome DataImport::run(const Answers& answers)
{
    // Called again with an answer, the subaccounts are done already.
    if (!subaccountsDone_) {
        // Set before the work starts, so a later call that carries answers skips the subaccounts;
        // journalAllowed_ keeps the result for that call.
        subaccountsDone_ = true;
        if (!company_.ACCEDER(QStringLiteral("ImportarDatos"))) {
            monitor_.subaccountStatus(QStringLiteral("No tiene permiso para importar datos en esta empresa."));
            journalAllowed_ = false;
        } else {
            // The journal runs only when Subcuentas returns true: a missing file passes, while an
            // unreadable file, a cancel or an error stop it.
            journalAllowed_ = Subcuentas();
        }
    }
    if (!journalAllowed_)
        return Outcome::done();
    return Diario(answers);
}

bool DataImport::Subcuentas()
{
    LODRIX_PROCEDURE();
    const QString name = settings_.subaccountFile.trimmed();
    const QString path = findImportFile(name);
    monitor_.subaccountTitle(QStringLiteral("Importando ") + (path.isEmpty() ? name : path) + QStringLiteral("..."));
    // A missing subaccounts file is not a failure, so the journal still runs.
    if (path.isEmpty()) {
        monitor_.subaccountStatus(kNotFoundText);
        return true;
    }
    QByteArray bytes;
    if (const ImportRead read = readImportFile(path, bytes); read != ImportRead::Read) {
        monitor_.subaccountStatus(read == ImportRead::TooLarge ? kTooLargeText : kUnreadableText);
        return false;
    }
    // Input in UTF-16 is converted to UTF-8 in place; on failure, problem holds the status text.
    if (QString problem; !utf16ToUtf8(bytes, problem)) {
        monitor_.subaccountStatus(problem);
        return false;
    }
    const ImportText text(bytes);
    bytes.clear();
    // A copy, because its dos flag is set again for each line.
    TextFormat format = settings_.format;
    try {
        int taken = 0;
        int refused = 0;
        // A cancel returns RollBack, so no line of the file stays written, and Subcuentas then
        // returns false.
        const bool finished = inWriteTransactionOrRollBack(*company_.database(), [&] {
            company_.SAVELOG(QStringLiteral("Importar datos de subcuentas de ") + name);
            LineWalk<QStringView> walk(text.text());
            QStringView view;
            int n = 0;
            while (walk.next(view)) {
                ++n;
                const QString line = view.toString();
                // UTF-8 lines never went through the DOS code page.
                format.dos = settings_.format.dos && !text.utf8(n);
                monitor_.subaccountStatus(readingText(n));
                // keepGoing is asked only on every tenth line.
                if (n % 10 == 0 && !monitor_.keepGoing()) {
                    monitor_.subaccountStatus(kImportCancelledText);
                    return WriteEnd::RollBack;
                }
                // An over-long line is refused without being parsed.
                if (line.size() > kMaxImportLineLength) {
                    aError << ImportErrorRow{n, kLineTooLongText, false};
                    ++refused;
                    continue;
                }
                // Counting rows lets a line that Subcuenta rejects without a row, such as one the
                // parser refuses silently, count as neither taken nor refused.
                const qsizetype rows = aError.size();
                if (Subcuenta(line.trimmed(), format, n))
                    ++taken;
                else if (aError.size() > rows)
                    ++refused;
            }
            return WriteEnd::Commit;
        });
        if (!finished)
            return false;
        // When no line was taken, the file is not put away.
        if (taken == 0) {
            monitor_.subaccountStatus(kNothingImportedText);
        } else {
            // The result of putAway is ignored here; a failure leaves only its row in aError.
            putAway(path, settings_.subaccountChosen);
            QString status = refused > 0 ? kImportedWithErrorsText : kImportedText;
            // The existing subaccounts the file renamed.
            if (renamed_ > 0)
                status += countLine(renamed_, QStringLiteral("1 subcuenta que ya existía ha cambiado de nombre o de NIF."),
                                    QStringLiteral("%1 subcuentas que ya existían han cambiado de nombre o de NIF."));
            monitor_.subaccountStatus(status);
            // The notes go after the lines' rows; the journal import counts them apart from
            // errors.
            aError << renamedNotes_;
        }
        return true;
    } catch (const Error& e) {
        monitor_.subaccountStatus(failureText(e));
        return false;
    }
}

// Reads Tipo from the account named by the code's first three characters; "D" when there is no
// such account or its Tipo is blank.
QString DataImport::natureOf(const QString& code)
{
    const QString tipo = company_.database()
                             ->QueryValue(QStringLiteral("SELECT Tipo FROM Cuentas WHERE Codigo=?"), {},
                                          {Value(code.left(3))})
                             .toText()
                             .trimmed();
    return tipo.isEmpty() ? QStringLiteral("D") : tipo;
}

bool DataImport::Subcuenta(const QString& line, const TextFormat& format, int n)
{
    QString refusal;
    // No result and an empty refusal means the line is skipped without a row.
    const std::optional<SubaccountFields> f = parseSubaccountLine(line, format, &refusal);
    if (!f) {
        if (!refusal.isEmpty())
            aError << ImportErrorRow{n, refusal + QStringLiteral(" No se ha importado esta subcuenta."), false};
        return false;
    }
    SqliteDataSource& db = *company_.database();
    // Column order matches the values below; with Codigo first, the INSERT has 12 placeholders.
    static const QStringList kColumns = {QStringLiteral("Titulo"),    QStringLiteral("TipoNIF"),
                                         QStringLiteral("NIF"),       QStringLiteral("RazonSocial"),
                                         QStringLiteral("Domicilio"), QStringLiteral("Poblacion"),
                                         QStringLiteral("Provincia"), QStringLiteral("CPostal"),
                                         QStringLiteral("Pais"),      QStringLiteral("Tipo"),
                                         QStringLiteral("Ctrl347")};
    // TipoNIF is always 1; an empty tipo takes the nature of the subaccount's account.
    const ValueList values = {Value(f->titulo),    Value(1),           Value(f->nif),
                              Value(f->razonSocial), Value(f->domicilio), Value(f->poblacion),
                              Value(f->provincia), Value(f->cpostal),  Value(f->pais),
                              Value(f->tipo.isEmpty() ? natureOf(f->codigo) : f->tipo), Value(f->ctrl347)};
    // rowid comes first and the columns follow in kColumns order, so column i sits at i + 1.
    const Row stored = db.QueryRow(QStringLiteral("SELECT rowid,") + kColumns.join(QLatin1Char(','))
                                       + QStringLiteral(" FROM Subcuentas WHERE Codigo=?"),
                                   {Value(f->codigo)});
    if (stored.isEmpty()) {
        db.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,") + kColumns.join(QLatin1Char(','))
                       + QStringLiteral(") VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
                   ValueList{Value(f->codigo)} << values);
        company_.REGISTRAR(QStringLiteral("New"), QStringLiteral("Subcuentas*"), f->codigo, {});
        return true;
    }
    QStringList changes;
    for (int i = 0; i < kColumns.size(); ++i) {
        const QString before = stored.at(i + 1).toDisplayText();
        const QString after = values.at(i).toDisplayText();
        // A stored NULL against an empty new value is not a change. Example: a NULL Domicilio and
        // an empty one in the file leave Domicilio out of the changes.
        if (before != after && !(stored.at(i + 1).isNil() && values.at(i).isEmpty()))
            changes << kColumns.at(i) + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
    }
    // An unchanged subaccount is neither updated nor logged, yet it still counts as taken.
    if (changes.isEmpty())
        return true;
    noteRenamed(f->codigo, changes, n);
    QStringList sets;
    for (const QString& c : kColumns)
        sets << c + QStringLiteral("=?");
    // All 11 columns are rewritten, with the rowid as the last parameter.
    db.Execute(QStringLiteral("UPDATE Subcuentas SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"),
               ValueList(values) << stored.at(0));
    company_.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Subcuentas*"), f->codigo, changes.join(kLineEnd));
    return true;
}

void DataImport::noteRenamed(const QString& code, const QStringList& changes, int n)
{
    // What the books, the listings and the returns show of a third party.
    QStringList shown;
    for (const QString& change : changes)
        if (change.startsWith(QLatin1String("Titulo: ")) || change.startsWith(QLatin1String("NIF: ")))
            shown << change;
    // Only a change of Titulo or NIF counts toward renamed_; other changes are updated quietly.
    if (shown.isEmpty())
        return;
    ++renamed_;
    const bool posted = company_.database()
                            ->QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM Diario WHERE Cuenta=?)"), {},
                                         {Value(code)})
                            .toBool();
    // The note is kept only for a subaccount that already has journal lines.
    if (posted)
        renamedNotes_ << ImportErrorRow{n,
                                        QStringLiteral("La subcuenta ") + code + QStringLiteral(", que tiene apuntes, ha cambiado: ")
                                            + shown.join(QStringLiteral("; ")) + QLatin1Char('.'),
                                        true};
}

Outcome DataImport::Diario(const Answers& answers)
{
    LODRIX_PROCEDURE();
    const QString name = settings_.journalFile.trimmed();
    const QString path = findImportFile(name);
    monitor_.journalTitle(QStringLiteral("Importando ") + (path.isEmpty() ? name : path) + QStringLiteral("..."));
    if (path.isEmpty()) {
        monitor_.journalStatus(kNotFoundText);
        return Outcome::done();
    }
    QByteArray bytes;
    if (const ImportRead read = readImportFile(path, bytes); read != ImportRead::Read) {
        monitor_.journalStatus(read == ImportRead::TooLarge ? kTooLargeText : kUnreadableText);
        return Outcome::done();
    }
    // May return a question; posted_ is set only by a posting transaction that ends without an
    // exception.
    const Outcome outcome = importJournal(bytes, name, answers);
    // A question, or a journal that posted nothing, leaves the file where it is.
    if (outcome.asks() || posted_ == 0)
        return outcome;
    if (journalCommittedHook())
        journalCommittedHook()();
    // If the file cannot be put away, the status becomes "imported with errors".
    if (!putAway(path, settings_.journalChosen))
        monitor_.journalStatus(kImportedWithErrorsText);
    return outcome;
}

bool DataImport::putAway(const QString& path, bool chosen)
{
    // With foreign paths and a file the user did not choose, the file is kept and only a row notes
    // it; this still counts as success.
    if (settings_.foreignPaths && !chosen) {
        aError << ImportErrorRow{0, kNotChosenText, true};
        return true;
    }
    if (discardImportedFile(path))
        return true;
    aError << ImportErrorRow{0, kNotDiscardedText, false};
    return false;
}

namespace {

// Gathers the lines of one entry as the file gives them, and whether some
// line of it was refused: an entry is posted whole or not at all.
struct EntryGathering {
    ImportedLines lines;
    // importEntryKey of the entry's lines; a line with another key starts a new entry.
    QString key;
    // File line of the entry's first line; rows about the whole entry are placed there.
    int firstLine = 0;
    int refusedLine = 0;  // the first refused line of the entry, 0: none
    // A refused line that belongs to no entry gathered so far: the lines
    // right after it with its date and number are its entry.
    QString orphanKey;
    int orphanLine = 0;
};

const QString kEntryNotImported = QStringLiteral(" No se ha importado este asiento.");
const QString kLongLineReason = QStringLiteral("La línea tiene más de 8192 caracteres.");

}  // namespace

// The journal file as the readers take it: JSON elements or text lines.
struct DataImport::JournalFile {
    // The bytes after the UTF-16 conversion; the JSON reader and the text read from them.
    QByteArray bytes;
    JsonArrayReader json{QByteArrayView()};
    bool isJson = false;
    // Only set for text files.
    std::optional<ImportText> text;
    // The settings' format, with dos set again for each text line.
    TextFormat format;
    std::unique_ptr<InvoiceAssembler> assembler;
};

// Groups consecutive lines with the same key into entries and calls entry for each entry that has
// no refused line. It runs twice per import: first with rows null, to find earlier entries, then
// for posting. Both runs read the file in the same order, so the nth entry is the same in both.
void DataImport::readEntries(JournalFile& file, ImportErrorRows* rows,
                             const std::function<void(ImportedLines&, int firstLine)>& entry)
{
    InvoiceAssembler& assembler = *file.assembler;
    EntryGathering g;
    const auto addRow = [&](const ImportErrorRow& row) {
        if (rows)
            *rows << row;
    };
    // An invoice still being assembled goes nowhere, however the reading ends.
    const auto dropped = qScopeGuard([&] { assembler.drop(g.lines); });
    const auto post = [&] {
        assembler.drop(g.lines);
        if (g.refusedLine > 0) {
            for (const ImportedLine& l : std::as_const(g.lines))
                addRow({l.fileLine,
                        QStringLiteral("La línea %1 de este asiento tiene errores.").arg(g.refusedLine)
                            + kEntryNotImported,
                        false});
        } else if (!g.lines.isEmpty()) {
            entry(g.lines, g.firstLine);
        }
        // Reset for the next entry.
        g.lines.clear();
        g.refusedLine = 0;
    };
    // A line of another date or entry number posts the entry gathered.
    const auto gather = [&](const ImportedLine& l, int n) {
        const QString key = importEntryKey(l);
        // Example: keys A, A, B post the two A lines when the B line arrives, and B starts a new
        // entry.
        if (!g.lines.isEmpty() && g.key != key)
            post();
        if (g.lines.isEmpty()) {
            g.key = key;
            g.firstLine = n;
            if (g.orphanLine > 0 && g.orphanKey == key)
                g.refusedLine = g.orphanLine;
        }
        // An orphan refusal reaches only the next line that gathers; any later line clears it.
        g.orphanLine = 0;
    };
    const auto refuse = [&](const LineRefusal& refusal, int n) {
        addRow({n, refusal.reason + kEntryNotImported, false});
        // A refusal for the entry being gathered keeps the first refused line; one for another key
        // waits as an orphan.
        if (!g.lines.isEmpty() && g.key == refusal.entryKey) {
            if (g.refusedLine == 0)
                g.refusedLine = n;
        } else {
            g.orphanKey = refusal.entryKey;
            g.orphanLine = n;
        }
    };
    const auto step = [&](int n) {
        monitor_.journalStatus(readingText(n));
        // A cancel throws ImportCancelled out of readEntries, through the scope guard, to
        // importJournal's handlers.
        if (n % 10 == 0 && !monitor_.keepGoing()) {
            monitor_.journalStatus(kImportCancelledText);
            throw ImportCancelled{};
        }
    };
    LineRefusal refusal;
    if (file.isJson) {
        // Rewound because each import reads the file twice.
        file.json.rewind();
        QJsonValue element;
        QString repeatedKey;
        for (int n = 1; file.json.next(element, &repeatedKey); ++n) {
            step(n);
            // Elements that are not objects are skipped after the assembler drops the lines
            // gathered so far.
            if (!element.isObject()) {
                assembler.drop(g.lines);
                continue;
            }
            std::optional<ParsedJsonLine> parsed = parseJsonLine(element, &refusal);
            // Of a key given twice only one value would be read, unseen.
            if (!repeatedKey.isEmpty()) {
                // The entry key comes from the parsed line when there is one, so the whole entry
                // is refused, not only this element.
                refusal = {QStringLiteral("Clave \"") + repeatedKey
                               + QStringLiteral("\": está repetida en el mismo objeto."),
                           parsed ? importEntryKey(parsed->line) : refusal.entryKey};
                parsed.reset();
            }
            if (!parsed) {
                refuse(refusal, n);
                continue;
            }
            parsed->line.fileLine = n;
            gather(parsed->line, n);
            assembler.addJson(std::move(*parsed), g.lines);
        }
    } else {
        LineWalk<QStringView> walk(file.text->text());
        QStringView view;
        for (int n = 1; walk.next(view); ++n) {
            step(n);
            const QString line = view.toString();
            // A line read as UTF-8 clears dos even when the setting asks for it.
            file.format.dos = settings_.format.dos && !file.text->utf8(n);
            // Parsed before the length check, so an over-long line can still name the entry it
            // refuses.
            std::optional<ParsedTextLine> parsed = parseJournalTextLine(line.trimmed(), file.format, &refusal);
            // An over-long line is read only for the entry it belongs to.
            if (line.size() > kMaxImportLineLength) {
                // A parsed line gets the long-line reason with its own key; a failed parse with a
                // reason keeps its key and takes the long-line reason; a silent failure stays
                // silent.
                if (parsed)
                    refusal = {kLongLineReason, importEntryKey(parsed->line)};
                else if (!refusal.reason.isEmpty())
                    refusal.reason = kLongLineReason;
                parsed.reset();
            }
            if (!parsed) {
                // A line refused with no reason is skipped without a row.
                if (!refusal.reason.isEmpty())
                    refuse(refusal, n);
                continue;
            }
            parsed->line.fileLine = n;
            gather(parsed->line, n);
            assembler.addText(std::move(*parsed), g.lines, file.format.layout);
        }
    }
    // The last gathered entry is posted or refused once the reading ends.
    post();
}

EarlierEntries DataImport::findEarlierEntries(JournalFile& file)
{
    ImportHistory history(*company_.database());
    // A company that never recorded an entry needs no reading of the file.
    if (!history.hasEntries())
        return {};
    QList<ReadEntry> entries;
    // rows is null, so this reading adds no rows; the posting run reports them.
    readEntries(file, nullptr, [&](ImportedLines& lines, int) { entries << readEntry(lines); });
    return history.earlierEntries(entries);
}

Outcome DataImport::importJournal(const QByteArray& original, const QString& name, const Answers& answers)
{
    // Reset so that Diario sees only what this call posted.
    posted_ = 0;
    JournalFile file;
    // A copy, because the conversion rewrites it; original stays for the file identity below.
    file.bytes = original;
    if (QString problem; !utf16ToUtf8(file.bytes, problem)) {
        monitor_.journalStatus(problem);
        return Outcome::done();
    }
    const QByteArray& bytes = file.bytes;
    file.json = JsonArrayReader(bytes);
    if (file.json.looksLikeJson()) {
        // A 3-byte UTF-8 BOM is skipped for the check and added back to the offset. Example: an
        // invalid byte at 10 after a BOM is reported at 13.
        const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (const std::optional<qsizetype> bad = firstInvalidUtf8(QByteArrayView(bytes).sliced(bom))) {
            monitor_.journalStatus(notUtf8Text(bytes, *bad + bom));
            return Outcome::done();
        }
    }
    JsonProblem broken;
    file.isJson = file.json.validate(&broken);
    // Read as text lines, a broken JSON file would give a row per line that
    // hides its one fault.
    if (!file.isJson && file.json.looksLikeJson()) {
        int line = 0;
        const QString text = brokenJsonText(bytes, broken, line);
        aError << ImportErrorRow{line, text, false};
        monitor_.journalStatus(kFailedText);
        return Outcome::done();
    }
    // Only text files need the line reader.
    if (!file.isJson)
        file.text.emplace(bytes);
    file.format = settings_.format;

    SqliteDataSource& db = *company_.database();
    // Returns the highest numeric suffix of the LibroIva NumDoc values that start with prefix.
    // Example: prefix "F" with "F12" and "F7" gives 12; a suffix that is not a number gives 0.
    file.assembler = std::make_unique<InvoiceAssembler>([&db](const QString& prefix) {
        qint64 highest = 0;
        for (const Row& r : db.QueryArray(QStringLiteral("SELECT NumDoc FROM LibroIva WHERE substr(NumDoc,1,?)=?"),
                                          {Value(int(prefix.size())), Value(prefix)}))
            highest = std::max(highest, r.value(0).toText().mid(prefix.size()).toLongLong());
        return highest;
    });
    // The file's own bytes, as read: another encoding is another file.
    const ImportedFileIdentity identity = importedFileIdentity(original);
    ImportHistory history(db);
    EarlierEntries earlier;
    bool addChanged = false;
    bool importedAgain = false;  // a file whose entries were all deleted
    try {
        // The same file again is refused without reading it, unless none of
        // its entries is in the journal any more; a file that holds entries
        // of earlier files, or changes them, asks before anything is written.
        if (const std::optional<RecordedFile> recorded = history.recordedFile(identity)) {
            // Empty when not answered yet, true for yes and false for no.
            const std::optional<bool> again = answers.of(kFileAgainQuestion);
            // Refused when some of its entries are still in the journal, or when the user answered
            // no.
            if (!recorded->entriesGone || (again && !*again))
                throw AlreadyImported{recorded->fecha};
            if (!again) {
                monitor_.journalStatus(QString());
                // Returns before anything is written; the caller calls run again with the answer.
                return Outcome::confirm(fileAgainQuestion(recorded->fecha), true, kFileAgainQuestion);
            }
            importedAgain = true;
        }
        // Can throw ImportCancelled from the reading.
        earlier = findEarlierEntries(file);
        if (!earlier.repeats.isEmpty()) {
            const std::optional<bool> again = answers.of(kRepeatedEntriesQuestion);
            if (!again) {
                monitor_.journalStatus(QString());
                return Outcome::confirm(repeatedEntriesQuestion(earlier), false, kRepeatedEntriesQuestion);
            }
            // Yes clears the repeats so they post again; no keeps them, and they are skipped
            // below.
            if (*again)
                earlier.repeats.clear();
        }
        if (!earlier.changed.isEmpty()) {
            const std::optional<bool> add = answers.of(kChangedEntriesQuestion);
            if (!add) {
                monitor_.journalStatus(QString());
                return Outcome::confirm(changedEntriesQuestion(earlier), false, kChangedEntriesQuestion);
            }
            // Whether changed entries are posted beside the old ones or left out.
            addChanged = *add;
        }
    } catch (const ImportCancelled&) {
        return Outcome::done();
    } catch (const AlreadyImported& already) {
        monitor_.journalStatus(alreadyImportedText(already.when));
        return Outcome::done();
    } catch (const Error& e) {
        monitor_.journalStatus(failureText(e));
        return Outcome::done();
    }

    int skipped = 0;
    int changedSkipped = 0;
    int changedAdded = 0;
    int cut = 0;
    try {
        int posted = 0;
        // A cancel, from here or from the poster, leaves by ImportCancelled:
        // the whole file is rolled back without an error.
        inWriteTransaction(db, [&] {
            // Asked inside the transaction too, so two programs importing
            // the same file at once post it once.
            if (const std::optional<RecordedFile> recorded = history.recordedFile(identity);
                recorded && !(importedAgain && recorded->entriesGone))
                throw AlreadyImported{recorded->fecha};
            company_.SAVELOG(QStringLiteral("Importar datos de diario de ") + name);
            // The old record goes only once the file posts again.
            bool oldRecord = importedAgain;
            ImportedEntryPoster poster(company_, settings_.format.layout, aError, monitor_);
            // The entry's place in the file, the index that earlier.repeats and earlier.changed
            // use.
            int place = 0;
            readEntries(file, &aError, [&](ImportedLines& lines, int firstLine) {
                const int at = place++;
                // A left-out entry gets a row flagged true, is counted, and its lines are cleared.
                const auto left = [&](int& count, const QString& text) {
                    aError << ImportErrorRow{firstLine, text, true};
                    ++count;
                    lines.clear();
                };
                if (const auto from = earlier.repeats.constFind(at); from != earlier.repeats.constEnd())
                    return left(skipped, QStringLiteral("Este asiento ya se importó el ") + dayOf(from->fecha)
                                             + QStringLiteral(" desde ") + from->fichero
                                             + QStringLiteral(". No se ha vuelto a importar."));
                const auto changed = earlier.changed.constFind(at);
                if (changed != earlier.changed.constEnd() && !addChanged)
                    return left(changedSkipped, QStringLiteral("Este asiento cambió desde ") + changedSince(*changed)
                                                    + QStringLiteral(", que lo contabilizó como ")
                                                    + entryText(changed->posted)
                                                    + QStringLiteral(". No se ha importado."));
                // Read before SaveDiario, so the recorded entry matches what findEarlierEntries
                // read.
                const ReadEntry read = readEntry(lines);
                int conceptsCut = 0;
                for (const ImportedLine& l : std::as_const(lines))
                    conceptsCut += l.conceptsCut;
                const int before = poster.postedEntries();
                poster.SaveDiario(lines, firstLine);
                // When SaveDiario posted nothing, the entry is not recorded.
                if (poster.postedEntries() == before)
                    return;
                // std::exchange makes the old record go only at the first posted entry.
                if (std::exchange(oldRecord, false))
                    history.forget(identity);
                history.recordEntry(identity, read, poster.lastEntry());
                cut += conceptsCut;
                // The user chose to add it: the old one stays, named so it
                // can be deleted.
                if (changed != earlier.changed.constEnd()) {
                    aError << ImportErrorRow{firstLine,
                                             QStringLiteral("Este asiento cambió desde ") + changedSince(*changed)
                                                 + QStringLiteral(": se ha añadido como ")
                                                 + entryText(poster.lastEntry()) + QStringLiteral(" y el anterior, ")
                                                 + entryText(changed->posted)
                                                 + QStringLiteral(", sigue en el diario."),
                                             true};
                    ++changedAdded;
                }
            });
            // Taken inside the transaction; posted_ is set only once it has ended without an
            // exception.
            posted = poster.postedEntries();
            // Recorded with the entries, so that no moment has the one
            // without the other.
            if (posted > 0)
                history.recordFile(identity, name);
        });
        posted_ = posted;
        // The rows in the order of the file's lines.
        std::stable_sort(aError.begin(), aError.end(),
                         [](const ImportErrorRow& a, const ImportErrorRow& b) { return a.line < b.line; });
        // The entries left out or added as asked, and the notes of renamed
        // subaccounts, are counted apart, not as errors.
        const bool errors = aError.size() - renamedNotes_.size() > skipped + changedSkipped + changedAdded;
        QString status = posted_ == 0 ? kNothingImportedText : errors ? kImportedWithErrorsText : kImportedText;
        if (skipped > 0)
            status += countLine(skipped, QStringLiteral("1 asiento ya importado antes no se ha vuelto a importar."),
                                QStringLiteral("%1 asientos ya importados antes no se han vuelto a importar."));
        if (changedSkipped > 0)
            status += countLine(changedSkipped,
                                QStringLiteral("1 asiento cambiado desde una importación anterior no se ha importado."),
                                QStringLiteral("%1 asientos cambiados desde una importación anterior no se han "
                                               "importado."));
        if (changedAdded > 0)
            status += countLine(changedAdded,
                                QStringLiteral("1 asiento cambiado se ha añadido y el anterior sigue en el diario: "
                                               "bórrelo si ya no vale."),
                                QStringLiteral("%1 asientos cambiados se han añadido y los anteriores siguen en el "
                                               "diario: bórrelos si ya no valen."));
        if (cut > 0)
            status += countLine(cut, QStringLiteral("1 concepto tenía más de 50 caracteres y se ha recortado."),
                                QStringLiteral("%1 conceptos tenían más de 50 caracteres y se han recortado."));
        monitor_.journalStatus(status);
    } catch (const ImportCancelled&) {
        // A cancel drops the rows; posted_ stays 0, so Diario leaves the file in place.
        aError.clear();
    } catch (const AlreadyImported& already) {
        // Another program recorded this file after the first check.
        monitor_.journalStatus(alreadyImportedText(already.when));
    } catch (const Error& e) {
        aError.clear();
        monitor_.journalStatus(failureText(e));
    }
    // Questions were returned earlier, so each path from here on ends the import.
    return Outcome::done();
}

}  // namespace lodrix
