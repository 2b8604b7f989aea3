/*
 * Supplies the login, recovery question and notices that opening a company needs, each waiting for
 * the splash first when required. installCompanyOpener registers them with the company code, so it
 * asks through them.
 */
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
    OpenDecisions decisions;
    decisions.force = force;
    decisions.login = askLogin;
    decisions.recover = askRecovery;
    return openChosenCompany(company, requestedCode, decisions, show);
}

void installCompanyOpener()
{
    setCompanyOpener(openCompanyAsking);
    setRecoveryQuestion(askRecovery);
    setOpenNoticeWindow(show);
}

}  // namespace lodrix
