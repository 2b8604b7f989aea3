/*
 * Expands account codes typed short into ten-digit subaccount codes. The text must be digits with
 * at most one point; otherwise it is returned unchanged. The part around a point is padded on each
 * side, and a code without a point gets zeros inserted after its first four digits.
 */
#include "accounts/validcta.h"

#include "core/utilfuncs.h"

namespace lodrix {

namespace {

constexpr int kSubaccountLength = 10;
constexpr int kAccountPart = 4;
constexpr int kNumberPart = kSubaccountLength - kAccountPart;

QString accountPart(const QString& text)
{
    // The account is padded with zeros to four digits and cut to four when longer: "43" gives
    // "4300", "43210" gives "4321".
    return text.leftJustified(kAccountPart, u'0', true);
}

// Digits, with at most one point between the account and the number.
bool isTypedCode(const QString& code)
{
    bool point = false;
    for (const QChar c : code) {
        // A second point fails the digit test, so the whole code is refused.
        if (c == u'.' && !point)
            point = true;
        else if (!isDigits(QString(c)))
            return false;
    }
    return true;
}

}  // namespace

bool isDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

bool isSubaccountCode(const QString& code)
{
    return code.size() == kSubaccountLength && isDigits(code);
}

QString expandedAccountCode(const QString& code)
{
    if (!isTypedCode(code))
        return code;
    const qsizetype point = code.indexOf(u'.');
    if (point >= 0)
        return accountPart(code.left(point)) + CEROS(Value(code.mid(point + 1)), kNumberPart);
    if (code.isEmpty() || code.size() >= kSubaccountLength)
        return code;
    // "572" gives "5720000000": a code of up to four digits is taken as the account alone and
    // padded on the right.
    if (code.size() <= kAccountPart)
        return code.leftJustified(kSubaccountLength, u'0');
    // "430012" keeps "4300", then gets 10 - 6 = 4 zeros, then "12", giving "4300000012".
    return code.left(kAccountPart) + QString(kSubaccountLength - code.size(), u'0') + code.mid(kAccountPart);
}

void VALID_CTA(QString& code)
{
    code = expandedAccountCode(code);
}

}  // namespace lodrix
