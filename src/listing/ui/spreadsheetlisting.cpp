/*
 * Writes a listing into an .xlsx workbook through libxlsxwriter in constant-memory mode, where
 * rows are flushed to disk as they are left, so every write moves forward through the sheet. open
 * creates the file, the shared formats and the first sheet. addColumn collects columns until
 * formatHeader, which every row-adding method calls first, writes the title, legend and header and
 * closes the column list. writeValue types each cell and records the widest text per column, so
 * finishSheet can set column widths when newSheet or finish ends the sheet.
 */
#include "listing/ui/spreadsheetlisting.h"

#include "listing/sheetnames.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/workdir.h"

#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace lodrix {

namespace {

// Cell text is cut to this many UTF-16 units before the carriage returns are removed.
constexpr int maxCellText = 32767;  // the format's limit for one cell
// Cap, in character units, on both the declared and the measured column widths.
constexpr double maxColumnWidth = 100;
constexpr lxw_color_t headerGrey = 0xC0C0C0;

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

int longestLine(const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, int(line.size()));
    return widest;
}

// The characters a number takes in its column's format, for the width.
int numberCharacters(double value, const ListingColumn& column)
{
    const QString digits = QString::number(std::fabs(value), 'f', qMax(0, column.decimals));
    const int integerDigits = int(digits.indexOf(u'.') < 0 ? digits.size() : digits.indexOf(u'.'));
    // Example: -1234.5 with 2 decimals gives "1234.50" (7), 4 integer digits add (4-1)/3 = 1
    // thousands separator, and the minus adds 1, so 9; a '%' column adds one more for the sign.
    return int(digits.size()) + (integerDigits - 1) / 3 + (value < 0 ? 1 : 0) + (column.type == u'%' ? 1 : 0);
}

}  // namespace

SpreadsheetListing::~SpreadsheetListing()
{
    // finish sets workbook_ to null, so a non-null workbook here means finish was never reached.
    if (workbook_) {
        // Abandoned without finishing: free the workbook and leave no half file.
        workbook_close(workbook_);
        QFile::remove(fileName_);
    }
}

bool SpreadsheetListing::open(const QString& fileName, QString* error)
{
    // Made first with the company files' mode, which the workbook keeps
    // when it writes over it.
    if (QString why; !createPrivateFile(fileName, &why)) {
        *error = fileName + QStringLiteral(": ") + why;
        return false;
    }
    lxw_workbook_options options{};
    // Constant memory means a row cannot be revisited once a later row is written, which is why
    // the header is written lazily but before any line.
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!workbook_) {
        *error = fileName + QStringLiteral(": no se puede crear el libro");
        return false;
    }
    fileName_ = fileName;
    plainFormat_ = newFormat();
    dateFormat_ = newFormat();
    format_set_num_format(dateFormat_, "dd-mm-yyyy");
    // The sheet name is chosen with sheetNames_, the names already used, and startSheet adds it to
    // them.
    startSheet(sheetName(settings_.cTitle, sheetNames_));
    // Kept so finish can make the first sheet active whatever sheet was written last.
    firstSheet_ = sheet_;
    return true;
}

lxw_format* SpreadsheetListing::newFormat()
{
    lxw_format* format = workbook_add_format(workbook_);
    format_set_font_name(format, "Arial");
    format_set_font_size(format, 10);
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    return format;
}

lxw_format* SpreadsheetListing::dataFormat(const ListingColumn& column)
{
    lxw_format* format = newFormat();
    format_set_num_format(format, utf8(columnNumberFormat(column)).constData());
    if (column.align == ColumnAlign::Right)
        format_set_align(format, LXW_ALIGN_RIGHT);
    else if (column.align == ColumnAlign::Centre)
        format_set_align(format, LXW_ALIGN_CENTER);
    if (column.isLongText())
        format_set_text_wrap(format);
    return format;
}

void SpreadsheetListing::startSheet(const QString& name)
{
    sheet_ = workbook_add_worksheet(workbook_, utf8(name).constData());
    sheetNames_ << name;
    columns_.clear();
    headerDone_ = false;
    row_ = 4;
}

