/*
 * Unit tests for item painting: fonts parsed from their text form, text drawn at each rotation and
 * justification, outlined and wrapped text, gradients, rectangles, ellipses and shape paths. Most
 * tests build an item through `item`, paint it at the origin of a white image through `paint`, and
 * then look at the pixels with `ink` or `countPixels`. The number `paintItem` returns, kept as
 * `reached`, is read as the lowest pixel row the item drew to. Screen tests call
 * `paintItemOnScreen` with a zoom instead of a resolution, and their results are compared with
 * paper runs scaled to the same millimetres.
 */
#include "printforms/itempaint.h"
#include "printforms/items.h"
#include "printforms/shapepaint.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace lodrix {
namespace {

// 10 pixels per millimetre.
constexpr int kDpi = 254;

// One paint run: the image drawn on and the value `paintItem` returned for it.
struct Painted {
    QImage image;
    int reached = 0;
};

// Builds an item of one kind with no parent and its size in millimetres, so the tests can paint it
// on its own.
std::unique_ptr<QVImpresoItem> item(ItemKind kind, double ancho, double alto)
{
    auto made = makeItem(kind, nullptr);
    made->Ancho = ancho;
    made->Alto = alto;
    return made;
}

// The item painted at (0,0) of a white image of its size at `dpi`.
Painted paint(const QVImpresoItem& item, const QString& text, double dpi = kDpi)
{
    PaintContext context;
    context.dotsPerInch = dpi;
    // The rectangle is the item's size turned into pixels at the context's resolution; at kDpi a
    // 40 mm item becomes 400 px.
    const QRect rect(0, 0, int(std::lround(context.pixels(item.Ancho))), int(std::lround(context.pixels(item.Alto))));
    Painted result{QImage(rect.size(), QImage::Format_RGB32), 0};
    result.image.fill(Qt::white);
    QPainter painter(&result.image);
    // Painting happens while the painter is still active on the image, so the image is read only
    // after this function returns and the painter is destroyed.
    result.reached = paintItem(painter, item, text, rect, context);
    return result;
}

// The box of every pixel that is not white.
QRect ink(const QImage& image)
{
    // A default QRect is empty, so an image with no ink gives an empty box, which tests use to
    // mean "drew nothing".
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts the pixels that exactly equal one colour; antialiased edges do not count.
int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// Each case gives the expected pixel size at kDpi: 9 pt is lround(9 × 254 / 72.0) = lround(31.75)
// = 32 px, while the first case uses integer division, 14 × 254 / 72 = 49. A size of 5000 is
// expected at the 1000 pt size, and -3 falls back to the 9 pt default, as does a missing size.
TEST(ItemFontTest, NameSizeFlagsAndAngle)
{
    struct Case {
        const char* fuente;
        int pixels;
        bool bold, italic, underline;
        std::optional<int> angle;
    } cases[] = {
        {"Arial, 14, N", 14 * kDpi / 72, true, false, false, {}},
        {"Arial", int(std::lround(9 * kDpi / 72.0)), false, false, false, {}},
        {"Arial,9,BIU", int(std::lround(9 * kDpi / 72.0)), true, true, true, {}},
        {"Arial,9,SC x", int(std::lround(9 * kDpi / 72.0)), false, true, true, {}},
        {"Arial,9,,90", int(std::lround(9 * kDpi / 72.0)), false, false, false, 900},
        {"Arial,9,,45", int(std::lround(9 * kDpi / 72.0)), false, false, false, 450},
        {"Arial,9,,2700", int(std::lround(9 * kDpi / 72.0)), false, false, false, 2700},
        {"Arial,5000", int(std::lround(1000 * kDpi / 72.0)), false, false, false, {}},
        {"Arial,-3", int(std::lround(9 * kDpi / 72.0)), false, false, false, {}},
    };
    for (const Case& c : cases) {
        const ItemFont f = parseItemFont(QString::fromUtf8(c.fuente), kDpi);
        SCOPED_TRACE(c.fuente);
        EXPECT_EQ(f.font.family(), QStringLiteral("Arial"));
        EXPECT_EQ(f.font.pixelSize(), c.pixels);
        EXPECT_EQ(f.font.bold(), c.bold);
        EXPECT_EQ(f.font.italic(), c.italic);
        EXPECT_EQ(f.font.underline(), c.underline);
        // Angles are kept in tenths of a degree: "90" gives 900 and "45" gives 450, but "2700"
        // stays 2700, so the two spellings meet at the same value.
        EXPECT_EQ(f.angleTenths, c.angle);
    }
    // The rich-text parser skips the unknown letter x and still reads B as bold, and it still
    // reads the angle after it.
    EXPECT_EQ(parseRichTextFont(QStringLiteral("Arial,9,xB,90"), kDpi).angleTenths, 900);
    EXPECT_TRUE(parseRichTextFont(QStringLiteral("Arial,9,xB,90"), kDpi).font.bold());
}

// The item is 40 × 40 mm, or 400 × 400 px, so "left < 100" means within 10 mm of the left edge and
// "bottom > 300" means within the lowest 10 mm.
TEST(TextPaintTest, RotationsDrawAlongTheirEdgesAndOtherAnglesDrawNothing)
{
    auto text = item(ItemKind::Texto, 40, 40);
    text->Fuente = QStringLiteral("Arial,9,,90");
    const QRect up = ink(paint(*text, QStringLiteral("Texto")).image);
    ASSERT_FALSE(up.isEmpty());
    EXPECT_GT(up.height(), up.width());  // runs upwards
    EXPECT_LT(up.left(), 100);           // from the left edge
    EXPECT_GT(up.bottom(), 300);         // starting at the bottom

    text->Fuente = QStringLiteral("Arial,9,,45");
    const Painted none = paint(*text, QStringLiteral("Texto"));
    // Only right-angle rotations are drawn: 45 degrees leaves the image white and reports 0 as the
    // row reached.
    EXPECT_TRUE(ink(none.image).isEmpty());
    EXPECT_EQ(none.reached, 0);

    text->Fuente = QStringLiteral("Arial,9");
    // With no angle in the font, the item's own Orientacion of 270 turns the text so it reads
    // downwards.
    text->Orientacion = 270;
    const QRect down = ink(paint(*text, QStringLiteral("Texto")).image);
    EXPECT_GT(down.height(), down.width());
    EXPECT_GT(down.right(), 300);  // from the top-right corner
    EXPECT_LT(down.top(), 100);
}

// The item is 30 × 50 mm; the ink's centre is measured as a fraction of the image size, so paper
// at 600 dpi and the screen at zoom 100 can be compared directly.
TEST(TextPaintTest, ARotatedCentredTextHasItsInkInTheMiddleOnScreenAndOnPaper)
{
    auto text = item(ItemKind::Texto, 30, 50);
    text->Texto = QStringLiteral("Centrado");
    text->Orientacion = 90;
    text->Justificacion = 1;
    text->JustifVertical = 1;
    const auto centreOffMiddle = [](const QImage& image) {
        const QRect box = ink(image);
        return QPointF(box.center().x() / double(image.width()) - 0.5, box.center().y() / double(image.height()) - 0.5);
    };
    // The centre of the ink may lie at most 3% of the width or height from the middle.
    const QPointF paper = centreOffMiddle(paint(*text, text->Texto, 600).image);
    EXPECT_LT(std::abs(paper.x()), 0.03);
    EXPECT_LT(std::abs(paper.y()), 0.03);

    QImage screen(120, 200, QImage::Format_RGB32);  // zoom 100: 4 px per mm
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        // The painter is closed by the inner scope before `screen` is read.
        paintItemOnScreen(painter, *text, screen.rect(), 100);
    }
    const QPointF onScreen = centreOffMiddle(screen);
    // Screen and paper must place the centred text in the same relative spot, within 3%.
    EXPECT_LT(std::abs(onScreen.x() - paper.x()), 0.03);
    EXPECT_LT(std::abs(onScreen.y() - paper.y()), 0.03);
}

TEST(TextPaintTest, OutlinedTextHasRedEdgesAroundFilledGlyphs)
{
    auto text = item(ItemKind::Texto, 60, 20);
    text->Fuente = QStringLiteral("Arial,40,B");
    // With 65280 as the text colour and 255 as the border colour, the glyphs fill green and their
    // edges draw red, which the pixel counts below expect.
    text->ColorTexto = 65280;
    text->ColorBorde = 255;
    text->GrosorBorde = 2;
    const QImage image = paint(*text, QStringLiteral("HOLA")).image;
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Colour bands are loose so antialiased pixels do not need exact values; each count
            // needs more than 500 clearly red or clearly green pixels.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
        }
    EXPECT_GT(red, 500);
    EXPECT_GT(green, 500);
}

