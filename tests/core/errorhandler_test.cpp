#include "core/errorhandler.h"
#include "core/errorlogs.h"
#include "core/sqlerrorhook.h"
#include "platform/codec.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

using namespace lodrix;

// The error window belongs to the windows: without one the engine logs the
// error and abandons the operation, asking nothing.
TEST(ErrorHandler, WithoutTheErrorWindowTheErrorIsLoggedAndAbandoned)
{
    test::RecordingPrompter prompter;
    EXPECT_EQ(handleError(Error(QStringLiteral("BASE"), QStringLiteral("sin ventana"))), ErrorChoice::Salir);
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(fromWindows1252(readErrorLog(errorLogPath())).contains(QStringLiteral("sin ventana")));

    QStringList shown;
    setErrorWindow([&](const Error& e) {
        shown << e.description();
        return ErrorChoice::Reintentar;
    });
    EXPECT_EQ(handleError(Error(QStringLiteral("BASE"), QStringLiteral("con ventana"))), ErrorChoice::Reintentar);
    setErrorWindow({});
    EXPECT_EQ(shown, QStringList{QStringLiteral("con ventana")});
}

// A caught database error is shown by the window the program or the tool
// installs; without one it is only kept.
TEST(SqlErrorHook, WithoutAWindowTheErrorIsKeptAndNothingIsShown)
{
    test::RecordingPrompter prompter;
    reportSqlError(Error(QStringLiteral("SQLITE"), QStringLiteral("disco lleno")));
    ASSERT_TRUE(OSQLERROR().has_value());
    EXPECT_EQ(OSQLERROR()->description(), QStringLiteral("disco lleno"));
    EXPECT_TRUE(prompter.messages.isEmpty());
    OSQLERROR().reset();
}
