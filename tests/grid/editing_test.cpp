/*
 * Drives the editing cycle of RecordingGrid, an XEditBrowse that records its events in log, and
 * checks what each step leaves in the data, the edit state and the log. New rows start only when a
 * posted down key is delivered with deliverPostedKeys, so tests deliver twice to see that exactly
 * one row opens. Further cases cover the answers of OnSave, OnEdit and OnDelete, errors while
 * saving, group rows, inserting, default values, image columns and deleting a column with its
 * cells.
 */
#include "platform/error.h"
#include "recordinggrid.h"

#include <gtest/gtest.h>

using namespace lodrix;
using lodrix::test::RecordingGrid;

namespace {

// A grid of 10 visible rows and two columns over `count` array rows.
struct Grid : RecordingGrid {
    // The checks below rely on array row i holding C<i> in its first cell.
    explicit Grid(int count)
    {
        addTwoColumns();
        SetData(rows(count));
        SetClientSize(300, 180);
    }
};

// Returns what the log holds after the first entry equal to entry; if there is none, indexOf gives
// -1 and the whole log comes back.
QStringList after(const QStringList& log, const QString& entry)
{
    return log.mid(log.indexOf(entry) + 1);
}

}  // namespace

TEST(GridEditing, AnEmptyGridGettingTheFocusOpensOneNewRow)
{
    Grid grid(0);
    grid.GotFocus(XEditBrowse::FocusFrom::OtherControl);
    EXPECT_EQ(grid.nNewRecord(), 0) << "the row starts after the focus message";
    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nNewRecord(), 1);
    EXPECT_EQ(grid.nEditRow(), 1);
    EXPECT_EQ(grid.nLen(), 1);
    EXPECT_EQ(grid.log, QStringList{QStringLiteral("OnEditing(1)")});
    // A second delivery finds the row already open and adds none.
    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nLen(), 1);
}

TEST(GridEditing, AnEmptyGridThatCannotStartARowFiresOnNoData)
{
    struct Case {
        bool autoAppend;
        bool canAppend;
    };
    // Either switch being off is enough: the grid fires OnNoData, stays empty and does not beep.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.autoAppend);
        Grid grid(0);
        grid.lAutoAppend = c.autoAppend;
        grid.lCanAppend = c.canAppend;
        grid.GotFocus(XEditBrowse::FocusFrom::OtherControl);
        grid.deliverPostedKeys();
        EXPECT_EQ(grid.log, QStringList{QStringLiteral("OnNoData")});
        EXPECT_EQ(grid.nLen(), 0);
        EXPECT_EQ(grid.beeps, 0);
    }
}

TEST(GridEditing, FocusFromItsOwnFormStartsNothing)
{
    Grid grid(0);
    // Focus coming back from the grid's own form posts no down key and fires no event.
    grid.GotFocus(XEditBrowse::FocusFrom::Form);
    EXPECT_FALSE(grid.downKeyPosted());
    EXPECT_TRUE(grid.log.isEmpty());
}

TEST(GridEditing, ConfirmingARowSavesNotifiesInOrderAndOpensExactlyOneNextRow)
{
    Grid grid(2);
    // The handler writes into the same log, so its entry can be checked for order against OnSaved
    // and OnEditEnd.
    grid.OnSave = [&](XEditBrowse&, int n) {
        grid.log << QStringLiteral("OnSave(%1)").arg(n);
        return Value();
    };
    grid.Append();
    ASSERT_EQ(grid.nNewRecord(), 1);
    ASSERT_EQ(grid.nEditRow(), 3);
    grid.setEditValue(1, QStringLiteral("C3"));
    grid.setEditValue(2, 30);
    grid.Save(true);

    EXPECT_EQ(after(grid.log, QStringLiteral("OnEditing(1)")),
              (QStringList{QStringLiteral("OnSave(1)"), QStringLiteral("OnSaved(1)"), QStringLiteral("OnEditEnd")}));
    ASSERT_EQ(grid.aData().size(), 3);
    EXPECT_EQ(grid.aData()[2].cells(), (Row{Value("C3"), Value(30)}));
    // Saving leaves edit mode and keeps the saved row current; the posted down key then opens row
    // 4, and a second delivery opens none.
    EXPECT_EQ(grid.nEditRow(), 0);
    EXPECT_EQ(grid.nRow(), 3);
    EXPECT_TRUE(grid.downKeyPosted());

    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nNewRecord(), 1);
    EXPECT_EQ(grid.nEditRow(), 4);
    EXPECT_EQ(grid.nLen(), 4);
    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nLen(), 4);
}

