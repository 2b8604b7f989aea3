#pragma once
// The program's small helper functions: zero-filled codes, month and
// weekday names, month arithmetic, first-non-nil and first-non-empty
// arguments, the DOS code-page conversion of imported text, the list of
// registered function names and the time mark for measurements.

#include "platform/value.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <utility>

namespace lodrix {

// --- text and numbers -----------------------------------------------------

// A non-text value becomes a whole number right-aligned in width characters
// (rounded; width asterisks when it does not fit); the text is trimmed,
// filled on the left with the fill character and cut to its rightmost width
// characters: 7 -> "000007" (width 6), "12345" -> "345" (width 3), -5 ->
// "0-5" (width 3).
QString CEROS(const Value& value, int width, const QString& fill = QStringLiteral("0"));
// As CEROS, but a non-text value is taken in its ordinary text form and
// the fill defaults to a blank.
QString CPADL(const Value& value, int width, const QString& fill = QStringLiteral(" "));
// The text preceded by (width - its length) / 2 fill characters.
QString CENTRA(const QString& text, int width = 80, const QString& fill = QStringLiteral(" "));

// --- dates ----------------------------------------------------------------

// The last day of the date's month (an empty date stays empty).
QDate LASTDAY(const QDate& date);
// The days of a month (1 to 12) in a year that is not a leap year.
int LASTDAY(int month);
// The month name padded to 10 characters ("" outside 1 to 12).
QString CMES(const QDate& date);
QString CMES(int month);
QString CMES(const Value& dateOrMonth);
// The weekday name padded to 9 characters, 1 = Sunday ("" outside 1 to 7).
QString DIASEMANA(const QDate& date);
QString DIASEMANA(int weekday);
QString DIASEMANA(const Value& dateOrWeekday);
// The date moved by a number of months. The last day of a month moves to
// the last day of the new month unless keepDay; a day the new month lacks
// becomes its last day. An empty date is returned unchanged.
QDate ADDMESES(const QDate& date, int months = 1, bool keepDay = false);

// --- arguments ------------------------------------------------------------

// The first value that is not nil; nil when all are.
Value IFNIL(const ValueList& values);
template <typename... Args>
Value IFNIL(const Args&... args)
{
    return IFNIL(ValueList{Value(args)...});
}
// The first value that is not empty (blank text, zero, empty date, false,
// nil); the last one when all are; nil without values.
Value IFEMPTY(const ValueList& values);
template <typename... Args>
Value IFEMPTY(const Args&... args)
{
    return IFEMPTY(ValueList{Value(args)...});
}

template <typename T>
void SWAP(T& a, T& b)
{
    using std::swap;
    swap(a, b);
}

// --- conversion and lookup ------------------------------------------------

// Replaces every byte through the DOS-to-Windows table, in place; the text
// ends at its first zero byte. An empty or non-text value is left alone.
void DOSTOANSI(QByteArray& bytes);
void DOSTOANSI(QString& text);  // each character taken as its Windows-1252 byte
void DOSTOANSI(Value& value);
// The Windows-1252 byte of a DOS byte.
unsigned char dosToAnsiByte(unsigned char dos);

// True when a function or class is registered under the name (compared in
// upper case, up to its first blank, tab or zero character, at most 63
// characters). The functions of this library are registered from the start.
bool FUNCEXISTS(const QString& name);
void registerFunctionName(const QString& name);

// With a mark already set and an argument other than true, writes the
// seconds since the mark (after the label when one is given) to the debug
// output and returns them; always sets the mark to now. Returns -1 when
// nothing was written.
double MEDIRTIEMPO();
double MEDIRTIEMPO(const QString& label);
double MEDIRTIEMPO(const char* label);
double MEDIRTIEMPO(bool reset);

}  // namespace lodrix
