/*
 * Keeps a company's users as editable rows between loading and saving, and writes them back in one
 * transaction with audit entries. load fills the rows, read_ (the table exactly as read, used to
 * detect changes made elsewhere) and stored_ (each stored name's level and change-password mark,
 * used for audit differences); applyEdit, append and remove change only memory and set dirty_;
 * ACEPTAR refuses rows without a password, then write replays deletions and changed rows. On
 * success both snapshots are rebuilt from what was saved, so load must run before any edit or
 * save.
 */
#include "admin/usertable.h"

#include "core/empresa.h"
#include "core/passwordhash.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

const QString kAdministrador = QStringLiteral("Administrador");

namespace {

const QString kTable = QStringLiteral("Usuarios");
const QString kReadOnly = QStringLiteral("S");
const QString kLineBreak = QStringLiteral("\r\n");

QString changeLine(const QString& field, const QString& before, const QString& after)
{
    return field + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
}

}  // namespace

UserTable::UserTable(TEMPRESA& company) : company_(company) {}

namespace {

QList<Row> storedUsers(SqliteDataSource& db)
{
    return db.QueryArray(QStringLiteral("SELECT Usuario, Nivel, Clave, CambiarClave FROM Usuarios ORDER BY Usuario"));
}

}  // namespace

void UserTable::load()
{
    rows_.clear();
    deleted_.clear();
    stored_.clear();
    read_ = storedUsers(*company_.database());
    for (const Row& r : std::as_const(read_)) {
        UserEntry row{false, r.value(0).toText(), r.value(1).toText().trimmed(), r.value(2).toText(),
                      r.value(3).toText().trimmed()};
        stored_.insert(row.usuario, {row.nivel, row.cambiarClave});
        rows_ << row;
    }
    // An empty table gives one unsaved Administrador row without a password, so saving is refused
    // until one is set.
    dirty_ = rows_.isEmpty();
    if (rows_.isEmpty())
        rows_ << UserEntry{true, kAdministrador, {}, {}, {}};
}

bool UserTable::isAdministrator(const QString& name)
{
    return name.compare(kAdministrador, Qt::CaseInsensitive) == 0;
}

