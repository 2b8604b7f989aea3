#include "core/empresa.h"

#include "core/companycheck.h"
#include "core/companycodes.h"
#include "core/companyfiles.h"
#include "core/databasedamage.h"
#include "core/companyui.h"
#include "core/fiscalyear.h"
#include "core/notavailable.h"
#include "core/exclusivelock.h"
#include "core/programstate.h"
#include "core/ratelists.h"
#include "core/schema.h"
#include "core/soundfiles.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "core/vacuumworker.h"
#include "core/passwordhash.h"
#include "platform/clock.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/filereadahead.h"
#include "platform/pagekey.h"
#include "platform/prompter.h"
#include "platform/progress.h"
#include "platform/writtenpages.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSet>
#include <QSysInfo>

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace lodrix {

namespace {

OpenNoticeWindow& openNoticeWindow()
{
    static OpenNoticeWindow window;
    return window;
}

constexpr int kLogTrimThreshold = 40960;
constexpr int kLogKeep = 32768;
constexpr int kAuditRetryMs = 5000;

// Codes whose file was read into the cache since the program started.
QSet<QString>& cachedCodes()
{
    static QSet<QString> codes;
    return codes;
}

struct Workstation {
    QString address;
    QString name;
};

// Read once per process: the first non-loopback IPv4 address and the first
// 20 characters of the computer name.
const Workstation& workstation()
{
    static const Workstation w = [] {
        Workstation ws;
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && a.toString() != "0.0.0.0") {
                ws.address = a.toString();
                break;
            }
        ws.name = QSysInfo::machineHostName().left(20);
        return ws;
    }();
    return w;
}

// The file could not take a write: the disk is full or failing, or the
// file or its folder became read-only.
bool isWriteFailure(const Error& e)
{
    switch (e.code() & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return true;
    case SQLITE_IOERR:
        return e.code() == SQLITE_IOERR_WRITE || e.code() == SQLITE_IOERR_FSYNC || e.code() == SQLITE_IOERR_TRUNCATE;
    default:
        return false;
    }
}

// Default subaccounts of a new settings row.
const QList<QPair<const char*, const char*>> kDefaultAccounts = {
    {"EfCobrar", "4310000000"},    {"EfPagar", "4010000000"}, {"IVAReper", "4770000000"},
    {"IVASopor", "4720000000"},    {"Retenciones", "4730000000"}, {"IRPF", "4751000000"},
    {"Perd_Gana", "1290000000"},   {"PartPend", "5550000000"},
};

// Opening and closing stock of subgroups 30 to 39 go to the variation
// accounts of the plan; impairment (39) reverses through 793 and is made
// again through 693.
const QList<QPair<const char*, const char*>> kDefaultStockAccounts = {
    {"6100000000", "6100000000"}, {"6110000000", "6110000000"}, {"6120000000", "6120000000"},
    {"7100000000", "7100000000"}, {"7110000000", "7110000000"}, {"7120000000", "7120000000"},
    {"7130000000", "7130000000"}, {"7130000000", "7130000000"}, {"6120000000", "6120000000"},
    {"7930000000", "6930000000"},
};

// A file that appeared under the new name meanwhile (another workstation)
// is never replaced: the rename fails instead.
bool renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link also refuses an existing name.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

// Writing needs the file and its folder (where the journal is made).
bool isWritableCompanyFile(const QString& file)
{
    const QFileInfo info(file);
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0
           && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
}

// What the user is told of damage found in an open company, and what every
// write is refused with from then on.
QString damagedReadOnlyText(const QString& code, const QString& reason)
{
    return QStringLiteral("La empresa ") + code + QStringLiteral(" está dañada: ") + reason
           + QStringLiteral(".\r\nSe abre solo para consulta. Puede reconstruirla en modo de recuperación desde "
                            "\"Verificar\".");
}

// What the user is told, once, when the file's check could not run to its
// end: nothing is known against the file, so it keeps taking writes.
QString uncheckedText(const QString& code, const QString& why)
{
    return QStringLiteral("No se ha podido comprobar la empresa ") + code + QStringLiteral(": ") + why
           + QStringLiteral(".\r\nSe puede seguir trabajando con ella; se volverá a comprobar más tarde.");
}

// What refuses the first write into a file whose free pages could still be
// a row's, when the check that would tell could not: that write alone.
QString uncheckedFirstWriteText(const QString& code, const QString& why)
{
    return QStringLiteral("No se ha guardado: la empresa ") + code
           + QStringLiteral(" debe comprobarse antes del primer cambio y no se ha podido (") + why
           + QStringLiteral("). Vuelva a guardar para intentarlo de nuevo.");
}

void setWhenEmpty(SqliteDataset& ds, const QString& field, const Value& value)
{
    if (ds.FieldGet(field).toText().trimmed().isEmpty())
        ds.FieldPut(field, value);
}

}  // namespace

TEMPRESA::TEMPRESA() = default;

TEMPRESA::~TEMPRESA()
{
    releaseConnection();
}

Value TEMPRESA::config(const QString& field) const
{
    if (!OCONFIG || OCONFIG->RecCount() == 0)
        return {};
    return OCONFIG->FieldGet(field);
}

CompanySettings TEMPRESA::settings() const
{
    if (!OCONFIG || OCONFIG->RecCount() == 0)
        return {};
    return readCompanySettings(*OCONFIG);
}

void TEMPRESA::releaseConnection()
{
    // Stopped before the connection whose writes it would refuse goes.
    check_.reset();
    checkPending_ = false;
    openingLineDue_ = false;
    ownWrites_.reset();
    OCONFIG.reset();
    ODATABASE.reset();
    companyLock_.reset();
}

