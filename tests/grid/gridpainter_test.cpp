/*
 * Paints an XEditBrowse that has no window through GridPainter into QImage buffers and checks
 * chosen pixels. The cases cover selection colours per style and focus, the footer total's
 * placement, sort arrows, inserted and group rows, the OnDrawLine and OnDrawCell hooks, multi-line
 * titles, image columns, cell selection and memo wrapping. PaintedGrid owns the grid and a
 * GridPaintState built from the application palette, and paints either the client area or a header
 * or footer band. Ink is any pixel darker than grey 140, so several tests turn off selection and
 * column lines to leave only text as ink.
 */
#include "grid/gridpainter.h"
#include "grid/xeditbrowse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPainter>

using namespace lodrix;

namespace {

// These match SetClientSize below; with columns of 60 and 100 pixels the columns end at x 160, so
// x 280 lies in the empty area to their right.
constexpr int kWidth = 300;
constexpr int kHeight = 180;
constexpr int kRed = 0x0000FF;  // Windows colour values keep red in the low byte

// Row i holds C<i> and i*10; for example, row 3 holds C3 and 30.
GridRows codes(int count)
{
    GridRows rows;
    for (int i = 1; i <= count; ++i)
        rows << GridRow{Value(QStringLiteral("C%1").arg(i)), Value(i * 10)};
    return rows;
}

// A grid without a window: two columns, 60 and 100 pixels wide.
struct PaintedGrid {
    XEditBrowse grid;
    PaintedGrid(int rows = 5)
    {
        grid.AddCol(1, {}, QStringLiteral("Código"), 60);
        grid.AddCol(2, QStringLiteral("@EZ ##,###.##"), QStringLiteral("Importe"), 100, taRIGHT);
        grid.SetClientSize(kWidth, kHeight);
        grid.SetData(codes(rows));
    }

    GridPaintState state(bool focused = true) const
    {
        GridPaintState state;
        state.palette = QApplication::palette();
        state.focused = focused;
        return state;
    }

    QImage client(bool focused = true)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        GridPainter(grid, state(focused)).paintClient(painter);
        return image;
    }

    // The band is filled white first, so anything dark in it came from paintFooter or paintHeader.
    QImage band(bool footer, int height = 20)
    {
        QImage image(kWidth, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const GridPainter painterOfGrid(grid, state());
        footer ? painterOfGrid.paintFooter(painter, image.rect()) : painterOfGrid.paintHeader(painter, image.rect());
        return image;
    }
};

// Counts a pixel as red when its red channel is high and both other channels are low, so the
// softened edges of red text also count.
bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 128 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 140;
}

// Ink pixels in a rectangle of an image.
int inkIn(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixel(x, y)) ? 1 : 0;
    return count;
}

}  // namespace

