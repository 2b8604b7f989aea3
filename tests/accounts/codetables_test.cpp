/*
 * Checks storedCode and listStatement. storedCode zero-fills a one-digit code to two ("7" gives
 * "07"), trims spaces and leaves non-digits as typed. After a click on Descri, listStatement sorts
 * Estados by upper(Descri) but Conceptos by plain Descri.
 */
#include "accounts/codetables.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(CodeTableLogic, StoredCodesAreZeroFilledUnlessNumberedLater)
{
    EXPECT_EQ(storedCode(QStringLiteral("7")), QStringLiteral("07"));
    EXPECT_EQ(storedCode(QStringLiteral(" 12")), QStringLiteral("12"));
    EXPECT_EQ(storedCode(QStringLiteral("??")), QStringLiteral("??"));
    EXPECT_EQ(listStatement(estadosKind(), orderAfterClick(estadosKind(), "Descri")),
              QStringLiteral("SELECT Codigo, Descri FROM Estados ORDER BY upper(Descri)"));
    EXPECT_EQ(listStatement(conceptosKind(), orderAfterClick(conceptosKind(), "Descri")),
              QStringLiteral("SELECT Codigo, Descri FROM Conceptos ORDER BY Descri"));
}
