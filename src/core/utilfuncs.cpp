/*
 * Implements the helpers: fixed-width padding of numbers and text, Spanish month and weekday
 * names, month-end and month-step date arithmetic, picking the first non-nil or non-empty value,
 * the DOS code-page conversion through a table for the upper half of the byte range, and a
 * registry of function names. Two pieces of static state are shared: the name set, which is filled
 * with the library's own names on first use and extended by registerFunctionName, and a single
 * time mark that every MEDIRTIEMPO call reads and resets.
 */
#include "core/utilfuncs.h"

#include "platform/amounts.h"
#include "platform/codec.h"

#include <QDebug>
#include <QSet>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>

namespace lodrix {

// --- text and numbers -----------------------------------------------------

namespace {

// Shared by CEROS and CPADL. It trims, pads on the left with the first character of fill (or
// defaultFill when fill is empty), then keeps the rightmost width characters: "  42 " at width 4
// with fill "0" gives "0042".
QString padLeft(QString text, int width, const QString& fill, QChar defaultFill)
{
    if (width <= 0)
        return {};
    text = text.trimmed();
    const QChar f = fill.isEmpty() ? defaultFill : fill[0];
    if (text.size() < width)
        text.prepend(QString(width - text.size(), f));
    return text.right(width);
}

}  // namespace

QString CEROS(const Value& value, int width, const QString& fill)
{
    QString text;
    if (value.isText())
        text = value.toText();
    else {
        double n = roundAmount(value.toNumber(), 0);
        if (n == 0)
            n = 0;  // no "-0"
        text = QString::number(n, 'f', 0);
        // A number wider than the field becomes width asterisks instead of being cut, so 12345 at
        // width 3 gives "***"; text is cut instead.
        if (text.size() > width)
            text = QString(qMax(width, 0), u'*');
    }
    return padLeft(text, width, fill, u'0');
}

QString CPADL(const Value& value, int width, const QString& fill)
{
    return padLeft(value.toText(), width, fill, u' ');
}

QString CENTRA(const QString& text, int width, const QString& fill)
{
    // Pads on the left only: "abc" at width 10 gets 3 fill characters and nothing after it, and
    // text of width or more characters comes back unchanged.
    const int n = (width - int(text.size())) / 2;
    const QChar f = fill.isEmpty() ? QChar(u' ') : fill[0];
    return n > 0 ? QString(n, f) + text : text;
}

// --- dates ----------------------------------------------------------------

namespace {

const std::array<const char16_t*, 12> kMonths = {u"Enero",  u"Febrero",    u"Marzo",   u"Abril",
                                                 u"Mayo",   u"Junio",      u"Julio",   u"Agosto",
                                                 u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre"};
const std::array<const char16_t*, 7> kWeekdays = {u"Domingo", u"Lunes",   u"Martes", u"Miércoles",
                                                  u"Jueves",  u"Viernes", u"Sábado"};

}  // namespace

QDate LASTDAY(const QDate& date)
{
    if (!date.isValid())
        return date;
    // 40 days from the first half of a month, 20 from the second, always
    // land in the next month.
    const QDate next = date.addDays(date.day() < 15 ? 40 : 20);
    // For example, Feb 10 2024 plus 40 days is Mar 21, whose first day minus one is Feb 29; Jan 31
    // plus 20 is Feb 20, which gives Jan 31.
    return QDate(next.year(), next.month(), 1).addDays(-1);
}

int LASTDAY(int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? days[month - 1] : 0;
}

QString CMES(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kMonths[month - 1]).leftJustified(10, u' ');
}

QString CMES(const QDate& date)
{
    return date.isValid() ? CMES(date.month()) : QString();
}

QString CMES(const Value& dateOrMonth)
{
    return dateOrMonth.isDate() ? CMES(dateOrMonth.toDate()) : CMES(int(dateOrMonth.toInt()));
}

QString DIASEMANA(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return {};
    return QString::fromUtf16(kWeekdays[weekday - 1]).leftJustified(9, u' ');
}

QString DIASEMANA(const QDate& date)
{
    // Qt counts Monday 1 to Sunday 7; the names start on Sunday.
    return date.isValid() ? DIASEMANA(date.dayOfWeek() % 7 + 1) : QString();
}

QString DIASEMANA(const Value& dateOrWeekday)
{
    return dateOrWeekday.isDate() ? DIASEMANA(dateOrWeekday.toDate()) : DIASEMANA(int(dateOrWeekday.toInt()));
}

QDate ADDMESES(const QDate& date, int months, bool keepDay)
{
    if (!date.isValid())
        return date;
    const int d = date.day();
    const int m = date.month();
    const bool lastOfMonth = d == date.daysInMonth();
    // Integer division cuts toward zero, as the rule wants.
    const int year = months < 0 ? date.year() + (m + months - 12) / 12 : date.year() + (m + months - 1) / 12;
    // The 12000 keeps the left side of % non-negative for backward steps; November plus 3 gives 13
    // % 12 + 1 = February.
    const int month = ((m + months - 1 + 12000) % 12) + 1;
    int day = d;
    QDate result(year, month, day);
    // Steps the day back until the date exists: Jan 31 plus one month tries Feb 31, 30 and 29, and
    // ends on Feb 28 in a non-leap year.
    while (!result.isValid() && day > 1)
        result = QDate(year, month, --day);
    // Feb 28 2023 is its month's last day, so one month on gives Mar 31, or Mar 28 with keepDay.
    if (lastOfMonth && !keepDay)
        result = QDate(year, month, result.daysInMonth());
    return result;
}

// --- arguments ------------------------------------------------------------

Value IFNIL(const ValueList& values)
{
    for (const Value& v : values)
        if (!v.isNil())
            return v;
    return {};
}

Value IFEMPTY(const ValueList& values)
{
    for (const Value& v : values)
        if (!v.isEmpty())
            return v;
    // When every value is empty the last one is returned, so IFEMPTY("", 0) gives 0 rather than
    // nil.
    return values.isEmpty() ? Value() : values.last();
}

// --- conversion -----------------------------------------------------------

namespace {

// DOS code page 850 (and a few 437 symbols) to Windows-1252, 0x80..0xFF.
constexpr std::array<unsigned char, 128> kDosToAnsi = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0x8D, 0xC4, 0xC5,  // 8x
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xCD, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x81, 0x7F,  // 9x
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x83, 0x85, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,  // Ax
    0x7F, 0x7F, 0x7F, 0x8D, 0x88, 0xC1, 0x94, 0x91, 0x85, 0x94, 0x99, 0x91, 0x97, 0x97, 0x8B, 0x85,  // Bx
    0x89, 0x8A, 0x84, 0x86, 0x8C, 0x87, 0x86, 0x92, 0x95, 0x8F, 0x96, 0x90, 0x92, 0x98, 0x93, 0x8A,  // Cx
    0x96, 0x84, 0x90, 0x95, 0x89, 0x83, 0xCD, 0x93, 0x87, 0x8B, 0x83, 0x9F, 0x9D, 0x9A, 0x9B, 0x9C,  // Dx
    0xD3, 0xDF, 0xD4, 0xD2, 0x7F, 0x7F, 0xB5, 0x7F, 0x7F, 0xDA, 0x7F, 0x7F, 0x7F, 0xF8, 0x80, 0x7F,  // Ex
    0x7F, 0xB1, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7, 0x7F, 0xB0, 0xA5, 0xB7, 0x7F, 0x7F, 0xB2, 0xAD, 0xFF,  // Fx
};

}  // namespace

