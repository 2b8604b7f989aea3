/*
 * Tests how SQL errors are reported: the text built by sqlErrorMessage, the "Error SQL" window,
 * the Windows-1252 log written by reportSqlError, and the errors sent elsewhere.
 * SqlErrorWindowTest opens a SQLite database in a test folder with one row and installs SQLERROR
 * as the SQL error window. Its failAndReport runs a statement that must fail, passes the caught
 * Error to reportSqlError and returns the text the modal window showed. Tests fix the clock so log
 * timestamps are known, and TearDown clears both the window and the clock hooks.
 */
#include "core/errorhandler.h"
#include "core/errorlogs.h"
#include "core/ui/sqlerror.h"
#include "core/sqlerrorhook.h"
#include "core/ui/sqlerrorwindow.h"
#include "modalwindow.h"
#include "owneronly.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

class SqlErrorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is removed so each test reads only the blocks it wrote.
        QFile::remove(sqlErrorLogPath());
        setSqlErrorWindow(&SQLERROR);
        ASSERT_TRUE(db.Connect(folder.file(QStringLiteral("t.db")), false));
        db.Execute(QStringLiteral("CREATE TABLE Cuentas (Cuenta TEXT PRIMARY KEY)"));
        // With '430' already stored, inserting it again breaks the primary key, which gives the
        // UNIQUE failure the first test expects.
        db.Execute(QStringLiteral("INSERT INTO Cuentas VALUES ('430')"));
    }
    void TearDown() override
    {
        setSqlErrorWindow({});
        setClockForTesting({});
    }

    // Runs a statement that fails, reports it as the program's windows do,
    // and answers the window; the text it showed.
    QString failAndReport(const QString& sql)
    {
        // The macro records this function, so the message's "Procedimiento" line names
        // failAndReport, as checked at the first test.
        LODRIX_PROCEDURE();
        QString shown;
        // The callback is queued before the statement because reportSqlError opens the window
        // modally and returns only once it is closed.
        test::onNextModalWindow([&](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Error SQL"));
            shown = window->findChild<QPlainTextEdit*>()->toPlainText();
            // Clicking the window's first push button closes it so that reportSqlError can return.
            window->findChild<QPushButton*>()->click();
        });
        try {
            db.Execute(sql);
            ADD_FAILURE() << "the statement did not fail";
        } catch (const Error& e) {
            reportSqlError(e);
        }
        return shown;
    }

    test::TestFolder folder;
    SqliteDataSource db;
};

QString block(const QString& when, const QString& message)
{
    // For example, when "05/03/2024 09:07:02" and message M give "05/03/2024
    // 09:07:02\r\n\r\nM\r\n\r\n" followed by 80 dashes and "\r\n\r\n".
    return when + QStringLiteral("\r\n\r\n") + message + QStringLiteral("\r\n\r\n") + QString(80, u'-')
           + QStringLiteral("\r\n\r\n");
}

}  // namespace

TEST_F(SqlErrorWindowTest, AFailingInsertWarnsThatNothingIsSavedAndLogsOneBlock)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); });
    const QString sql = QStringLiteral("INSERT INTO Cuentas VALUES ('430')");
    const QString shown = failAndReport(sql);

    // The procedure text is read from the second cargo element of OSQLERROR, since it depends on
    // where LODRIX_PROCEDURE expanded.
    const QString message = QStringLiteral(
        "Se ha producido un error al ejecutar una sentencia SQL. ¡ Los datos no serán guardados !\r\n\r\n"
        "Descripción: UNIQUE constraint failed: Cuentas.Cuenta\r\n\r\n"
        "Procedimiento: %1\r\n\r\n"
        "Sentencia: %2").arg(OSQLERROR()->cargo().at(1), sql);
    EXPECT_TRUE(OSQLERROR()->cargo().at(1).startsWith(QStringLiteral("failAndReport (")));
    // The window shows the message with LF line ends, while the log keeps CRLF.
    EXPECT_EQ(shown, QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The log stores one block, in Windows-1252, with the time as dd/MM/yyyy HH:mm:ss.
    EXPECT_EQ(readErrorLog(sqlErrorLogPath()), toWindows1252(block(QStringLiteral("05/03/2024 09:07:02"), message)));
    // The log file is created readable and writable by its owner only.
    EXPECT_TRUE(test::isOwnerOnly(sqlErrorLogPath()));
}

