// The grid on screen: editors, keys, focus and mouse, driven by Qt Test
// events on the offscreen platform.
#include "grid/dropdowns.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace lodrix;

namespace {

// Posted moves (the Tab after Enter, the Down after a save) run here.
void settle()
{
    // A single round may leave events that were posted while others were handled. Five rounds let
    // chains of posted moves finish before the test checks the result.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Each row has a code "C1", "C2", … and an amount ten times its number, one cell for each of the
// two columns that Form adds.
GridRows codes(int count)
{
    GridRows rows;
    for (int i = 1; i <= count; ++i)
        rows << GridRow{Value(QStringLiteral("C%1").arg(i)), Value(i * 10)};
    return rows;
}

// A form with a line edit before the grid and one after it.
struct Form {
    // window is declared first because the members after it use &window as their parent. The
    // window then owns the three child widgets and deletes them.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TEditBrowse* grid = new TEditBrowse(&window);
    QLineEdit* after = new QLineEdit(&window);

    explicit Form(const GridRows& rows = {})
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        // Column 1 is 80 pixels wide and column 2 is 100, so the border between them is at x 80
        // and column 2 ends at 180. The header tests press and hover at those places.
        grid->AddCol(1, {}, QStringLiteral("Código"), 80);
        grid->AddCol(2, QStringLiteral("@EZ ##,###.##"), QStringLiteral("Importe"), 100, taRIGHT);
        grid->SetData(rows);
        window.resize(400, 300);
        window.show();
        // On the offscreen platform, focus only moves inside the active window, so the form is
        // activated before any setFocus call.
        QApplication::setActiveWindow(&window);
        // The focus starts on the line edit before the grid, so that a test's setFocus on the grid
        // is a real focus change.
        before->setFocus();
        settle();
    }

    QWidget* focus() const { return QApplication::focusWidget(); }
    TBrowseEdit* editor(int column) const { return grid->oEdit(column); }
    // The point is in viewport coordinates: x 30 falls in column 1, and y is 5 pixels into the
    // row, counted from the first visible row.
    QPoint rowPoint(int row) const { return QPoint(30, (row - grid->nFirstRow()) * grid->nRowHeight + 5); }
};

}  // namespace

TEST(CellEditor, EnterWalksTheCellsThenConfirmsTheRowAndOpensTheNext)
{
    // An empty grid that gets the focus by Tab opens a new record at once, with editor 1 focused.
    Form form;
    form.grid->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(form.grid->nNewRecord(), 1);
    ASSERT_EQ(form.focus(), form.editor(1));

    QTest::keyClicks(form.focus(), QStringLiteral("A1"));
    QTest::keyClick(form.focus(), Qt::Key_Return);
    settle();
    ASSERT_EQ(form.focus(), form.editor(2)) << "Enter moves to the next cell";
    QTest::keyClicks(form.focus(), QStringLiteral("25"));
    QTest::keyClick(form.focus(), Qt::Key_Return);
    settle();

    ASSERT_EQ(form.grid->aData().size(), 1);
    // The "25" typed into the numeric column is stored as the number 25.0, not as text.
    EXPECT_EQ(form.grid->aData()[0].cells(), (Row{Value(QStringLiteral("A1")), Value(25.0)}));
    EXPECT_EQ(form.grid->nNewRecord(), 1) << "the next new row is open";
    EXPECT_EQ(form.grid->nRow(), 2);
    EXPECT_EQ(form.focus(), form.editor(1));
}

TEST(CellEditor, EscapeDropsANewRow)
{
    Form form(codes(2));
    form.grid->setFocus(Qt::TabFocusReason);
    // GoBottom and then Down past the last of the two rows starts a new record.
    form.grid->GoBottom();
    QTest::keyClick(form.grid, Qt::Key_Down);
    settle();
    ASSERT_EQ(form.grid->nNewRecord(), 1);
    ASSERT_EQ(form.focus(), form.editor(1));

    QTest::keyClick(form.focus(), Qt::Key_Escape);
    settle();
    // Escape drops the unsaved row: the grid keeps its two rows, goes back to row 2, takes the
    // focus itself and hides the editor.
    EXPECT_EQ(form.grid->nNewRecord(), 0);
    EXPECT_EQ(form.grid->nLen(), 2);
    EXPECT_EQ(form.grid->nRow(), 2);
    EXPECT_EQ(form.focus(), form.grid);
    EXPECT_FALSE(form.editor(1)->isVisible());
}