unsigned char dosToAnsiByte(unsigned char dos)
{
    return dos < 0x80 ? dos : kDosToAnsi[dos - 0x80];
}

void DOSTOANSI(QByteArray& bytes)
{
    // Nothing after the first zero byte is converted or kept.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    for (char& c : bytes)
        c = char(dosToAnsiByte(static_cast<unsigned char>(c)));
}

void DOSTOANSI(QString& text)
{
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // The character is turned back into its byte, mapped, and decoded again, so the text stays
        // a QString throughout.
        unsigned char b = unicodeToWindows1252(u);
        // The text was already cut at its first zero, so a zero byte from a non-zero character
        // means the character has no Windows-1252 byte.
        if (b == 0 && u != 0)
            continue;  // not a byte of the code page: left as it is
        c = QChar(windows1252ToUnicode(dosToAnsiByte(b)));
    }
}

void DOSTOANSI(Value& value)
{
    if (!value.isText() || value.toText().isEmpty())
        return;
    QString t = value.toText();
    DOSTOANSI(t);
    value = t;
}

// --- registered names -----------------------------------------------------

namespace {

QString functionKey(const QString& name)
{
    QString key;
    for (QChar c : name) {
        // "cmes de hoy" gives "CMES".
        if (c == u' ' || c == u'\t' || c == QChar(0) || key.size() >= 63)
            break;
        key += c.toUpper();
    }
    return key;
}

QSet<QString>& functionNames()
{
    // Built once, on the first call from FUNCEXISTS or registerFunctionName; C++ guarantees a
    // single initialisation of this static.
    static QSet<QString> names = [] {
        QSet<QString> n;
        for (const char* f : {"CEROS", "CPADL", "CENTRA", "LASTDAY", "CMES", "DIASEMANA", "ADDMESES", "IFNIL",
                              "IFEMPTY", "SWAP", "EXTRACTDRIVE", "EXTRACTPATH", "EXTRACTNAME", "EXTRACTNAMEONLY",
                              "EXTRACTEXT", "NEWFILEEXT", "ADDSLASH", "REMOVESLASH", "GETPATH", "MERGEPATH",
                              "RELFILEPATH", "ENCODEDIR", "DECODEDIR", "LISDIR", "RECURSEMAKEDIR", "GETTEMPFILE",
                              "FILESPACES", "SAVELOG", "ERRORINFO", "MEDIRTIEMPO", "VALIDEMAIL", "VALIDWEB",
                              "SENDMAIL", "WEBNAVIGATE", "DOSTOANSI", "FUNCEXISTS", "MSGPROGRESS", "MEMOREAD",
                              "MEMOWRIT", "MLCOUNT", "MEMOLINE", "SHA1", "TRANSFORM", "TPARAMETROS",
                              "OPARAMETROS"})
            n.insert(QString::fromLatin1(f));
        return n;
    }();
    return names;
}

}  // namespace

