/*
 * Checks that a RecordingPrompter answers the Msg question functions without a display and records
 * each question and message text in order.
 */
#include "platform/prompter.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Prompter, TestsAnswerQuestionsWithoutADisplay)
{
    test::RecordingPrompter p;
    p.answers.enqueue(1);
    EXPECT_FALSE(MsgYesNo(QStringLiteral("¿Seguro?")));
    EXPECT_TRUE(MsgNoYes(QStringLiteral("¿Otra vez?")));
    MsgInfo(QStringLiteral("Hecho."));
    EXPECT_EQ(p.questions, (QStringList{QStringLiteral("¿Seguro?"), QStringLiteral("¿Otra vez?")}));
    EXPECT_EQ(p.messages, QStringList{QStringLiteral("Hecho.")});
}