TEST(TextPaintTest, WrappedTextReportsItsBottomAndJustifiesVertically)
{
    // The item is 30 × 60 mm, or 300 × 600 px at kDpi, so `reached` between 100 and 600 means the
    // words wrapped onto several lines without passing the bottom.
    auto text = item(ItemKind::Texto, 30, 60);
    const QString words = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce");
    const Painted top = paint(*text, words);
    EXPECT_GT(top.reached, 100);  // several lines of about 3.7 mm
    EXPECT_LT(top.reached, 600);
    EXPECT_EQ(ink(top.image).top() < 20, true);
    // A vertical justification of 2 moves the block down so its ink ends in the lowest 4 mm (past
    // row 560).
    text->JustifVertical = 2;
    const Painted bottom = paint(*text, words);
    EXPECT_GT(ink(bottom.image).bottom(), 560);
    // An empty text paints nothing.
    EXPECT_TRUE(ink(paint(*text, QString()).image).isEmpty());
}

// Line count in millimetres of text height: the same at every zoom and
// resolution, because lines break alike.
TEST(TextPaintTest, AParagraphWrapsIntoTheSameLinesOnScreenAndOnPaper)
{
    // Expandir lets the text grow, so `reached` measures the full paragraph height rather than the
    // item's box.
    auto text = item(ItemKind::Texto, 80, 280);
    text->Expandir = true;
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words << QStringLiteral("palabra%1").arg(i % 17 == 0 ? QStringLiteral("larga") : QString::number(i % 10));
    text->Texto = words.join(u' ');
    // Lines of a font's height at a resolution in a height of pixels.
    const auto lines = [&](double pixels, double dpi) {
        // Lines = pixel height / font height at that resolution, which removes the resolution from
        // the count.
        return pixels / QFontMetricsF(itemFont(text->Fuente, dpi)).height();
    };
    const double at300 = lines(paint(*text, text->Texto, 300).reached, 300);
    const double at600 = lines(paint(*text, text->Texto, 600).reached, 600);
    EXPECT_GT(at600, 20);
    EXPECT_NEAR(at300, at600, 0.5);
    for (int zoom : {50, 75, 100, 150, 200}) {
        // At zoom 100 the rectangle is 320 × 1120 px, which is 4 px per mm, the same scale as the
        // screen test above.
        const QRect rect(0, 0, 80 * zoom / 25, 280 * zoom / 25);
        QImage screen(rect.size(), QImage::Format_RGB32);
        QPainter painter(&screen);
        const int reached = paintItemOnScreen(painter, *text, rect, zoom);
        SCOPED_TRACE(zoom);
        // The screen height is scaled to a 3 × zoom dpi page: 3 × zoom / 25.4 px/mm against zoom /
        // 25 px/mm gives 75 / 25.4 = 375 / 127, about 2.95, at every zoom.
        EXPECT_NEAR(lines(reached * 375.0 / 127, 3.0 * zoom), at600, 0.5);
    }
}