void SpreadsheetListing::addColumn(const ListingColumn& column)
{
    // Columns declared after the header was streamed are ignored, since their header cells can no
    // longer be written.
    if (!workbook_ || headerDone_)
        return;
    columns_ << Column{column, dataFormat(column), 0};
}

// The title row, the legend and the column header are written once, before
// the first line: rows are streamed, so nothing can be written above a
// line already written.
void SpreadsheetListing::formatHeader()
{
    if (!workbook_ || headerDone_)
        return;
    headerDone_ = true;
    // Data columns occupy 1..lastColumn; column 0 is a narrow margin that finishSheet sets to 0.5
    // wide.
    const int lastColumn = int(columns_.size());
    row_ = 0;

    lxw_format* titleFormat = newFormat();
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 12);
    format_set_align(titleFormat, LXW_ALIGN_CENTER_ACROSS);
    writeText(0, settings_.cTitle, titleFormat);
    // Center-across only spans cells that carry the same format, so blanks with it fill columns
    // 1..lastColumn.
    for (int c = 1; c <= lastColumn; ++c)
        worksheet_write_blank(sheet_, 0, lxw_col_t(c), titleFormat);

    // The header sits on row 2 without a legend and on row 4 with one; data start two rows lower,
    // leaving one empty row.
    int headerRow = 2;
    if (!settings_.cLegend.isEmpty()) {
        lxw_format* legendFormat = newFormat();
        format_set_font_size(legendFormat, 8);
        format_set_align(legendFormat, LXW_ALIGN_CENTER_ACROSS);
        row_ = 2;
        writeText(0, settings_.cLegend, legendFormat);
        for (int c = 1; c <= lastColumn; ++c)
            worksheet_write_blank(sheet_, 2, lxw_col_t(c), legendFormat);
        headerRow = 4;
    }

    lxw_format* headerFormat = newFormat();
    format_set_bold(headerFormat);
    format_set_font_size(headerFormat, 8);
    format_set_align(headerFormat, LXW_ALIGN_CENTER);
    format_set_align(headerFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(headerFormat);
    format_set_pattern(headerFormat, LXW_PATTERN_SOLID);
    format_set_bg_color(headerFormat, headerGrey);
    row_ = headerRow;
    for (int c = 0; c < lastColumn; ++c)
        writeText(c + 1, columns_[c].column.title, headerFormat);
    row_ = headerRow + 2;
}

void SpreadsheetListing::writeText(int col, const QString& text, lxw_format* format)
{
    QString cell = text.left(maxCellText);
    cell.remove(u'\r');
    // A text that is empty after the trimming still gets a blank cell, so the column's format
    // shows on that row.
    if (cell.isEmpty()) {
        worksheet_write_blank(sheet_, lxw_row_t(row_), lxw_col_t(col), format);
        return;
    }
    // Always a string cell: a text that starts with "=" stays a text.
    worksheet_write_string(sheet_, lxw_row_t(row_), lxw_col_t(col), utf8(cell).constData(), format);
}

void SpreadsheetListing::noteWidth(int col, int characters)
{
    // Column 0 and indexes past the declared columns are not measured.
    if (col >= 1 && col <= columns_.size())
        columns_[col - 1].widest = qMax(columns_[col - 1].widest, characters);
}

void SpreadsheetListing::writeValue(int col, const Value& value)
{
    // Precondition: col runs from 1 to columns_.size(), which writeLine guarantees.
    const Column& c = columns_[col - 1];
    const ListingColumn& column = c.column;
    switch (value.type()) {
    case Value::Type::Nil: return;
    case Value::Type::Text:
        writeText(col, value.toText(), c.format);
        noteWidth(col, longestLine(value.toText()));
        return;
    case Value::Type::Logical:
        writeText(col, value.toBool() ? QStringLiteral("S") : QStringLiteral("N"), c.format);
        noteWidth(col, 1);
        return;
    case Value::Type::Date:
        if (!value.toDate().isValid())
            return;
        // Dates are written as day numbers: a 'D' column uses its own format, any other column the
        // shared dd-mm-yyyy one, whose 10 characters are noted as the width.
        worksheet_write_number(sheet_, lxw_row_t(row_), lxw_col_t(col), double(dayNumber(value.toDate())),
                               column.type == u'D' ? c.format : dateFormat_);
        noteWidth(col, 10);
        return;
    case Value::Type::Number: {
        // Spreadsheet programs refuse a file holding NaN or an infinity.
        if (!std::isfinite(value.toNumber()))
            return;
        // A percentage is stored as a fraction rounded to decimals+2 places, at least 4: 12.5 with
        // 1 decimal becomes 0.125 rounded to 4 places.
        const double number = column.type == u'%' ? roundAmount(value.toNumber() / 100, qMax(4, column.decimals + 2))
                                                  : roundAmount(value.toNumber(), qMax(0, column.decimals));
        // A number in a non-numeric column takes the plain format instead of the column's.
        worksheet_write_number(sheet_, lxw_row_t(row_), lxw_col_t(col), number,
                               column.isNumeric() ? c.format : plainFormat_);
        noteWidth(col, numberCharacters(value.toNumber(), column));
        return;
    }
    }
}

