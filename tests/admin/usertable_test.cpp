/*
 * Tests the user table against a company database. Load proposes an Administrador row when no
 * users exist. Edits, appends and removals stay pending until ACEPTAR saves them together, and
 * removing the administrator depends on whether other users remain. The tests also check that a
 * failed save leaves both the database and the table's pending state untouched, and that audit
 * rows in RegistroDatos record names and marks but never hashes. Further checks cover who may edit
 * users and that stored hashes use a PBKDF2 form another reader can verify. The fixture helpers
 * read and write Usuarios directly, bypassing UserTable.
 */
#include "admin/usertable.h"

#include "companyfixture.h"
#include "core/passwordhash.h"
#include "platform/error.h"
#include "platform/prompter.h"

#include <QProcess>
#include <QStandardPaths>

namespace lodrix {
namespace {

using test::CompanyFixture;

// Adds direct SQL helpers so tests can set up and inspect rows without going through the class
// under test.
class UserTableTest : public CompanyFixture {
protected:
    void addStored(const QString& name, const QString& nivel, const QString& password, const QString& mustChange)
    {
        // The password is hashed before insertion, so later checks can compare the stored hash
        // column with what a save leaves there.
        db().Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave,CambiarClave) VALUES(?,?,?,?)"),
                     {Value(name), Value(nivel), Value(HASHCLAVE(password)), Value(mustChange)});
    }
    Row stored(const QString& name)
    {
        // Columns come back in fixed order, and callers index them by position: 0 is Nivel, 1 is
        // the Clave hash, 2 is CambiarClave.
        return db().QueryRow(QStringLiteral("SELECT Nivel, Clave, CambiarClave FROM Usuarios WHERE Usuario=?"),
                             {Value(name)});
    }
    int rowOf(const UserTable& table, const QString& name)
    {
        // Exact, case-sensitive match on the name; returns -1 when no row has it.
        for (int i = 0; i < table.rows().size(); ++i)
            if (table.rows()[i].usuario == name)
                return i;
        return -1;
    }
    QStringList auditRows()
    {
        QStringList rows;
        // Joins each audit row as Op|Tabla|Registro|Info, so one string comparison checks all four
        // columns. There is no ORDER BY, so expectations rely on the order the rows come back.
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Op, Tabla, Registro, Info FROM RegistroDatos")))
            rows << r.value(0).toText() + u'|' + r.value(1).toText() + u'|' + r.value(2).toText() + u'|'
                        + r.value(3).toText();
        return rows;
    }
};

TEST_F(UserTableTest, ACompanyWithoutUsersProposesTheAdministratorWhoNeedsAPassword)
{
    UserTable table(*company);
    table.load();
    // With an empty Usuarios table, load proposes one Administrador row already marked changed, so
    // there are pending changes before any edit.
    ASSERT_EQ(table.rows().size(), 1);
    EXPECT_EQ(table.rows()[0].usuario, QStringLiteral("Administrador"));
    EXPECT_TRUE(table.rows()[0].changed);
    EXPECT_TRUE(table.hasChanges());
    EXPECT_TRUE(table.needsPassword(0));

    // Saving the proposed administrator without a password fails, writes nothing, shows exactly
    // one message and keeps the pending change for a retry.
    EXPECT_FALSE(showOutcome(table.ACEPTAR()));
    EXPECT_EQ(count("Usuarios"), 0);
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(table.hasChanges());

    // The second field would set Nivel to S for another user, but the administrator's Nivel stays
    // empty, as checked below. Supplying a password with PasswordChoice::Use is what lets this
    // save succeed.
    table.applyEdit(0, {{}, true, PasswordChoice::Use, QStringLiteral("Secreto-2024")});
    ASSERT_TRUE(showOutcome(table.ACEPTAR()));
    const Row admin = stored(QStringLiteral("Administrador"));
    ASSERT_EQ(admin.size(), 3);
    EXPECT_EQ(admin[0].toText(), QString()) << "the administrator is never read-only";
    EXPECT_TRUE(verifyPassword(QStringLiteral("Secreto-2024"), admin[1].toText()));
    EXPECT_EQ(admin[2].toText(), QString());
    EXPECT_FALSE(table.hasChanges());
    EXPECT_FALSE(table.rows()[0].changed);
}

