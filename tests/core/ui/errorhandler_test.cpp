/*
 * Checks the error handling shared by the program's windows. handleError shows an Error in the
 * error window, writes it to the error log, and turns the button chosen into an ErrorChoice.
 * runGuarded and deliverGuarded use that choice to run an operation or deliver an event again, or
 * to stop. RecordingPrompter supplies the answers and records the questions, and a test clock
 * fixes the time written to the log. The tests also cover errors handled without the window:
 * division by zero, refused writes and damaged files.
 */
#include "core/errorhandler.h"
#include "core/errorlogs.h"
#include "core/ui/errorwindows.h"
#include "core/ui/guardedapplication.h"
#include "owneronly.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/sqlitedatasource.h"
#include "recordingprompter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace lodrix;

namespace {

// Every test of the windows of core meets errors in the program's error
// window, which the program installs at start-up.
[[maybe_unused]] const bool errorWindowInstalled = [] {
    // Runs at static initialisation, before any test, so every handleError here uses the program's
    // own error window.
    setErrorWindow(&showErrorWindow);
    return true;
}();

Error statementError()
{
    // Puts this function on the call stack written to the log, where it appears as "statementError
    // (".
    LODRIX_PROCEDURE();
    // The first value is the statement text and the second a bound value, so the log and the
    // window can show the one and must hide the other. The code is 1.
    return Error(QStringLiteral("SQLITE"), QStringLiteral("no such table: Claves"),
                 {Value(QStringLiteral("UPDATE Claves SET Hash = ?")), Value(QStringLiteral("PBKDF2$secreto"))}, 1);
}

}  // namespace

TEST(ErrorHandler, TheWindowsButtonsGiveTheChoices)
{
    struct Case {
        int answer;
        ErrorChoice choice;
    } cases[] = {{0, ErrorChoice::Salir}, {1, ErrorChoice::Reintentar}, {2, ErrorChoice::Ignorar},
                 {-1, ErrorChoice::Salir}};
    for (const Case& c : cases) {
        test::RecordingPrompter prompter;
        prompter.answers.enqueue(c.answer);
        EXPECT_EQ(handleError(Error(QStringLiteral("BASE"), QStringLiteral("x"))), c.choice) << c.answer;
    }
}

TEST(ErrorHandler, ErrorLogIsRewrittenOwnerOnlyWithTheStatementButNoBoundValue)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 7, 1), QTime(8, 0, 0)); });
    test::RecordingPrompter prompter;
    handleError(Error(QStringLiteral("BASE"), QStringLiteral("primero")));
    handleError(statementError());
    setClockForTesting({});

    const QString log = fromWindows1252(readErrorLog(errorLogPath()));
    EXPECT_TRUE(log.startsWith(QStringLiteral("Fecha: 01/07/2024 08:00:00\r\n")));
    // Each error rewrites the log, so the first error's text is gone after the second.
    EXPECT_FALSE(log.contains(QStringLiteral("primero")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error SQLITE/1: no such table: Claves\r\n"
                                            "Sentencia: UPDATE Claves SET Hash = ?\r\n\r\n"
                                            "Pila de llamadas:\r\n   statementError (")));
    // The bound value does not appear in the log, in the window's question, or anywhere else.
    EXPECT_FALSE(log.contains(QStringLiteral("secreto")));
    EXPECT_TRUE(test::isOwnerOnly(errorLogPath()));
    ASSERT_EQ(prompter.questions.size(), 2);
    EXPECT_TRUE(prompter.questions[1].startsWith(QStringLiteral("Error SQLITE/1: no such table: Claves\r\n")));
    EXPECT_FALSE(prompter.questions[1].contains(QStringLiteral("secreto")));
}

TEST(ErrorHandler, ADivisionByZeroGoesOnWithZeroUnasked)
{
    test::RecordingPrompter prompter;
    // A zero-divisor error returns ErrorChoice::Cero without showing a question.
    EXPECT_EQ(handleError(Error(kZeroDivisorSubsystem, QStringLiteral("Zero divisor"), {}, kZeroDivisorCode)),
              ErrorChoice::Cero);
    EXPECT_TRUE(prompter.questions.isEmpty());
}

