#pragma once
// One open company database: its connection, settings row and logged-in
// user, and the operations every window uses on it (write permission, log
// line, audit row, listing heading).

#include "core/companysettings.h"
#include "core/tsqlitedatasource.h"
#include "platform/outcome.h"
#include "platform/sqldataset.h"
#include "platform/value.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <memory>

namespace lodrix {

class LockFile;

// The mark of "CambiarClave" for a user who must change the password at
// the next login.
inline const QString kMustChangePassword = QStringLiteral("S");

struct UserRow {
    QString usuario;
    QString nivel;         // non-empty: read-only user
    QString clave;         // password hash
    QString cambiarClave;  // kMustChangePassword or empty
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

    QString CCODIGO = QStringLiteral("   ");
    QString CNOMBRE;
    QDate DFECHA;
    QDate DFECHAFIN;
    bool inFiscalYear(const QDate& date) const { return date.isValid() && date >= DFECHA && date <= DFECHAFIN; }
    std::unique_ptr<TSQLITEDATASOURCE> ODATABASE;
    std::unique_ptr<SqliteDataset> OCONFIG;
    bool LOPENED = false;
    bool LRECREAR = false;
    QList<UserRow> AUSERS;
    QString CUSUARIO;
    bool LSOLOLECTURA = false;
    bool LLOGENABLED = true;
    // A statement met damage in the file since it was opened: the recovery
    // is offered once per opening.
    bool damageFound = false;

    bool OPEN(const QString& code = {}, bool force = false);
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
    bool PEDIRUSUARIO();
    bool ACCEDER(const QString& permission = {}, const Value& other = {}, bool message = false) const;
    ListingHeading LSTCABECERA() const;
    void SAVELOG(const QString& text);
    void REGISTRAR(const QString& operation, const QString& table, const QString& key, const QString& info);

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
    bool openConnection(const QString& code, bool offerRecovery = true, bool readOnly = false);
    void readNameAndYear();
    void trimLog(qint64 openingLine);
    void clearMissingLink(const QString& field);
    void showImportNotice();
    void releaseConnection();
    // SQLite's quick check of the file just connected: "" when sound or when
    // it cannot run (the file busy elsewhere), else what is damaged.
    QString checkOnOpening();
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
};

}  // namespace lodrix
