/*
 * Converts form property values to and from their file text. Numbers round to four decimals and
 * print without a trailing point or zeros, and numeric text reads up to its first stray character,
 * with hexadecimal allowed. Text values are escaped for control characters and XML entities.
 */
#include "printforms/formvalues.h"

#include <cmath>

namespace lodrix {

double roundedFormNumber(double value)
{
    // NaN and infinities become 0.
    if (!std::isfinite(value))
        return 0;
    // 1.23456 becomes 12345.6, then 12346, then 1.2346. If scaling overflows, the unrounded value
    // is returned.
    const double r = std::round(value * 10000.0) / 10000.0;
    return std::isfinite(r) ? r + 0.0 : value;  // + 0.0 turns -0 into 0
}

QString formatFormNumber(double value)
{
    const double r = roundedFormNumber(value);
    // Whole values under 1e15 fit qint64 exactly and print as integers.
    if (r == std::trunc(r) && std::abs(r) < 1e15)
        return QString::number(qint64(r));
    // 163.5 prints as "163.5000" and chops to "163.5". A large whole number chops its zeros up to
    // the point, which then goes too.
    QString s = QString::number(r, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

namespace {

// Reads hex digits in either case up to the first other character, so "ffz" gives 255; a result
// overflowing to infinity gives 0.
double parseHex(QStringView digits)
{
    double n = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int d = 0;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            break;
        n = n * 16 + d;
    }
    return std::isfinite(n) ? n : 0;
}

}  // namespace

double parseFormNumber(QStringView text)
{
    qsizetype i = 0;
    // Only spaces are skipped, not tabs.
    while (i < text.size() && text[i] == u' ')
        ++i;
    text = text.mid(i);
    if (text.startsWith(u'#'))
        return parseHex(text.mid(1));
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        return parseHex(text.mid(2));
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
    }
    bool ok = false;
    const double n = text.left(end).toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

QString escapeFormText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0: out += u"\\0"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        // Doubling the backslash keeps it apart from the escapes, so unescapeFormText reads each
        // escape back unambiguously.
        case u'\\': out += u"\\\\"; break;
        default:
            if (c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                out += c;
        }
    }
    return out;
}

QString unescapeFormText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1].unicode()) {
        case u'0': out += QChar(0); break;
        case u't': out += u'\t'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        case u'"': out += u'"'; break;
        default: out += u'\\'; continue;  // the next character is read as itself
        }
        // Steps past the escape letter, which has been consumed.
        ++i;
    }
    return out;
}

QString xmlText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&': out += u"&amp;"; continue;
        case u'<': out += u"&lt;"; continue;
        case u'>': out += u"&gt;"; continue;
        case u'"': out += u"&quot;"; continue;
        case u'\'': out += u"&apos;"; continue;
        default: break;
        }
        // Characters up to 0xFF are kept as they are, since form files are written as Latin-1.
        if (c <= 0xFF) {
            out += QChar(c);
            continue;
        }
        char32_t code = c;
        // A surrogate pair becomes one reference: U+1F600 is written as "&#128512;".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;  // not a character XML can hold
        out += QStringLiteral("&#%1;").arg(uint(code));
    }
    return out;
}

}  // namespace lodrix
