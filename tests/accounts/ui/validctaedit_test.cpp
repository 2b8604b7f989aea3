/*
 * Runs VALIDCTA on a ten-digit mask edit and checks what the edit then shows: a code with leading
 * blanks and a point is expanded, a complete code stays as it is, and an empty edit stays empty.
 */
#include "accounts/ui/validctaedit.h"
#include "core/ui/tcontrols.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(ValidCta, ShowsTheExpandedCodeInTheEdit)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"  43.5", "4300000005"}, {"4300000005", "4300000005"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TMaskEdit edit(nullptr, QStringLiteral("@K ##########"), Value::Type::Text, 10);
        edit.SetValue(Value(QString::fromLatin1(c.typed)));
        VALIDCTA(edit);
        EXPECT_EQ(edit.GetValue().toText().trimmed(), QString::fromLatin1(c.shown));
    }
}
