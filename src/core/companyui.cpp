#include "core/companyui.h"

#include "core/schema.h"

namespace lodrix {

namespace {

CompanyUi*& installed()
{
    static CompanyUi* ui = nullptr;
    return ui;
}

CreateCompanyWizard& createCompanyWizard()
{
    static CreateCompanyWizard wizard;
    return wizard;
}

}  // namespace

void setCreateCompanyWizard(CreateCompanyWizard wizard)
{
    createCompanyWizard() = std::move(wizard);
}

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

// Without the login window (the main window installs it) nobody can prove
// who they are, so a company with users stays closed.
std::optional<LoginAnswer> CompanyUi::login(TEMPRESA&, const QList<UserRow>&)
{
    return std::nullopt;
}

bool CompanyUi::createCompany(TEMPRESA& company, const QString& name, int year)
{
    return createCompanyWizard() && createCompanyWizard()(company, name, year);
}

// Without the dialogs (the main window installs them) nothing is edited;
// the users option says it is not available before it gets here.
bool CompanyUi::editSettings(TEMPRESA&, SqliteDataset&)
{
    return false;
}

bool CompanyUi::editUsers(TEMPRESA&)
{
    return false;
}

void CompanyUi::showCompaction(bool) {}

bool CompanyUi::rebuildCompany(const QString& code, int previousVersion)
{
    TextBuildProgress progress;
    return CREARFICHEROS(CompanyBuild{code, previousVersion, false, {}}, progress);
}

bool CompanyUi::recoverCompany(const QString& code)
{
    TextBuildProgress progress;
    return CREARFICHEROS(CompanyBuild{code, kSchemaVersion, true, {}}, progress);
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