TEST(GridEditing, ADownPressAlreadyQueuedIsTheOnlyNextRow)
{
    Grid grid(1);
    grid.Append();
    // With a down key already queued, Save posts no other, so the grid ends with the two data rows
    // and one new row.
    grid.queueDownKey();
    grid.Save(true);
    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nLen(), 3) << "two data rows and one new row";
    EXPECT_EQ(grid.nNewRecord(), 1);
    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nLen(), 3);
}

TEST(GridEditing, SavingAnExistingRowStoresEditableColumnsAndDefaultsIntoEmptyCells)
{
    Grid grid(2);
    // nullopt shows the column disabled yet still stores its typed value, while false keeps column
    // 3 out of the save, so its typed text is ignored.
    grid.column(2)->lEditable = std::nullopt;  // shown disabled, still stored
    TEditBrwCol* fixed = grid.AddCol(3, {}, QStringLiteral("Tipo"));
    fixed->lEditable = false;
    fixed->uDefaultValue = QStringLiteral("D");
    // Only the second row has a third cell, so the default D fills row 1 and H stays in row 2.
    grid.aData()[1].cells() << Value(QStringLiteral("H"));

    for (int row : {1, 2}) {
        grid.Edit();
        grid.setEditValue(1, QStringLiteral("X%1").arg(row));
        grid.setEditValue(2, 5);
        grid.setEditValue(3, QStringLiteral("ignored"));
        grid.Save(true);
        grid.deliverPostedKeys();  // the entry moves on to the next row
    }
    EXPECT_EQ(grid.aData()[0].cells(), (Row{Value("X1"), Value(5), Value("D")}));
    EXPECT_EQ(grid.aData()[1].cells(), (Row{Value("X2"), Value(5), Value("H")}));
    // After the second save, the posted down key opens a new row past the data.
    EXPECT_EQ(grid.nNewRecord(), 1);
}

TEST(GridEditing, ARowAddedByAHandlerDuringAnEditLeavesTheTypedRowWhereItWas)
{
    Grid grid(3);
    grid.GoTo(2);
    grid.Edit();
    grid.setEditValue(1, QStringLiteral("TECLEADA"));
    // Rows are added at both ends while row C2 is being edited; the save still writes TECLEADA
    // into that row, which is now at index 2.
    grid.InsertRow(1, GridRow{Value("NUEVA"), Value(0)});
    grid.AppendRow(GridRow{Value("FINAL"), Value(0)});
    grid.Save(true);
    ASSERT_EQ(grid.aData().size(), 5);
    EXPECT_EQ(grid.aData()[0].cells().value(0).toText(), QStringLiteral("NUEVA"));
    EXPECT_EQ(grid.aData()[1].cells().value(0).toText(), QStringLiteral("C1"));
    EXPECT_EQ(grid.aData()[2].cells().value(0).toText(), QStringLiteral("TECLEADA"));
    EXPECT_EQ(grid.aData()[3].cells().value(0).toText(), QStringLiteral("C3"));
    EXPECT_EQ(grid.aData()[4].cells().value(0).toText(), QStringLiteral("FINAL"));
}

