#pragma once
// The settings a caller may change on a listing between New and the first
// output; both the paper and the spreadsheet read them when they need them.

#include <QString>

namespace lodrix {

struct ListingSettings {
    QString cTitle;
    QString cHeading;  // heading text at the top left of every page
    QString cLegend;   // printed under the title on the first page only
    QString cFont = QStringLiteral("Courier New");  // the data font
    bool lFecha = false;  // the current date in the heading
    int nFromPage = 1;    // page range actually printed
    int nToPage = 999999;
    // The number the listing's first page shows (a book numbered on from
    // an earlier listing); the page range counts this listing's own pages.
    int nFirstPageNumber = 1;
    int nLMargin = 0;  // extra margins in characters
    int nRMargin = 0;
};

}  // namespace lodrix
