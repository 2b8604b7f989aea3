#include "accounts/ui/validctaedit.h"
#include "core/ui/tcontrols.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(ValidCta, ShowsTheExpandedCodeAndAsksToLeaveAgain)
{
    TMaskEdit edit(nullptr, QStringLiteral("@K ##########"), Value::Type::Text, 10);
    edit.SetValue(Value(QStringLiteral("  43.5")));
    EXPECT_FALSE(VALIDCTA(edit));
    EXPECT_EQ(edit.GetValue().toText(), QStringLiteral("4300000005"));
    EXPECT_TRUE(VALIDCTA(edit));

    edit.SetValue(Value(QString()));
    EXPECT_TRUE(VALIDCTA(edit));
}