bool UserTable::nameTaken(const QString& name) const
{
    for (const UserEntry& row : rows_)
        if (row.usuario.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool UserTable::needsPassword(int row) const
{
    // Any row outside the list, such as one not yet added, needs a password.
    return row < 0 || row >= rows_.size() || rows_[row].clave.isEmpty();
}

void UserTable::applyEdit(int row, const UserEdit& edit)
{
    UserEntry& entry = rows_[row];
    entry.changed = true;
    // The administrator is never stored as read-only; a Keep choice or an empty password leaves
    // the stored hash unchanged.
    entry.nivel = edit.readOnly && !isAdministrator(entry.usuario) ? kReadOnly : QString();
    entry.cambiarClave = edit.choice == PasswordChoice::MustChange ? kMustChangePassword : QString();
    if (edit.choice != PasswordChoice::Keep && !edit.password.isEmpty())
        entry.clave = HASHCLAVE(edit.password);
    dirty_ = true;
}

void UserTable::append(const UserEdit& edit)
{
    // Names longer than kUserNameLength are cut to that length.
    rows_ << UserEntry{true, edit.name.left(kUserNameLength), {}, {}, {}};
    applyEdit(int(rows_.size()) - 1, edit);
}

UserTable::Removal UserTable::removalKind(int row) const
{
    if (!isAdministrator(rows_[row].usuario))
        return Removal::Ordinary;
    // The administrator alone is the last user; with others present its removal is a different
    // case for the caller.
    return rows_.size() == 1 ? Removal::LastAdministrator : Removal::AdministratorWithOthers;
}

void UserTable::remove(int row)
{
    deleted_ << rows_.takeAt(row).usuario;
    dirty_ = true;
}

Outcome UserTable::removeLastUser()
{
    // Copies taken before the change so a failed save can restore them.
    const QList<UserEntry> rows = rows_;
    const QStringList deleted = deleted_;
    remove(0);
    Outcome saved = ACEPTAR();
    if (!saved.isDone()) {
        // The administrator stays in the dialog, as nothing was deleted.
        rows_ = rows;
        deleted_ = deleted;
        return saved;
    }
    company_.SAVELOG(QStringLiteral("Eliminados todos los usuarios"));
    return saved;
}

Outcome UserTable::ACEPTAR()
{
    // Checked before any database work, so a refusal leaves the table untouched.
    for (const UserEntry& row : std::as_const(rows_))
        if (row.clave.isEmpty())
            return Outcome::refused(QStringLiteral("El usuario ") + row.usuario
                                        + QStringLiteral(" no tiene contraseña.\r\nEscriba o genere una antes de guardar."),
                                    MsgKind::Alert);
    try {
        write();
    } catch (const Error& e) {
        // Refusals worded for the user are shown as they are; other errors are reported and the
        // save is refused without a message.
        if (isRefusalInUsersWords(e))
            return Outcome::refused(e.description());
        // The statement's values hold password hashes, which must not reach
        // the error window, the error logs or an error report.
        reportSqlError(Error(e.subsystem(), e.description(), {Value(e.statement())}, e.code()));
        return Outcome::refused();
    }
    deleted_.clear();
    stored_.clear();
    // Saved rows become the new baseline for later audit differences.
    for (UserEntry& row : rows_) {
        row.changed = false;
        stored_.insert(row.usuario, {row.nivel, row.cambiarClave});
    }
    dirty_ = false;
    LREFRESH = true;
    return Outcome::done();
}

// Nothing of the dialog's state changes here: when a statement fails the
// transaction is rolled back and the dialog still holds what it had.
void UserTable::write()
{
    QList<Row> written;
    inWriteTransaction(*company_.database(), [&] {
        // The table must still equal what was last read or saved; otherwise another session
        // changed it and the whole save is refused.
        if (storedUsers(*company_.database()) != read_)
            throw Error(QStringLiteral("USUARIOS"), changedElsewhereText(QStringLiteral("los usuarios de la empresa")),
                        {}, kChangedElsewhereCode);
        company_.SAVELOG(QStringLiteral("Configuración de usuarios"));
        // Deletions run before row writes, so a name deleted and added again ends as the new row.
        for (const QString& name : std::as_const(deleted_)) {
            auditDeletion(name);
            company_.database()->Execute(QStringLiteral("DELETE FROM Usuarios WHERE Usuario=?"), {Value(name)});
        }
        for (const UserEntry& row : std::as_const(rows_))
            if (row.changed) {
                auditChanges(row);
                writeRow(row);
            }
        written = storedUsers(*company_.database());
    });
    // Taken only after the transaction completes, so a rollback leaves read_ as it was.
    read_ = written;
}

void UserTable::writeRow(const UserEntry& row)
{
    // Delete then insert makes one statement pair serve both new and changed users.
    company_.database()->Execute(QStringLiteral("DELETE FROM Usuarios WHERE Usuario=?"), {Value(row.usuario)});
    company_.database()->Execute(
        QStringLiteral("INSERT INTO Usuarios(Usuario, Nivel, Clave, CambiarClave) VALUES(?,?,?,?)"),
        {Value(row.usuario), Value(row.nivel), Value(row.clave), Value(row.cambiarClave)});
}

// Hashes never go into the audit register: only the marks.
void UserTable::auditChanges(const UserEntry& row)
{
    // A name deleted and added again in the same session is a new row.
    const auto it = stored_.constFind(row.usuario);
    if (it == stored_.cend() || deleted_.contains(row.usuario)) {
        company_.REGISTRAR(QStringLiteral("New"), kTable, row.usuario, {});
        return;
    }
    QStringList changes;
    if (it->nivel != row.nivel)
        changes << changeLine(QStringLiteral("Nivel"), it->nivel, row.nivel);
    if (it->cambiarClave != row.cambiarClave)
        changes << changeLine(QStringLiteral("CambiarClave"), it->cambiarClave, row.cambiarClave);
    if (!changes.isEmpty())
        company_.REGISTRAR(QStringLiteral("Upd"), kTable, row.usuario, changes.join(kLineBreak));
}

void UserTable::auditDeletion(const QString& name)
{
    const auto it = stored_.constFind(name);
    // A name added and deleted within the same session was never stored, so it leaves no audit
    // entry.
    if (it == stored_.cend())
        return;
    company_.REGISTRAR(QStringLiteral("Del"), kTable, name,
                       QStringLiteral("Usuario: ") + name + kLineBreak + QStringLiteral("Nivel: ") + it->nivel
                           + kLineBreak + QStringLiteral("CambiarClave: ") + it->cambiarClave);
}

bool mayEditUsers(const TEMPRESA& company)
{
    const bool hasAdministrator =
        company.database()
            ->QueryValue(QStringLiteral("SELECT count(*) FROM Usuarios WHERE upper(Usuario)=upper(?)"), {},
                         {Value(kAdministrador)})
            .toInt()
        > 0;
    // With no Administrador user (compared in any case) anyone may edit; otherwise only that user.
    return !hasAdministrator || UserTable::isAdministrator(company.user());
}

}  // namespace lodrix
