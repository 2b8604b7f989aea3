/*
 * Runs tasks through MSGPROGRESS while a TestProgressRunner is in scope. The runner records
 * captions, texts, stepped values and runs, and can report a cancel at a chosen check. The tests
 * cover the default wording, stopping after a cancel, and an error thrown inside the task.
 */
#include "core/msgprogress.h"

#include "core/errorhandler.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(MsgProgress, DefaultCaptionAndText)
{
    TestProgressRunner runner;
    bool ran = false;
    MSGPROGRESS([&](Progress&) { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(runner.captions, QStringList{QStringLiteral("Imprimir listado")});
    EXPECT_EQ(runner.texts, QStringList{QStringLiteral("Se está imprimiendo el listado. Por favor, espere...")});
}

TEST(MsgProgress, AListingStopsAtItsNextCheckAfterCancel)
{
    TestProgressRunner runner;
    // The third call to step reports the cancel.
    runner.cancelAtCheck = 3;
    int printed = 0;
    MSGPROGRESS(
        [&](Progress& p) {
            p.setMaximum(1000);
            for (int row = 1; row <= 1000; ++row) {
                ++printed;
                // step is called at rows 100, 200 and 300. The third call returns false, so the
                // loop ends with 300 rows printed.
                if (row % 100 == 0 && !p.step(row))
                    break;
            }
        },
        QStringLiteral("Listado de diario"), QStringLiteral("Espere..."));
    EXPECT_EQ(printed, 300);
    EXPECT_TRUE(runner.isCancelled);
    EXPECT_EQ(runner.values, (QList<qint64>{100, 200, 300}));
}

TEST(MsgProgress, AnErrorReachesTheErrorHandlerBeforeTheTaskEnds)
{
    TestProgressRunner runner;
    QStringList handled;
    // setErrorHandler returns the handler it replaces, so that handler can be put back once the
    // task has run.
    const ErrorHandler previous = setErrorHandler([&](const Error& e, bool) {
        handled << e.description();
        return ErrorChoice::Salir;
    });
    bool after = false;
    // The thrown Error goes to the handler and does not leave MSGPROGRESS, and the line after the
    // throw never runs.
    MSGPROGRESS([&](Progress&) {
        throw Error(QStringLiteral("SQLITE"), QStringLiteral("fallo"));
        after = true;
    });
    setErrorHandler(previous);
    EXPECT_EQ(handled, QStringList{QStringLiteral("fallo")});
    EXPECT_FALSE(after);
    EXPECT_EQ(runner.runs, 1);
}