bool TEMPRESA::openConnection(const QString& code, bool offerRecovery, bool readOnly)
{
    // Said before anything opens the file: a FIFO would never answer.
    if (const QString problem = companyFileProblem(companyFile(code)); !problem.isEmpty()) {
        notify(MsgKind::Stop, QStringLiteral("La empresa ") + code + QStringLiteral(" no se puede abrir: ") + problem
                                  + u'.');
        return false;
    }
    // Only the build creates company files: a missing file does not open.
    if (!companyFileExists(code))
        return false;
    // The key of an enciphered file is derived while the opening does what
    // needs none; the connection takes it when it gets there.
    derivePageKeyAhead(companyFile(code), databaseKey());
    companyLock_ = std::make_unique<LockFile>(companyLockFile(companyFile(code)), LockMode::Shared);
    if (companyLock_->heldElsewhere()) {
        companyLock_.reset();
        notify(MsgKind::Stop, companyInUseText(code));
        return false;
    }
    if (const QString problem = databaseKeyProblem();
        !problem.isEmpty() && (isEncipheredCode(code) || TSQLITEDATASOURCE::isEnciphered(companyFile(code)))) {
        companyLock_.reset();
        notify(MsgKind::Stop, problem);
        return false;
    }
    auto db = std::make_unique<TSQLITEDATASOURCE>();
    db->setReadOnly(readOnly);
    if (!db->CONNECT(companyFile(code))) {
        const int failure = db->lastConnectCode();
        db.reset();
        if (failure == SQLITE_BUSY || failure == SQLITE_LOCKED) {
            notify(MsgKind::Stop, companyInUseText(code));
            return false;
        }
        return offerRecovery && !readOnly && recoverDamaged(damageReason(failure));
    }
    if (!readOnly && !db->LENCRYPTED && isEncipheredCode(code) && !db->ENCRYPT()) {
        const int failure = sqlite3_errcode(db->handle()) & 0xFF;
        db.reset();
        // Enciphering copies every page: a damaged one stops it.
        if (isDamageCode(failure))
            return offerRecovery && recoverDamaged(damageReason(failure));
        notify(MsgKind::Stop, QStringLiteral("La empresa ") + code + QStringLiteral(" no se ha podido cifrar: ")
                                  + damageReason(failure) + u'.');
        return false;
    }
    ODATABASE = std::move(db);
    return true;
}

OpenOutcome TEMPRESA::open(const QString& code, const OpenDecisions& decisions)
{
    OpenOutcome outcome;
    struct Opening {
        TEMPRESA& company;
        const OpenDecisions* decisions;
        QList<OpenNotice>* notices;
        ~Opening()
        {
            company.decisions_ = decisions;
            company.notices_ = notices;
        }
    } restore{*this, decisions_, notices_};
    decisions_ = &decisions;
    notices_ = &outcome.notices;
    recovered_ = false;
    readOnlySaid_ = false;
    outcome.opened = openOnce(code, decisions.force);
    return outcome;
}

void TEMPRESA::notify(MsgKind box, const QString& text, bool afterSplash)
{
    if (notices_) {
        notices_->append(OpenNotice{box, text, afterSplash});
        return;
    }
    if (const OpenNoticeWindow& window = openNoticeWindow())
        window(OpenNotice{box, text, afterSplash});
}

bool TEMPRESA::openOnce(const QString& requestedCode, bool force)
{
    LODRIX_PROCEDURE();
    if (LOPENED && !CLOSE())
        return false;
    const QString code = requestedCode.isEmpty() ? CCODIGO.trimmed() : requestedCode;
    if (code.trimmed().isEmpty() || !isValidCompanyCode(code))
        return false;
    if (!force) {
        for (const auto& other : openCompanies()) {
            if (other.get() == this || !other->LOPENED)
                continue;
            if (other->CCODIGO.compare(code, Qt::CaseInsensitive) == 0) {
                notify(MsgKind::Alert, QStringLiteral("La empresa ") + code + QStringLiteral(" ya está abierta."));
                return false;
            }
            // One file reached by two codes (a link) is one company.
            if (other->ODATABASE
                && realCompanyFile(other->ODATABASE->CDATABASE()) == realCompanyFile(companyFile(code))) {
                notify(MsgKind::Alert, QStringLiteral("La empresa ") + code + QStringLiteral(" ya está abierta como ")
                                           + other->CCODIGO + u'.');
                return false;
            }
        }
    }
    auto fail = [this] {
        releaseConnection();
        CCODIGO = QStringLiteral("   ");
        LOPENED = false;
        return false;
    };
    CCODIGO = code;
    damageFound = false;
    unchecked_.clear();
    // Templates never get a log line, not even the opening one; a template
    // opened before by this object does not keep the log off.
    LLOGENABLED = !isTemplateCode(code);
    try {
        if (!openConnection(code))
            return fail();
    } catch (const Error&) {
        return fail();
    }
    readNameAndYear();
    try {
        if (!CHKCREAR())
            return fail();
        // A folder or file that cannot be written still lets the books be
        // read: nothing is written, not even the opening line.
        readOnlyFile_ = !isWritableCompanyFile(ODATABASE->CDATABASE());
        FORCECACHE();
        // Damage found before anything is written cannot spread: nothing
        // is, not even the opening line.
        followOwnWrites();
        damageOnOpening_ = checkOnOpening();
        if (!damageOnOpening_.isEmpty())
            readOnlyFile_ = true;
        if (readOnlyFile_)
            LLOGENABLED = false;
        try {
            // Written once the check lets writes through, never waited for.
            openingLineDue_ = true;
            if (!ODATABASE->writesHeld())
                writeOpeningLine();
        } catch (const Error& e) {
            // Another program holding the file now: the line goes with the
            // company's next write, when the file is free. A disk that takes
            // no more writes (full, or failing) still lets the books be
            // read, as a read-only folder does.
            if (!isBusyError(e)) {
                if (!isWriteFailure(e))
                    throw;
                readOnlyFile_ = true;
                LLOGENABLED = false;
            }
        }
        LOPENED = logIn(decisions_ ? *decisions_ : OpenDecisions{});
        if (!LOPENED)
            return fail();
        OCONFIG = ODATABASE->OPENTABLE(QStringLiteral("Config"));
        if (!damageOnOpening_.isEmpty()) {
            LSOLOLECTURA = true;
            ODATABASE->refuseWrites(damagedReadOnlyText(code, damageOnOpening_));
            notify(MsgKind::Stop, damagedReadOnlyText(code, damageOnOpening_), true);
        } else if (readOnlyFile_) {
            LSOLOLECTURA = true;
            notify(MsgKind::Info,
                   QStringLiteral("La empresa ") + code
                       + QStringLiteral(" está en una carpeta o fichero de solo lectura.\r\nSe abre solo para consulta."));
        } else if (isTemplateCode(code)) {
            LSOLOLECTURA = !debugMode();
            LLOGENABLED = false;
        } else {
            clearMissingLink(QStringLiteral("Anterior"));
            clearMissingLink(QStringLiteral("Siguiente"));
            showImportNotice();
        }
    } catch (const Error& e) {
        if (!isDamageCode(e.code()) || reopeningRecovered_) {
            reportSqlError(e);
            return fail();
        }
        // Damage met while opening: recovered, the new file opens from the start.
        LOPENED = false;
        if (!recoverDamaged(damageReason(e.code() & 0xFF)))
            return fail();
        releaseConnection();
        reopeningRecovered_ = true;
        const bool opened = openOnce(code, force);
        reopeningRecovered_ = false;
        return opened;
    }
    startCheck();
    companyUi().companiesChanged();
    return true;
}

