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

inline bool openAsking(TEMPRESA& company, const QString& requestedCode, bool force)
{
    if (company.opened() && !company.CLOSE())
        return false;
    QString code = requestedCode.isEmpty() ? company.code().trimmed() : requestedCode;
    if (code.isEmpty())
        code = SELEMPRESA(QStringLiteral("Abrir empresa"));
    if (code.trimmed().isEmpty())
        return false;
    OpenDecisions decisions;
    decisions.force = force;
    decisions.login = [](TEMPRESA& c, const QList<UserRow>& users) { return companyUi().login(c, users); };
    decisions.recover = [](const QString& question) { return MsgNoYes(question); };
    const OpenOutcome outcome = company.open(code, decisions);
    for (const OpenNotice& notice : outcome.notices)
        showOutcome(Outcome::done(notice.text, notice.box));
    return outcome.opened;
}

class AskingOpener {
public:
    AskingOpener()
    {
        setCompanyOpener(openAsking);
        setRecoveryQuestion([](const QString& question) { return MsgNoYes(question); });
        setOpenNoticeWindow([](const OpenNotice& notice) { showOutcome(Outcome::done(notice.text, notice.box)); });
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