TEST_F(SqlErrorWindowTest, TwoErrorsLeaveTwoBlocksOldestFirstAndADeleteHasNoWarning)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)); });
    // An UPDATE of an unknown column fails and, being an UPDATE, carries the warning. The DELETE
    // of a missing table that follows carries none, as the expected first line of its text shows.
    failAndReport(QStringLiteral("UPDATE Cuentas SET Nada = 1"));
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 6), QTime(11, 30, 0)); });
    const QString shown = failAndReport(QStringLiteral("DELETE FROM Falta"));

    EXPECT_TRUE(shown.startsWith(QStringLiteral("Se ha producido un error al ejecutar una sentencia SQL\n\n")));
    const QString log = fromWindows1252(readErrorLog(sqlErrorLogPath()));
    // Blocks are appended, so the older error sits at offset 0 and the newer one comes after it.
    const qsizetype first = log.indexOf(QStringLiteral("05/03/2024 10:00:00\r\n\r\nSe ha producido un error al "
                                                       "ejecutar una sentencia SQL. ¡ Los datos"));
    const qsizetype second = log.indexOf(QStringLiteral("06/03/2024 11:30:00\r\n\r\nSe ha producido un error al "
                                                        "ejecutar una sentencia SQL\r\n"));
    EXPECT_EQ(first, 0);
    EXPECT_GT(second, first);
    // Exactly two 80-dash rules means one block per error.
    EXPECT_EQ(log.count(QString(80, u'-')), 2);
    EXPECT_TRUE(log.endsWith(QStringLiteral("Sentencia: DELETE FROM Falta\r\n\r\n") + QString(80, u'-')
                             + QStringLiteral("\r\n\r\n")));
}