QString TEMPRESA::checkOnOpening()
{
    fileSound_ = false;
    checkPending_ = false;
    if (!fileChecks())
        return {};
    if (knownSound(*ODATABASE)) {
        fileSound_ = true;
        return {};
    }
    try {
        bool pending = false;
        const FileCheckFinding finding = checkAtOpening(*ODATABASE, pending);
        checkPending_ = pending;
        if (!pending)
            fileSound_ = !finding.damaged;
        else if (writesWaitForWholeCheck(*ODATABASE))
            holdWritesForCheck();
        return finding.damaged ? finding.reason : QString();
    } catch (const Error&) {
        // Held by another workstation now, or not readable this once: the
        // background check waits for it, and says so if it cannot check.
        checkPending_ = true;
        holdWritesForCheck();
        return {};
    }
}

void TEMPRESA::holdWritesForCheck()
{
    ODATABASE->holdWrites([this] { return waitForCheckToWrite(); });
}

QString TEMPRESA::waitForCheckToWrite()
{
    // Asked before the opening ended (the login's line): the check begins now.
    startCheck();
    if (!check_)
        return uncheckedFirstWriteText(CCODIGO, QStringLiteral("su comprobación no ha empezado"));
    check_->hurry();
    bool cancelled = false;
    if (check_->running())
        progressRunner().run(QStringLiteral("Comprobando la empresa"),
                             QStringLiteral("Comprobando la empresa ") + CCODIGO
                                 + QStringLiteral(" antes de guardar el primer cambio..."),
                             [&](Progress& progress) {
                                 // The share copied while there is one; busy otherwise.
                                 qint64 maximum = -1;
                                 while (check_->running()) {
                                     const double share = check_->progress();
                                     if (const qint64 wanted = share < 0 ? 0 : 100; wanted != maximum)
                                         progress.setMaximum(maximum = wanted);
                                     if (!progress.step(share < 0 ? 0 : qint64(share * 100))) {
                                         cancelled = true;
                                         return;
                                     }
                                     std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                 }
                             });
    if (cancelled)
        return QStringLiteral("No se ha guardado: la comprobación de la empresa ") + CCODIGO
               + QStringLiteral(" debe terminar antes del primer cambio y se ha dejado de esperar. Vuelva a guardar "
                                "para esperarla de nuevo.");
    // Its answer, given now: a sound file, or free pages known free, let
    // the writes go.
    waitForCheck();
    if (ODATABASE->writesRefused())
        return writeRefusal();
    if (ODATABASE->writesHeld())
        return uncheckedFirstWriteText(CCODIGO, unchecked_.isEmpty() ? QStringLiteral("su comprobación no ha terminado")
                                                                      : unchecked_);
    return {};
}

void TEMPRESA::writeOpeningLine()
{
    if (!ODATABASE || !ODATABASE->lConnected() || !LLOGENABLED)
        return;
    ODATABASE->Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),?)"),
                       {Value(QStringLiteral("Apertura de la empresa"))});
    openingLineDue_ = false;
    trimLog(ODATABASE->LastInsertRowId());
}

void TEMPRESA::startCheck()
{
    if (!checkPending_)
        return;
    checkPending_ = false;
    check_ = std::make_unique<BackgroundCheck>(
        ODATABASE->CDATABASE(), ODATABASE->key(), ODATABASE->LENCRYPTED, *ODATABASE,
        [code = CCODIGO](const QString& reason) { return damagedReadOnlyText(code, reason); },
        [this](const FileCheckFinding& finding) { checkSaid(finding); });
}