void SpreadsheetListing::writeLine(const ValueList& values)
{
    // Values beyond the columns are dropped and missing ones leave empty cells; the row advances
    // once either way.
    const qsizetype count = qMin(values.size(), columns_.size());
    for (qsizetype i = 0; i < count; ++i)
        writeValue(int(i) + 1, values[i]);
    ++row_;
}

void SpreadsheetListing::writeTextLine(const QString& text)
{
    // An empty text still takes a row, left blank.
    if (!text.isEmpty())
        writeText(1, text, plainFormat_);
    ++row_;
}

void SpreadsheetListing::addRow(const ValueList& values)
{
    if (!workbook_)
        return;
    formatHeader();
    writeLine(values);
}

void SpreadsheetListing::addHeader()
{
    formatHeader();
}

void SpreadsheetListing::addGroup(const QStringList& entries)
{
    if (!workbook_)
        return;
    formatHeader();
    // One blank row precedes the group; empty entries take no row.
    ++row_;
    for (const QString& entry : entries)
        if (!entry.isEmpty())
            writeTextLine(entry);
}

void SpreadsheetListing::addTotal(const std::optional<QStringList>& texts, const ValueList& values)
{
    if (!workbook_)
        return;
    formatHeader();
    // Without texts the total is preceded by one blank row; otherwise each text takes its own row
    // in column 1 above the values.
    if (!texts || texts->isEmpty())
        ++row_;
    else
        for (const QString& text : *texts)
            writeTextLine(text);
    writeLine(values);
}

void SpreadsheetListing::separator()
{
    if (!workbook_)
        return;
    formatHeader();
    ++row_;
}

void SpreadsheetListing::finishSheet()
{
    // Widths are in character units.
    worksheet_set_column(sheet_, 0, 0, 0.5, nullptr);
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        // Example: a column declared 8 wide gets 12; if its widest cell was 15 characters, it gets
        // 17 unless it holds long text.
        const double declared = c.column.type == u'D' ? 11 : qMin(c.column.width * 1.5, maxColumnWidth);
        // Long texts wrap at their declared width; the others fit their contents.
        const double width = c.column.isLongText() || c.widest == 0 ? declared : qMin(c.widest + 2.0, maxColumnWidth);
        worksheet_set_column(sheet_, lxw_col_t(i + 1), lxw_col_t(i + 1), width, c.format);
    }
}

void SpreadsheetListing::newSheet(const QString& title)
{
    if (!workbook_)
        return;
    // Called first so a sheet that got no lines still has its title and header.
    formatHeader();
    finishSheet();
    // For a null title the number is the count of sheets plus one, so the third sheet gets 3.
    const QString name = title.isNull() ? numberedSheetTitle(settings_.cTitle, int(sheetNames_.size()) + 1) : title;
    startSheet(sheetName(name, sheetNames_));
}

bool SpreadsheetListing::finish(QString* error)
{
    if (!workbook_)
        return false;
    formatHeader();
    finishSheet();
    worksheet_activate(firstSheet_);
    const lxw_error result = workbook_close(workbook_);
    // Nulled before the check so the destructor never closes again; on failure the half-written
    // file is removed here.
    workbook_ = nullptr;
    if (result != LXW_NO_ERROR) {
        *error = fileName_ + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(result));
        QFile::remove(fileName_);
        return false;
    }
    return true;
}

}  // namespace lodrix
