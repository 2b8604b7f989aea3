#include "platform/ownedtables.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

struct Stray {
    QString table;
    QString statement;
    bool operator==(const Stray&) const = default;
};

void PrintTo(const Stray& s, std::ostream* os)
{
    *os << s.table.toStdString() << ": " << s.statement.toStdString();
}

// "Owned" has an owner; "Other" has none, and its trigger writes "Owned".
class OwnedTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = guardOwnedTables({{QStringLiteral("owned")}, [this](const QString& table, const QString& statement) {
                                          strays.append({table, statement});
                                      }});
        for (SqliteDataSource* db : {&db_, &other_})
            ASSERT_TRUE(db->Connect(folder_.file(QStringLiteral("t.db")), false));
        db_.ExecuteScript(QStringLiteral(
            "CREATE TABLE Owned(x); CREATE TABLE Other(x); CREATE TABLE Log(x);"
            "CREATE TRIGGER Owned_Log AFTER INSERT ON Owned BEGIN INSERT INTO Log VALUES(NEW.x); END;"
            "CREATE TRIGGER Other_Owned AFTER UPDATE ON Other BEGIN INSERT INTO Owned VALUES(NEW.x); END;"
            "INSERT INTO Other VALUES(1)"));
        strays.clear();
    }
    void TearDown() override { guardOwnedTables(previous_); }

    test::TestFolder folder_;
    SqliteDataSource db_;
    SqliteDataSource other_;  // a second connection to the same file
    QList<Stray> strays;

private:
    OwnedTables previous_;
};

}  // namespace

// Whatever built the text, a statement that writes the owned table outside
// its owner's scope on that connection is reported as it runs, each time.
TEST_F(OwnedTablesTest, WritersOutsideTheOwnersScopeAreReportedAsTheyRun)
{
    const QString table = QStringLiteral("Owned");
    const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET x=2");
    const QString trigger = QStringLiteral("UPDATE Other SET x=3");
    const QString script = QStringLiteral("DELETE FROM ") + table.toLower() + QStringLiteral("; SELECT 1");
    const QString read = QStringLiteral("SELECT count(*) FROM ") + table;
    const QString logged = QStringLiteral("INSERT INTO Owned VALUES(4)");
    const struct {
        const char* what;
        std::function<void()> run;
        QList<Stray> reported;
    } cases[] = {
        {"inside the owner's scope", [&] { const OwnerScope owner(db_); db_.Execute(update); }, {}},
        // The same text, prepared inside the scope above and cached, runs again outside it.
        {"built from a variable", [&] { db_.Execute(update); }, {{"Owned", update}}},
        {"through another table's trigger", [&] { db_.Execute(trigger); }, {{"Owned", trigger}}},
        {"in a script", [&] { db_.ExecuteScript(script); }, {{"Owned", script}}},
        {"a read", [&] { db_.QueryValue(read); }, {}},
        // SQLite copies every table into the compacted file by statements of its own.
        {"the file compacted", [&] { db_.Execute(QStringLiteral("VACUUM")); }, {}},
        // Its own trigger writes another table: nothing of that is the owner's.
        {"the owner's write and its trigger's", [&] { const OwnerScope owner(db_); db_.Execute(logged); }, {}},
        {"a scope opened on another connection",
         [&] {
             const OwnerScope owner(other_);
             db_.Execute(logged);
         },
         {{"Owned", logged}}},
        // Enciphering a plain file rewrites it through SQLite's own statements (last: the file stays enciphered).
        {"the file enciphered", [&] { EXPECT_TRUE(db_.Rekey(QByteArray(16, 'k'))); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        strays.clear();
        c.run();
        EXPECT_EQ(strays, c.reported);
    }
}

// Without a guard at their connection, nothing is classified nor reported.
TEST_F(OwnedTablesTest, ConnectionsMadeWithoutAGuardAreNotWatched)
{
    const OwnedTables watching = guardOwnedTables({});
    SqliteDataSource unguarded;
    ASSERT_TRUE(unguarded.Connect(folder_.file(QStringLiteral("t.db")), false));
    guardOwnedTables(watching);
    unguarded.Execute(QStringLiteral("INSERT INTO Owned VALUES(5)"));
    EXPECT_TRUE(strays.isEmpty());
}