TEST(CellEditor, TypingNineThenAPointInATimeCellGivesNineOClock)
{
    Form form(codes(2));
    TBrowseEdit* time = form.editor(2);
    // Column 2 becomes a time cell with an empty value, so the typed keys go through the same rule
    // as the "9" case of timeEntryText.
    time->nEditMode = emTIME;
    form.grid->column(2)->cPicture = QStringLiteral("99:99");
    form.grid->aData()[0].cells()[1] = Value(QString());
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    time->setFocus(Qt::TabFocusReason);
    settle();

    QTest::keyClick(time, Qt::Key_9);
    QTest::keyClick(time, Qt::Key_Period);
    EXPECT_EQ(time->text(), QStringLiteral("09:00"));
    EXPECT_EQ(time->cursorPosition(), 3) << "the caret stands after the colon";
    // The edit value follows the editor's text while typing, before any confirm.
    EXPECT_EQ(form.grid->editValue(2), Value(QStringLiteral("09:00")));
}

TEST(CellEditor, UpAndDownStayInAnEditableCellAndLeaveAReadOnlyOne)
{
    Form form(codes(3));
    // Column 2 is made read-only, so Down behaves differently in each editor.
    form.grid->column(2)->lReadonly = true;
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    ASSERT_EQ(form.focus(), form.editor(1));
    QTest::keyClick(form.focus(), Qt::Key_Down);
    settle();
    EXPECT_EQ(form.grid->nEditRow(), 1) << "an editable cell consumes Down";
    EXPECT_EQ(form.grid->nRow(), 1);

    // The cell is changed first, so that the later confirm can be seen in aData.
    QTest::keyClicks(form.editor(1), QStringLiteral("X"));
    form.editor(2)->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(form.editor(2), Qt::Key_Down);
    settle();
    EXPECT_EQ(form.grid->nEditRow(), 0) << "a read-only cell hands the focus back, which confirms";
    EXPECT_EQ(form.grid->aData()[0].cells()[0], Value(QStringLiteral("X")));
}

TEST(CellEditor, AReadOnlyListFindsEntriesByTypedKeysAndStoresTheBoundValue)
{
    Form form(codes(2));
    form.grid->column(1)->lReadonly = true;
    TBrowseEdit* list = form.editor(1);
    list->nEditMode = emLIST;
    list->lTabStop = true;
    list->aItems = {QStringLiteral("C - Cuenta bancaria"), QStringLiteral("T - Cheque"), QStringLiteral("O - Otro")};
    list->aItemsBound = {Value(QStringLiteral("C")), Value(QStringLiteral("T")), Value(QStringLiteral("O"))};
    // The cell holds the bound value "T", so the editor shows the entry bound to it, "T - Cheque".
    form.grid->aData()[0].cells()[0] = Value(QStringLiteral("T"));
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    ASSERT_EQ(form.focus(), list);
    EXPECT_EQ(list->text(), QStringLiteral("T - Cheque"));

    // O steps to entry 3 by its first letter, and the edit value becomes the bound "O", not the
    // shown text.
    QTest::keyClick(list, Qt::Key_O);
    EXPECT_EQ(list->nListIndex, 3);
    EXPECT_EQ(form.grid->editValue(1), Value(QStringLiteral("O")));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->nListIndex, 2) << "Up steps back through the list";
    // Stepping with Up clears the typed search text.
    EXPECT_TRUE(list->cIncSeek().isEmpty());
    EXPECT_EQ(form.grid->editValue(1), Value(QStringLiteral("T")));
}

