#include "accounts/validcta.h"

#include "core/ui/tcontrols.h"
#include "core/utilfuncs.h"

namespace lodrix {

namespace {

constexpr int kSubaccountLength = 10;
constexpr int kAccountPart = 4;
constexpr int kNumberPart = kSubaccountLength - kAccountPart;

QString accountPart(const QString& text)
{
    return text.leftJustified(kAccountPart, u'0', true);
}

}  // namespace

QString expandedAccountCode(const QString& code)
{
    const qsizetype point = code.indexOf(u'.');
    if (point >= 0)
        return accountPart(code.left(point)) + CEROS(Value(code.mid(point + 1)), kNumberPart);
    if (code.isEmpty() || code.size() >= kSubaccountLength)
        return code;
    if (code.size() <= kAccountPart)
        return code.leftJustified(kSubaccountLength, u'0');
    return code.left(kAccountPart) + QString(kSubaccountLength - code.size(), u'0') + code.mid(kAccountPart);
}

void VALID_CTA(QString& code)
{
    code = expandedAccountCode(code);
}

bool VALIDCTA(TMaskEdit& edit)
{
    const QString typed = edit.GetValue().toText();
    QString code = typed.trimmed();
    VALID_CTA(code);
    if (code == typed)
        return true;
    edit.SetValue(Value(code));
    return false;
}

}  // namespace lodrix
