#pragma once
// The spreadsheet destination of a listing: an .xlsx workbook with typed
// cells (numbers and dates as such, with the column's format; logicals as
// "S"/"N"; every text as text, never a formula), one sheet per section.
// Rows are streamed to disk as they come, so a long listing does not grow
// in memory.

#include "listing/listingcolumn.h"
#include "listing/listingsettings.h"
#include "platform/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace lodrix {

class SpreadsheetListing {
public:
    explicit SpreadsheetListing(const ListingSettings& settings) : settings_(settings) {}
    ~SpreadsheetListing();
    SpreadsheetListing(const SpreadsheetListing&) = delete;
    SpreadsheetListing& operator=(const SpreadsheetListing&) = delete;

    // Starts the workbook in the file, with a first sheet named after the
    // title; false, with the reason, when the file cannot be created.
    bool open(const QString& fileName, QString* error);
    const QString& fileName() const { return fileName_; }

    void addColumn(const ListingColumn& column);
    void addRow(const ValueList& values);
    void addHeader();
    void addGroup(const QStringList& entries);
    void addTotal(const std::optional<QStringList>& texts, const ValueList& values);
    void separator();
    // A further sheet: named after the title, or after the current title
    // and its number when the title is null.
    void newSheet(const QString& title);
    // Finishes the sheets and writes the file; false, with the reason, when
    // it cannot be written.
    bool finish(QString* error);

private:
    struct Column {
        ListingColumn column;
        lxw_format* format = nullptr;
        int widest = 0;  // characters of the widest cell written
    };

    void startSheet(const QString& name);
    void formatHeader();
    void finishSheet();
    void writeValue(int col, const Value& value);
    void writeText(int col, const QString& text, lxw_format* format);
    void writeLine(const ValueList& values);
    void writeTextLine(const QString& text);
    lxw_format* newFormat();
    lxw_format* dataFormat(const ListingColumn& column);
    void noteWidth(int col, int characters);

    const ListingSettings& settings_;
    QString fileName_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_worksheet* firstSheet_ = nullptr;
    QStringList sheetNames_;
    QList<Column> columns_;
    QString sheetTitle_;
    int row_ = 0;  // the row the next line occupies, from 0
    bool headerDone_ = false;
    lxw_format* plainFormat_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
};

}  // namespace lodrix