// A write the company refused (its check's wait cancelled, damage found),
// met by a command that does not say it itself, is said as a save says it:
// a plain message, no choice of the error window, nothing logged.
TEST(ErrorHandler, ARefusedWriteIsSaidPlainlyWithoutTheErrorWindow)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 7, 2), QTime(9, 0, 0)); });
    test::RecordingPrompter prompter;
    const QString why = QStringLiteral("No se ha guardado: la comprobación de la empresa 001 debe terminar antes del "
                                       "primer cambio y se ha dejado de esperar.");
    // runGuarded returns false, and the refusal's own text is shown as a plain message.
    EXPECT_FALSE(runGuarded([&] {
        throw Error(QStringLiteral("SQLITE"), why, {Value(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(?,?)"))},
                    kWritesRefusedCode);
    }));
    setClockForTesting({});
    EXPECT_EQ(prompter.messages, QStringList{why});
    EXPECT_TRUE(prompter.questions.isEmpty());
    // Nothing is logged for a refused write, so the fixed time of this test never appears in the
    // log.
    EXPECT_FALSE(fromWindows1252(readErrorLog(errorLogPath())).contains(QStringLiteral("02/07/2024 09:00:00")));
}

TEST(ErrorHandler, AWrappingHandlerSeesEveryErrorAndCanBeRemoved)
{
    QStringList seen;
    // setErrorHandler returns the handler it replaces. Putting that one back restores the window,
    // which then shows "dos".
    ErrorHandler previous = setErrorHandler([&](const Error& e, bool) {
        seen << e.description();
        return ErrorChoice::Ignorar;
    });
    EXPECT_EQ(handleError(Error(QStringLiteral("BASE"), QStringLiteral("uno"))), ErrorChoice::Ignorar);
    setErrorHandler(previous);
    test::RecordingPrompter prompter;
    handleError(Error(QStringLiteral("BASE"), QStringLiteral("dos")));
    EXPECT_EQ(seen, QStringList{QStringLiteral("uno")});
    EXPECT_EQ(prompter.questions.size(), 1);
}

TEST(RunGuarded, RetryRunsTheOperationAgainAndIgnoreOrQuitStopIt)
{
    struct Case {
        QList<int> answers;
        int runs;
        bool result;
    } cases[] = {{{1}, 2, true}, {{1, 1}, 3, true}, {{2}, 1, true}, {{0}, 1, false}};
    for (const Case& c : cases) {
        test::RecordingPrompter prompter;
        for (int a : c.answers)
            prompter.answers.enqueue(a);
        int runs = 0;
        const bool result = runGuarded([&] {
            // Fails on as many runs as there are queued answers, so the last retry succeeds.
            if (++runs <= c.answers.size())
                throw Error(QStringLiteral("BASE"), QStringLiteral("falla"));
        });
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(result, c.result);
    }
}

TEST(RunGuarded, AnyExceptionBecomesAnError)
{
    test::RecordingPrompter prompter;
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("sin memoria"); }));
    // A thrown value that is not an exception is reported as "Excepción desconocida".
    EXPECT_FALSE(runGuarded([] { throw 42; }));
    ASSERT_EQ(prompter.questions.size(), 2);
    EXPECT_TRUE(prompter.questions[0].startsWith(QStringLiteral("Error C++/0: sin memoria")));
    EXPECT_TRUE(prompter.questions[1].startsWith(QStringLiteral("Error C++/0: Excepción desconocida")));
}

namespace {

// Fails on its first events; the failure may destroy it.
class FailingReceiver : public QObject {
public:
    // The number of calls to customEvent so far. The first `failures` calls throw and the later
    // ones return normally.
    int deliveries = 0;
    int failures = 1;
    bool deleteOnFailure = false;

protected:
    void customEvent(QEvent*) override
    {
        // Throws on each of the first `failures` deliveries and returns normally after that.
        if (++deliveries > failures)
            return;
        // deleteLater only posts a deferred deletion. The object is destroyed later, when
        // DeferredDelete events are processed.
        if (deleteOnFailure)
            deleteLater();
        throw Error(QStringLiteral("BASE"), QStringLiteral("evento"));
    }
};

bool deliver(QObject* receiver, QEvent* event)
{
    // Sends the event through deliverGuarded, which catches what the receiver throws and asks the
    // error handler what to do next.
    return deliverGuarded(receiver, event, [](QObject* r, QEvent* e) { return QCoreApplication::sendEvent(r, e); });
}

}  // namespace

TEST(DeliverGuarded, AnEventIsDeliveredAgainOnRetryAndNoExceptionLeaves)
{
    test::RecordingPrompter prompter;
    prompter.answers.enqueue(1);  // "&Reintentar"
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(deliver(&receiver, &event));
    // The first delivery failed, Reintentar sent the event again, and the second delivery went
    // through.
    EXPECT_EQ(receiver.deliveries, 2);

    prompter.answers.enqueue(2);  // "&Ignorar"
    // The count is already 2, so the third delivery fails (3 ≤ 3). Ignorar then stops without
    // sending the event again.
    receiver.failures = 3;
    EXPECT_NO_THROW(deliver(&receiver, &event));
    EXPECT_EQ(receiver.deliveries, 3);
}

TEST(DeliverGuarded, ARetryNeverReachesADestroyedReceiver)
{
    auto* receiver = new FailingReceiver;
    receiver->deleteOnFailure = true;
    QPointer<QObject> alive(receiver);
    // The handler's window runs the deferred deletion before the retry.
    class DeletingPrompter : public test::RecordingPrompter {
    public:
        int choose(MsgKind, const QString&, const QString&, const QStringList&, int) override
        {
            // Processes the pending deferred deletion, destroying the receiver, before answering
            // Reintentar.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return 1;
        }
    } deleting;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(deliver(receiver, &event));
    // The receiver is destroyed, and deliverGuarded did not hand the retried event to it.
    EXPECT_TRUE(alive.isNull());
}

TEST(ErrorHandler, DamageMetByAStatementIsSaidInWordsAndTheLogKeepsTheStatement)
{
    test::RecordingPrompter prompter;
    handleError(Error(QStringLiteral("SQLITE"), QStringLiteral("database disk image is malformed"),
                      {Value(QStringLiteral("INSERT INTO Diario (Asiento) VALUES (?)"))}, 11));
    ASSERT_EQ(prompter.questions.size(), 1);
    // A damaged-file error, code 11, is shown to the user as this advice instead of the SQLite
    // text. The log still keeps the original error and the statement.
    EXPECT_EQ(prompter.questions[0], QStringLiteral("El fichero de la empresa está dañado. Puede reconstruirla en "
                                                    "modo de recuperación desde \"Verificar\"."));
    const QString log = fromWindows1252(readErrorLog(errorLogPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("Error SQLITE/11: database disk image is malformed\r\n"
                                            "Sentencia: INSERT INTO Diario (Asiento) VALUES (?)\r\n")));
}
