/*
 * Keeps every call in one public entries list, with the heading, the legend and the accumulated
 * margin widening held beside it. The view methods filter entries by Kind, so all of them derive
 * from that one list.
 */
#pragma once
// A listing sink that keeps every call, for tests of reports.

#include "core/empresa.h"
#include "listing/listingsink.h"

#include <QList>

namespace lodrix {

class RecordingListingSink : public ListingSink {
public:
    // Header stands for the no-argument AddRow, which only makes sure a page exists, while DataRow
    // is a row of values.
    enum class Kind { Column, DataRow, Header, Group, Total, Separator, NewPage, EndPage, End };

    struct Entry {
        Kind kind;
        ListingColumn column;            // Column
        ValueList values;                // Row, Total
        // Optional so that a Total entry keeps no texts (nullopt) apart from an empty list.
        std::optional<QStringList> texts;  // Group lines, Total texts
        QString title;                   // NewPage
    };

    // The flag is fixed at construction and is all that isSpreadsheet reports, which lets a test
    // send a report down its spreadsheet path.
    explicit RecordingListingSink(bool spreadsheet = false) : spreadsheet_(spreadsheet) {}

    void setHeading(const ListingHeading& h) override { heading = h; }
    void setLegend(const QString& text) override { legend = text; }
    bool isSpreadsheet() const override { return spreadsheet_; }
    // Adds rather than replaces, so calls with 2 and then 3 read back as 5.
    void widenMargins(int characters) override { marginsWidenedBy += characters; }

    void AddColumn(const QString& title, const QString& type, const Value& width, const Value& decimals,
                   const QString& picture, const QString& align) override;
    void AddRow(const ValueList& values) override;
    void AddRow() override;
    void AddGroup(const QStringList& lines) override;
    using ListingSink::AddTotal;
    void AddTotal(const std::optional<QStringList>& texts, const ValueList& values) override;
    void Separator() override;
    void NewPage(const QString& title) override;
    void EndPage() override;
    void End() override;

    QList<Entry> entries;
    ListingHeading heading;
    QString legend;
    int marginsWidenedBy = 0;

    // Views on the entries, in order.
    QList<ListingColumn> columns() const;
    QList<ValueList> rows() const;
    QList<QStringList> groups() const;
    QList<Entry> totals() const;
    int count(Kind kind) const;
    bool ended() const { return count(Kind::End) > 0; }

private:
    bool spreadsheet_;
};

}  // namespace lodrix