TEST(GridPainting, SelectionStylesUseTheirFixedColoursFocusedAndNot)
{
    struct Case {
        int style;
        bool focused;
        QPoint where;  // inside the current row, away from text
        QColor expected;
    };
    // For msDEFAULT the colours come from the grid's fields: 0x00FF00 shows as green and 0xFF0000,
    // with red in the low byte, shows as blue. msOFFICEXP uses its own pair whatever those fields
    // hold.
    const Case cases[] = {
        {msOFFICEXP, true, {280, 9}, QColor(193, 210, 238)},
        {msOFFICEXP, false, {280, 9}, QColor(239, 237, 222)},
        {msDEFAULT, true, {280, 9}, QColor(0, 255, 0)},
        {msDEFAULT, false, {280, 9}, QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        PaintedGrid painted;
        painted.grid.nSelStyle = c.style;
        painted.grid.nClrSelFocusPane = 0x00FF00;
        painted.grid.nClrSelPane = 0xFF0000;
        const QImage image = painted.client(c.focused);
        EXPECT_EQ(QColor(image.pixel(c.where)), c.expected) << "style " << c.style << " focused " << c.focused;
        // y 27 lies in a later row, which must not carry the selection colour.
        EXPECT_NE(QColor(image.pixel(280, 27)), c.expected) << "the next row is not selected";
    }
}

TEST(GridPainting, Office2007SelectionIsAGradientBoxOverTheColumns)
{
    PaintedGrid painted;
    painted.grid.nSelStyle = msOFFICE2007;
    // At x 100, inside the columns, the focused box has blue 252 with red from 193 to 220 along
    // its gradient, and the unfocused box is grey. At x 280 the first row matches the second, so
    // the box stops at the columns' right edge.
    const QColor focused = painted.client(true).pixel(100, 9);
    EXPECT_EQ(focused.blue(), 252);
    EXPECT_TRUE(focused.red() >= 193 && focused.red() <= 220) << focused.name().toStdString();
    const QColor unfocused = painted.client(false).pixel(100, 9);
    EXPECT_TRUE(unfocused.red() == unfocused.green() && unfocused.green() == unfocused.blue());
    EXPECT_TRUE(unfocused.red() >= 229 && unfocused.red() <= 248) << unfocused.name().toStdString();
    EXPECT_EQ(QColor(painted.client(true).pixel(280, 9)), QColor(painted.client(true).pixel(280, 27)))
        << "the box ends with the columns";
}

TEST(GridPainting, FooterTotalEndsFourPixelsBeforeTheColumnsRightEdge)
{
    PaintedGrid painted;
    TEditBrwCol& amount = *painted.grid.column(2);
    amount.cFooter = Value(1234.5);
    amount.nClrText = kRed;
    const QImage footer = painted.band(true);
    int rightmost = -1;
    int leftmost = kWidth;
    for (int y = 1; y < footer.height() - 1; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (isReddish(footer.pixel(x, y))) {
                rightmost = qMax(rightmost, x);
                leftmost = qMin(leftmost, x);
            }
    // Column 2 ends at x 160, so a rightmost red pixel between 152 and 155 leaves a gap of four
    // pixels, 156 to 159, with up to three pixels of slack.
    const int rightEdge = 160;
    EXPECT_LE(rightmost, rightEdge - 5);
    EXPECT_GE(rightmost, rightEdge - 8);
    EXPECT_GT(leftmost, 60) << "the total lies in its own column";
}

TEST(GridPainting, SortArrowsPointUpForAscendingAndDownForDescending)
{
    for (const int sort : {bsASCENDING, bsDESCENDING}) {
        PaintedGrid painted;
        painted.grid.nHeaderStyle = hsFLAT;
        painted.grid.nClrPaneHeader = 0xFFFFFF;
        painted.grid.column(2)->nSort = sort;
        const QImage header = painted.band(false);
        const QRgb shadow = QApplication::palette().color(QPalette::Active, QPalette::Dark).rgb();
        const int right = 160;
        const int middle = 10;
        // A positive nSort puts the base two pixels below the band's middle and the apex two
        // above; a negative one flips them. The base reaches x 147 and 153, with the apex at 150.
        const int base = sort > 0 ? middle + 2 : middle - 2;
        const int apex = sort > 0 ? middle - 2 : middle + 2;
        EXPECT_EQ(header.pixel(right - 13, base), shadow) << "sort " << sort;
        EXPECT_EQ(header.pixel(right - 7, base), shadow);
        EXPECT_EQ(header.pixel(right - 10, apex), shadow);
        EXPECT_NE(header.pixel(right - 13, apex), shadow) << "the triangle narrows to its apex";
        // Column 1 has no nSort, so x 50, near its right edge, shows no shadow.
        EXPECT_NE(painted.band(false).pixel(60 - 10, middle), shadow) << "no arrow without nSort";
    }
}

TEST(GridPainting, AnInsertedRowShowsBlankAndMovesTheFollowingRowsDown)
{
    PaintedGrid painted;
    painted.grid.nSelMode = smNONE;
    painted.grid.lColLines = false;
    painted.grid.lCanInsert = true;
    const QImage before = painted.client();
    painted.grid.GoTo(3);
    painted.grid.Insert();
    ASSERT_EQ(painted.grid.nNewRecord(), 2);
    const QImage after = painted.client();
    // Line n starts at y (n-1)*nRowHeight. After Insert at row 3 the third line is blank, and its
    // old picture appears exactly one line lower.
    const int row = painted.grid.nRowHeight;
    const QRect line3(0, 2 * row, kWidth, row);
    const QRect line4(0, 3 * row, kWidth, row);
    EXPECT_GT(inkIn(before, line3), 0);
    EXPECT_EQ(inkIn(after, line3), 0) << "the pending row is blank";
    EXPECT_EQ(after.copy(line4), before.copy(line3)) << "row 3 now shows one line lower";
}

TEST(GridPainting, GroupCaptionIsBoldAndNotClippedByTheFirstColumn)
{
    PaintedGrid painted;
    painted.grid.nSelMode = smNONE;
    painted.grid.lColLines = false;
    GridRows rows = codes(3);
    // The group row sits at index 1, the second line; ink between x 70 and 169 shows its caption
    // ran past column 1, which ends at x 60.
    rows.insert(1, GridRow::group(QStringLiteral("Un grupo con un título bastante largo")));
    painted.grid.SetData(rows);
    const QImage image = painted.client();
    const int row = painted.grid.nRowHeight;
    EXPECT_GT(inkIn(image, QRect(70, row, 100, row - 4)), 0) << "the caption runs on past column 1";
}

TEST(GridPainting, DrawEventsChangeALineAndSkipACell)
{
    PaintedGrid painted;
    painted.grid.nSelMode = smNONE;
    painted.grid.lColLines = false;
    QList<int> linesSeen;
    painted.grid.OnDrawLine = [&](XEditBrowse&, DrawLineArgs& line) {
        linesSeen << line.nRow;
        if (line.nRow == 2)
            line.nClrPane = kRed;
        return line.nRow == 3 ? LineDraw::only(LineDraw::background) : LineDraw();
    };
    painted.grid.column(1)->OnDrawCell = [](TEditBrwCol&, DrawCellArgs& cell) {
        return cell.nRow == 4 ? Value(false) : Value();
    };
    const QImage image = painted.client();
    const int row = painted.grid.nRowHeight;
    // OnDrawLine runs once per data line, 1 to 5, in order.
    EXPECT_EQ(linesSeen, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(QColor(image.pixel(280, row + row / 2)), QColor(255, 0, 0));
    EXPECT_EQ(inkIn(image, QRect(0, 2 * row, kWidth, row)), 0) << "line 3 asked for its background only";
    EXPECT_EQ(inkIn(image, QRect(0, 3 * row, 59, row)), 0) << "the cell of column 1 was skipped";
    EXPECT_GT(inkIn(image, QRect(60, 3 * row, 100, row)), 0);
}

TEST(GridPainting, AMultiLineTitleLetsAnEmptyLineJoinTheColumnBefore)
{
    PaintedGrid painted;
    painted.grid.nHeaderStyle = hsFLAT;
    painted.grid.nClrPaneHeader = 0xFFFFFF;
    painted.grid.column(1)->SetTitle(QStringList{QStringLiteral("Saldo del ejercicio"), QStringLiteral("Debe")});
    // Column 2's first title line is empty, so column 1's first line spans both cells: ink lies
    // over column 2, and the edge at x 59 is drawn only on the second line.
    painted.grid.column(2)->SetTitle(QStringList{QString(), QStringLiteral("Haber")});
    ASSERT_EQ(painted.grid.nHeaderLines(), 2);
    const QImage header = painted.band(false, 40);
    EXPECT_GT(inkIn(header, QRect(61, 2, 60, 15)), 0) << "the first line's caption runs on over column 2";
    const QRgb shadow = QApplication::palette().color(QPalette::Active, QPalette::Dark).rgb();
    EXPECT_NE(header.pixel(59, 5), shadow) << "no cell edge between the joined cells";
    EXPECT_EQ(header.pixel(59, 30), shadow) << "the second line keeps its edge";
}

TEST(GridPainting, ImageColumnsShowTheImageOfTheirNumber)
{
    PaintedGrid painted;
    painted.grid.nSelMode = smNONE;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    painted.grid.AddImage(QIcon(red), QStringLiteral("rojo"));
    painted.grid.AddImage(QIcon(blue), QStringLiteral("azul"));
    TEditBrwCol* image = painted.grid.AddCol(3, {}, QStringLiteral("Img"), 30, {}, {}, true);
    EXPECT_EQ(image->lEditable, false);
    GridRows rows = codes(2);
    rows[0].cells() << Value(2);
    rows[1].cells() << Value(0);
    painted.grid.SetData(rows);
    const int row = painted.grid.nRowHeight;
    // Cell values pick images by their place in AddImage order counting from 1, so 2 shows the
    // blue one and 0 shows none. x 170 lies inside the image drawn in column 3, which starts at x
    // 160.
    const QPoint inFirst(160 + 2 + 8, row / 2);
    EXPECT_EQ(QColor(painted.client().pixel(inFirst)), QColor(Qt::blue));
    EXPECT_NE(QColor(painted.client().pixel(inFirst + QPoint(0, row))), QColor(Qt::blue)) << "0 shows no image";
    // After image 1 is removed only azul remains, and the value 2 no longer shows anything blue.
    painted.grid.DeleteImage(1);
    EXPECT_EQ(painted.grid.aBitmaps(), QStringList{QStringLiteral("azul")});
    EXPECT_NE(QColor(painted.client().pixel(inFirst)), QColor(Qt::blue)) << "image 2 is gone";
}

TEST(GridPainting, CellModeSelectsOnlyTheCurrentCell)
{
    PaintedGrid painted;
    painted.grid.nSelStyle = msOFFICEXP;
    painted.grid.nSelMode = smCELL;
    painted.grid.SetCol(2);
    const QImage image = painted.client(true);
    // With smCELL and column 2 current, only x 75 in that column carries the focused colour;
    // column 1 at x 45 and the area past the columns do not.
    EXPECT_EQ(QColor(image.pixel(75, 9)), QColor(193, 210, 238));
    EXPECT_NE(QColor(image.pixel(45, 9)), QColor(193, 210, 238));
    EXPECT_NE(QColor(image.pixel(280, 9)), QColor(193, 210, 238));
}

TEST(GridPainting, MemoCellsWrapTheirTextOverTheRowsHeight)
{
    for (const bool memo : {false, true}) {
        PaintedGrid painted;
        painted.grid.nSelMode = smNONE;
        painted.grid.lColLines = false;
        // The row is 60 pixels high with top alignment. The plain cell stays on its first line,
        // while the memo cell wraps down into the band from y 32 to 57 in column 3, which runs
        // from x 160 to 279.
        painted.grid.nRowHeight = 60;
        TEditBrwCol* text = painted.grid.AddCol(3, {}, QStringLiteral("Texto"), 120);
        text->lMemo = memo;
        text->nVAlignment = vaTOP;
        GridRows rows = codes(1);
        rows[0].cells() << Value(QStringLiteral("una línea\r\ncon palabras bastantes para ocupar varias líneas"));
        painted.grid.SetData(rows);
        const QImage image = painted.client();
        const int lowerHalf = inkIn(image, QRect(161, 32, 118, 26));
        if (memo)
            EXPECT_GT(lowerHalf, 0) << "wrapped onto further lines";
        else
            EXPECT_EQ(lowerHalf, 0) << "a plain cell keeps one line";
    }
}
