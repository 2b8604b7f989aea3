#pragma once
// The windows the company operations need: the main window, the login, the
// new-company wizard, the settings and users dialogs, the compaction window.
// The company object reaches the screen only through this interface. The
// defaults here show nothing (an engine run without windows); the dialogs of
// core/ui and the main window install theirs.

#include "core/companyusers.h"
#include "core/crearficheros.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace lodrix {

class SqliteDataset;
class TEMPRESA;

// Keeps a build's progress text.
struct TextBuildProgress : BuildProgress {
    void write(const QString& piece) override;
    QString text;
};

class CompanyUi {
public:
    virtual ~CompanyUi() = default;

    // Asks every tab window of the company to close; false when one refused.
    virtual bool closeWindowsOf(const QString& code);
    // The open-company list changed: toolbar, "S&eleccionar..." submenu,
    // status panel and task panes follow it.
    virtual void companiesChanged();
    // The login dialog; none when cancelled.
    virtual std::optional<LoginAnswer> login(TEMPRESA& company, const QList<UserRow>& users);
    // The new-company wizard: true when it created the company, whose code it
    // leaves in company.code(). Runs the installed wizard (none: false).
    virtual bool createCompany(TEMPRESA& company, const QString& name, int year);
    // The settings dialog on a dataset of Config; true when accepted.
    virtual bool editSettings(TEMPRESA& company, SqliteDataset& config);
    // Whether there is a users dialog at all; without one the users option
    // says so before asking anything.
    virtual bool usersDialogAvailable() const { return false; }
    // The users dialog; true when accepted and saved.
    virtual bool editUsers(TEMPRESA& company);
    // Rebuilds an older company file into the current schema, showing the
    // build's progress; true when the new file is in place.
    virtual bool rebuildCompany(const QString& code, int previousVersion);
    // Rebuilds a damaged company file in recovery mode (row by row, no
    // conversions), showing the build's progress; true when it is in place.
    virtual bool recoverCompany(const QString& code);
    // The compaction window, shown while the database is compacted.
    virtual void showCompaction(bool visible);
    // The company list (SELEMPRESA): entries are code + separator + name,
    // then, in a list of every year, the fiscal year in brackets.
    virtual QString chooseCompany(const QString& title, bool deleteMode, const QStringList& entries);
    // The code-change dialog: the new code, or none.
    virtual std::optional<QString> askNewCode(TEMPRESA& company);
    // The wait cursor while the program works without a window of its own.
    virtual void setBusy(bool busy);
    // Waits until the splash window has closed or the main window is
    // enabled: logins, rebuilds and notices never overlap the splash.
    virtual void waitForSplash();
};

// The new-company wizard lives above this layer, which only calls it.
using CreateCompanyWizard = std::function<bool(TEMPRESA& company, const QString& name, int year)>;
void setCreateCompanyWizard(CreateCompanyWizard wizard);

CompanyUi& companyUi();
// Installs an implementation (not owned); nullptr restores the defaults.
void setCompanyUi(CompanyUi* ui);

// The program shows it is busy for the life of the object.
class BusyScope {
public:
    BusyScope() { companyUi().setBusy(true); }
    ~BusyScope() { companyUi().setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};


}  // namespace lodrix