// The warning needs "INSERT" or "UPDATE" in capitals followed by a space. Lowercase, a tab after
// the verb, a DELETE or no statement at all leave it out.
TEST(SqlErrorMessage, TheWarningNeedsTheCapitalVerbAndItsBlank)
{
    struct Case {
        const char* statement;
        bool warns;
    } cases[] = {
        {"INSERT INTO Diario VALUES (1)", true},
        {"UPDATE Diario SET Debe = 0", true},
        {"insert into Diario values (1)", false},
        {"INSERT\tINTO Diario VALUES (1)", false},
        {"DELETE FROM Diario", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // An empty statement gives an empty cargo, so the message has no statement to test.
        const Error error(QStringLiteral("SQLITE"), QStringLiteral("x"),
                          c.statement[0] ? ValueList{Value(QString::fromUtf8(c.statement))} : ValueList{});
        EXPECT_EQ(sqlErrorMessage(error, {}).contains(QStringLiteral("Los datos no serán guardados")), c.warns)
            << c.statement;
    }
}

TEST(SqlErrorMessage, WithoutAStackThePlaceIsTheCaller)
{
    const Error error(QStringLiteral("SQLITE"), QStringLiteral("x"), {Value(QStringLiteral("SELECT 1"))});
    ASSERT_EQ(error.cargo().size(), 1);
    // With only the statement in the cargo, the second argument supplies the "Procedimiento" line.
    EXPECT_TRUE(sqlErrorMessage(error, QStringLiteral("GRABAR (12)"))
                    .contains(QStringLiteral("\r\n\r\nProcedimiento: GRABAR (12)\r\n\r\n")));
}

TEST(SqlErrorMessage, BoundValuesNeverReachTheWindow)
{
    const Error error(QStringLiteral("SQLITE"), QStringLiteral("x"),
                      {Value(QStringLiteral("UPDATE Usuarios SET Clave = ?")), Value(QStringLiteral("secreto"))});
    // The second cargo value is a bound parameter; it must not appear in the message.
    EXPECT_FALSE(sqlErrorMessage(error, {}).contains(QStringLiteral("secreto")));
}

// An error from a subsystem other than SQLITE goes to the general handler: one question is asked,
// and no SQL log is created.
TEST(SqlError, AnErrorOfAnotherSubsystemGoesToTheGeneralHandler)
{
    QFile::remove(sqlErrorLogPath());
    test::RecordingPrompter prompter;
    prompter.answers.enqueue(2);  // "&Ignorar"
    // OSQLERROR is shared state, so it is reset at the end of the test to keep later tests from
    // seeing this error.
    OSQLERROR() = Error(QStringLiteral("DATASET"), QStringLiteral("No hay registro actual"));
    SQLERROR();
    ASSERT_EQ(prompter.questions.size(), 1);
    EXPECT_TRUE(prompter.questions[0].contains(QStringLiteral("No hay registro actual")));
    EXPECT_FALSE(QFile::exists(sqlErrorLogPath()));
    OSQLERROR().reset();
}

// A write refused by the company, or met by a file moved away while open,
// is said in the user's words; the log keeps SQLite's message and the
// statement for whoever looks into it.
TEST_F(SqlErrorWindowTest, AWriteThatCannotBeMadeIsSaidInWordsAndTheLogKeepsTheStatement)
{
    const QString why = QStringLiteral("La empresa AAA está dañada: su contenido está dañado.");
    const QString file = folder.file(QStringLiteral("t.db"));
    const struct {
        const char* name;
        std::function<void()> cause;
        QString words;
        QString logged;
    } cases[] = {
        {"refused", [&] { db.refuseWrites(why); }, why, why},
        {"moved away", [&] { ASSERT_TRUE(QFile::rename(file, folder.file(QStringLiteral("movido.db")))); },
         QStringLiteral("El fichero de la empresa se ha movido, renombrado o sustituido por otro mientras estaba "
                        "abierta. Cierre la empresa y ábrala de nuevo."),
         QStringLiteral("attempt to write a readonly database")},
    };
    const QString sql = QStringLiteral("INSERT INTO Cuentas VALUES ('431')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(sqlErrorLogPath());
        c.cause();
        const QString shown = failAndReport(sql);
        // The shown text ends with the user's words: unlike the log, the window has no
        // "Procedimiento" or "Sentencia" lines for these cases.
        EXPECT_EQ(shown, QStringLiteral("Se ha producido un error al ejecutar una sentencia SQL. ¡ Los datos no "
                                        "serán guardados !\n\nDescripción: ")
                             + c.words);
        const QString log = fromWindows1252(readErrorLog(sqlErrorLogPath()));
        EXPECT_TRUE(log.contains(QStringLiteral("Descripción: ") + c.logged + QStringLiteral("\r\n")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Sentencia: ") + sql)) << log.toStdString();
        // Writes are allowed again so the next case starts from a database that accepts them.
        db.allowWrites();
    }
}

// A file busy with another program, or what another workstation changed
// since a window read it, is no failed statement: said in its words under
// a title of its own, never in the "Error SQL" window; the log still keeps
// SQLite's message and the statement.
TEST_F(SqlErrorWindowTest, ABusyFileOrAChangeElsewhereIsNoSqlError)
{
    // The prompter is subclassed only to record each message's title next to its text.
    struct TitledPrompter : test::RecordingPrompter {
        void message(MsgKind kind, const QString& text, const QString& title) override
        {
            titles << title;
            RecordingPrompter::message(kind, text, title);
        }
        QStringList titles;
    } shown;
    const QString sql = QStringLiteral("INSERT INTO Cuentas VALUES ('431')");
    const struct {
        const char* name;
        Error error;
        QString title;
        QString words;
    } cases[] = {
        {"busy", Error(QStringLiteral("SQLITE"), QStringLiteral("database is locked"), {Value(sql)}, 5),
         QStringLiteral("Empresa ocupada"),
         QStringLiteral("El fichero de la empresa está ocupado por otro programa. Vuelva a intentarlo en unos "
                        "momentos.")},
        {"given up", Error(QStringLiteral("SQLITE"), QStringLiteral("No se ha guardado nada: esperado."), {Value(sql)},
                           kBusyGivenUpCode),
         QStringLiteral("Empresa ocupada"), QStringLiteral("No se ha guardado nada: esperado.")},
        {"changed elsewhere", Error(QStringLiteral("DIARIO"), QStringLiteral("No se ha guardado nada: cambiado."),
                                    {Value(sql)}, kChangedElsewhereCode),
         QStringLiteral("Modificado por otro usuario"), QStringLiteral("No se ha guardado nada: cambiado.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(sqlErrorLogPath());
        shown.messages.clear();
        shown.titles.clear();
        // reportSqlError is called directly with a constructed error, so no "Error SQL" window is
        // expected and the text goes through the prompter's message call.
        reportSqlError(c.error);
        // Exactly one message per case, carrying only the words; SQLite's text and the statement
        // appear only in the log.
        EXPECT_EQ(shown.messages, QStringList{c.words});
        EXPECT_EQ(shown.titles, QStringList{c.title});
        const QString log = fromWindows1252(readErrorLog(sqlErrorLogPath()));
        EXPECT_TRUE(log.contains(QStringLiteral("Sentencia: ") + sql)) << log.toStdString();
    }
}