TEST(GridEditing, OnSaveAnswersDecideWhatHappensToANewRow)
{
    struct Case {
        Value answer;
        bool handlerAddsRow;
        int len;
        int row;
        QString saved;
        bool advances;
    };
    // An empty answer lets the grid add the new row and move on. 1 and 2 mean the handler added
    // it, so the grid adds none and posts no down key. 0 drops the row, leaving two rows and
    // logging OnSaved(0).
    const Case cases[] = {
        {Value(), false, 3, 3, QStringLiteral("OnSaved(1)"), true},
        {Value(1), true, 3, 3, QStringLiteral("OnSaved(1)"), false},
        {Value(0), false, 2, 2, QStringLiteral("OnSaved(0)"), false},
        {Value(2), true, 3, 3, QStringLiteral("OnSaved(1)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toDisplayText().toStdString());
        Grid grid(2);
        grid.OnSave = [&](XEditBrowse& g, int) {
            if (c.handlerAddsRow)
                g.aData() << GridRow{Value("C3"), Value(30)};
            return c.answer;
        };
        grid.Append();
        grid.Save(true);
        EXPECT_EQ(grid.nNewRecord(), 0);
        EXPECT_EQ(grid.nEditRow(), 0);
        EXPECT_EQ(grid.nLen(), c.len);
        EXPECT_EQ(grid.nRow(), c.row);
        EXPECT_TRUE(grid.log.contains(c.saved)) << grid.log.join(u' ').toStdString();
        EXPECT_EQ(grid.downKeyPosted(), c.advances);
    }
}

TEST(GridEditing, AnErrorInOnSaveLeavesTheRowEditableAndSavingPossible)
{
    Grid grid(1);
    bool fail = true;
    // The thrown Error reaches the caller, lSaving is cleared and row 1 stays in edit, so a later
    // Save with new values succeeds.
    grid.OnSave = [&](XEditBrowse&, int) -> Value {
        if (fail)
            throw Error(QStringLiteral("SQLITE"), QStringLiteral("database is locked"));
        return {};
    };
    grid.Edit();
    EXPECT_THROW(grid.Save(true), Error);
    EXPECT_FALSE(grid.lSaving());
    EXPECT_EQ(grid.nEditRow(), 1);
    fail = false;
    grid.setEditValue(1, QStringLiteral("Z"));
    grid.Save(true);
    EXPECT_EQ(grid.nEditRow(), 0);
    EXPECT_EQ(grid.aData()[0].cells()[0], Value("Z"));
}

TEST(GridEditing, CancellingANewRowDropsItAndAnEmptyGridSaysSo)
{
    Grid grid(0);
    // On an empty grid GoDown opens a new row. Cancelling removes it, fires OnNoData because the
    // grid is empty again, and then fires OnEditEnd.
    grid.GoDown();
    ASSERT_EQ(grid.nNewRecord(), 1);
    grid.CancelEdit();
    EXPECT_EQ(grid.nLen(), 0);
    EXPECT_EQ(grid.nNewRecord(), 0);
    EXPECT_EQ(after(grid.log, QStringLiteral("OnEditing(1)")),
              (QStringList{QStringLiteral("OnNoData"), QStringLiteral("OnEditEnd")}));
}

// On a new row, 0 removes it and the grid reports no data. On an existing row, 0 keeps it from
// entering edit and fires no event. On a new row, 1 means the handler appended the row itself,
// which then becomes current with no edit pending.
TEST(GridEditing, OnEditAnswers)
{
    {
        SCOPED_TRACE("0 on a new row removes it");
        Grid grid(0);
        grid.OnEdit = [](XEditBrowse&, int) { return Value(0); };
        grid.GoDown();
        EXPECT_EQ(grid.nLen(), 0);
        EXPECT_EQ(grid.nEditRow(), 0);
        EXPECT_EQ(grid.log, QStringList{QStringLiteral("OnNoData")});
    }
    {
        SCOPED_TRACE("0 on an existing row refuses");
        Grid grid(2);
        grid.OnEdit = [](XEditBrowse&, int) { return Value(0); };
        grid.Edit();
        EXPECT_EQ(grid.nEditRow(), 0);
        EXPECT_TRUE(grid.log.isEmpty());
    }
    {
        SCOPED_TRACE("1 on a new row: the handler added it");
        Grid grid(1);
        grid.OnEdit = [](XEditBrowse& g, int n) {
            EXPECT_EQ(n, 1);
            g.aData() << GridRow{Value("C2"), Value(20)};
            return Value(1);
        };
        grid.GoDown();
        EXPECT_EQ(grid.nNewRecord(), 0);
        EXPECT_EQ(grid.nEditRow(), 0);
        EXPECT_EQ(grid.nLen(), 2);
        EXPECT_EQ(grid.nRow(), 2);
    }
}

TEST(GridEditing, GroupRowsAreNeitherEditedNorDeleted)
{
    Grid grid(0);
    // Row 1 is a group row; Edit and Delete both leave it alone and log nothing.
    grid.SetData({GridRow::group(QStringLiteral("Enero")), GridRow{Value("C1"), Value(1)}});
    grid.OnDelete = [](XEditBrowse&) { return Value(true); };
    grid.SetRow(1);
    grid.Edit();
    EXPECT_EQ(grid.nEditRow(), 0);
    grid.Delete();
    EXPECT_EQ(grid.aData().size(), 2);
    EXPECT_TRUE(grid.log.isEmpty());
}

TEST(GridEditing, OnDeleteAnswers)
{
    struct Case {
        Value answer;
        int len;
        bool deleted;
    };
    // true removes the row and fires OnDeleted; false keeps the row yet still fires OnDeleted; an
    // empty answer does neither. Row 2 stays current each time.
    for (const Case& c : {Case{Value(true), 2, true}, Case{Value(false), 3, true}, Case{Value(), 3, false}}) {
        SCOPED_TRACE(c.answer.toDisplayText().toStdString());
        Grid grid(3);
        grid.OnDelete = [&](XEditBrowse&) { return c.answer; };
        grid.GoTo(2);
        grid.Delete();
        EXPECT_EQ(grid.aData().size(), c.len);
        EXPECT_EQ(grid.log.contains(QStringLiteral("OnDeleted")), c.deleted);
        EXPECT_EQ(grid.nRow(), 2);
    }
}

TEST(GridEditing, DeletingTheLastRowLeavesTheNewLastRowCurrentOrStartsANewRow)
{
    Grid grid(2);
    grid.OnDelete = [](XEditBrowse&) { return Value(true); };
    grid.GoTo(2);
    // Deleting row 2 of 2 makes row 1 current without posting anything; deleting the last
    // remaining row posts a down key that starts a new row.
    grid.Delete();
    EXPECT_EQ(grid.nRow(), 1);
    EXPECT_FALSE(grid.downKeyPosted());
    grid.Delete();
    EXPECT_EQ(grid.nLen(), 0);
    EXPECT_TRUE(grid.downKeyPosted());
    grid.deliverPostedKeys();
    EXPECT_EQ(grid.nNewRecord(), 1);
}

TEST(GridEditing, InsertingEditsABlankRowAtTheCurrentPosition)
{
    Grid grid(3);
    grid.lCanInsert = true;
    grid.GoTo(2);
    // Insert gives nNewRecord 2 where Append gives 1. It shows a blank row at row 2 with the old
    // rows one line lower, and saving puts a two-cell row at index 1.
    grid.Insert();
    EXPECT_EQ(grid.nNewRecord(), 2);
    EXPECT_EQ(grid.nEditRow(), 2);
    EXPECT_EQ(grid.rowCells(2), nullptr) << "the blank row";
    EXPECT_EQ(grid.cellValue(3, 1), Value("C2")) << "the following rows shift down";
    grid.setEditValue(1, QStringLiteral("N"));
    grid.Save(true);
    EXPECT_EQ(grid.aData().size(), 4);
    EXPECT_EQ(grid.aData()[1].cells()[0], Value("N"));
    EXPECT_EQ(grid.aData()[1].cells().size(), 2);
    EXPECT_EQ(grid.nRow(), 2);
}

TEST(GridEditing, LoadedValuesComeFromTheRowOrTheDefaults)
{
    Grid grid(2);
    // With nArrayCol -2, column 2 loads its default 99 even for an existing row, while column 1
    // keeps C2 there and takes its default only on a new row.
    grid.column(2)->nArrayCol = -2;
    grid.column(2)->uDefaultValue = 99;
    grid.column(1)->uDefaultValue = QStringLiteral("nuevo");
    grid.GoTo(2);
    grid.Edit();
    EXPECT_EQ(grid.editValues(), (Row{Value("C2"), Value(99)}));
    grid.Append();
    EXPECT_EQ(grid.editValues(), (Row{Value("nuevo"), Value(99)}));
}

TEST(GridEditing, AnImageColumnIsNotEditableUnlessSetSo)
{
    Grid grid(1);
    // The seventh argument makes an image column, which AddCol marks not editable; a plain column
    // is editable.
    TEditBrwCol* image = grid.AddCol(3, {}, {}, 20, {}, {}, true);
    EXPECT_EQ(image->lEditable, std::optional<bool>(false));
    EXPECT_EQ(grid.AddCol(4)->lEditable, std::optional<bool>(true));
    EXPECT_EQ(grid.nArrayCols(), 4);
}

TEST(GridEditing, DeletingAColumnWithItsCellsKeepsTheOtherColumnsOnTheirValues)
{
    RecordingGrid grid;
    grid.AddCol(1, {}, QStringLiteral("Uno"));
    grid.AddCol(3, {}, QStringLiteral("Tres"));
    grid.SetData(GridRows{GridRow{Value("A"), Value("B"), Value("C")}});
    // Deleting column 1 with its cells removes A, so column Tres, set on array cell 3, now reads
    // cell index 1, which holds C.
    grid.DeleteCol(1, true);
    ASSERT_EQ(grid.aData()[0].cells(), (Row{Value("B"), Value("C")}));
    const TEditBrwCol* tres = grid.column(1);
    EXPECT_EQ(grid.aData()[0].cells().value(tres->cellIndex(1)).toText(), QStringLiteral("C"));
}
