/*
 * Checks the grid as a real window: its viewport sits below the header, its scroll bars track the
 * first row and the row count, tabbing into an empty grid starts a new row, and FitColumns widens
 * headers and date columns only as far as their text needs. numbered() builds rows of a number and
 * a text, with one group row inserted at index 2, so 100 data rows make 101.
 */
#include "grid/teditbrowse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace lodrix;

namespace {

GridRows numbered(int count)
{
    GridRows rows;
    for (int i = 1; i <= count; ++i)
        rows << GridRow{Value(i), Value(QStringLiteral("Fila %1").arg(i))};
    rows.insert(2, GridRow::group(QStringLiteral("Grupo")));
    return rows;
}

}  // namespace

TEST(TEditBrowseWindow, ShowsRowsAndKeepsItsScrollBarsInStep)
{
    TEditBrowse grid;
    grid.AddCol(1, {}, QStringLiteral("Nº"), 60, taRIGHT);
    grid.AddCol(2, {}, QStringLiteral("Texto"), 200);
    grid.SetData(numbered(100));
    grid.resize(300, 220);
    grid.show();
    QApplication::processEvents();

    EXPECT_EQ(grid.clientHeight(), grid.viewport()->height());
    EXPECT_EQ(grid.nHeaderHeight, 20);
    EXPECT_EQ(grid.viewport()->geometry().top(), grid.frameWidth() + 20) << "the header lies above the rows";
    grid.GoBottom();
    EXPECT_EQ(grid.nRow(), 101);
    EXPECT_EQ(grid.verticalScrollBar()->value(), grid.nFirstRow());
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), grid.vScroll().lastPos());
    EXPECT_FALSE(grid.grab().isNull());

    grid.verticalScrollBar()->setValue(10);
    EXPECT_EQ(grid.nFirstRow(), 10);
    EXPECT_EQ(grid.nRow(), 101) << "scrolling does not move the current row";
}

TEST(TEditBrowseWindow, AnEmptyGridTabbedIntoStartsANewRow)
{
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* grid = new TEditBrowse(&form, 125);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(grid);
    grid->AddCol(1, {}, QStringLiteral("Código"), 80);
    // At scale 125, the width 80 becomes 100.
    EXPECT_EQ(grid->column(1)->nWidth, 100);
    int editing = 0;
    grid->OnEditing = [&](XEditBrowse&, int n) { editing += n; };
    form.show();
    QApplication::setActiveWindow(&form);
    before->setFocus();
    QApplication::processEvents();

    // Focus by Tab on a grid with no rows starts new record 1 and fires OnEditing once, with 1.
    grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(grid->nNewRecord(), 1);
    EXPECT_EQ(editing, 1);
}

TEST(TEditBrowseWindow, HeaderTextsAreNeverCutNorCoveredByTheSortMark)
{
    TEditBrowse grid(nullptr, 100);
    grid.AddCol(Value(1), {}, QStringLiteral("Código"), 20);
    grid.AddCol(Value(2), {}, QStringLiteral("Tipo"), 17);
    grid.AddCol(Value(3), {}, QStringLiteral("Título"), 450);
    // Column 1 is sorted, so it needs room for a 16-pixel sort mark as well as its text and 4
    // pixels. Column 2 is not clickable, so it gets its text plus 4 but no room for the mark.
    grid.column(1)->nSort = bsASCENDING;
    grid.column(2)->lAllowClick = false;
    grid.FitColumns();
    const QFontMetrics metrics(grid.oFont);
    EXPECT_GE(grid.column(1)->nWidth, metrics.horizontalAdvance(QStringLiteral("Código")) + 16 + 4);
    EXPECT_GE(grid.column(2)->nWidth, metrics.horizontalAdvance(QStringLiteral("Tipo")) + 4);
    EXPECT_LT(grid.column(2)->nWidth, metrics.horizontalAdvance(QStringLiteral("Tipo")) + 16);
    EXPECT_EQ(grid.column(3)->nWidth, 450) << "a wide column keeps its width";
}

TEST(TEditBrowseWindow, DatesAreNeverCut)
{
    TEditBrowse grid(nullptr, 100);
    grid.AddCol(Value(1), QStringLiteral("@K 99/99/9999"), QStringLiteral("F"), 20);
    grid.AddCol(Value(2), QStringLiteral("@K 9999"), QStringLiteral("N"), 20);
    // Only the picture 99/99/9999 widens its column to a full date; the 9999 picture leaves its
    // column below 40 pixels.
    grid.FitColumns();
    EXPECT_GE(grid.column(1)->nWidth, QFontMetrics(grid.oFont).horizontalAdvance(QStringLiteral("31/12/2024")) + 4);
    EXPECT_LT(grid.column(2)->nWidth, 40) << "only dates are fitted to their picture";
}
