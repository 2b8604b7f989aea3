#pragma once
// The users of a company as the users dialog holds them until they are
// saved: the rows, the names deleted since the last save, and the save in
// one transaction. No window: the dialogs only call it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/outcome.h"
#include "platform/value.h"

namespace lodrix {

class TEMPRESA;

// The built-in administrator: never read-only, deleted only as the last user.
extern const QString kAdministrador;
// The width of the column Usuario.
constexpr int kUserNameLength = 32;

struct UserEntry {
    bool changed = false;   // added or edited since the last save
    QString usuario;
    QString nivel;          // not empty: read-only
    QString clave;          // password hash; empty only for a row not yet given one
    QString cambiarClave;   // "S": must change the password at the next login
};

enum class PasswordChoice { MustChange, Use, Keep };

// The answer of the one-user dialog.
struct UserEdit {
    QString name;           // for a new row
    bool readOnly = false;
    PasswordChoice choice = PasswordChoice::MustChange;
    QString password;       // typed or generated; stored only when not empty
};

class UserTable {
public:
    explicit UserTable(TEMPRESA& company);

    // Reads Usuarios; a company without users gets the administrator's row,
    // unsaved and without a password yet.
    void load();

    const QList<UserEntry>& rows() const { return rows_; }
    const QStringList& ABORRADOS() const { return deleted_; }
    // Whether there is something to save ("Aceptar" enabled).
    bool hasChanges() const { return dirty_; }
    bool LREFRESH = true;

    static bool isAdministrator(const QString& name);
    // Whether a row has the name, without regard to case.
    bool nameTaken(const QString& name) const;
    // Whether a row's password has to be typed or generated in its dialog.
    bool needsPassword(int row) const;

    void applyEdit(int row, const UserEdit& edit);
    void append(const UserEdit& edit);

    enum class Removal { LastAdministrator, AdministratorWithOthers, Ordinary };
    Removal removalKind(int row) const;
    // Takes the row out, its name into ABORRADOS.
    void remove(int row);

    // The administrator as the only row: removed and saved at once.
    Outcome removeLastUser();

    // Saves every change in one transaction; on failure (reported) nothing
    // is written and the rows, the deleted names and the changes stay.
    // Refused when a row has no password yet.
    Outcome ACEPTAR();

private:
    struct Stored {
        QString nivel;
        QString cambiarClave;
    };
    void write();
    void writeRow(const UserEntry& row);
    void auditChanges(const UserEntry& row);
    void auditDeletion(const QString& name);

    TEMPRESA& company_;
    QList<UserEntry> rows_;
    QStringList deleted_;
    // The marks as saved, by name, for the audit rows.
    QHash<QString, Stored> stored_;
    // The table as load() read it (or the last save wrote it): the save
    // refuses when another workstation changed it since.
    QList<Row> read_;
    bool dirty_ = false;
};

// Whether the logged-in user may open the users dialog: when the company
// has an administrator row, only that administrator may.
bool mayEditUsers(const TEMPRESA& company);

}  // namespace lodrix
