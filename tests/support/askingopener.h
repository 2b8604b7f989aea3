#pragma once
// For engine tests, which cannot link the windows' opener: opens a company
// asking through the prompter and the company windows' interface as the
// program's opener does, installed as the way to open for its lifetime.
// The engine's own answers are what the tests look at.

#include "core/companyui.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "platform/prompter.h"

namespace lodrix::test {

inline void showNotice(const OpenNotice& notice)
{
    showOutcome(Outcome::done(notice.text, notice.box));
}

inline bool openAsking(TEMPRESA& company, const QString& requestedCode, bool force)
{
    OpenDecisions decisions;
    decisions.force = force;
    decisions.login = [](TEMPRESA& c, const QList<UserRow>& users) { return companyUi().login(c, users); };
    decisions.recover = [](const QString& question) { return MsgNoYes(question); };
    return openChosenCompany(company, requestedCode, decisions, showNotice);
}

class AskingOpener {
public:
    AskingOpener()
    {
        setCompanyOpener(openAsking);
        setRecoveryQuestion([](const QString& question) { return MsgNoYes(question); });
        setOpenNoticeWindow(showNotice);
    }
    ~AskingOpener()
    {
        setCompanyOpener({});
        setRecoveryQuestion({});
        setOpenNoticeWindow({});
    }
    AskingOpener(const AskingOpener&) = delete;
    AskingOpener& operator=(const AskingOpener&) = delete;
};

}  // namespace lodrix::test