TEST_F(UserTableTest, KeepingOrRequiringAChangeLeavesTheStoredHashAlone)
{
    struct Case {
        PasswordChoice choice;
        const char* before;
        const char* after;
    };
    // Neither choice touches the Clave hash; only the mark moves. Keep clears a stored
    // CambiarClave of S, and MustChange sets an empty one to S.
    for (const Case& c : {Case{PasswordChoice::Keep, "S", ""}, Case{PasswordChoice::MustChange, "", "S"}}) {
        db().Execute(QStringLiteral("DELETE FROM Usuarios"));
        addStored(QStringLiteral("ana"), {}, QStringLiteral("clave-ana"), QString::fromLatin1(c.before));
        const QString hash = stored(QStringLiteral("ana"))[1].toText();
        UserTable table(*company);
        table.load();
        // A freshly loaded existing user counts as unchanged, unlike the proposed administrator.
        EXPECT_FALSE(table.hasChanges());
        table.applyEdit(0, {{}, false, c.choice, {}});
        ASSERT_TRUE(showOutcome(table.ACEPTAR()));
        const Row row = stored(QStringLiteral("ana"));
        EXPECT_EQ(row[1].toText(), hash);
        EXPECT_EQ(row[2].toText(), QString::fromLatin1(c.after));
    }
}

TEST_F(UserTableTest, NamesAreComparedWithoutRegardToCase)
{
    addStored(QStringLiteral("ana"), {}, QStringLiteral("x"), {});
    UserTable table(*company);
    table.load();
    EXPECT_TRUE(table.nameTaken(QStringLiteral("ANA")));
    EXPECT_TRUE(table.nameTaken(QStringLiteral("Ana")));
    EXPECT_FALSE(table.nameTaken(QStringLiteral("anabel")));
    EXPECT_TRUE(UserTable::isAdministrator(QStringLiteral("ADMINISTRADOR")));
}

TEST_F(UserTableTest, TheAdministratorIsDeletedOnlyAsTheLastUser)
{
    addStored(QStringLiteral("Administrador"), {}, QStringLiteral("a"), {});
    addStored(QStringLiteral("luis"), QStringLiteral("S"), QStringLiteral("b"), {});
    UserTable table(*company);
    table.load();
    const int admin = rowOf(table, QStringLiteral("Administrador"));
    const int luis = rowOf(table, QStringLiteral("luis"));
    // While another user exists, removing the administrator has its own kind. It becomes
    // LastAdministrator only once the others are gone.
    EXPECT_EQ(table.removalKind(admin), UserTable::Removal::AdministratorWithOthers);
    EXPECT_EQ(table.removalKind(luis), UserTable::Removal::Ordinary);

    table.remove(luis);
    // remove only queues the name in ABORRADOS; the row leaves Usuarios when ACEPTAR runs, and the
    // list is then emptied.
    EXPECT_EQ(table.ABORRADOS(), QStringList{QStringLiteral("luis")});
    EXPECT_TRUE(table.hasChanges());
    ASSERT_TRUE(showOutcome(table.ACEPTAR()));
    EXPECT_EQ(count("Usuarios"), 1);
    EXPECT_TRUE(table.ABORRADOS().isEmpty());

    // Only Administrador remains after the save, so it is row 0.
    ASSERT_EQ(table.removalKind(0), UserTable::Removal::LastAdministrator);
    // Clearing Log first makes the count below include only the lines written from here on.
    db().Execute(QStringLiteral("DELETE FROM Log"));
    // Unlike remove, removeLastUser deletes at once without ACEPTAR and also empties the table's
    // rows.
    ASSERT_TRUE(showOutcome(table.removeLastUser()));
    EXPECT_EQ(count("Usuarios"), 0);
    EXPECT_TRUE(table.rows().isEmpty());
    EXPECT_EQ(count("Log"), 2) << "the save's line and the line of the removal";
}

