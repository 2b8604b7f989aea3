#pragma once
// One open company database: its connection, settings row and logged-in
// user, and the operations every window uses on it (write permission, log
// line, audit row, listing heading).

#include "core/companysettings.h"
#include "core/companyusers.h"
#include "core/tsqlitedatasource.h"
#include "platform/outcome.h"
#include "platform/sqldataset.h"
#include "platform/value.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lodrix {

class BackgroundCheck;
class WrittenPages;
class LockFile;
struct FileCheckFinding;

class TEMPRESA;

// What opening a company needs decided by the user, asked when it arises.
struct OpenDecisions {
    // Opens a company that another company object holds open too.
    bool force = false;
    // The login of a company with users; none (or no function): cancelled,
    // and the company stays closed.
    std::function<std::optional<LoginAnswer>(TEMPRESA& company, const QList<UserRow>& users)> login;
    // Whether to rebuild a damaged file in recovery mode, given the question
    // to ask; no function: not rebuilt.
    std::function<bool(const QString& question)> recover;
};

// A message for the user that opening left, in the order it was met.
struct OpenNotice {
    MsgKind box = MsgKind::Stop;
    QString text;
    // Shown only once the splash window has closed.
    bool afterSplash = false;
};

struct OpenOutcome {
    bool opened = false;
    QList<OpenNotice> notices;
};

// What a listing takes from the company: font, heading and date switch.
struct ListingHeading {
    QString font;
    QString title;      // empty: no heading
    bool printDate = false;
};

class TEMPRESA {
public:
    TEMPRESA();
    ~TEMPRESA();
    TEMPRESA(const TEMPRESA&) = delete;
    TEMPRESA& operator=(const TEMPRESA&) = delete;

    // The company's state, read through these accessors.
    const QString& code() const { return CCODIGO; }
    // The wizard that created a company leaves its code here to be opened.
    void setCode(const QString& value) { CCODIGO = value; }
    const QString& name() const { return CNOMBRE; }
    const QDate& firstDay() const { return DFECHA; }
    void setFirstDay(const QDate& day) { DFECHA = day; }
    const QDate& lastDay() const { return DFECHAFIN; }
    void setLastDay(const QDate& day) { DFECHAFIN = day; }
    bool inFiscalYear(const QDate& date) const { return date.isValid() && date >= DFECHA && date <= DFECHAFIN; }
    // The connection, null while the company is not open.
    TSQLITEDATASOURCE* database() const { return ODATABASE.get(); }
    // The settings row, null while the company is not open.
    SqliteDataset* configTable() const { return OCONFIG.get(); }
    bool opened() const { return LOPENED; }
    const QList<UserRow>& users() const { return AUSERS; }
    // The logged-in user, empty in a company without users.
    const QString& user() const { return CUSUARIO; }
    void setUser(const QString& value) { CUSUARIO = value; }
    // Read only for the user, or since damage was found in the file.
    bool readOnly() const { return LSOLOLECTURA || (ODATABASE && ODATABASE->writesRefused()); }
    void setReadOnly(bool value) { LSOLOLECTURA = value; }
    bool logEnabled() const { return LLOGENABLED; }
    // A statement met damage in the file since it was opened: the recovery
    // is offered once per opening.
    bool damageMet() const { return damageFound; }
    // The last opening rebuilt the file in recovery mode.
    bool recovered() const { return recovered_; }
    void setDamageMet(bool met) { damageFound = met; }
    // Why every write is refused since the file's check found damage in it
    // (what the user was told); "" while it is not.
    QString writeRefusal() const;
    // The file's whole check, after the opening: whether it is trying now,
    // and waiting for its answer (told as it would be when it ends).
    bool checkRunning() const;
    void waitForCheck();
    // The check could not run to its end (it tries again later): why, in
    // Spanish; "" once it did, or while it has not said.
    const QString& unchecked() const { return unchecked_; }

