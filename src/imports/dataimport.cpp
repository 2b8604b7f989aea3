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

#include <QCryptographicHash>
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace lodrix {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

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

QString alreadyImportedText(const QString& when)
{
    const QDateTime at = QDateTime::fromString(when.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QStringLiteral("Este fichero ya se importó el ") + at.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" a las ") + at.toString(QStringLiteral("hh:mm"))
           + QStringLiteral(". No se ha vuelto a importar.");
}

// Walks the lines of a text once, each without its line break. CR LF, LF
// and a lone CR each end a line: editors of every system write files that
// are imported here, and a CR read as part of a line would join two lines.
class LineWalk {
public:
    explicit LineWalk(const QString& text) : text_(text) {}
    bool next(QString& line)
    {
        const qsizetype size = text_.size();
        if (pos_ >= size)
            return false;
        qsizetype end = pos_;
        while (end < size && text_.at(end) != QLatin1Char('\n') && text_.at(end) != QLatin1Char('\r'))
            ++end;
        line = text_.mid(pos_, end - pos_);
        pos_ = end + 1;
        if (end + 1 < size && text_.at(end) == QLatin1Char('\r') && text_.at(end + 1) == QLatin1Char('\n'))
            ++pos_;
        return true;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// The subaccount file's summary of the existing subaccounts it renamed.
QString renamedSummary(int renamed)
{
    if (renamed == 0)
        return {};
    return QLatin1Char('\n')
           + (renamed == 1 ? QStringLiteral("1 subcuenta que ya existía ha cambiado de nombre o de NIF.")
                           : QStringLiteral("%1 subcuentas que ya existían han cambiado de nombre o de NIF.").arg(renamed));
}

QString readingText(int n)
{
    return QStringLiteral("Leyendo línea ") + QString::number(n);
}

// A database error goes to its window; the import's own failures (a setting
// an entry needs, a full entry) name themselves in the status.
QString failureText(const Error& e)
{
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
    s.format.layout = files.formatoDatos == 1 ? ImportLayout::Quembra : ImportLayout::Own;
    s.dosOffered = files.formatoDos;
    s.format.dos = s.dosOffered;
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
        subaccountsDone_ = true;
        if (!company_.ACCEDER(QStringLiteral("ImportarDatos"))) {
            monitor_.subaccountStatus(QStringLiteral("No tiene permiso para importar datos en esta empresa."));
            journalAllowed_ = false;
        } else {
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
    if (path.isEmpty()) {
        monitor_.subaccountStatus(kNotFoundText);
        return true;
    }
    QByteArray bytes;
    if (const ImportRead read = readImportFile(path, bytes); read != ImportRead::Read) {
        monitor_.subaccountStatus(read == ImportRead::TooLarge ? kTooLargeText : kUnreadableText);
        return false;
    }
    if (QString problem; !utf16ToUtf8(bytes, problem)) {
        monitor_.subaccountStatus(problem);
        return false;
    }
    bool utf8 = false;
    const QString text = decodeImportText(bytes, &utf8);
    bytes.clear();
    // UTF-8 text never went through the DOS code page.
    TextFormat format = settings_.format;
    format.dos = format.dos && !utf8;
    try {
        int taken = 0;
        int refused = 0;
        const bool finished = inWriteTransactionOrRollBack(*company_.database(), [&] {
            company_.SAVELOG(QStringLiteral("Importar datos de subcuentas de ") + name);
            LineWalk walk(text);
            QString line;
            int n = 0;
            while (walk.next(line)) {
                ++n;
                monitor_.subaccountStatus(readingText(n));
                if (n % 10 == 0 && !monitor_.keepGoing()) {
                    monitor_.subaccountStatus(kImportCancelledText);
                    return WriteEnd::RollBack;
                }
                if (line.size() > kMaxImportLineLength) {
                    aError << ImportErrorRow{n, kLineTooLongText, false};
                    ++refused;
                    continue;
                }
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
        if (taken == 0) {
            monitor_.subaccountStatus(kNothingImportedText);
        } else {
            putAway(path, settings_.subaccountChosen);
            monitor_.subaccountStatus((refused > 0 ? kImportedWithErrorsText : kImportedText) + renamedSummary(renamed_));
            aError << renamedNotes_;
        }
        return true;
    } catch (const Error& e) {
        monitor_.subaccountStatus(failureText(e));
        return false;
    }
}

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
    const std::optional<SubaccountFields> f = parseSubaccountLine(line, format, &refusal);
    if (!f) {
        if (!refusal.isEmpty())
            aError << ImportErrorRow{n, refusal + QStringLiteral(" No se ha importado esta subcuenta."), false};
        return false;
    }
    SqliteDataSource& db = *company_.database();
    static const QStringList kColumns = {QStringLiteral("Titulo"),    QStringLiteral("TipoNIF"),
                                         QStringLiteral("NIF"),       QStringLiteral("RazonSocial"),
                                         QStringLiteral("Domicilio"), QStringLiteral("Poblacion"),
                                         QStringLiteral("Provincia"), QStringLiteral("CPostal"),
                                         QStringLiteral("Pais"),      QStringLiteral("Tipo"),
                                         QStringLiteral("Ctrl347")};
    const ValueList values = {Value(f->titulo),    Value(1),           Value(f->nif),
                              Value(f->razonSocial), Value(f->domicilio), Value(f->poblacion),
                              Value(f->provincia), Value(f->cpostal),  Value(f->pais),
                              Value(f->tipo.isEmpty() ? natureOf(f->codigo) : f->tipo), Value(f->ctrl347)};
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
        if (before != after && !(stored.at(i + 1).isNil() && values.at(i).isEmpty()))
            changes << kColumns.at(i) + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
    }
    if (changes.isEmpty())
        return true;
    noteRenamed(f->codigo, changes, n);
    QStringList sets;
    for (const QString& c : kColumns)
        sets << c + QStringLiteral("=?");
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
    if (shown.isEmpty())
        return;
    ++renamed_;
    const bool posted = company_.database()
                            ->QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM Diario WHERE Cuenta=?)"), {},
                                         {Value(code)})
                            .toBool();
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
    const Outcome outcome = importJournal(bytes, name, answers);
    if (outcome.asks() || posted_ == 0)
        return outcome;
    if (journalCommittedHook())
        journalCommittedHook()();
    if (!putAway(path, settings_.journalChosen))
        monitor_.journalStatus(kImportedWithErrorsText);
    return outcome;
}

bool DataImport::putAway(const QString& path, bool chosen)
{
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
    QString key;
    int firstLine = 0;
    int refusedLine = 0;  // the first refused line of the entry, 0: none
    // A refused line that belongs to no entry gathered so far: the lines
    // right after it with its date and number are its entry.
    QString orphanKey;
    int orphanLine = 0;
};

const QString kEntryNotImported = QStringLiteral(" No se ha importado este asiento.");
const QString kLongLineReason = QStringLiteral("La línea tiene más de 8192 caracteres.");

// What tells an entry imported before: a digest of its lines as read.
QString entryIdentity(const ImportedLines& lines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ImportedLine& l : lines) {
        hash.addData(l.asRead.toUtf8());
        hash.addData(QByteArrayView("\x1E", 1));
    }
    return QString::fromLatin1(hash.result().left(16).toHex());
}

QString dayOf(const QString& stored)
{
    return dateToText(QDate::fromString(stored.left(10), Qt::ISODate));
}

}  // namespace

// The journal file as the readers take it: JSON elements or text lines.
struct DataImport::JournalFile {
    QByteArray bytes;
    JsonArrayReader json{QByteArrayView()};
    bool isJson = false;
    QString text;
    TextFormat format;
    std::unique_ptr<InvoiceAssembler> assembler;
};

// An earlier import an entry of the file comes from.
struct EarlierImport {
    QString fecha;  // as stored, "yyyy-MM-dd hh:mm:ss.zzz"
    QString fichero;
};

struct DataImport::Repeats {
    QSet<int> entries;  // places among the file's entries, from 0
    QHash<int, EarlierImport> from;
    EarlierImport latest;
};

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
        g.lines.clear();
        g.refusedLine = 0;
    };
    // A line of another date or entry number posts the entry gathered.
    const auto gather = [&](const ImportedLine& l, int n) {
        const QString key = importEntryKey(l);
        if (!g.lines.isEmpty() && g.key != key)
            post();
        if (g.lines.isEmpty()) {
            g.key = key;
            g.firstLine = n;
            if (g.orphanLine > 0 && g.orphanKey == key)
                g.refusedLine = g.orphanLine;
        }
        g.orphanLine = 0;
    };
    const auto refuse = [&](const LineRefusal& refusal, int n) {
        addRow({n, refusal.reason + kEntryNotImported, false});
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
        if (n % 10 == 0 && !monitor_.keepGoing()) {
            monitor_.journalStatus(kImportCancelledText);
            throw ImportCancelled{};
        }
    };
    LineRefusal refusal;
    if (file.isJson) {
        file.json.rewind();
        QJsonValue element;
        for (int n = 1; file.json.next(element); ++n) {
            step(n);
            if (!element.isObject()) {
                assembler.drop(g.lines);
                continue;
            }
            std::optional<ParsedJsonLine> parsed = parseJsonLine(element, &refusal);
            if (!parsed) {
                refuse(refusal, n);
                continue;
            }
            parsed->line.fileLine = n;
            gather(parsed->line, n);
            assembler.addJson(std::move(*parsed), g.lines);
        }
    } else {
        LineWalk walk(file.text);
        QString line;
        for (int n = 1; walk.next(line); ++n) {
            step(n);
            std::optional<ParsedTextLine> parsed = parseJournalTextLine(line.trimmed(), file.format, &refusal);
            // An over-long line is read only for the entry it belongs to.
            if (line.size() > kMaxImportLineLength) {
                if (parsed)
                    refusal = {kLongLineReason, importEntryKey(parsed->line)};
                else if (!refusal.reason.isEmpty())
                    refusal.reason = kLongLineReason;
                parsed.reset();
            }
            if (!parsed) {
                if (!refusal.reason.isEmpty())
                    refuse(refusal, n);
                continue;
            }
            parsed->line.fileLine = n;
            gather(parsed->line, n);
            assembler.addText(std::move(*parsed), g.lines, file.format.layout);
        }
    }
    post();
}

