#include "core/companyui.h"

#include "platform/prompter.h"

namespace lodrix {

namespace {

CompanyUi*& installed()
{
    static CompanyUi* ui = nullptr;
    return ui;
}

}  // namespace

void TextBuildProgress::write(const QString& piece)
{
    text += piece;
}

CompanyUi& companyUi()
{
    static CompanyUi defaults;
    return installed() ? *installed() : defaults;
}

void setCompanyUi(CompanyUi* ui)
{
    installed() = ui;
}

bool CompanyUi::closeWindowsOf(const QString&)
{
    return true;
}

void CompanyUi::companiesChanged() {}

std::optional<LoginAnswer> CompanyUi::login(TEMPRESA&, const QList<UserRow>&)
{
    return std::nullopt;
}

bool CompanyUi::createCompany(TEMPRESA&, const QString&, int)
{
    return false;
}

bool CompanyUi::editSettings(TEMPRESA&, SqliteDataset&)
{
    MsgInfo(QStringLiteral("Esta opción todavía no está disponible."));
    return false;
}

bool CompanyUi::editUsers(TEMPRESA&)
{
    MsgInfo(QStringLiteral("Esta opción todavía no está disponible."));
    return false;
}

void CompanyUi::showCompaction(bool) {}

bool CompanyUi::rebuildCompany(const QString& code, int previousVersion)
{
    TextBuildProgress progress;
    return CREARFICHEROS(CompanyBuild{code, previousVersion, false, {}}, progress);
}

QString CompanyUi::chooseCompany(const QString&, bool, const QStringList&)
{
    return {};
}

std::optional<QString> CompanyUi::askNewCode(TEMPRESA&)
{
    return std::nullopt;
}

void CompanyUi::setBusy(bool) {}

void CompanyUi::waitForSplash() {}

}  // namespace lodrix