bool FUNCEXISTS(const QString& name)
{
    const QString key = functionKey(name);
    // An empty key, from an empty name or one that starts with a blank, is never found.
    return !key.isEmpty() && functionNames().contains(key);
}

void registerFunctionName(const QString& name)
{
    const QString key = functionKey(name);
    if (!key.isEmpty())
        functionNames().insert(key);
}

// --- time mark ------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

std::optional<Clock::time_point>& timeMark()
{
    static std::optional<Clock::time_point> mark;
    return mark;
}

double measure(const QString* label, bool write)
{
    auto& mark = timeMark();
    const auto now = Clock::now();
    double seconds = -1;
    // The very first call finds no mark, and a reset call skips writing; both return −1 and still
    // set the mark.
    if (mark && write) {
        seconds = std::chrono::duration<double>(now - *mark).count();
        if (label)
            qDebug().noquote() << *label << seconds;
        else
            qDebug().noquote() << seconds;
    }
    // Every call moves the mark, so each call measures the time since the previous one: calls at 0
    // s and 2.5 s print and return 2.5.
    mark = now;
    return seconds;
}

}  // namespace

double MEDIRTIEMPO()
{
    return measure(nullptr, true);
}

double MEDIRTIEMPO(const QString& label)
{
    return measure(&label, true);
}

double MEDIRTIEMPO(const char* label)
{
    const QString text = QString::fromUtf8(label);
    return measure(&text, true);
}

double MEDIRTIEMPO(bool reset)
{
    return measure(nullptr, !reset);
}

}  // namespace lodrix