DataImport::Repeats DataImport::findRepeats(JournalFile& file)
{
    Repeats repeats;
    SqliteDataSource& db = *company_.database();
    // A company that never recorded an entry needs no reading.
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM AsientosImportados LIMIT 1)")).toInt() == 0)
        return repeats;
    QList<QString> identities;
    readEntries(file, nullptr, [&](ImportedLines& lines, int) { identities << entryIdentity(lines); });
    // An entry the file holds k times is a repeat as often as it was posted
    // before: two like entries of one file are both the file's own.
    struct Recorded {
        qint64 left = 0;
        EarlierImport last;
    };
    QHash<QString, Recorded> recorded;
    for (int i = 0; i < identities.size(); ++i) {
        const QString& id = identities.at(i);
        auto it = recorded.find(id);
        if (it == recorded.end()) {
            Recorded r;
            const Row row = db.QueryRow(
                QStringLiteral("SELECT count(*),max(i.Fecha) FROM AsientosImportados a LEFT JOIN Importados i ON "
                               "i.Sha256=a.Sha256 WHERE a.Huella=?"),
                {Value(id)});
            r.left = row.value(0).toInt();
            if (r.left > 0)
                r.last = {row.value(1).toText(),
                          db.QueryValue(QStringLiteral("SELECT i.Fichero FROM AsientosImportados a JOIN Importados i "
                                                       "ON i.Sha256=a.Sha256 WHERE a.Huella=? ORDER BY i.Fecha DESC "
                                                       "LIMIT 1"),
                                        {}, {Value(id)})
                              .toText()};
            it = recorded.insert(id, r);
        }
        if (it->left == 0)
            continue;
        --it->left;
        repeats.entries.insert(i);
        repeats.from.insert(i, it->last);
        if (it->last.fecha >= repeats.latest.fecha)
            repeats.latest = it->last;
    }
    return repeats;
}