TEST_F(UserTableTest, AFailedSaveLeavesTheFileAndTheDialogsStateAsTheyWere)
{
    addStored(QStringLiteral("ana"), {}, QStringLiteral("a"), {});
    addStored(QStringLiteral("eva"), {}, QStringLiteral("e"), {});
    const auto before = db().QueryArray(QStringLiteral("SELECT * FROM Usuarios ORDER BY Usuario"));
    // The trigger makes inserting luis fail, so the save aborts with a delete, an update and an
    // insert all pending.
    db().Execute(QStringLiteral("CREATE TRIGGER refuse_luis BEFORE INSERT ON Usuarios WHEN NEW.Usuario='luis' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    UserTable table(*company);
    table.load();
    table.remove(rowOf(table, QStringLiteral("eva")));
    table.applyEdit(rowOf(table, QStringLiteral("ana")), {{}, true, PasswordChoice::Keep, {}});
    table.append({QStringLiteral("luis"), false, PasswordChoice::Use, QStringLiteral("clave-luis")});
    const auto rows = table.rows().size();

    EXPECT_FALSE(showOutcome(table.ACEPTAR()));
    ASSERT_TRUE(OSQLERROR().has_value());
    // The recorded error keeps the failing INSERT statement but not its bound values, which would
    // include password hashes.
    ASSERT_EQ(OSQLERROR()->args().size(), 1) << "the statement without its values, which hold hashes";
    EXPECT_TRUE(OSQLERROR()->statement().startsWith(QStringLiteral("INSERT INTO Usuarios")));
    // The whole table matches the snapshot: eva is still present and ana's Nivel is unchanged, so
    // no part of the failed save persisted, and no audit row was written.
    EXPECT_EQ(db().QueryArray(QStringLiteral("SELECT * FROM Usuarios ORDER BY Usuario")), before);
    EXPECT_EQ(count("RegistroDatos"), 0);
    // The in-memory state is also kept: the row count, the queued deletion of eva and luis's
    // changed flag all survive, so the user can correct and save again.
    EXPECT_EQ(table.rows().size(), rows);
    EXPECT_EQ(table.ABORRADOS(), QStringList{QStringLiteral("eva")});
    EXPECT_TRUE(table.hasChanges());
    EXPECT_TRUE(table.rows()[rowOf(table, QStringLiteral("luis"))].changed);
}

TEST_F(UserTableTest, AuditRowsTellAdditionsDeletionsAndMarksButNeverHashes)
{
    addStored(QStringLiteral("ana"), {}, QStringLiteral("a"), {});
    addStored(QStringLiteral("eva"), QStringLiteral("S"), QStringLiteral("e"), QStringLiteral("S"));
    UserTable table(*company);
    table.load();
    table.applyEdit(rowOf(table, QStringLiteral("ana")), {{}, true, PasswordChoice::MustChange, {}});
    table.remove(rowOf(table, QStringLiteral("eva")));
    table.append({QStringLiteral("luis"), false, PasswordChoice::Use, QStringLiteral("clave-luis")});
    ASSERT_TRUE(showOutcome(table.ACEPTAR()));
    // A deletion lists the removed row's name and marks, an update lists each mark as old -> new
    // (empty to S here), and a new user gets an empty Info. Lines within Info are joined with
    // CRLF, and Clave appears nowhere.
    EXPECT_EQ(auditRows(), (QStringList{
                               QStringLiteral("Del|Usuarios|eva|Usuario: eva\r\nNivel: S\r\nCambiarClave: S"),
                               QStringLiteral("Upd|Usuarios|ana|Nivel:  -> S\r\nCambiarClave:  -> S"),
                               QStringLiteral("New|Usuarios|luis|"),
                           }));

    // A new password alone changes no mark and writes no audit row.
    db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    // Only the password changes here, with the second field false and no mark changed, so the save
    // writes no audit row.
    table.applyEdit(rowOf(table, QStringLiteral("luis")), {{}, false, PasswordChoice::Use, QStringLiteral("otra")});
    ASSERT_TRUE(showOutcome(table.ACEPTAR()));
    EXPECT_EQ(count("RegistroDatos"), 0);
    EXPECT_TRUE(verifyPassword(QStringLiteral("otra"), stored(QStringLiteral("luis"))[1].toText()));
}

TEST_F(UserTableTest, OnlyTheLoggedInAdministratorMayEditTheUsers)
{
    // With no users, anyone may edit. With users but no Administrador row, any logged-in user may.
    // Once Administrador exists, only that login may.
    EXPECT_TRUE(mayEditUsers(*company)) << "no users yet";
    addStored(QStringLiteral("ana"), {}, QStringLiteral("a"), {});
    company->setUser(QStringLiteral("ana"));
    EXPECT_TRUE(mayEditUsers(*company)) << "no administrator row";
    addStored(QStringLiteral("Administrador"), {}, QStringLiteral("b"), {});
    EXPECT_FALSE(mayEditUsers(*company));
    company->setUser(QStringLiteral("Administrador"));
    EXPECT_TRUE(mayEditUsers(*company));
}

// The stored form must stay readable by any PBKDF2 implementation, not only
// by our own verification.
TEST_F(UserTableTest, StoredHashesVerifyInAnIndependentReader)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    UserTable table(*company);
    table.load();
    // The non-ASCII password checks that the hash is computed over UTF-8 bytes, matching Python's
    // encode('utf-8').
    table.applyEdit(0, {{}, false, PasswordChoice::Use, QStringLiteral("Contraseña-ñ")});
    ASSERT_TRUE(showOutcome(table.ACEPTAR()));
    const QString hash = stored(QStringLiteral("Administrador"))[1].toText();
    // The script splits the stored form as PBKDF2$iterations$hex salt$hex digest, recomputes
    // PBKDF2-HMAC-SHA256 and prints ok or bad.
    const QString script = QStringLiteral(
        "import hashlib,sys\n"
        "name,n,salt,digest=sys.argv[1].split('$')\n"
        "ok=name=='PBKDF2' and hashlib.pbkdf2_hmac('sha256',sys.argv[2].encode('utf-8'),bytes.fromhex(salt),"
        "int(n)).hex()==digest\n"
        "print('ok' if ok else 'bad')\n");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, hash, QStringLiteral("Contraseña-ñ")});
    // A timeout fails the assertion instead of leaving the test hanging.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
}

}  // namespace
}  // namespace lodrix
