/*
 * Turns amounts, texts and tax ids into the fields of the agency's fixed-width files, and lays
 * those fields into records. Numbers are rounded to whole units by roundedUnits and zero-filled by
 * digits. Texts are mapped letter by letter into the agency's alphabet, and tax ids are completed
 * towards nine characters. FixedRecord builds a record in a QString one field after another, and
 * at() checks that each field starts where the previous one ended. writeSingleByte keeps the
 * characters to what the code page holds before bytes() converts the record.
 */
#include "tax/taxfields.h"

#include "platform/amounts.h"
#include "platform/codec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lodrix {

namespace {

// Beyond this no field of the agency's files has room, and a double no
// longer holds every cent.
constexpr double kLargest = 1e15;

// A negative length, or more digits than length, throws. For example, 2100 with length 5 gives
// "02100".
QString digits(qint64 units, int length, const QString& field)
{
    const QString text = QString::number(units);
    if (length < 0 || text.size() > length)
        throw TaxFieldError(field);
    return text.rightJustified(length, u'0');
}

// Rejects NaN, infinities, anything at or beyond kLargest, and decimals outside 0..4. It rounds
// first, then scales to whole units, so 21 with 2 decimals gives 2100.
qint64 roundedUnits(double value, int decimals, const QString& field)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLargest || decimals < 0 || decimals > 4)
        throw TaxFieldError(field);
    return std::llround(roundAmount(value, decimals) * std::pow(10.0, decimals));
}

// "Peña" keeps its Ñ, "Cía" loses the accent.
QChar agencyLetter(QChar c)
{
    // Characters the agency takes as they are. VALIDSTR has already upper-cased the input, so only
    // capitals arrive here.
    static const QString kept = QStringLiteral(" &',-./0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZ_\u00B4\u00C7\u00D1");
    if (kept.contains(c))
        return c;
    // Accented capitals, grouped by the plain vowel at the same index in base.
    static const QString vowels[] = {QStringLiteral("\u00C1\u00C0\u00C2\u00C4"), QStringLiteral("\u00C9\u00C8\u00CA\u00CB"),
                                     QStringLiteral("\u00CD\u00CC\u00CE\u00CF"), QStringLiteral("\u00D3\u00D2\u00D4\u00D6"),
                                     QStringLiteral("\u00DA\u00D9\u00DB\u00DC")};
    static const char16_t base[] = {u'A', u'E', u'I', u'O', u'U'};
    for (int i = 0; i < 5; ++i)
        if (vowels[i].contains(c))
            return QChar(base[i]);
    if (QStringLiteral("()[]{}").contains(c))
        return u'-';
    if (c == QChar(u'\u00BA') || c == QChar(u'\u00AA'))
        return u'.';
    // A null QChar tells VALIDSTR to drop the character.
    return {};
}

bool isAsciiLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The id completed as GETNIF does, before its padding to 9.
QString completedNif(const QString& nif)
{
    // Keeps only ASCII letters and digits after upper-casing, so "b-1234.5" becomes "B12345".
    QString clean;
    for (QChar c : nif.toUpper())
        if (isAsciiLetter(c) || isAsciiDigit(c))
            clean += c;
    if (clean.size() == 9 || clean.isEmpty())
        return clean;
    // A leading letter keeps the rest and zero-fills it to 8, so "B12345" gives "B00012345".
    if (isAsciiLetter(clean.front()))
        return clean.front() + clean.mid(1).rightJustified(8, u'0');
    // Only the leading run of digits is kept, stripped of zeros, then zero-filled. For example,
    // "0123456Z" gives "123456", then "00123456Z".
    if (isAsciiLetter(clean.back())) {
        qsizetype end = 0;
        while (end < clean.size() && isAsciiDigit(clean[end]))
            ++end;
        QString number = clean.left(end);
        while (number.size() > 1 && number.front() == u'0')
            number.remove(0, 1);
        return number.rightJustified(8, u'0') + clean.back();
    }
    // With no letter at either end, the cleaned text comes back unpadded, so isCompleteNif holds
    // only if it already has nine characters.
    return clean;
}