void TEMPRESA::letWritesThrough()
{
    // From now on a write goes through or is refused at once.
    ODATABASE->holdWrites(nullptr);
    if (openingLineDue_) {
        try {
            writeOpeningLine();
        } catch (const Error&) {
            // A line that cannot be written now is not worth a word: it
            // goes with the next write, and the saves that follow say
            // what is wrong.
        }
    }
}

void TEMPRESA::checkSaid(const FileCheckFinding& finding)
{
    if (finding.damaged) {
        ODATABASE->holdWrites(nullptr);
        openingLineDue_ = false;
        // Nothing more is written, not even the log's lines.
        LSOLOLECTURA = true;
        LLOGENABLED = false;
        readOnlyFile_ = true;
        unchecked_.clear();
        damageOnOpening_ = finding.reason;
        notify(MsgKind::Stop, damagedReadOnlyText(CCODIGO, finding.reason), true);
        // The caption says it takes no writes from now on.
        companyUi().companiesChanged();
        return;
    }
    if (finding.freePagesSafe)
        letWritesThrough();
    if (!finding.unchecked) {
        fileSound_ = true;
        if (!std::exchange(unchecked_, QString()).isEmpty())
            companyUi().companiesChanged();
        return;
    }
    // Told once: the check tries again by itself, and the caption says
    // meanwhile that the file is not checked.
    const bool first = unchecked_.isEmpty();
    unchecked_ = finding.reason;
    if (first) {
        notify(MsgKind::Info, uncheckedText(CCODIGO, finding.reason), true);
        companyUi().companiesChanged();
    }
}

void TEMPRESA::followOwnWrites()
{
    ownWrites_ = std::make_unique<WrittenPages>(QString::fromUtf8(sqlite3_db_filename(ODATABASE->handle(), "main")),
                                                WrittenPages::Pages::NotKept);
    try {
        dataVersionAtOpening_ = ODATABASE->QueryValue(QStringLiteral("PRAGMA data_version")).toInt();
    } catch (const Error&) {
        dataVersionAtOpening_ = -1;
    }
}

bool TEMPRESA::changedElsewhere() const
{
    if (damageFound || !ownWrites_ || dataVersionAtOpening_ < 0 || ownWrites_->writtenElsewhere())
        return true;
    try {
        // Moves when another connection committed.
        return ODATABASE->QueryValue(QStringLiteral("PRAGMA data_version")).toInt() != dataVersionAtOpening_;
    } catch (const Error&) {
        return true;
    }
}

void TEMPRESA::noteSoundIfOnlyOwnWrites()
{
    if (!fileSound_)
        return;
    // In one read transaction: nobody commits between the question and the
    // stamp noted.
    try {
        ODATABASE->BeginTrans();
        ODATABASE->QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!changedElsewhere())
            noteSound(*ODATABASE);
        ODATABASE->CommitTrans();
    } catch (const Error&) {
        // Held or unreadable now: it is checked again at its next opening.
        try {
            ODATABASE->RollBackTrans();
        } catch (const Error&) {
        }
    }
}

QString TEMPRESA::writeRefusal() const
{
    return ODATABASE && ODATABASE->writesRefused() ? ODATABASE->writeRefusal() : QString();
}

bool TEMPRESA::checkRunning() const
{
    return check_ && check_->running();
}

void TEMPRESA::waitForCheck()
{
    if (check_)
        check_->wait();
}

bool TEMPRESA::openForReading(const QString& code)
{
    LODRIX_PROCEDURE();
    if (LOPENED && !CLOSE())
        return false;
    if (!isValidCompanyCode(code))
        return false;
    CCODIGO = code;
    damageFound = false;
    LLOGENABLED = false;
    readOnlyFile_ = true;
    auto fail = [this] {
        releaseConnection();
        CCODIGO = QStringLiteral("   ");
        LOPENED = false;
        return false;
    };
    try {
        if (!openConnection(code, false, true))
            return fail();
        readNameAndYear();
        OCONFIG = ODATABASE->OPENTABLE(QStringLiteral("Config"));
        if (!OCONFIG)
            return fail();
        if (settings().versionDb >= kSchemaVersion && !PEDIRUSUARIO())
            return fail();
    } catch (const Error& e) {
        reportSqlError(e);
        return fail();
    }
    LSOLOLECTURA = true;
    LOPENED = true;
    return true;
}

void TEMPRESA::refreshSettings()
{
    if (!ODATABASE)
        return;
    readNameAndYear();
    if (OCONFIG)
        OCONFIG->Refresh();
}

void TEMPRESA::readNameAndYear()
{
    try {
        const Row row = ODATABASE->QueryRow(QStringLiteral("SELECT Nombre, Fecha FROM Config"));
        CNOMBRE = row.value(0).toText();
        DFECHA = row.value(1).toDate();
        DFECHAFIN = FiscalYear::startingOn(DFECHA).last;
    } catch (const Error&) {
        CNOMBRE.clear();
        DFECHA = DFECHAFIN = QDate();
    }
}

void TEMPRESA::trimLog(qint64 openingLine)
{
    if (!LLOGENABLED || isTemplateCode(CCODIGO))
        return;
    // The lines' numbers bound how many there are, at two lookups; only a
    // span over the threshold is counted, which reads the whole table.
    const Row span = ODATABASE->QueryRow(QStringLiteral("SELECT (SELECT min(N) FROM Log), (SELECT max(N) FROM Log)"));
    if (span.value(1).toInt() - span.value(0).toInt() + 1 <= kLogTrimThreshold)
        return;
    const qint64 rows = ODATABASE->QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt();
    if (rows > kLogTrimThreshold)
        ODATABASE->Execute(QStringLiteral("DELETE FROM Log WHERE N < ?"), {Value(openingLine - kLogKeep)});
}

