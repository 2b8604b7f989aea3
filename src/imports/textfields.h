#pragma once
// The fields of a delimited text line, numbers and dates as imported files
// write them. A value is read exactly or refused with the reason: nothing
// read from a file is ever rounded, cut or taken as zero on the quiet.

#include "platform/amount.h"
#include "platform/value.h"

#include <QDate>
#include <QString>

namespace lodrix {

// The longest line an imported text file may have.
inline constexpr int kMaxImportLineLength = 8192;

// The next field of the line from `pos` (0-based): the characters up to the
// separator or the end of the line, CR and LF dropped, without trailing
// blanks; `pos` moves past the separator. An exhausted line gives "". Fields
// have no quoting.
QString NEXTWORD(const QString& line, qsizetype& pos, const QString& separator);

// Why a value of an imported file cannot be taken.
enum class ValueProblem {
    None,
    Blank,
    NotANumber,
    Ambiguous,
    TooManyDecimals,
    OutOfRange,
    SignedZero,
    NotADate,
    TooLong,        // longer than its column: never cut to fit
    NotASubaccount, // not the ten digits of a subaccount code
    NotASide,       // neither "D" nor "H"
    NotAKind,       // no invoice type with its book letter
    NotABook,       // no VAT book letter
    UnusedNumber,   // a number in a field the layout does not use: the line's fields have shifted
};

// The marks a file's numbers may use. With both, either one may be the
// decimal mark and the other then groups thousands; a file whose fields are
// separated by a point or a comma has only the other one, as its decimal
// mark, and no grouping. dBase numbers have the point only.
struct NumberMarks {
    bool point = true;
    bool comma = true;
};
NumberMarks numberMarksFor(const QString& separator);
inline constexpr NumberMarks kPointOnly{true, false};

// The largest amount an amount column holds, and the widest rate.
inline constexpr qint64 kMaxImportCents = 99'999'999'999'999;  // 999,999,999,999.99
inline constexpr qint64 kMaxImportRateHundredths = 10'000;     // 100 per cent either way

// An amount with at most two decimals, read exactly. Text that can be read
// in two ways ("1.234": one thousand two hundred and thirty-four, or one
// and a bit) is refused rather than guessed, and so is a signed zero.
ValueProblem readImportAmount(QStringView text, NumberMarks marks, Amount& amount);
// A VAT, surcharge or withholding rate: two decimals at most, within 100
// per cent either way.
ValueProblem readImportRate(QStringView text, NumberMarks marks, double& percent);

// A date value, or text as dd/mm/yyyy (or yy), yyyymmdd or yyyy-mm-dd, each
// also with "/", "-" or "." between its parts; an empty date when it is
// none of these or no real date.
QDate TODATE(const Value& value);

// The first part of an error row: the field, the text and what is wrong;
// `width` is the column's, for TooLong.
QString valueProblemText(const QString& field, const QString& text, ValueProblem problem, int width = 0);

// Text that reads as a number in any of the marks: digits with a sign and
// points or commas.
bool looksLikeNumber(QStringView text);

// The error row of a line with more fields than its layout has.
QString tooManyFieldsText(int fields, int most);

}  // namespace lodrix
