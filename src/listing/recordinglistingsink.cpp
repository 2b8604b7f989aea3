/*
 * Records each sink call as one Entry, appended to entries in call order with only the fields of
 * its kind filled. The query methods filter that single list by kind, so a test reads back
 * columns, rows, groups and totals in the order the report produced them.
 */
#include "listing/recordinglistingsink.h"

#include <algorithm>

namespace lodrix {

void RecordingListingSink::AddColumn(const QString& title, const QString& type, const Value& width,
                                     const Value& decimals, const QString& picture, const QString& align)
{
    // The column is stored after declare has applied the picture's defaults, so a test sees the
    // width, decimals and alignment that the paper would use.
    Entry e{Kind::Column, ListingColumn::declare(title, type, width, decimals, picture, align), {}, {}, {}};
    entries << e;
}

void RecordingListingSink::AddRow(const ValueList& values)
{
    entries << Entry{Kind::DataRow, {}, values, {}, {}};
}

void RecordingListingSink::AddRow()
{
    // The no-argument AddRow is recorded as a Header entry rather than a data row, so rows()
    // leaves it out.
    entries << Entry{Kind::Header, {}, {}, {}, {}};
}

void RecordingListingSink::AddGroup(const QStringList& lines)
{
    entries << Entry{Kind::Group, {}, {}, lines, {}};
}

void RecordingListingSink::AddTotal(const std::optional<QStringList>& texts, const ValueList& values)
{
    entries << Entry{Kind::Total, {}, values, texts, {}};
}

void RecordingListingSink::Separator()
{
    entries << Entry{Kind::Separator, {}, {}, {}, {}};
}

void RecordingListingSink::NewPage(const QString& title)
{
    entries << Entry{Kind::NewPage, {}, {}, {}, title};
}

void RecordingListingSink::EndPage()
{
    entries << Entry{Kind::EndPage, {}, {}, {}, {}};
}

void RecordingListingSink::End()
{
    entries << Entry{Kind::End, {}, {}, {}, {}};
}

QList<ListingColumn> RecordingListingSink::columns() const
{
    QList<ListingColumn> result;
    for (const Entry& e : entries)
        if (e.kind == Kind::Column)
            result << e.column;
    return result;
}

QList<ValueList> RecordingListingSink::rows() const
{
    QList<ValueList> result;
    for (const Entry& e : entries)
        if (e.kind == Kind::DataRow)
            result << e.values;
    return result;
}

QList<QStringList> RecordingListingSink::groups() const
{
    QList<QStringList> result;
    for (const Entry& e : entries)
        if (e.kind == Kind::Group)
            result << e.texts.value_or(QStringList());
    return result;
}

// Totals come back as whole entries, so a test can tell a missing text list (nullopt, which is "*
// Total" on paper) from an empty one.
QList<RecordingListingSink::Entry> RecordingListingSink::totals() const
{
    QList<Entry> result;
    for (const Entry& e : entries)
        if (e.kind == Kind::Total)
            result << e;
    return result;
}

int RecordingListingSink::count(Kind kind) const
{
    return int(std::count_if(entries.begin(), entries.end(), [kind](const Entry& e) { return e.kind == kind; }));
}

}  // namespace lodrix
