/*
 * Implements the fixed whitelist of functions that expressions may call. Each entry in a static
 * table keyed by the upper-case name checks its own argument count first and then the type of each
 * argument it reads. Any mismatch throws ExpressionError, which the evaluator turns into nil.
 * Helpers that build texts from a count check the result against the text limit before allocating.
 * Also defines trimRight, which the evaluator shares.
 */
#include "platform/expression.h"
#include "platform/expressionnode.h"

#include "platform/amounts.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/picture.h"

#include <QHash>
#include <cmath>

namespace lodrix {

namespace {

using Args = std::vector<Value>;

// Every entry calls this before reading a[i], so the index helpers below never go past the end of
// the argument list.
void arity(const Args& a, size_t least, size_t most)
{
    if (a.size() < least || a.size() > most)
        throw ExpressionError{};
}

QString text(const Args& a, size_t i)
{
    if (!a[i].isText())
        throw ExpressionError{};
    return a[i].toText();
}

double number(const Args& a, size_t i)
{
    if (!a[i].isNumber())
        throw ExpressionError{};
    return a[i].toNumber();
}

// A count or position: whole, and small enough that what is built from it
// is checked against the text limit before anything is allocated.
qint64 count(const Args& a, size_t i)
{
    const double n = number(a, i);
    // Above 1e12, or not finite, the number is an error. Otherwise it is truncated toward zero, so
    // 3.9 gives 3 and -3.9 gives -3.
    if (!std::isfinite(n) || std::abs(n) > 1e12)
        throw ExpressionError{};
    return qint64(std::trunc(n));
}

QDate date(const Args& a, size_t i)
{
    if (!a[i].isDate())
        throw ExpressionError{};
    return a[i].toDate();
}

QString repeated(const QString& piece, qint64 times)
{
    if (times <= 0 || piece.isEmpty())
        return {};
    // Checked before allocating. Since times is at most 1e12 and a piece at most 2^20 characters,
    // the product stays within qint64.
    if (times * piece.size() > ExpressionLimits::kMaxTextLength)
        throw ExpressionError{};
    return piece.repeated(int(times));
}

QString trimLeft(const QString& s)
{
    // Skips only the space character. Tabs and other blanks stay.
    int start = 0;
    while (start < s.size() && s[start] == u' ')
        ++start;
    return s.mid(start);
}

// Str's text: right-aligned in the width, asterisks when it does not fit.
// Without a width, ten places or what the number needs, with its own decimals.
QString numberText(const Args& a)
{
    arity(a, 1, 3);
    const double n = number(a, 0);
    int decimals = 0;
    qint64 width = 10;
    if (a.size() >= 2) {
        width = count(a, 1);
        if (a.size() == 3)
            decimals = int(std::clamp<qint64>(count(a, 2), 0, 15));
    } else {
        // With no width given, adds decimals one at a time, up to 8, until rounding to that many
        // places no longer differs from rounding to 8.
        while (decimals < 8 && roundAmount(n, decimals) != roundAmount(n, 8))
            ++decimals;
    }
    const QString s = QString::number(roundAmount(n, decimals), 'f', decimals);
    // A width of zero or less gives an empty text.
    if (width <= 0)
        return {};
    if (width > ExpressionLimits::kMaxTextLength)
        throw ExpressionError{};
    // With no width, the text widens past ten places when the number needs more, so it is never
    // starred.
    if (a.size() < 2)
        width = std::max<qint64>(width, s.size());
    // When the text does not fit, the whole width is filled with asterisks: Str(12345, 3) gives
    // "***", and Str(42, 5) gives "   42".
    if (s.size() > width)
        return QString(int(width), u'*');
    return s.rightJustified(int(width));
}

QString zeroFilled(const Args& a)
{
    QString s = numberText(a);
    // Str(-5, 5) gives "   -5". The blanks become "000-5", and the sign is then moved to the
    // front, giving "-0005".
    const bool negative = s.contains(u'-');
    s.replace(u' ', u'0');
    if (negative) {
        s.remove(u'-');
        s.prepend(u'-');
    }
    return s;
}

// Reads optional spaces, a sign, then digits and dots. Text that does not convert gives 0: "abc"
// gives 0, and so does "1.2.3", because the whole scanned run must convert.
double leadingNumber(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    const int start = i;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
        ++i;
    bool ok = false;
    const double n = s.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

QString padded(const Args& a, char side)
{
    arity(a, 2, 3);
    const QString s = a[0].toText();
    const qint64 width = count(a, 1);
    // Only the first character of the fill text is used. The default fill is a blank.
    const QString fill = a.size() == 3 ? text(a, 2).left(1) : QStringLiteral(" ");
    if (width <= 0)
        return {};
    // Texts longer than the width are cut from the right, as Left would cut them.
    if (s.size() >= width)
        return s.left(int(width));
    const qint64 missing = width - s.size();
    switch (side) {
    case 'L': return repeated(fill, missing) + s;
    case 'R': return s + repeated(fill, missing);
    // Centering puts the odd character on the right: five missing gives two fill characters before
    // the text and three after.
    default: return repeated(fill, missing / 2) + s + repeated(fill, missing - missing / 2);
    }
}

Value extreme(const Args& a, bool greatest)
{
    arity(a, 2, 2);
    if (a[0].type() != a[1].type() || !(a[0].isNumber() || a[0].isDate()))
        throw ExpressionError{};
    // Dates are compared through toNumber, as the evaluator does. When the two values are equal,
    // Max returns the second one and Min returns the first.
    const bool firstBigger = a[0].toNumber() > a[1].toNumber();
    return firstBigger == greatest ? a[0] : a[1];
}

QDate dateFromStamp(const QString& s)
{
    // Strict yyyyMMdd; any other text gives a null date.
    const QDate d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d : QDate();
}

using Function = Value (*)(const Args&);

const QHash<QString, Function>& functions()
{
    // Keys are upper case because the parser upper-cases call names. DOW counts Sunday as 1
    // through Saturday as 7, since QDate numbers Monday as 1 and Sunday as 7.
    static const QHash<QString, Function> table = {
        {"DATE", [](const Args& a) { arity(a, 0, 0); return Value(currentDate()); }},
        {"CTOD", [](const Args& a) { arity(a, 1, 1); const QDate d = dateFromText(text(a, 0).trimmed()); return Value(d.isValid() ? d : QDate()); }},
        {"DTOC", [](const Args& a) { arity(a, 1, 1); return Value(dateToText(date(a, 0))); }},
        {"DTOS", [](const Args& a) { arity(a, 1, 1); const QDate d = date(a, 0); return Value(d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("        ")); }},
        {"STOD", [](const Args& a) { arity(a, 1, 1); return Value(dateFromStamp(text(a, 0))); }},
        {"YEAR", [](const Args& a) { arity(a, 1, 1); const QDate d = date(a, 0); return Value(d.isValid() ? d.year() : 0); }},
        {"MONTH", [](const Args& a) { arity(a, 1, 1); const QDate d = date(a, 0); return Value(d.isValid() ? d.month() : 0); }},
        {"DAY", [](const Args& a) { arity(a, 1, 1); const QDate d = date(a, 0); return Value(d.isValid() ? d.day() : 0); }},
        {"DOW", [](const Args& a) { arity(a, 1, 1); const QDate d = date(a, 0); return Value(d.isValid() ? d.dayOfWeek() % 7 + 1 : 0); }},
        {"STR", [](const Args& a) { return Value(numberText(a)); }},
        {"STRZERO", [](const Args& a) { return Value(zeroFilled(a)); }},
        {"VAL", [](const Args& a) { arity(a, 1, 1); return Value(leadingNumber(text(a, 0))); }},
        {"TRANSFORM", [](const Args& a) { arity(a, 2, 2); return Value(checkedExpressionText(TRANSFORM(a[0], text(a, 1)))); }},
        {"UPPER", [](const Args& a) { arity(a, 1, 1); return Value(text(a, 0).toUpper()); }},
        {"LOWER", [](const Args& a) { arity(a, 1, 1); return Value(text(a, 0).toLower()); }},
        {"TRIM", [](const Args& a) { arity(a, 1, 1); return Value(trimRight(text(a, 0))); }},
        {"RTRIM", [](const Args& a) { arity(a, 1, 1); return Value(trimRight(text(a, 0))); }},
        {"LTRIM", [](const Args& a) { arity(a, 1, 1); return Value(trimLeft(text(a, 0))); }},
        {"ALLTRIM", [](const Args& a) { arity(a, 1, 1); return Value(trimLeft(trimRight(text(a, 0)))); }},
        {"LEFT", [](const Args& a) { arity(a, 2, 2); const qint64 n = count(a, 1); return Value(n <= 0 ? QString() : text(a, 0).left(int(std::min<qint64>(n, INT_MAX)))); }},
        {"RIGHT", [](const Args& a) { arity(a, 2, 2); const qint64 n = count(a, 1); return Value(n <= 0 ? QString() : text(a, 0).right(int(std::min<qint64>(n, INT_MAX)))); }},
        {"SUBSTR", [](const Args& a) {
             arity(a, 2, 3);
             const QString s = text(a, 0);
             // Start is 1-based, and zero or a negative start counts as 1: SubStr("abcdef", 2, 3)
             // gives "bcd".
             const qint64 start = std::max<qint64>(count(a, 1), 1) - 1;
             if (start >= s.size())
                 return Value(QString());
             // With no length, the rest of the text is taken. The length is capped at the text's
             // size before being narrowed to int.
             const qint64 length = a.size() == 3 ? count(a, 2) : qint64(s.size());
             return Value(length <= 0 ? QString() : s.mid(int(start), int(std::min<qint64>(length, s.size()))));
         }},
        {"LEN", [](const Args& a) { arity(a, 1, 1); return Value(int(text(a, 0).size())); }},
        {"AT", [](const Args& a) { arity(a, 2, 2); const QString needle = text(a, 0); return Value(needle.isEmpty() ? 0 : int(text(a, 1).indexOf(needle)) + 1); }},
        {"STRTRAN", [](const Args& a) {
             arity(a, 2, 3);
             QString s = text(a, 0);
             const QString from = text(a, 1);
             const QString to = a.size() == 3 ? text(a, 2) : QString();
             if (from.isEmpty())
                 return Value(s);
             // Predicts the final size before replacing: ten characters with three "a" turned into
             // "xyz" give 10 + 3 × 2 = 16.
             const qint64 grows = qint64(s.count(from)) * (to.size() - from.size());
             if (s.size() + grows > ExpressionLimits::kMaxTextLength)
                 throw ExpressionError{};
             return Value(s.replace(from, to));
         }},
        {"SPACE", [](const Args& a) { arity(a, 1, 1); return Value(repeated(QStringLiteral(" "), count(a, 0))); }},
        {"REPLICATE", [](const Args& a) { arity(a, 2, 2); const QString piece = text(a, 0); return Value(repeated(piece, count(a, 1))); }},
        {"PADL", [](const Args& a) { return Value(padded(a, 'L')); }},
        {"PADR", [](const Args& a) { return Value(padded(a, 'R')); }},
        {"PADC", [](const Args& a) { return Value(padded(a, 'C')); }},
        {"EMPTY", [](const Args& a) { arity(a, 1, 1); return Value(a[0].isEmpty()); }},
        {"ROUND", [](const Args& a) { arity(a, 2, 2); return Value(roundAmount(number(a, 0), int(std::clamp<qint64>(count(a, 1), 0, 10)))); }},
        {"INT", [](const Args& a) { arity(a, 1, 1); return Value(std::trunc(number(a, 0))); }},
        {"ABS", [](const Args& a) { arity(a, 1, 1); return Value(std::abs(number(a, 0))); }},
        {"MAX", [](const Args& a) { return extreme(a, true); }},
        {"MIN", [](const Args& a) { return extreme(a, false); }},
        {"MOD", [](const Args& a) { arity(a, 2, 2); const double y = number(a, 1); return Value(y == 0 ? 0.0 : std::fmod(number(a, 0), y)); }},
    };
    return table;
}

}  // namespace

QString trimRight(const QString& s)
{
    // Only spaces count as trailing blanks, to match trimLeft.
    int end = int(s.size());
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

Value callExpressionFunction(const QString& upperName, const std::vector<Value>& args)
{
    // Expects a name that is already upper case. Argument values come already evaluated, since
    // only IIF is lazy and the evaluator handles it itself.
    const auto found = functions().constFind(upperName);
    if (found == functions().constEnd())
        throw ExpressionError{};
    return (*found)(args);
}

}  // namespace lodrix