TEST(ShapePaintTest, GradientRunsFromColourAtTheTopToTheFinalColourAtTheBottom)
{
    // The item is 20 mm square, 200 px at kDpi, so rows 0, 100 and 199 are the top, the middle and
    // the bottom.
    auto gradient = item(ItemKind::Gradiente, 20, 20);
    gradient->Color = 255;
    gradient->ColorFinal = 16777215;
    const QImage image = paint(*gradient, {}).image;
    const QColor top = image.pixelColor(100, 0), bottom = image.pixelColor(100, 199), middle = image.pixelColor(100, 100);
    EXPECT_EQ(top.red(), 255);
    EXPECT_LT(top.green(), 5);
    EXPECT_GT(bottom.green(), 250);
    // Halfway down, the green channel is about halfway between the two ends, within 6.
    EXPECT_NEAR(middle.green(), 128, 6);
    // A start colour of -1 turns the gradient off completely.
    gradient->Color = -1;
    EXPECT_TRUE(ink(paint(*gradient, {}).image).isEmpty());
}

TEST(ShapePaintTest, RectanglesFillWithoutOutlineAndEllipsesLeaveTheCorners)
{
    auto rectangle = item(ItemKind::Rectangulo, 10, 5);
    rectangle->Color = 65280;
    rectangle->ColorLinea = -1;
    const QImage green = paint(*rectangle, {}).image;
    // A 10 × 5 mm rectangle is 100 × 50 px; with a line colour of -1 there is no outline, so every
    // one of the 5000 pixels is the fill colour.
    EXPECT_EQ(countPixels(green, qRgb(0, 255, 0)), 100 * 50);

    rectangle->ColorLinea = 0;
    rectangle->GrosorLinea = 4;
    const QImage outlined = paint(*rectangle, {}).image;
    // A 4 mm black outline covers the left edge at x = 0, while the centre keeps the fill colour.
    EXPECT_EQ(outlined.pixel(0, 25), qRgb(0, 0, 0));
    EXPECT_EQ(outlined.pixel(50, 25), qRgb(0, 255, 0));

    auto ellipse = item(ItemKind::Forma, 10, 10);
    // Tipo 10 draws an ellipse: pixels one step in from each corner stay white, and the centre
    // takes the fill colour, red for 255.
    ellipse->Tipo = 10;
    ellipse->Color = 255;
    const QImage round = paint(*ellipse, {}).image;
    for (QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98), QPoint(98, 98)})
        EXPECT_EQ(round.pixel(corner), qRgb(255, 255, 255));
    EXPECT_EQ(round.pixel(50, 50), qRgb(255, 0, 0));
}

