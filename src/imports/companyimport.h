#pragma once
// What the imports of other products' companies share: the window's side
// (progress text and cancel button), the progress lines, the error rows and
// the one transaction the steps run in.

#include <QString>
#include <QStringList>
#include <functional>

namespace lodrix {

class TEMPRESA;

// The window's side of the import: the progress text and the cancel button.
class CompanyImportMonitor {
public:
    virtual ~CompanyImportMonitor() = default;
    virtual void progress(const QString& /*text*/) {}
    // False once the user cancelled.
    virtual bool keepGoing() { return true; }
};

class CompanyImport {
public:
    enum class Outcome { Imported, ImportedWithErrors, Cancelled };

    QStringList aError;
    QString progressText() const { return lines_.join(QStringLiteral("\r\n")); }

protected:
    CompanyImport(TEMPRESA& company, CompanyImportMonitor& monitor);
    ~CompanyImport() = default;

    // The steps under the company's log line in one transaction: committed,
    // or rolled back when they end cancelled or a failure stops them; the
    // closing lines follow.
    Outcome runSteps(const QString& logText, const std::function<void()>& steps);
    // The accounts and subaccounts a verification would miss under what the
    // steps wrote (a subaccount's account and title subaccount, a journal
    // line's subaccount), created in the steps' transaction.
    void createMissingChart();
    // The closing lines of an import that ended, cancelled or not.
    Outcome finish(bool cancelled);
    // The last progress line (the first when there is none), shown.
    void setLine(const QString& text);
    // An error row: the description, where it happened and the statement,
    // each when known.
    void addErrorRow(const QString& description, const QString& place, const QString& statement);

    TEMPRESA& company_;
    CompanyImportMonitor& monitor_;
    QStringList lines_;
    QString title_;
    bool lSeguir = true;
};

}  // namespace lodrix