TEST(CellEditor, ADropDownListNearTheScreensBottomOpensAbove)
{
    Form form(codes(2));
    TBrowseEdit* list = form.editor(1);
    list->nEditMode = emLIST;
    for (int i = 1; i <= 30; ++i)
        list->aItems << QStringLiteral("Entrada %1").arg(i);
    const QRect screen = form.window.screen()->availableGeometry();
    // The window's frame is placed with its bottom on the last pixel of the available screen, so
    // there is no room for a popup below the bottom row.
    form.window.move(screen.left() + 10, screen.bottom() - form.window.frameGeometry().height() + 1);
    settle();
    form.grid->setFocus(Qt::TabFocusReason);
    form.grid->GoBottom();
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    ASSERT_EQ(form.focus(), list);

    QTest::keyClick(list, Qt::Key_F4);
    settle();
    ASSERT_TRUE(list->lDropped());
    const QRect popup = list->oDrop()->geometry();
    const QRect editor(list->mapToGlobal(QPoint(0, 0)), list->size());
    EXPECT_LT(popup.bottom(), editor.top()) << "opened above the editor";
    // Thirty entries do not fit, so the popup is cut to 250 pixels and always shows its scroll
    // bar.
    EXPECT_EQ(popup.height(), 250) << "more entries than fit get a scroll bar";
    auto* entries = static_cast<TDropList*>(list->oDrop())->list();
    EXPECT_EQ(entries->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QTest::keyClick(entries, Qt::Key_Down);
    QTest::keyClick(entries, Qt::Key_Return);
    settle();
    EXPECT_FALSE(list->lDropped());
    // With no aItemsBound, the chosen entry's own text becomes the value.
    EXPECT_EQ(form.grid->editValue(1), Value(QStringLiteral("Entrada 2")));
}

TEST(CellEditor, FocusElsewhereInTheFormCancelsAndClickingAnotherRowConfirms)
{
    Form form(codes(5));
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    QTest::keyClicks(form.focus(), QStringLiteral("NUEVO"));
    // A mouse focus change to another control of the form cancels the edit, so "C1" is back.
    form.after->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(form.grid->nEditRow(), 0);
    EXPECT_EQ(form.grid->aData()[0].cells()[0], Value(QStringLiteral("C1"))) << "cancelled";

    form.grid->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    QTest::keyClicks(form.focus(), QStringLiteral("NUEVO"));
    // A click on row 4 of the viewport confirms the edited row 1 before moving to row 4.
    QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, form.rowPoint(4));
    settle();
    EXPECT_EQ(form.grid->aData()[0].cells()[0], Value(QStringLiteral("NUEVO"))) << "confirmed";
    EXPECT_EQ(form.grid->nRow(), 4) << "and then moved, without a further step down";
    EXPECT_EQ(form.grid->nEditRow(), 0);
}

// The user's click elsewhere wins: cancelling the edit, of a changed row or
// of the pending new row of an empty grid, never pulls the focus back.
TEST(CellEditor, LeavingAnEditForAnotherControlKeepsTheFocusThere)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "pending new row of an empty grid" : "changed row");
        // A non-empty grid needs Enter to start editing. An empty grid opens its new row on
        // focus-in, so both paths are editing before the focus leaves.
        Form form(empty ? GridRows{} : codes(3));
        form.grid->setFocus(Qt::TabFocusReason);
        if (!empty)
            QTest::keyClick(form.grid, Qt::Key_Return);
        settle();
        ASSERT_NE(form.grid->nEditRow(), 0);
        form.after->setFocus(Qt::MouseFocusReason);
        settle();
        EXPECT_EQ(form.grid->nEditRow(), 0);
        EXPECT_EQ(form.focus(), form.after);
    }
}

// A column made after one was deleted may take the deleted one's memory;
// its editor must still start plain, not as the deleted column's list.
TEST(CellEditor, AColumnAddedAfterADeletedOneGetsAFreshEditor)
{
    // Reset and DeleteCol both drop column 2 after its editor has been made a list.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "Reset" : "DeleteCol");
        Form form(codes(2));
        TBrowseEdit* list = form.grid->oEdit(2);
        list->nEditMode = emLIST;
        list->aItems = {QStringLiteral("Uno"), QStringLiteral("Dos")};
        if (reset) {
            form.grid->Reset();
        } else {
            form.grid->DeleteCol(2);
        }
        form.grid->AddCol(2, {}, QStringLiteral("Otro"), 100);
        // The added column is the last one in both paths, so nColumns() indexes its editor.
        TBrowseEdit* fresh = form.grid->oEdit(form.grid->nColumns());
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->nEditMode, emPLAIN);
        EXPECT_TRUE(fresh->aItems.isEmpty());
    }
}

