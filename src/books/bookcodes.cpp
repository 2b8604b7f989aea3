/*
 * Converts between the values a journal line holds and the one-character codes stored for them,
 * and builds the six-digit line numbers.
 */
#include "books/bookcodes.h"

namespace lodrix {

QString sideCode(Side side)
{
    return side == Side::Credit ? QStringLiteral("H") : QStringLiteral("D");
}

Side sideFromCode(const QString& code)
{
    // Trimmed before comparing, so " H" is a credit; parseSide compares exactly.
    return code.trimmed() == u"H" ? Side::Credit : Side::Debit;
}

std::optional<Side> parseSide(const QString& code)
{
    if (code == u"D")
        return Side::Debit;
    if (code == u"H")
        return Side::Credit;
    return std::nullopt;
}

QChar linkCode(const QString& enlace, LinkPart part)
{
    const int i = int(part);
    // Parts count from 1: for link "I " (two characters), BookType is 3, past the end, so a blank.
    return i <= enlace.size() ? enlace.at(i - 1) : QLatin1Char(' ');
}

QString withLinkCode(QString enlace, LinkPart part, QChar c)
{
    // Padding first lets any part be written: "" with BillMark set to 'C' becomes " C  ".
    while (enlace.size() < 4)
        enlace += QLatin1Char(' ');
    enlace[int(part) - 1] = c;
    return enlace;
}

QString tickCode(const QString& typed)
{
    return typed.isEmpty() ? noTick() : typed.left(1);
}

QString mark347Code(bool counts)
{
    return counts ? QStringLiteral("S") : QStringLiteral(" ");
}

QString sixDigits(qint64 number)
{
    // rightJustified pads but does not cut, so 1000000 stays seven digits and fails
    // isValidLineNumber.
    return QString::number(number).rightJustified(6, QLatin1Char('0'));
}

QString firstLineNumber()
{
    return sixDigits(2);
}

QString nextLineNumber(const QString& number, int step)
{
    // Example: "000002" with step 2 gives "000004"; text that is not a number counts as 0.
    return sixDigits(number.toLongLong() + step);
}

bool isValidLineNumber(const QString& number)
{
    if (number.size() != 6)
        return false;
    for (QChar c : number)
        if (!c.isDigit())
            return false;
    return true;
}

}  // namespace lodrix
