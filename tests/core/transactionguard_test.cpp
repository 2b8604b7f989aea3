#include "core/transactionguard.h"
#include "core/tsqlitedatasource.h"
#include "promptrule.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(TransactionGuard, AQuestionWhileTheFileIsHeldForWritingIsAnError)
{
    test::TestFolder folder;
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(folder.file(QStringLiteral("Conta001.db"))));
    db.Execute(QStringLiteral("CREATE TABLE x (a)"));
    test::RecordingPrompter answers;
    int faults = 0;
    setPromptInTransactionHandler([&] { ++faults; });
    {
        TransactionGuard reading(db);
        MsgInfo(QStringLiteral("leyendo"));
    }
    EXPECT_EQ(faults, 0);
    {
        TransactionGuard writing(db, TransactionGuard::Mode::Immediate);
        MsgInfo(QStringLiteral("escribiendo"));
        EXPECT_EQ(faults, 1);
        writing.commit();
        MsgInfo(QStringLiteral("confirmado"));
    }
    {
        TransactionGuard rolledBack(db, TransactionGuard::Mode::Immediate);
    }
    MsgInfo(QStringLiteral("deshecho"));
    EXPECT_EQ(faults, 1);
    test::failOnPromptInWriteTransaction();
}