TEST(GridMouse, ResizingAColumnStopsAtItsMinimumWidth)
{
    Form form(codes(3));
    form.grid->lAllowColSizing = true;
    TEditBrwCol& code = *form.grid->column(1);
    // Column 1 may not be narrower than 40 pixels. OnColSizing collects every width it reports.
    code.nMinWidth = 40;
    QList<int> sizes;
    form.grid->OnColSizing = [&](XEditBrowse&, int, int width) { sizes << width; };
    auto* header = form.grid->findChild<QWidget*>(QStringLiteral("header"));
    ASSERT_TRUE(header);

    // x 78 is just inside column 1's right border at 80, so the press starts sizing column 1.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(78, 8));
    EXPECT_EQ(form.grid->nColSizing(), 1);
    QTest::mouseMove(header, QPoint(10, 8));
    EXPECT_EQ(code.nWidth, 40);
    QTest::mouseMove(header, QPoint(500, 8));
    EXPECT_EQ(code.nWidth, 500) << "no upper limit without nMaxWidth";
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(500, 8));
    EXPECT_EQ(form.grid->nColSizing(), 0);
    EXPECT_EQ(sizes, (QList<int>{40, 500}));
}

TEST(GridMouse, AColumnDeletedWhileBeingResizedEndsTheResizing)
{
    Form form(codes(3));
    form.grid->lAllowColSizing = true;
    // The handler deletes the column that is being sized, on the first move it reports.
    form.grid->OnColSizing = [](XEditBrowse& grid, int column, int) { grid.DeleteCol(column); };
    auto* header = form.grid->findChild<QWidget*>(QStringLiteral("header"));
    ASSERT_TRUE(header);

    // x 178 is near column 2's right border at 180, so column 2 is the one being sized.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(178, 8));
    ASSERT_EQ(form.grid->nColSizing(), 2);
    QTest::mouseMove(header, QPoint(200, 8));
    EXPECT_EQ(form.grid->nColumns(), 1);
    EXPECT_EQ(form.grid->nColSizing(), 0);
    QTest::mouseMove(header, QPoint(220, 8));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(220, 8));
    // After sizing ended, the later move and release leave the remaining column at its 80 pixels.
    EXPECT_EQ(form.grid->column(1)->nWidth, 80);
}

TEST(GridMouse, AHeaderClickReportsRowZeroAndTheColumn)
{
    Form form(codes(3));
    form.grid->lAllowColClick = true;
    QList<QPair<int, int>> clicks;
    form.grid->OnClick = [&](XEditBrowse&, int, int row, int col) {
        clicks << qMakePair(row, col);
        return Value();
    };
    auto* header = form.grid->findChild<QWidget*>(QStringLiteral("header"));
    // x 120 lies in column 2 (80 to 180), so hovering makes it the hot column.
    QTest::mouseMove(header, QPoint(120, 8));
    EXPECT_EQ(form.grid->nColHot(), 2);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(120, 8));
    // A header click reports row 0 with the column, and the pressed state is cleared when the
    // button is released.
    EXPECT_EQ(clicks, (QList<QPair<int, int>>{{0, 2}}));
    EXPECT_EQ(form.grid->nColPressed(), 0);
}

TEST(GridMouse, TheWheelScrollsOneLinePerMessageAndAddsUpSmallSteps)
{
    Form form(codes(100));
    const auto wheel = [&](int delta) {
        // A synthetic wheel event is sent straight to the viewport, with only a vertical angle
        // delta.
        QWheelEvent event(QPointF(20, 20), form.grid->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.grid->viewport(), &event);
    };
    // -360 is three notches in one event, yet it scrolls only one line.
    wheel(-360);
    EXPECT_EQ(form.grid->nFirstRow(), 2) << "several notches in one message scroll one line";
    // Two -60 steps add up to one notch, so only the second of them scrolls.
    wheel(-60);
    EXPECT_EQ(form.grid->nFirstRow(), 2);
    wheel(-60);
    EXPECT_EQ(form.grid->nFirstRow(), 3);
    wheel(120);
    EXPECT_EQ(form.grid->nFirstRow(), 2);
    EXPECT_EQ(form.grid->nRow(), 1) << "the current row stays";
}

