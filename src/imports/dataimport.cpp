#include "imports/dataimport.h"

#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "imports/importencoding.h"
#include "imports/importfile.h"
#include "imports/invoiceassembler.h"
#include "imports/textfields.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QDateTime>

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

// Walks the lines of a text once, each without its line break.
class LineWalk {
public:
    explicit LineWalk(const QString& text) : text_(text) {}
    bool next(QString& line)
    {
        if (pos_ >= text_.size())
            return false;
        qsizetype end = text_.indexOf(QLatin1Char('\n'), pos_);
        if (end < 0)
            end = text_.size();
        qsizetype stop = end;
        if (stop > pos_ && text_.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        line = text_.mid(pos_, stop - pos_);
        pos_ = end + 1;
        return true;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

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

void DataImport::run()
{
    if (!company_.ACCEDER(QStringLiteral("ImportarDatos"))) {
        monitor_.subaccountStatus(QStringLiteral("No tiene permiso para importar datos en esta empresa."));
        return;
    }
    if (Subcuentas())
        Diario();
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
    bool utf8 = false;
    const QString text = decodeImportText(bytes, &utf8);
    bytes.clear();
    // UTF-8 text never went through the DOS code page.
    TextFormat format = settings_.format;
    format.dos = format.dos && !utf8;
    try {
        int taken = 0;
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
                    continue;
                }
                if (Subcuenta(line.trimmed(), format))
                    ++taken;
            }
            return WriteEnd::Commit;
        });
        if (!finished)
            return false;
        if (taken == 0) {
            monitor_.subaccountStatus(kNothingImportedText);
        } else {
            putAway(path, settings_.subaccountChosen);
            monitor_.subaccountStatus(kImportedText);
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

bool DataImport::Subcuenta(const QString& line, const TextFormat& format)
{
    const std::optional<SubaccountFields> f = parseSubaccountLine(line, format);
    if (!f)
        return false;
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
    QStringList sets;
    for (const QString& c : kColumns)
        sets << c + QStringLiteral("=?");
    db.Execute(QStringLiteral("UPDATE Subcuentas SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"),
               ValueList(values) << stored.at(0));
    company_.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Subcuentas*"), f->codigo, changes.join(kLineEnd));
    return true;
}

void DataImport::Diario()
{
    LODRIX_PROCEDURE();
    const QString name = settings_.journalFile.trimmed();
    const QString path = findImportFile(name);
    monitor_.journalTitle(QStringLiteral("Importando ") + (path.isEmpty() ? name : path) + QStringLiteral("..."));
    if (path.isEmpty()) {
        monitor_.journalStatus(kNotFoundText);
        return;
    }
    QByteArray bytes;
    if (const ImportRead read = readImportFile(path, bytes); read != ImportRead::Read) {
        monitor_.journalStatus(read == ImportRead::TooLarge ? kTooLargeText : kUnreadableText);
        return;
    }
    if (!importJournal(bytes, name))
        return;
    if (journalCommittedHook())
        journalCommittedHook()();
    if (!putAway(path, settings_.journalChosen))
        monitor_.journalStatus(kImportedWithErrorsText);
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

}  // namespace

bool DataImport::importJournal(const QByteArray& bytes, const QString& name)
{
    JsonArrayReader json(bytes);
    if (json.looksLikeArray()) {
        const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (const std::optional<qsizetype> bad = firstInvalidUtf8(QByteArrayView(bytes).sliced(bom))) {
            monitor_.journalStatus(notUtf8Text(bytes, *bad + bom));
            return false;
        }
    }
    const bool isJson = json.validate();
    bool utf8 = false;
    const QString text = isJson ? QString() : decodeImportText(bytes, &utf8);
    TextFormat format = settings_.format;
    format.dos = format.dos && !utf8;

    SqliteDataSource& db = *company_.database();
    InvoiceAssembler assembler([&db](const QString& prefix) {
        qint64 highest = 0;
        for (const Row& r : db.QueryArray(QStringLiteral("SELECT NumDoc FROM LibroIva WHERE substr(NumDoc,1,?)=?"),
                                          {Value(int(prefix.size())), Value(prefix)}))
            highest = std::max(highest, r.value(0).toText().mid(prefix.size()).toLongLong());
        return highest;
    });
    EntryGathering g;
    bool taken = false;
    const ImportedFileIdentity identity = importedFileIdentity(bytes);
    try {
        int posted = 0;
        // A cancel, from here or from the poster, leaves by ImportCancelled:
        // the whole file is rolled back without an error.
        inWriteTransaction(db, [&] {
            // Asked inside the transaction, so two programs importing the
            // same file at once post it once.
            const Row recorded = db.QueryRow(QStringLiteral("SELECT Fecha FROM Importados WHERE Sha256=? AND Tamano=?"),
                                             {Value(identity.sha256), Value(identity.size)});
            if (!recorded.isEmpty())
                throw AlreadyImported{recorded.value(0).toText()};
            company_.SAVELOG(QStringLiteral("Importar datos de diario de ") + name);
            ImportedEntryPoster poster(company_, settings_.format.layout, aError, monitor_);
            const auto post = [&] {
                assembler.drop(g.lines);
                if (g.refusedLine > 0) {
                    for (const ImportedLine& l : std::as_const(g.lines))
                        aError << ImportErrorRow{l.fileLine,
                                                 QStringLiteral("La línea %1 de este asiento tiene errores.")
                                                         .arg(g.refusedLine)
                                                     + kEntryNotImported,
                                                 false};
                    g.lines.clear();
                } else if (!g.lines.isEmpty()) {
                    poster.SaveDiario(g.lines, g.firstLine);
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
                aError << ImportErrorRow{n, refusal.reason + kEntryNotImported, false};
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
            if (isJson) {
                QJsonValue element;
                for (int n = 1; json.next(element); ++n) {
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
                LineWalk walk(text);
                QString line;
                for (int n = 1; walk.next(line); ++n) {
                    step(n);
                    std::optional<ParsedTextLine> parsed = parseJournalTextLine(line.trimmed(), format, &refusal);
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
                    assembler.addText(std::move(*parsed), g.lines, format.layout);
                }
            }
            post();
            posted = poster.postedEntries();
            // Recorded with the entries, so that no moment has the one
            // without the other.
            if (posted > 0)
                db.Execute(QStringLiteral("INSERT INTO Importados(Sha256,Tamano,Fecha,Fichero) "
                                          "VALUES(?,?,local_timestamp(),?)"),
                           {Value(identity.sha256), Value(identity.size), Value(name.left(254))});
        });
        taken = posted > 0;
        // The rows in the order of the file's lines.
        std::stable_sort(aError.begin(), aError.end(),
                         [](const ImportErrorRow& a, const ImportErrorRow& b) { return a.line < b.line; });
        monitor_.journalStatus(!taken            ? kNothingImportedText
                               : aError.isEmpty() ? kImportedText
                                                  : kImportedWithErrorsText);
    } catch (const ImportCancelled&) {
        aError.clear();
    } catch (const AlreadyImported& already) {
        monitor_.journalStatus(alreadyImportedText(already.when));
    } catch (const Error& e) {
        aError.clear();
        monitor_.journalStatus(failureText(e));
    }
    assembler.drop(g.lines);
    return taken;
}

}  // namespace lodrix