void TEMPRESA::clearMissingLink(const QString& field)
{
    const QString linked = config(field).toText().trimmed();
    if (linked.isEmpty() || companyFileExists(linked))
        return;
    OCONFIG->FastEdit();
    OCONFIG->FieldPut(field, Value(QString()));
    OCONFIG->FastUpdate();
}

void TEMPRESA::showImportNotice()
{
    const ImportFileSettings files = settings().imports;
    if (!files.avisoImportar)
        return;
    const QString& journal = files.journalFile;
    const QString& accounts = files.subaccountFile;
    const bool pending = (!journal.isEmpty() && QFile::exists(journal)) || (!accounts.isEmpty() && QFile::exists(accounts));
    if (!pending)
        return;
    notify(MsgKind::Info,
           QStringLiteral("Hay ficheros de datos pendientes de importar para la empresa ") + CCODIGO
               + QStringLiteral(".\r\nPuede importarlos desde el menú de importación de datos."),
           true);
}

bool TEMPRESA::CLOSE()
{
    if (!CLOSEWND())
        return false;
    if (LOPENED) {
        // A closing line that cannot be written (a folder made read-only
        // meanwhile) does not keep the company open, nor is one written
        // that would wait for the file's check to end.
        try {
            if (!ODATABASE->writesHeld())
                SAVELOG(QStringLiteral("Cierre de la empresa"));
        } catch (const Error&) {
        }
        // Its own writes leave a file found sound as sound; another
        // program's, or damage a statement met, do not.
        noteSoundIfOnlyOwnWrites();
        releaseConnection();
        LOPENED = false;
    }
    return true;
}

bool TEMPRESA::CLOSEWND()
{
    return companyUi().closeWindowsOf(CCODIGO);
}

bool TEMPRESA::CHKCREAR()
{
    Value version;
    try {
        version = ODATABASE->QueryValue(QStringLiteral("SELECT VersionDB FROM Config"));
    } catch (const Error& e) {
        // A file another workstation holds busy is not an old file: rebuilding
        // it from version 0 would run every conversion over current data.
        if (isBusyError(e)) {
            notify(MsgKind::Stop, companyInUseText(CCODIGO));
            return false;
        }
        return recoverDamaged(damageReason(e.code() & 0xFF));
    }
    // Without a version no conversion can be chosen; guessing an old one
    // would convert current data.
    if (!version.isNumber() || version.toInt() < 1)
        return recoverDamaged(QStringLiteral("no se puede leer su versión"));
    const int stored = int(version.toInt());
    if (stored > kSchemaVersion) {
        notify(MsgKind::Alert, QStringLiteral("La empresa ") + CCODIGO
                                            + QStringLiteral(" ha sido creada con una versión más reciente del "
                                                             "programa.\r\nActualice el programa para poder abrirla."));
        return false;
    }
    if (stored == kSchemaVersion)
        return true;
    // The conversion reads every row anyway, so a whole check first costs
    // little; a damaged file gets the recovery, which converts it too.
    try {
        if (const DatabaseDamage damage = checkDatabase(*ODATABASE, false); damage.damaged)
            return recoverDamaged(damage.reason());
    } catch (const Error&) {
    }
    releaseConnection();  // the rebuild takes the company's lock
    companyUi().waitForSplash();
    const bool rebuilt = companyUi().rebuildCompany(CCODIGO, stored);
    cachedCodes().insert(CCODIGO.toUpper());
    if (!rebuilt || !openConnection(CCODIGO))
        return false;
    INITIALIZE(*ODATABASE, CNOMBRE, DFECHA);
    return true;
}

bool TEMPRESA::recoverDamaged(const QString& reason)
{
    releaseConnection();
    // Only an opening asks for the recovery; anywhere else it is not made.
    if (!decisions_ || !decisions_->recover || !decisions_->recover(companyDamagedText(CCODIGO, reason)))
        return false;
    const bool rebuilt = companyUi().recoverCompany(CCODIGO);
    cachedCodes().insert(CCODIGO.toUpper());
    recovered_ = rebuilt;
    if (!rebuilt || !openConnection(CCODIGO, false))
        return false;
    // What the recovery saved of the settings row is kept.
    readNameAndYear();
    INITIALIZE(*ODATABASE, CNOMBRE, DFECHA);
    return true;
}

void TEMPRESA::FORCECACHE()
{
    // The system reads the file ahead in the background; reading it here
    // through SQLite's handle would decipher every page of an enciphered
    // company only to throw it away.
    if (!ODATABASE || cachedCodes().contains(CCODIGO.toUpper()))
        return;
    cachedCodes().insert(CCODIGO.toUpper());
    adviseReadAhead(ODATABASE->CDATABASE());
}

Outcome TEMPRESA::COMPACTAR(const Answers& answers)
{
    if (!LOPENED || !ACCEDER(QStringLiteral("Compactar")))
        return Outcome::refused();
    const QString question = QStringLiteral("¿Desea compactar la base de datos de la empresa ") + CCODIGO + QStringLiteral("?");
    if (std::optional<Outcome> stop = untilYes(answers, question, false))
        return *stop;
    SAVELOG(QStringLiteral("Compactar la base de datos"));
    companyUi().showCompaction(true);
    bool done = false;
    try {
        vacuumOnWorker(ODATABASE->CDATABASE(), ODATABASE->key(), ODATABASE->LENCRYPTED);
        done = true;
    } catch (const Error& e) {
        reportSqlError(e);
    }
    companyUi().showCompaction(false);
    if (!done)
        return Outcome::refused();
    return Outcome::done(QStringLiteral("La base de datos se ha compactado correctamente."));
}