Outcome DataImport::importJournal(const QByteArray& original, const QString& name, const Answers& answers)
{
    posted_ = 0;
    JournalFile file;
    file.bytes = original;
    if (QString problem; !utf16ToUtf8(file.bytes, problem)) {
        monitor_.journalStatus(problem);
        return Outcome::done();
    }
    const QByteArray& bytes = file.bytes;
    file.json = JsonArrayReader(bytes);
    if (file.json.looksLikeArray()) {
        const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (const std::optional<qsizetype> bad = firstInvalidUtf8(QByteArrayView(bytes).sliced(bom))) {
            monitor_.journalStatus(notUtf8Text(bytes, *bad + bom));
            return Outcome::done();
        }
    }
    file.isJson = file.json.validate();
    bool utf8 = false;
    file.text = file.isJson ? QString() : decodeImportText(bytes, &utf8);
    file.format = settings_.format;
    file.format.dos = file.format.dos && !utf8;

    SqliteDataSource& db = *company_.database();
    file.assembler = std::make_unique<InvoiceAssembler>([&db](const QString& prefix) {
        qint64 highest = 0;
        for (const Row& r : db.QueryArray(QStringLiteral("SELECT NumDoc FROM LibroIva WHERE substr(NumDoc,1,?)=?"),
                                          {Value(int(prefix.size())), Value(prefix)}))
            highest = std::max(highest, r.value(0).toText().mid(prefix.size()).toLongLong());
        return highest;
    });
    // The file's own bytes, as read: another encoding is another file.
    const ImportedFileIdentity identity = importedFileIdentity(original);
    const QString recordedSql = QStringLiteral("SELECT Fecha FROM Importados WHERE Sha256=? AND Tamano=?");
    const ValueList identityValues = {Value(identity.sha256), Value(identity.size)};
    Repeats repeats;
    try {
        // The same file again is refused without reading it; a file that
        // holds entries of earlier files asks before anything is written.
        if (const Row recorded = db.QueryRow(recordedSql, identityValues); !recorded.isEmpty())
            throw AlreadyImported{recorded.value(0).toText()};
        repeats = findRepeats(file);
        if (!repeats.entries.isEmpty()) {
            const std::optional<bool> again = answers.of(kRepeatedEntriesQuestion);
            if (!again) {
                const int n = int(repeats.entries.size());
                monitor_.journalStatus(QString());
                return Outcome::confirm(
                    (n == 1 ? QStringLiteral("1 asiento de este fichero ya se importó el ")
                            : QStringLiteral("%1 asientos de este fichero ya se importaron el ").arg(n))
                        + dayOf(repeats.latest.fecha) + QStringLiteral(" desde ") + repeats.latest.fichero
                        + QStringLiteral(".\r\n\r\n¿Importarlos de nuevo?"),
                    false, kRepeatedEntriesQuestion);
            }
            if (*again)
                repeats = {};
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
    int cut = 0;
    try {
        int posted = 0;
        // A cancel, from here or from the poster, leaves by ImportCancelled:
        // the whole file is rolled back without an error.
        inWriteTransaction(db, [&] {
            // Asked inside the transaction too, so two programs importing
            // the same file at once post it once.
            if (const Row recorded = db.QueryRow(recordedSql, identityValues); !recorded.isEmpty())
                throw AlreadyImported{recorded.value(0).toText()};
            company_.SAVELOG(QStringLiteral("Importar datos de diario de ") + name);
            ImportedEntryPoster poster(company_, settings_.format.layout, aError, monitor_);
            QStringList postedIdentities;
            int place = 0;
            readEntries(file, &aError, [&](ImportedLines& lines, int firstLine) {
                const int at = place++;
                if (repeats.entries.contains(at)) {
                    const EarlierImport& from = repeats.from.value(at);
                    aError << ImportErrorRow{firstLine,
                                             QStringLiteral("Este asiento ya se importó el ") + dayOf(from.fecha)
                                                 + QStringLiteral(" desde ") + from.fichero
                                                 + QStringLiteral(". No se ha vuelto a importar."),
                                             true};
                    ++skipped;
                    lines.clear();
                    return;
                }
                const QString id = entryIdentity(lines);
                int conceptsCut = 0;
                for (const ImportedLine& l : std::as_const(lines))
                    conceptsCut += l.conceptsCut;
                const int before = poster.postedEntries();
                poster.SaveDiario(lines, firstLine);
                if (poster.postedEntries() > before) {
                    postedIdentities << id;
                    cut += conceptsCut;
                }
            });
            posted = poster.postedEntries();
            // Recorded with the entries, so that no moment has the one
            // without the other.
            if (posted > 0) {
                db.Execute(QStringLiteral("INSERT INTO Importados(Sha256,Tamano,Fecha,Fichero) "
                                          "VALUES(?,?,local_timestamp(),?)"),
                           identityValues + ValueList{Value(name.left(254))});
                for (const QString& id : std::as_const(postedIdentities))
                    db.Execute(QStringLiteral("INSERT INTO AsientosImportados(Sha256,Huella) VALUES(?,?)"),
                               {Value(identity.sha256), Value(id)});
            }
        });
        posted_ = posted;
        // The rows in the order of the file's lines.
        std::stable_sort(aError.begin(), aError.end(),
                         [](const ImportErrorRow& a, const ImportErrorRow& b) { return a.line < b.line; });
        // The entries left out as asked are counted apart, not as errors.
        const bool errors = aError.size() - renamedNotes_.size() > skipped;
        QString status = posted_ == 0 ? kNothingImportedText : errors ? kImportedWithErrorsText : kImportedText;
        if (skipped > 0)
            status += QLatin1Char('\n')
                      + (skipped == 1 ? QStringLiteral("1 asiento ya importado antes no se ha vuelto a importar.")
                                      : QStringLiteral("%1 asientos ya importados antes no se han vuelto a importar.")
                                            .arg(skipped));
        if (cut > 0)
            status += QLatin1Char('\n')
                      + (cut == 1 ? QStringLiteral("1 concepto tenía más de 50 caracteres y se ha recortado.")
                                  : QStringLiteral("%1 conceptos tenían más de 50 caracteres y se han recortado.")
                                        .arg(cut));
        monitor_.journalStatus(status);
    } catch (const ImportCancelled&) {
        aError.clear();
    } catch (const AlreadyImported& already) {
        monitor_.journalStatus(alreadyImportedText(already.when));
    } catch (const Error& e) {
        aError.clear();
        monitor_.journalStatus(failureText(e));
    }
    return Outcome::done();
}

}  // namespace lodrix
