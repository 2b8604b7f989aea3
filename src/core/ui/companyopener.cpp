#include "core/ui/companyopener.h"

#include "core/companyui.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "platform/prompter.h"

namespace lodrix {

namespace {

std::optional<LoginAnswer> askLogin(TEMPRESA& company, const QList<UserRow>& users)
{
    companyUi().waitForSplash();
    return companyUi().login(company, users);
}

bool askRecovery(const QString& question)
{
    companyUi().waitForSplash();
    return MsgNoYes(question);
}

void show(const OpenNotice& notice)
{
    if (notice.afterSplash)
        companyUi().waitForSplash();
    showOutcome(Outcome::done(notice.text, notice.box));
}

}  // namespace

bool openCompanyAsking(TEMPRESA& company, const QString& requestedCode, bool force)
{
    // The open company closes (its windows may ask) before another is chosen.
    if (company.opened() && !company.CLOSE())
        return false;
    QString code = requestedCode.isEmpty() ? company.code().trimmed() : requestedCode;
    if (code.isEmpty())
        code = SELEMPRESA(QStringLiteral("Abrir empresa"));
    if (code.trimmed().isEmpty())
        return false;
    OpenDecisions decisions;
    decisions.force = force;
    decisions.login = askLogin;
    decisions.recover = askRecovery;
    const OpenOutcome outcome = company.open(code, decisions);
    for (const OpenNotice& notice : outcome.notices)
        show(notice);
    return outcome.opened;
}

void installCompanyOpener()
{
    setCompanyOpener(openCompanyAsking);
    setRecoveryQuestion(askRecovery);
    setOpenNoticeWindow(show);
}

}  // namespace lodrix