bool TEMPRESA::CREAR(const QString& name, int year)
{
    if (!companyUi().createCompany(*this, name, year))
        return false;
    return openCompany(*this, CCODIGO);
}

void TEMPRESA::INITIALIZE(SqliteDataSource& db, const QString& name, const QDate& firstDay, const Value& planMarker)
{
    auto ds = db.Table(QStringLiteral("Config"));
    const bool added = ds->RecCount() == 0;
    if (added)
        ds->FastAddNew();
    else
        ds->FastEdit();

    ds->FieldPut(QStringLiteral("Nombre"), Value(name));
    if (ds->FieldGet(QStringLiteral("Fecha")).isEmpty())
        ds->FieldPut(QStringLiteral("Fecha"), Value(firstDay));
    for (const auto& [field, code] : kDefaultAccounts)
        setWhenEmpty(*ds, QString::fromLatin1(field), Value(QString::fromLatin1(code)));

    const int year = ds->FieldGet(QStringLiteral("Fecha")).toDate().year();
    const RateLists rates = rateListsForYear(year);
    setWhenEmpty(*ds, QStringLiteral("TiposIva"), Value(rates.iva));
    setWhenEmpty(*ds, QStringLiteral("TiposRec"), Value(rates.rec));
    setWhenEmpty(*ds, QStringLiteral("TiposIgic"), Value(rates.igic));
    setWhenEmpty(*ds, QStringLiteral("TiposRecIgic"), Value(rates.recIgic));
    for (const QString& field : {QStringLiteral("TiposIva"), QStringLiteral("TiposRec")}) {
        const QString list = ds->FieldGet(field).toText();
        if (isOlderRateLayout(list))
            ds->FieldPut(field, Value(convertOlderRateLayout(list)));
    }

    for (int i = 0; i < kDefaultStockAccounts.size(); ++i) {
        const QString sub = QString::number(30 + i);
        setWhenEmpty(*ds, QStringLiteral("CtaIni") + sub, Value(QString::fromLatin1(kDefaultStockAccounts[i].first)));
        setWhenEmpty(*ds, QStringLiteral("CtaFin") + sub, Value(QString::fromLatin1(kDefaultStockAccounts[i].second)));
    }

    if (ds->FieldGet(QStringLiteral("AvisoImportar")).isNil())
        ds->FieldPut(QStringLiteral("AvisoImportar"), Value(QStringLiteral("S")));
    if (ds->FieldGet(QStringLiteral("FormatoDatos")).isNil())
        ds->FieldPut(QStringLiteral("FormatoDatos"), Value(0));
    if (!planMarker.isNil())
        ds->FieldPut(QStringLiteral("PGC2008"), planMarker);
    else if (ds->FieldGet(QStringLiteral("PGC2008")).isNil())
        ds->FieldPut(QStringLiteral("PGC2008"), Value(QString()));

    ds->FieldPut(QStringLiteral("Version"), Value(programVersion()));
    ds->FieldPut(QStringLiteral("VersionDB"), Value(kSchemaVersion));
    ds->FastUpdate();
}

Outcome TEMPRESA::CAMBIAR()
{
    if (!ACCEDER(QStringLiteral("CambiarCodigo")))
        return Outcome::refused();
    const auto newCode = companyUi().askNewCode(*this);
    if (!newCode)
        return Outcome::refused();
    return changeCode(*newCode);
}

namespace {

// After a code change, the neighbouring fiscal years point at the new code.
void updateYearLinks(TEMPRESA& company, const QString& oldCode, const QString& newCode)
{
    const struct { QString YearEndSettings::*link; const char* back; } sides[] = {
        {&YearEndSettings::anterior, "Siguiente"}, {&YearEndSettings::siguiente, "Anterior"}};
    for (const auto& side : sides) {
        const QString neighbour = company.settings().yearEnd.*side.link;
        if (neighbour.isEmpty() || !companyFileExists(neighbour))
            continue;
        const QString back = QString::fromLatin1(side.back);
        // Written as an open program writes: a rebuild of the neighbour
        // elsewhere is either refused or keeps us out, never loses the link.
        const LockFile lock(companyLockFile(companyFile(neighbour)), LockMode::Shared);
        TSQLITEDATASOURCE db;
        if (lock.heldElsewhere() || !db.CONNECT(companyFile(neighbour)))
            continue;
        try {
            db.Execute(QStringLiteral("UPDATE Config SET ") + back + QStringLiteral("=? WHERE ") + back + QStringLiteral("=?"),
                       {Value(newCode), Value(oldCode)});
        } catch (const Error&) {
            // The neighbour keeps its old link; opening it later clears a link to a missing file.
        }
        for (const auto& open : openCompanies())
            if (open->code().compare(neighbour, Qt::CaseInsensitive) == 0 && open->configTable())
                open->configTable()->Refresh();
    }
}

}  // namespace

