#pragma once
// The paper side of a listing: lays the pages out by itself (the font size
// and orientation that make the columns fit, the centred table, heading,
// title and column header on every page, rules, page numbers, the page
// range) and draws them on the program's printer: on its canvas, or through
// its PDF writer when the document goes to a PDF. Coordinates are device
// pixels of the whole sheet.

#include "listing/listingcolumn.h"
#include "listing/listingsettings.h"
#include "platform/value.h"

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QList>
#include <QStringList>
#include <optional>

class QPainter;

namespace lodrix {

class PdfWriter;
class TPrinter;

class PrintedListing {
public:
    PrintedListing(TPrinter& printer, const ListingSettings& settings);

    void addColumn(const ListingColumn& column);
    void addRow(const ValueList& values);
    // Makes sure that the page and its column header exist.
    void addHeader();
    void addGroup(const QStringList& entries);
    void addTotal(const std::optional<QStringList>& texts, const ValueList& values);
    void separator();
    // A new section: its columns are declared again and laid out anew.
    void newSection();
    void endPage();
    // The end of the listing: a listing that printed nothing still gets its
    // page with the column header; the last page is closed.
    void finish();
    // The pages that reached the paper: none when the page range lies past
    // the listing's end.
    int pagesPrinted() const { return pagesPrinted_; }

    int page() const { return page_; }
    // The data font's size in points chosen for the current section.
    int fontSize() const { return fontSize_; }

private:
    void measure();
    void takeSheetMeasures(int bottomMM);
    void chooseDataFont(int points);
    bool tableFits() const;
    bool canTurnToLandscape() const;
    void placeColumns();

    void ensurePage();
    void startPage();
    void printHeading();
    void printTitleAndLegend();
    void printColumnHeader();
    void closeBlock(bool closePage);
    void beginRowBlock();
    void breakPage();
    bool fits(int height) const;
    void printFullWidthLine(const QString& text);

    QFont makeFont(const QString& family, int points, bool bold = false) const;
    void setFont(const QFont& font);
    int lineHeightOf(const QFont& font) const;
    int say(int x, int y, const QString& text, int width, Qt::Alignment align, bool wrap = false);
    void drawLine(const QRect& box, Qt::Alignment align, const QString& text);
    void drawWrapped(const QRect& box, int flags, const QString& text);
    void line(int x1, int y1, int x2, int y2);
    bool drawing() const { return printing_ && (canvas_ || pdf_); }

    TPrinter& printer_;
    const ListingSettings& settings_;
    QList<ListingColumn> columns_;
    QList<int> columnX_;  // left edge of each column
    QList<int> columnWidth_;  // its declared width in pixels (without the gap)

    // The sheet, in device pixels.
    int xMM_ = 0, yMM_ = 0;
    int top_ = 0, bottom_ = 0, totalWidth_ = 0, totalHeight_ = 0, offsetX_ = 0;
    QPoint printableOrigin_;
    // The table.
    int charWidth_ = 0, sep_ = 0, left_ = 0, right_ = 0;
    int lineHeight_ = 0, headHeight_ = 0, titleHeight_ = 0;
    int fontSize_ = 11;
    QFont dateFont_, titleFont_, headFont_, dataFont_, currentFont_;
    // Of the current font, taken once when it is set.
    QFontMetrics currentMetrics_{QFont()};
    QFontMetricsF currentMetricsF_{QFont()};

    int page_ = 1;
    int pagesLaidOut_ = 0;
    int pagesPrinted_ = 0;  // inside the page range
    bool measured_ = false;
    bool columnsReplaced_ = false;  // a new section's first column replaces the old ones
    bool pageOpen_ = false;
    bool printing_ = false;  // the current page lies inside the page range
    QPainter* canvas_ = nullptr;
    PdfWriter* pdf_ = nullptr;
    int row_ = 0;      // current vertical position
    int fromRow_ = 0;  // top of the current block
    int rowTop_ = 0;   // top of the page's table
    int rows_ = 0;     // data lines in the block
    int linesOnPage_ = 0;
};

}  // namespace lodrix
