/*
 * Defines the scalar functions and collations that registerSqlFunctions installs on a connection.
 * Dates arrive as day numbers and become QDate through dateFromDayNumber. Text is the bytes SQLite
 * holds, read as Windows-1252, and results are handed back with SQLITE_TRANSIENT so SQLite copies
 * them before the local buffer goes. Most functions answer a NULL argument with NULL; concat and
 * dtoc give empty text instead.
 */
#include "platform/sqlfunctions.h"

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/collation.h"
#include "platform/dates.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

namespace lodrix {

namespace {

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QDate dateArg(sqlite3_value* v)
{
    // SQLite converts a float or text argument to an integer before it is taken as a day number.
    return dateFromDayNumber(sqlite3_value_int64(v));
}

std::string textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // The length comes from sqlite3_value_bytes, called after sqlite3_value_text, so embedded zero
    // bytes are kept; a NULL gives empty text.
    return p ? std::string(p, size_t(sqlite3_value_bytes(v))) : std::string();
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void resultQString(sqlite3_context* ctx, const QString& s)
{
    // QString results go back as Windows-1252 bytes, the form text is stored in.
    resultText(ctx, toWindows1252(s).toStdString());
}

// Registered without SQLITE_DETERMINISTIC, so SQLite calls it each time instead of reusing a
// result.
void localTimestamp(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray text = localTimestampText();
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// An empty date gives "" rather than NULL, so a log line built with || keeps
// its other fields.
void dtoc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QDate d = isNull(argv[0]) ? QDate() : dateArg(argv[0]);
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // Every journal line's log row carries one: written straight, as
    // dateToText writes it, for the years of four digits.
    if (!d.isValid() || year < 0 || year > 9999) {
        // Years outside 0 to 9999 do not fit four digits, so dateToText formats them; the year
        // 987, for instance, would be written 0987 by the path below.
        resultQString(ctx, d.isValid() ? dateToText(d) : QString());
        return;
    }
    const char text[10] = {char('0' + day / 10),   char('0' + day % 10),         '/',
                           char('0' + month / 10), char('0' + month % 10),       '/',
                           char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                           char('0' + year % 10)};
    sqlite3_result_text(ctx, text, 10, SQLITE_TRANSIENT);
}

void ctod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Text that does not parse as a date gives NULL rather than an error.
    const QDate d = dateFromText(fromWindows1252(QByteArray::fromStdString(textArg(argv[0]))));
    if (d.isValid())
        sqlite3_result_int64(ctx, dayNumber(d));
    else
        sqlite3_result_null(ctx);
}

// One function for year, month and day, chosen by the QDate member passed as template argument; a
// day number that makes no valid date gives NULL.
template <int (QDate::*part)() const>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QDate d = isNull(argv[0]) ? QDate() : dateArg(argv[0]);
    if (d.isValid())
        sqlite3_result_int(ctx, (d.*part)());
    else
        sqlite3_result_null(ctx);
}

void quarter(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QDate d = isNull(argv[0]) ? QDate() : dateArg(argv[0]);
    // Month 8 gives (8-1)/3+1 = 2+1 = 3; months 1 to 3 give 1 and months 10 to 12 give 4.
    if (d.isValid())
        sqlite3_result_int(ctx, (d.month() - 1) / 3 + 1);
    else
        sqlite3_result_null(ctx);
}

// Days from the second date to the first.
void datediff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) - sqlite3_value_int64(argv[1]));
}

// NULL arguments count as empty text.
void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i)
        out += textArg(argv[i]);
    resultText(ctx, out);
}

template <bool left>
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = textArg(argv[0]);
    // A negative width counts as 0 and gives empty text.
    const auto width = size_t(std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1])));
    std::string fill = argc > 2 ? textArg(argv[2]) : std::string(" ");
    // An empty fill would never grow the padding, so a blank is used instead.
    if (fill.empty())
        fill = " ";
    if (s.size() >= width) {
        // Text at least as wide is cut to its first width bytes, for lpad as for rpad:
        // lpad('abcdef',3) gives 'abc'.
        s.resize(width);
    } else {
        std::string padding;
        while (padding.size() < width - s.size())
            padding += fill;
        // Whole copies of fill are added, then cut to the gap: width 5, text 'ab' and fill 'xy'
        // give a gap of 3, 'xyxy' cut to 'xyx', so lpad yields 'xyxab'.
        padding.resize(width - s.size());
        s = left ? padding + s : s + padding;
    }
    resultText(ctx, s);
}