// One character per byte of the code page: a character it cannot hold,
// even one of two UTF-16 units, becomes one "?". Written from `out` on, at
// most `limit` characters; answers how many were written.
qsizetype writeSingleByte(QChar* out, const QString& value, qsizetype limit)
{
    qsizetype written = 0;
    // A surrogate pair advances i past both units but takes one output position, so it counts once
    // against the limit.
    for (qsizetype i = 0; i < value.size() && written < limit; ++i, ++written) {
        const QChar c = value[i];
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            ++i;
        const bool held = c.unicode() < 0x80 || unicodeToWindows1252(c.unicode()) != 0;
        out[written] = held ? c : QChar(u'?');
    }
    return written;
}

}  // namespace

// The sign is dropped here; NUMSIG puts it in front.
QString NUM(double value, int length, int decimals, const QString& field)
{
    const qint64 units = roundedUnits(value, decimals, field);
    return digits(units < 0 ? -units : units, length, field);
}

// Cents fix two decimals, so 21.00 with length 5 gives "02100".
QString NUM(Amount value, int length, const QString& field)
{
    return digits(value.abs().cents(), length, field);
}

QString NUMSIG(double value, int length, int decimals, const QString& field)
{
    // The sign is taken from the rounded units, so -0.004 at 2 decimals rounds to zero and gets a
    // blank, not "N".
    const bool negative = roundedUnits(value, decimals, field) < 0;
    return (negative ? QStringLiteral("N") : QStringLiteral(" ")) + NUM(value, length - 1, decimals, field);
}

QString NUMSIG(Amount value, int length, const QString& field)
{
    return (value.cents() < 0 ? QStringLiteral("N") : QStringLiteral(" ")) + NUM(value, length - 1, field);
}

QString VALIDSTR(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Upper-cases first. For example, "Cía. (Madrid)" becomes "CIA. -MADRID-".
    for (QChar c : text.toUpper()) {
        const QChar mapped = agencyLetter(c);
        if (!mapped.isNull())
            out += mapped;
    }
    return out;
}

QString GETNIF(const QString& nif)
{
    // Truncation is on, so a short id is padded with blanks and a long one is cut to 9.
    return completedNif(nif).leftJustified(9, u' ', true);
}

bool isCompleteNif(const QString& nif)
{
    return completedNif(nif).size() == 9;
}

QString digitsOf(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (isAsciiDigit(c))
            out += c;
    return out;
}

void FixedRecord::at(int position, int width)
{
    // The whole record is reserved once, on the first field.
    if (text_.isEmpty())
        text_.reserve(length_ + 1);
    // Positions are 1-based and must equal the current length plus one, so a skipped, repeated or
    // overflowing field throws.
    if (position != text_.size() + 1 || width < 0 || position - 1 + width > length_)
        throw std::logic_error("fixed record: field out of place");
}

FixedRecord& FixedRecord::text(int position, int width, const QString& value)
{
    at(position, width);
    const qsizetype start = text_.size();
    text_.resize(start + width);
    QChar* field = text_.data() + start;
    // Characters beyond the width are left out, and the rest of the field is filled with blanks.
    std::fill(field + writeSingleByte(field, value, width), field + width, QChar(u' '));
    return *this;
}

FixedRecord& FixedRecord::exact(int position, int width, const QString& value)
{
    at(position, width);
    // Room for one more than the width shows a value too long.
    const qsizetype start = text_.size();
    text_.resize(start + width + 1);
    if (writeSingleByte(text_.data() + start, value, width + 1) != width)
        throw std::logic_error("fixed record: field of the wrong width");
    // Drops the extra slot after the check, so the next field starts right after this one.
    text_.truncate(start + width);
    return *this;
}

QByteArray FixedRecord::bytes() const
{
    // Fills with blanks any positions no field reached. The check catches a conversion whose byte
    // count differs from the record length.
    const QByteArray out = toWindows1252(text_.leftJustified(length_, u' '));
    if (out.size() != length_)
        throw std::logic_error("fixed record: wrong length");
    return out;
}

}  // namespace lodrix