TEST(GridKeys, ScrollingDoesNotMoveTheCurrentRowAndDownBringsItBack)
{
    Form form(codes(100));
    form.grid->setFocus(Qt::TabFocusReason);
    // A page step scrolls the view but leaves the current row at 1.
    form.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(form.grid->nFirstRow(), 1);
    EXPECT_EQ(form.grid->nRow(), 1);
    QTest::keyClick(form.grid, Qt::Key_Down);
    EXPECT_EQ(form.grid->nRow(), 2);
    // Down moves to row 2 and scrolls it back to the top of the view.
    EXPECT_EQ(form.grid->nFirstRow(), 2) << "the current row is back in view";
}

TEST(GridKeys, TheOwnersPreviewSeesKeysFirst)
{
    Form form(codes(5));
    form.grid->lKeyDownPreview = true;
    // With preview on, OnKeyDown sees each key first. Returning true for Down swallows it, while
    // an empty Value lets End go on to row 5.
    form.grid->OnKeyDown = [](XEditBrowse&, int key, int) { return key == Qt::Key_Down ? Value(true) : Value(); };
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Down);
    EXPECT_EQ(form.grid->nRow(), 1);
    QTest::keyClick(form.grid, Qt::Key_End);
    EXPECT_EQ(form.grid->nRow(), 5);
}

TEST(GridKeys, AHorizontalLineStepScrollsAWholeColumn)
{
    Form form(codes(5));
    // A third, 300-pixel column makes the content wider than the view. AdjustBars updates the
    // scroll range before the step.
    form.grid->AddCol(1, {}, QStringLiteral("Otra"), 300);
    form.grid->AdjustBars();
    QScrollBar* bar = form.grid->horizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One line step makes column 2 the first column shown.
    EXPECT_EQ(form.grid->nFirstCol(), 2);
    EXPECT_EQ(bar->value(), 81);
}

TEST(CellEditor, F2AndF3WithoutCtrlClickTheButtonAndOpenTheCalendar)
{
    Form form(codes(2));
    TBrowseEdit* code = form.editor(1);
    // The button editor runs bAction for F2 and F3, and Ctrl+F3 must not trigger it.
    code->nEditMode = emBUTTON;
    int clicks = 0;
    code->bAction = [&](TBrowseEdit&) { ++clicks; };
    // Column 2's picture is cleared and it gets a date value, so its editor works as a calendar on
    // that date.
    form.grid->column(2)->cPicture.clear();
    TBrowseEdit* date = form.editor(2);
    date->nEditMode = emCALENDAR;
    form.grid->aData()[0].cells()[1] = Value(QDate(2024, 3, 15));
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    ASSERT_EQ(form.focus(), code);

    QTest::keyClick(code, Qt::Key_F2);
    QTest::keyClick(code, Qt::Key_F3);
    QTest::keyClick(code, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2) << "Ctrl+F3 is not the button";
    EXPECT_EQ(code->buttonWidth(), 14);

    date->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(date, Qt::Key_F4);
    settle();
    ASSERT_TRUE(date->lDropped());
    auto* calendar = static_cast<TDropCalendar*>(date->oDrop())->calendar();
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 15)) << "starts on the editor's date";
    // The calendar's inner view has the focus, so Return is sent there to pick the 20th.
    calendar->setSelectedDate(QDate(2024, 3, 20));
    ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(date->lDropped());
    EXPECT_EQ(form.grid->editValue(2), Value(QDate(2024, 3, 20)));
    // Closing the popup returns to the editor without ending the edit.
    EXPECT_EQ(form.grid->nEditRow(), 1) << "the popup kept the edit open";
}

