#pragma once
// What a report writes a listing to. The listing writer TListado is the real
// one (paper, preview, PDF or spreadsheet); RecordingListingSink keeps the
// calls, so a report is tested on the columns, rows, groups and totals it
// produces without printing anything.

#include "listing/listingcolumn.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lodrix {

struct ListingHeading;

class ListingSink {
public:
    virtual ~ListingSink() = default;

    // The company's heading (font, heading text, date switch).
    virtual void setHeading(const ListingHeading& heading) = 0;
    // A text printed under the title on the first page only.
    virtual void setLegend(const QString& legend) = 0;
    // True when the rows go to a spreadsheet rather than to paper.
    virtual bool isSpreadsheet() const = 0;
    // Before the first output: both margins of the paper grow by that many
    // characters; the table stays centred and its font is chosen to fit
    // between them. A spreadsheet has no margins.
    virtual void widenMargins(int characters) = 0;

    virtual void AddColumn(const QString& title, const QString& type = QStringLiteral("C"), const Value& width = {},
                           const Value& decimals = {}, const QString& picture = {}, const QString& align = {}) = 0;
    // One value per column; nil values leave their cell empty.
    virtual void AddRow(const ValueList& values) = 0;
    // Only makes sure that the page and its column header exist.
    virtual void AddRow() = 0;
    // A group heading between blocks of rows; null or empty lines are skipped.
    virtual void AddGroup(const QStringList& lines) = 0;
    // Total lines: the texts, each on a line (no texts: "* Total" on paper,
    // an empty line in the spreadsheet; an empty list: no text line on
    // paper), then the values under their columns.
    virtual void AddTotal(const std::optional<QStringList>& texts, const ValueList& values) = 0;
    void AddTotal(const ValueList& values) { AddTotal(std::nullopt, values); }
    void AddTotal(const QString& text, const ValueList& values)
    {
        AddTotal(text.isEmpty() ? QStringList() : QStringList{text}, values);
    }
    // Closes the current block of rows with a rule.
    virtual void Separator() = 0;
    // A new section (page or sheet) with its own title (the current one
    // when null); its columns are declared again.
    virtual void NewPage(const QString& title = {}) = 0;
    // Ends the current page; the next output starts a new one.
    virtual void EndPage() = 0;
    virtual void End() = 0;
};

}  // namespace lodrix
