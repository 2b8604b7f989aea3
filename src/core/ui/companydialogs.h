#pragma once
// The company operations' windows until the later dialogs replace them: the
// company list, the code change, the build's progress window, the wait
// cursor and the splash.

#include "core/companyui.h"

namespace lodrix {

class CompanyDialogs : public CompanyUi {
public:
    bool rebuildCompany(const QString& code, int previousVersion) override;
    bool recoverCompany(const QString& code) override;
    void showCompaction(bool visible) override;
    QString chooseCompany(const QString& title, bool deleteMode, const QStringList& entries) override;
    std::optional<QString> askNewCode(TEMPRESA& company) override;
    void setBusy(bool busy) override;
    void waitForSplash() override;
};

}  // namespace lodrix