TEST(ShapePaintTest, EveryShapeDrawsInsideItsRectangleWhateverItsDiagonalWidth)
{
    // Each shape type is tried straight and curved, with line thicknesses from 1 up to 1e9, so
    // that thick diagonals stay bounded and finite.
    for (int tipo : {0, 1, 2, 10, 11, 30, 31, 32, 33})
        for (bool curved : {false, true})
            for (double grosor : {1.0, 3.0, 40.0, 1e9}) {
                const QRectF r(10, 20, 200, 80);
                const QPainterPath path = shapePath(tipo, r, grosor, curved, 20);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(tipo).arg(curved).arg(grosor).toStdString());
                ASSERT_FALSE(path.isEmpty());
                const QRectF bounds = path.boundingRect();
                // Rounded diagonal ends bulge past the corners by their radius.
                const double slack = curved && tipo <= 2 ? std::min(grosor, r.height()) : 0.5;
                EXPECT_TRUE(r.adjusted(-slack, -slack, slack, slack).contains(bounds));
                EXPECT_TRUE(std::isfinite(bounds.width()));
            }
    // An unknown type gives an empty path.
    EXPECT_TRUE(shapePath(99, QRectF(0, 0, 10, 10), 1, false, 0).isEmpty());
    // The first diagonal runs from the top-left corner, the second from the top-right.
    EXPECT_TRUE(shapePath(0, QRectF(0, 0, 100, 100), 10, false, 0).contains(QPointF(5, 5)));
    // The point (5,5) near the top-left corner lies on diagonal 0 but not on diagonal 1, which
    // instead covers (95,5) near the top-right.
    EXPECT_FALSE(shapePath(1, QRectF(0, 0, 100, 100), 10, false, 0).contains(QPointF(5, 5)));
    EXPECT_TRUE(shapePath(1, QRectF(0, 0, 100, 100), 10, false, 0).contains(QPointF(95, 5)));
}

TEST(ShapePaintTest, EmptyAndNegativeRectanglesDrawNothing)
{
    // Every listed kind, given a visible colour, is painted into a zero-width rectangle and into
    // one with a negative height; neither may leave ink.
    for (ItemKind kind : {ItemKind::Rectangulo, ItemKind::Forma, ItemKind::Gradiente, ItemKind::Linea, ItemKind::Texto,
                          ItemKind::CodigoQR}) {
        auto made = item(kind, 10, 10);
        made->Color = 255;
        QImage image(50, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintContext context;
        paintItem(painter, *made, QStringLiteral("x"), QRect(20, 20, 0, 10), context);
        paintItem(painter, *made, QStringLiteral("x"), QRect(20, 20, 10, -5), context);
        // The painter is ended before `ink` reads the image.
        painter.end();
        EXPECT_TRUE(ink(image).isEmpty()) << int(kind);
    }
}

}  // namespace
}  // namespace lodrix