    // Opens the company of the code (empty: the one this object had), with
    // the user's decisions given; it shows nothing: what the user must be
    // told comes back in the outcome. Becomes the active company.
    OpenOutcome open(const QString& code, const OpenDecisions& decisions);
    // Opens the file as a source to read from, which is never changed: read
    // only, without rebuilding an older schema, without log lines and
    // without becoming the active company. The login is asked only of a
    // file of the current schema (an older one is refused by its reader).
    bool openForReading(const QString& code);
    bool CLOSE();
    bool CLOSEWND();
    bool CHKCREAR();
    void FORCECACHE();
    // Compacts the file once the question is answered; done with the text
    // that says so.
    Outcome COMPACTAR(const Answers& answers);
    bool CREAR(const QString& name = {}, int year = 0);
    // Completes the settings row of a new or rebuilt database; planMarker is
    // nil when the caller gives none (a rebuild).
    static void INITIALIZE(SqliteDataSource& db, const QString& name, const QDate& firstDay,
                           const Value& planMarker = {});
    Outcome CAMBIAR();
    void CONFIG();
    // The users dialog, once the questions for a company without users are
    // answered; refused with the text to show while it is not available.
    Outcome USUARIOS(const Answers& answers);
    // Asks the login through the company windows again (the users changed).
    bool PEDIRUSUARIO();
    bool ACCEDER(const QString& permission = {}, const Value& other = {}, bool message = false) const;
    // As ACCEDER, for a command the user just tried (a row added, inserted
    // or deleted, an entry started, deleted or copied): refused, it says why
    // (damaged, read-only folder, read-only user) through the notice window,
    // at every attempt.
    bool allowsWriting(const QString& permission = {}) const;
    // The same for a key typed into a cell: said once per opening, so that
    // the notice does not come back with every key of a word.
    bool allowsTyping(const QString& permission = {}) const;
    // Why the company takes no writes, as the user is told.
    QString readOnlyText() const;
    ListingHeading LSTCABECERA() const;
    void SAVELOG(const QString& text);
    void REGISTRAR(const QString& operation, const QString& table, const QString& key, const QString& info);

    // Reads the name, the fiscal year and the settings row again, after
    // something other than the settings dialog changed them.
    void refreshSettings();

    // A field of the settings row (nil when the company is not open).
    Value config(const QString& field) const;
    // The settings row as the company holds it now (refreshed where it
    // changes); all empty when the company is not open.
    CompanySettings settings() const;
    // Renames the company file to a new code and reopens it; on any failure
    // the company is reopened under its old code. Done when it moved, else
    // refused with the text to show.
    Outcome changeCode(const QString& newCode);

private:
    QString CCODIGO = QStringLiteral("   ");
    QString CNOMBRE;
    QDate DFECHA;
    QDate DFECHAFIN;
    std::unique_ptr<TSQLITEDATASOURCE> ODATABASE;
    std::unique_ptr<SqliteDataset> OCONFIG;
    bool LOPENED = false;
    QList<UserRow> AUSERS;
    QString CUSUARIO;
    bool LSOLOLECTURA = false;
    bool LLOGENABLED = true;
    bool damageFound = false;

private:
    bool openOnce(const QString& requestedCode, bool force);
    bool logIn(const OpenDecisions& decisions);
    // Keeps a notice for the opening's outcome; outside an opening (a source
    // opened for reading) it is shown at once.
    void notify(MsgKind box, const QString& text, bool afterSplash = false);
    bool openConnection(const QString& code, bool offerRecovery = true, bool readOnly = false);
    void readNameAndYear();
    void trimLog(qint64 openingLine);
    void clearMissingLink(const QString& field);
    void showImportNotice();
    void releaseConnection();
    // What the opening checks of the file just connected (a small file
    // whole, a larger one in part, the rest left to startCheck): "" when
    // sound or when it cannot run (the file busy elsewhere), else what is
    // damaged.
    QString checkOnOpening();
    // The rest of the check, once the company is open (or sooner, for a
    // write that must wait for it).
    void startCheck();
    // The file's free list may hand out a page that is still a row's: the
    // first write waits for the whole check (waitForCheckToWrite), with the
    // progress window; "" once it found the file sound or its free pages
    // free, else why the write is refused (damage, the free pages that
    // could not be checked, the wait cancelled).
    void holdWritesForCheck();
    QString waitForCheckToWrite();
    void writeOpeningLine();
    void letWritesThrough();
    void checkSaid(const FileCheckFinding& finding);
    void followOwnWrites();
    // Written by another program (or met damage) since followOwnWrites.
    bool changedElsewhere() const;
    // The closing remembers the file sound as it leaves it, when it was
    // found so and only this program wrote it since.
    void noteSoundIfOnlyOwnWrites();
    // Says what is wrong with a file that cannot be read as a company and
    // offers the recovery rebuild; true when it was rebuilt and is open.
    bool recoverDamaged(const QString& reason);