Outcome TEMPRESA::changeCode(const QString& newCode)
{
    const QString oldCode = CCODIGO;
    if (!isValidCompanyCode(newCode) || companyFileExists(newCode))
        return Outcome::refused();
    const QString oldFile = companyFile(oldCode);
    const auto refuse = [&] {
        return Outcome::refused(QStringLiteral("No se ha podido cambiar el código de la empresa ") + oldCode
                                + QStringLiteral(" a ") + newCode + QStringLiteral("."));
    };
    // A folder that cannot be written takes no new name: refused before
    // anything is written or closed.
    if (!isWritableCompanyFile(oldFile))
        return refuse();
    try {
        SAVELOG(QStringLiteral("Cambio de código ") + oldCode + QStringLiteral(" -> ") + newCode);
    } catch (const Error&) {
        return refuse();
    }
    if (!CLOSE())
        return Outcome::refused();
    const QString newFile = companyFile(newCode);
    bool moved = false;
    {
        ExclusiveLockFile lock(companyLockFile(oldFile));
        if (lock.heldElsewhere()) {
            openCompany(*this, oldCode, true);
            return Outcome::refused(companyInUseText(oldCode));
        }
        moved = renameWithoutReplacing(oldFile, newFile);
    }
    if (!moved) {
        openCompany(*this, oldCode, true);
        return refuse();
    }
    if (!openCompany(*this, newCode, true))
        return Outcome::done();
    updateYearLinks(*this, oldCode, newCode);
    return Outcome::done();
}

void TEMPRESA::CONFIG()
{
    if (!LOPENED || !ACCEDER(QStringLiteral("Configuracion")))
        return;
    auto ds = ODATABASE->OPENTABLE(QStringLiteral("Config"));
    if (ds && companyUi().editSettings(*this, *ds))
        ds->FastUpdate();
    OCONFIG->Refresh();
    CNOMBRE = settings().identity.nombre;
}

Outcome TEMPRESA::USUARIOS(const Answers& answers)
{
    if (!LOPENED)
        return Outcome::refused();
    if (!companyUi().usersDialogAvailable())
        return Outcome::refused(kNotAvailableYet, MsgKind::Info);
    const bool hasUsers = ODATABASE->QueryValue(QStringLiteral("SELECT count(*) FROM Usuarios")).toInt() > 0;
    if (!hasUsers) {
        for (const QString& question :
             {QStringLiteral("La empresa no tiene usuarios. Si los crea, será necesario identificarse "
                             "para abrirla.\r\n¿Desea continuar?"),
              QStringLiteral("¿Está seguro?")}) {
            if (std::optional<Outcome> stop = untilYes(answers, question, false))
                return *stop;
        }
    }
    if (!ACCEDER(QStringLiteral("Usuarios")))
        return Outcome::refused();
    if (companyUi().editUsers(*this) && !PEDIRUSUARIO())
        EMPCERRAR();
    return Outcome::done();
}

bool TEMPRESA::PEDIRUSUARIO()
{
    OpenDecisions asked;
    asked.login = [](TEMPRESA& company, const QList<UserRow>& users) {
        companyUi().waitForSplash();
        return companyUi().login(company, users);
    };
    return logIn(asked);
}

bool TEMPRESA::logIn(const OpenDecisions& decisions)
{
    CUSUARIO.clear();
    LSOLOLECTURA = false;
    AUSERS.clear();
    const auto rows =
        ODATABASE->QueryArray(QStringLiteral("SELECT Usuario, Nivel, Clave, CambiarClave FROM Usuarios"));
    for (const Row& r : rows)
        AUSERS << UserRow{r.value(0).toText(), r.value(1).toText(), r.value(2).toText(), r.value(3).toText()};
    if (AUSERS.isEmpty())
        return true;
    const auto answer = decisions.login ? decisions.login(*this, AUSERS) : std::nullopt;
    if (!answer)
        return false;
    for (const UserRow& user : std::as_const(AUSERS)) {
        if (user.usuario.compare(answer->user, Qt::CaseInsensitive) != 0)
            continue;
        const bool checked = !user.clave.isEmpty() && answer->checkedHash == user.clave;
        if (!checked && !verifyPassword(answer->password, user.clave))
            return false;
        const bool mustChange = user.cambiarClave == kMustChangePassword;
        // An empty password is never stored: the change was not made.
        if (mustChange && answer->newPassword.isEmpty())
            return false;
        CUSUARIO = user.usuario;
        LSOLOLECTURA = !user.nivel.trimmed().isEmpty();
        // Nothing is written into a company opened for reading only, whatever
        // the login asks: the must-change mark stays for the next opening.
        if (readOnlyFile_) {
            if (mustChange)
                notify(MsgKind::Info,
                       QStringLiteral("La nueva contraseña no se ha guardado: la empresa ") + CCODIGO
                           + QStringLiteral(" se abre solo para consulta.\r\nSe le pedirá de nuevo cuando se pueda "
                                            "modificar."),
                       true);
            return true;
        }
        // A weaker stored hash (the older form, fewer rounds) is replaced by
        // the login that proved the password, in one write with its line.
        const bool replace = mustChange || needsRehash(user.clave);
        if (!replace && !LLOGENABLED)
            return true;
        const QString newHash = replace ? HASHCLAVE(mustChange ? answer->newPassword : answer->password) : QString();
        try {
            inWriteTransaction(*ODATABASE, [&] {
                SAVELOG(QStringLiteral("Acceso del usuario ") + user.usuario);
                if (replace)
                    ODATABASE->Execute(QStringLiteral("UPDATE Usuarios SET Clave=?, CambiarClave=? WHERE Usuario=?"),
                                       {Value(newHash), Value(mustChange ? QString() : user.cambiarClave),
                                        Value(user.usuario)});
            });
        } catch (const Error& e) {
            // Refused by the file's check (damage found, or its wait
            // cancelled): the company still opens, and says why.
            if (e.code() != kWritesRefusedCode)
                throw;
            if (mustChange)
                notify(MsgKind::Info, QStringLiteral("La nueva contraseña no se ha guardado: ") + e.description(),
                       true);
        }
        return true;
    }
    return false;
}