TEST(CellEditor, OpeningAnotherWindowFromTheButtonKeepsTheEditOpen)
{
    Form form(codes(2));
    TBrowseEdit* code = form.editor(1);
    code->nEditMode = emBUTTON;
    QWidget lookup;
    // The action shows and activates another top-level window, which takes the focus away from the
    // whole form.
    code->bAction = [&](TBrowseEdit&) {
        lookup.show();
        QApplication::setActiveWindow(&lookup);
        lookup.setFocus();
    };
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    QTest::keyClick(code, Qt::Key_F2);
    settle();
    // Unlike focus moving to another control of the form, activating another window does not
    // cancel the edit.
    EXPECT_EQ(form.grid->nEditRow(), 1);
}

TEST(GridWindow, AFooterSetAfterCreationGetsItsBand)
{
    Form form(codes(3));
    // The footer height and border style are changed after the grid is already shown, so Refresh
    // must lay them out again.
    form.grid->nFooterHeight = 20;
    form.grid->nBorderStyle = 0;
    form.grid->Refresh();
    auto* footer = form.grid->findChild<QWidget*>(QStringLiteral("footer"));
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->height(), 20);
    // The footer band starts directly below the viewport, and border style 0 leaves no frame.
    EXPECT_EQ(footer->geometry().top(), form.grid->viewport()->geometry().bottom() + 1);
    EXPECT_EQ(form.grid->frameWidth(), 0);
}

TEST(CellEditor, AMemoCellEditsSeveralLinesAndTabLeavesIt)
{
    Form form(codes(2));
    // Selection height 3 makes the memo editor three rows high, less 2 pixels.
    form.grid->nSelectionHeight = 3;
    TEditBrwCol* notes = form.grid->AddCol(3, {}, QStringLiteral("Notas"), 120);
    notes->lMemo = true;
    form.grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.grid, Qt::Key_Return);
    settle();
    TBrowseEdit* memo = form.editor(3);
    ASSERT_TRUE(memo->lMemo());
    EXPECT_EQ(memo->height(), form.grid->nRowHeight * 3 - 2);
    memo->setFocus(Qt::TabFocusReason);
    settle();
    // The memo's inner text box, not the editor itself, takes the focus.
    ASSERT_EQ(form.focus(), static_cast<QWidget*>(memo->memoBox()));

    QTest::keyClicks(memo->memoBox(), QStringLiteral("uno"));
    QTest::keyClick(memo->memoBox(), Qt::Key_Return);
    QTest::keyClicks(memo->memoBox(), QStringLiteral("dos"));
    QTest::keyClick(memo->memoBox(), Qt::Key_Up);
    // Enter and Up are used by the text, so the edit stays on row 1 and the value gets a line
    // break.
    EXPECT_EQ(form.grid->nEditRow(), 1) << "Enter and Up stay in the text";
    EXPECT_EQ(form.grid->editValue(3), Value(QStringLiteral("uno\ndos")));

    QTest::keyClick(memo->memoBox(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(form.grid->nEditRow(), 0) << "Tab past the last editor confirms the row";
    // The memo column is the third cell of row 1, which value reads at index 2.
    EXPECT_EQ(form.grid->aData()[0].cells().value(2), Value(QStringLiteral("uno\ndos")));
}

TEST(GridWindow, LosingTheFocusTurnsTheSelectionToItsUnfocusedColours)
{
    Form form(codes(3));
    form.grid->nSelStyle = msOFFICEXP;
    // The sampled point is near the right edge of row 1, away from any cell text, so only the
    // selection colour is seen.
    const QPoint away(form.grid->viewport()->width() - 5, form.grid->nRowHeight / 2);
    form.grid->setFocus(Qt::TabFocusReason);
    settle();
    // The exact focused and unfocused colours of the msOFFICEXP style are compared pixel by pixel.
    EXPECT_EQ(QColor(form.grid->viewport()->grab().toImage().pixel(away)), QColor(193, 210, 238));
    form.after->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(QColor(form.grid->viewport()->grab().toImage().pixel(away)), QColor(239, 237, 222));
}