template <bool greatest>
void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int best = 0;
    for (int i = 0; i < argc; ++i) {
        // Any NULL argument makes the result NULL, even after a best value has been found.
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
        if (i == 0)
            continue;
        // Values are compared as numbers only when both look numeric to SQLite, text such as '10'
        // included; otherwise their text is compared byte by byte.
        const bool numeric = sqlite3_value_numeric_type(argv[i]) != SQLITE_TEXT
                             && sqlite3_value_numeric_type(argv[best]) != SQLITE_TEXT;
        int cmp;
        if (numeric) {
            const double a = sqlite3_value_double(argv[i]);
            const double b = sqlite3_value_double(argv[best]);
            cmp = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            cmp = textArg(argv[i]).compare(textArg(argv[best]));
        }
        // On a tie the earlier argument is kept.
        if (greatest ? cmp > 0 : cmp < 0)
            best = i;
    }
    // The chosen argument is returned with its own type, not converted.
    sqlite3_result_value(ctx, argv[best]);
}

void floorFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Rounds toward minus infinity and returns an integer: floor(-2.5) is -3.
    sqlite3_result_int64(ctx, sqlite3_int64(std::floor(sqlite3_value_double(argv[0]))));
}

// Registered as upper, so it takes the place of SQLite's built-in upper, which changes only ASCII
// letters.
void upper1252(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = textArg(argv[0]);
    // Byte by byte, so every Windows-1252 letter, accented ones included, maps through
    // upperWindows1252.
    for (char& c : s)
        c = char(upperWindows1252(static_cast<unsigned char>(c)));
    resultText(ctx, s);
}

int collateCase(void*, int aLen, const void* a, int bLen, const void* b)
{
    // Both collations compare the stored bytes by compareSpanish1252's rules and differ only in
    // case mode.
    return compareSpanish1252(static_cast<const unsigned char*>(a), aLen, static_cast<const unsigned char*>(b), bLen,
                              CaseMode::Sensitive);
}

int collateNoCase(void*, int aLen, const void* a, int bLen, const void* b)
{
    return compareSpanish1252(static_cast<const unsigned char*>(a), aLen, static_cast<const unsigned char*>(b), bLen,
                              CaseMode::Insensitive);
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// argc -1 lets SQLite pass any number of arguments; a name with two counts, such as lpad with 2
// and 3, needs two entries.
struct FunctionDef {
    const char* name;
    int argc;
    Function fn;
    bool deterministic;
};

}  // namespace

int registerSqlFunctions(sqlite3* db)
{
    const FunctionDef functions[] = {
        {"local_timestamp", 0, localTimestamp, false},
        {"dtoc", 1, dtoc, true},
        {"ctod", 1, ctod, true},
        {"year", 1, datePart<&QDate::year>, true},
        {"month", 1, datePart<&QDate::month>, true},
        {"day", 1, datePart<&QDate::day>, true},
        {"quarter", 1, quarter, true},
        {"datediff", 2, datediff, true},
        {"concat", -1, concat, true},
        {"lpad", 2, pad<true>, true},
        {"lpad", 3, pad<true>, true},
        {"rpad", 2, pad<false>, true},
        {"rpad", 3, pad<false>, true},
        {"greatest", -1, extreme<true>, true},
        {"least", -1, extreme<false>, true},
        {"floor", 1, floorFunction, true},
        {"upper", 1, upper1252, true},
    };
    for (const auto& f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        // Registration stops at the first failure; the functions before it stay registered.
        if (rc != SQLITE_OK)
            return rc;
    }
    // The collations are registered only when every function succeeded, and the second only after
    // the first.
    int rc = sqlite3_create_collation_v2(db, "WinLocaleAnsiCase", SQLITE_UTF8, nullptr, collateCase, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, "WinLocaleAnsiNoCase", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
    return rc;
}

}  // namespace lodrix