bool TEMPRESA::ACCEDER(const QString&, const Value&, bool) const
{
    return !readOnly();
}

bool TEMPRESA::allowsWriting(const QString& permission) const
{
    if (ACCEDER(permission))
        return true;
    readOnlySaid_ = true;
    if (const OpenNoticeWindow& window = openNoticeWindow())
        window(OpenNotice{MsgKind::Info, readOnlyText(), false});
    return false;
}

bool TEMPRESA::allowsTyping(const QString& permission) const
{
    return ACCEDER(permission) || (!readOnlySaid_ && allowsWriting(permission));
}

QString TEMPRESA::readOnlyText() const
{
    // Writes refused before the damage is noted here (the check's finding
    // reaches this thread later): the refusal says why.
    if (damageOnOpening_.isEmpty() && !writeRefusal().isEmpty())
        return writeRefusal();
    QString why;
    if (!damageOnOpening_.isEmpty())
        why = QStringLiteral("está dañada");
    else if (readOnlyFile_)
        why = QStringLiteral("está en una carpeta o fichero de solo lectura");
    else if (isTemplateCode(CCODIGO))
        why = QStringLiteral("es una empresa modelo");
    else if (!CUSUARIO.isEmpty())
        why = QStringLiteral("el usuario ") + CUSUARIO + QStringLiteral(" solo puede consultarla");
    return QStringLiteral("La empresa ") + CCODIGO + QStringLiteral(" está abierta solo para consulta")
           + (why.isEmpty() ? QString() : QStringLiteral(": ") + why)
           + QStringLiteral(".\r\nNo se pueden hacer cambios en ella.");
}

ListingHeading TEMPRESA::LSTCABECERA() const
{
    const CompanySettings s = settings();
    ListingHeading h;
    h.font = s.heading.fuente;
    if (h.font.isEmpty())
        h.font = QStringLiteral("Arial");
    if (s.heading.impTitulo) {
        h.title = s.identity.titulo.trimmed();
        if (h.title.isEmpty())
            h.title = CNOMBRE;
    }
    h.printDate = s.heading.impFecha;
    return h;
}

void TEMPRESA::SAVELOG(const QString& text)
{
    if (!ODATABASE || !ODATABASE->lConnected() || !LLOGENABLED)
        return;
    // The opening's line, when the file was held elsewhere at the opening.
    if (openingLineDue_ && !ODATABASE->writesHeld())
        writeOpeningLine();
    ODATABASE->Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),?)"), {Value(text)});
}

void TEMPRESA::REGISTRAR(const QString& operation, const QString& table, const QString& key, const QString& info)
{
    if (!ODATABASE || !ODATABASE->lConnected() || !LLOGENABLED)
        return;
    if (debugMode())
        qDebug() << "REGISTRAR" << operation << table << key << info;
    const Workstation& ws = workstation();
    const ValueList params = {Value(ws.address), Value(ws.name), Value(CUSUARIO), Value(operation),
                              Value(table.left(32)), Value(key.left(40)), Value(info)};
    const QDeadlineTimer deadline(kAuditRetryMs);
    for (;;) {
        try {
            ODATABASE->Execute(QStringLiteral("INSERT INTO RegistroDatos(Fecha,Origen,Dispositivo,Usuario,Op,Tabla,"
                                              "Registro,Info) VALUES(local_timestamp(),?,?,?,?,?,?,?)"),
                               params);
            return;
        } catch (const Error& e) {
            // Only a database held by another connection is worth waiting for;
            // anything else belongs to the caller's transaction.
            if (!isBusyError(e) || deadline.hasExpired())
                throw;
        }
    }
}

namespace {

CompanyOpener& installedOpener()
{
    static CompanyOpener opener;
    return opener;
}

}  // namespace

void setOpenNoticeWindow(OpenNoticeWindow window)
{
    openNoticeWindow() = std::move(window);
}

bool openChosenCompany(TEMPRESA& company, const QString& requestedCode, const OpenDecisions& decisions,
                       const OpenNoticeWindow& show)
{
    if (company.opened() && !company.CLOSE())
        return false;
    QString code = requestedCode.isEmpty() ? company.code().trimmed() : requestedCode;
    if (code.isEmpty())
        code = SELEMPRESA(QStringLiteral("Abrir empresa"));
    if (code.trimmed().isEmpty())
        return false;
    const OpenOutcome outcome = company.open(code, decisions);
    for (const OpenNotice& notice : outcome.notices)
        show(notice);
    return outcome.opened;
}

void setCompanyOpener(CompanyOpener opener)
{
    installedOpener() = std::move(opener);
}

bool openCompany(TEMPRESA& company, const QString& code, bool force)
{
    if (installedOpener())
        return installedOpener()(company, code, force);
    OpenDecisions decisions;
    decisions.force = force;
    return company.open(code, decisions).opened;
}

const OpenCompanies& openCompanies()
{
    return openCompaniesToChange();
}

OpenCompanies& openCompaniesToChange()
{
    static OpenCompanies list;
    return list;
}

bool EMPCERRAR()
{
    OpenCompanies& list = openCompaniesToChange();
    bool closed = false;
    if (TEMPRESA* active = list.empty() ? nullptr : list.front().get(); active && active->CLOSE()) {
        std::erase_if(list, [active](const std::unique_ptr<TEMPRESA>& c) { return c.get() == active; });
        closed = true;
    }
    companyUi().companiesChanged();
    return closed;
}

}  // namespace lodrix
