/*
 * Checks the monthly-balance dialog when it is built from twelve fiscal periods with empty
 * amounts: its title, its read-only four-column grid and its month labels. It also checks that at
 * 100, 125 and 150 percent display scale all twelve rows fit, with the OK button below the grid
 * and inside the client area.
 */
#include "accounts/ui/acummeses.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "grid/teditbrowse.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using namespace lodrix;

TEST(AcumMeses, ANewSubaccountShowsTwelveRowsOfZeros)
{
    // One row per period of the fiscal year starting 1 January 2024, each with an empty balance,
    // so every amount column must read zero.
    QList<MonthlyBalance> rows;
    for (const Period& period : fiscalPeriods(QDate(2024, 1, 1)))
        rows << MonthlyBalance{periodLabel(period.first), {}};
    // A null parent with an empty code and title stands for a new subaccount, and the code field
    // is disabled.
    TAcumMeses dialog(nullptr, QString(), QString(), rows);
    EXPECT_EQ(dialog.windowTitle(), "Acumulados por meses");
    EXPECT_FALSE(dialog.oCodigo->isEnabled());
    // Grid columns are 1-based, so column(4) is the last one.
    ASSERT_EQ(dialog.oLineas->nColumns(), 4);
    EXPECT_EQ(dialog.oLineas->column(4)->cPicture, "@EZ 999,999,999.99");
    ASSERT_EQ(dialog.oLineas->sourceSize(), 12);
    // cellValue takes (row, column), both 1-based: row 1 is January and row 12 is December.
    EXPECT_EQ(dialog.oLineas->cellValue(1, 1).toText(), "Ene - 2024");
    EXPECT_EQ(dialog.oLineas->cellValue(12, 1).toText(), "Dic - 2024");
    EXPECT_DOUBLE_EQ(dialog.oLineas->cellValue(12, 4).toNumber(), 0);
    EXPECT_FALSE(dialog.oLineas->lCanAppend || dialog.oLineas->lCanEdit || dialog.oLineas->lCanDelete);
}

TEST(AcumMeses, TheGridShowsAllTwelveMonthsAtEveryScale)
{
    QList<MonthlyBalance> rows;
    for (const Period& period : fiscalPeriods(QDate(2024, 1, 1)))
        rows << MonthlyBalance{periodLabel(period.first), {}};
    for (int scale : {100, 125, 150}) {
        // The display scale is global state, so the loop ends by setting it back to 100 for later
        // tests.
        setDisplayScale(scale);
        TAcumMeses dialog(nullptr, QStringLiteral("4300000001"), QStringLiteral("Cliente"), rows);
        dialog.show();
        // Geometry and visible-row counts are only meaningful once the window is laid out and
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_GE(dialog.oLineas->nRowCount(), 12) << scale;
        EXPECT_EQ(dialog.oLineas->nFirstRow(), 1) << scale;
        EXPECT_GT(dialog.oBtnOk->y(), dialog.oLineas->geometry().bottom()) << scale;
        EXPECT_LE(dialog.oBtnOk->geometry().bottom(), dialog.client()->height()) << scale;
    }
    setDisplayScale(100);
}
