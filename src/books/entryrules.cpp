/*
 * Holds the numbering and checking rules behind an entry's lines. Line numbers are six-digit
 * strings capped at 999999, and the refusal texts name the entry when a key is known. EntryCheck
 * sums debits and credits and remembers whether every number was valid. The numbering helpers only
 * compute new numbers and never touch stored rows.
 */
#include "books/entryrules.h"

#include "platform/dates.h"
#include "platform/error.h"

#include <algorithm>

namespace lodrix::books {

QString lineLimitText(const EntryKey* named)
{
    const QString entry =
        named ? QStringLiteral("El asiento ") + dateToText(named->fecha) + QLatin1Char(' ') + named->asiento
              : QStringLiteral("El asiento");
    return entry + QStringLiteral(" no admite más apuntes: su numeración pasaría de 999999.");
}

// A number past the cap throws; any other number comes back padded to six digits.
QString checkedLineNumber(qint64 number, const EntryKey* named)
{
    if (number > kMaxLineNumber)
        throw Error(QStringLiteral("DIARIO"), lineLimitText(named));
    return sixDigits(number);
}

QString lineNumberRefusal(const QString& apunte, const EntryKey& key)
{
    bool digits = !apunte.isEmpty();
    for (QChar c : apunte)
        digits = digits && c >= u'0' && c <= u'9';
    // Only an all-digit number longer than six gets the limit text, as with "1234567". An empty
    // number, one with other characters such as "12a", or a short one such as "123" gets the
    // six-digit text.
    if (digits && apunte.size() > 6)
        return lineLimitText(&key);
    return QStringLiteral("El apunte \"") + apunte + QStringLiteral("\" del asiento ") + dateToText(key.fecha)
           + QLatin1Char(' ') + key.asiento + QStringLiteral(" no tiene un número de seis cifras.");
}

QString checkedEntryNumber(qint64 number, const QDate& fecha)
{
    if (number > kMaxLineNumber)
        throw Error(QStringLiteral("DIARIO"), QStringLiteral("La fecha ") + dateToText(fecha)
                                                  + QStringLiteral(" no admite más asientos: su numeración pasaría de 999999."));
    return sixDigits(number);
}

QString unbalancedEntryText()
{
    return QStringLiteral("El asiento está descuadrado!");
}

void EntryCheck::add(const QString& apunte, const Amount& debe, const Amount& haber)
{
    add(debe, haber);
    // Once one number is invalid, the flag stays false for the rest of the entry.
    numbersValid_ = numbersValid_ && isValidLineNumber(apunte);
}

void EntryCheck::add(const Amount& debe, const Amount& haber)
{
    debe_ += debe;
    haber_ += haber;
}

QString EntryCheck::refusal(const QDate& fecha) const
{
    // The checks run in a fixed order: numbering first, then balance, then date. An empty string
    // means the entry passed all three.
    if (!numbersValid_)
        return lineLimitText();
    if (!balanced())
        return unbalancedEntryText();
    if (!fecha.isValid())
        return QStringLiteral("La fecha del asiento no es válida.");
    return {};
}

QString appendedLineNumber(const QString& previous)
{
    return previous.isEmpty() ? firstLineNumber() : nextLineNumber(previous, 2);
}

QList<std::pair<qsizetype, QString>> linesMovedByInsertion(const QStringList& numbers, qsizetype at)
{
    QList<std::pair<qsizetype, QString>> moved;
    if (at >= numbers.size())
        return moved;
    // Finds the run of consecutive numbers that starts at `at`. With 000002, 000003, 000004,
    // 000008 and at 0, the run ends at index 2, because 8 is not 4 + 1.
    qsizetype last = at;
    while (last + 1 < numbers.size() && numbers.at(last + 1).toLongLong() == numbers.at(last).toLongLong() + 1)
        ++last;
    // The last line moves first, so each target number is already free when its line moves.
    for (qsizetype i = last; i >= at; --i)
        moved.append({i, nextLineNumber(numbers.at(i), 1)});
    return moved;
}

BlockNumbers numberReplacingBlock(qint64 before, const QList<qint64>& block, qint64 first, qsizetype count,
                                  const QList<NumberedLine>& after)
{
    BlockNumbers numbers;
    qint64 prev = before;
    for (qsizetype s = 0; s < count; ++s) {
        // The block's old numbers are reused in order. Extra slots step by 2, and the first slot
        // of an empty block takes at least `first`.
        const qint64 number = s < block.size() ? block.at(s) : s == 0 ? std::max(first, prev + 2) : prev + 2;
        numbers.lines << number;
        prev = number;
    }
    for (const NumberedLine& line : after) {
        // With before 2, block {4} and count 3, the new lines get 4, 6 and 8. A later line at 6
        // then moves to 10, which pushes the one at 10 to 12, so last is 12.
        const qint64 number = line.apunte > prev ? line.apunte : prev + 2;
        if (number != line.apunte)
            numbers.moved.append({line, number});
        prev = number;
    }
    numbers.last = prev;
    return numbers;
}

}  // namespace lodrix::books