    // Held shared while the connection lives, so that a rebuild, a code
    // change or a backup elsewhere knows the company is open.
    std::unique_ptr<LockFile> companyLock_;
    // The file or its folder cannot be written: opened for reading only.
    bool readOnlyFile_ = false;
    // SQLite's check at the opening found damage: opened for reading only,
    // so that nothing written lands on damaged pages; the reason in Spanish.
    QString damageOnOpening_;
    // Opening again a file just recovered: damage met now is not offered again.
    bool reopeningRecovered_ = false;
    // The opening left the rest of the file to the background check.
    bool checkPending_ = false;
    std::unique_ptr<BackgroundCheck> check_;
    // The opening's log line waits for the check to let writes through.
    bool openingLineDue_ = false;
    // The file was found sound (or known so) at this opening.
    bool fileSound_ = false;
    // The file's check could not run to its end (said once): why, in Spanish.
    QString unchecked_;
    // What this process writes into the file while it is open, and the
    // file's data version once its checks began: the closing notes the file
    // sound only when nobody else wrote it meanwhile.
    std::unique_ptr<WrittenPages> ownWrites_;
    qint64 dataVersionAtOpening_ = -1;
    bool recovered_ = false;
    // Why writes are refused has been said since the company opened.
    mutable bool readOnlySaid_ = false;
    // The opening under way: its decisions and the notices it keeps.
    const OpenDecisions* decisions_ = nullptr;
    QList<OpenNotice>* notices_ = nullptr;
};

// Opens a company as the program does, asking the user what opening needs
// (which company, the login, the recovery) and showing what it says, through
// the opener the windows install. Without one, only a company that needs no
// decision opens, and nothing is shown.
bool openCompany(TEMPRESA& company, const QString& code = {}, bool force = false);
using CompanyOpener = std::function<bool(TEMPRESA& company, const QString& code, bool force)>;
void setCompanyOpener(CompanyOpener opener);
// Shows what a company has to say outside an open() that collects it (a
// copy's source opened for reading, the reopening after a recovery); the
// windows install it, and with none nothing is shown.
using OpenNoticeWindow = std::function<void(const OpenNotice& notice)>;
void setOpenNoticeWindow(OpenNoticeWindow window);

// What every opener does with the answers it brings: the open company closes
// first (its windows may ask); then the company of the code, or with none the
// one the object had, else the one chosen from the list, opens with the
// decisions, and each of its notices goes to `show`.
bool openChosenCompany(TEMPRESA& company, const QString& code, const OpenDecisions& decisions,
                       const OpenNoticeWindow& show);

// The companies open in the program, the active one first; the list owns
// them. It is kept beside the company, which must not open a file another
// open company holds, and may have to close itself; core/empresas has the
// list's other operations.
using OpenCompanies = std::vector<std::unique_ptr<TEMPRESA>>;
const OpenCompanies& openCompanies();
OpenCompanies& openCompaniesToChange();
// Closes the active company and takes it off the list; false when it stayed
// open.
bool EMPCERRAR();

}  // namespace lodrix
