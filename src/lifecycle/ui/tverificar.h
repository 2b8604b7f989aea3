#pragma once
// "Verificar": the options page, the run with its progress text, and the
// findings in a tree from which each named record opens in its own form.
// From the menu the window is not modal and keeps the main window disabled
// until the findings are shown; the new-company wizard opens it modally.

#include "core/ui/tform.h"
#include "lifecycle/verifier.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace lodrix {

class TEMPRESA;

// How the findings' records are opened; tests put their doubles here.
struct VerifyRecordForms {
    std::function<void(QWidget* parent, TEMPRESA& company, const QString& code)> account;
    std::function<void(QWidget* parent, TEMPRESA& company, const QString& code)> subaccount;
    std::function<void(TEMPRESA& company, const QDate& fecha, const QString& asiento)> entry;
    std::function<void(QWidget* parent, TEMPRESA& company, const QString& tipo, const QDate& fecha,
                       const QString& numDoc)>
        invoice;
};
VerifyRecordForms& verifyRecordForms();
// The program's own forms.
VerifyRecordForms standardVerifyRecordForms();

class TVerificar : public TForm {
public:
    // The company to verify; none: the active one.
    explicit TVerificar(QWidget* parent = nullptr, TEMPRESA* empresa = nullptr);
    ~TVerificar() override;

    TEMPRESA* oEmpresa = nullptr;
    QList<VerifyFinding> aError;
    bool lSeguir = false;
    bool lMove = true;

    QStackedWidget* oPages1;
    QWidget* oPage1;
    QWidget* oPage2;
    QWidget* oPage3;
    QLabel* oLabel1;
    QPushButton* oBtnContinuar;
    QPushButton* oBtnCancel1;
    QLabel* oLabel2;
    QPushButton* oBtnCancel2;
    QPushButton* oBtnClose;
    QPushButton* oBtnPrint;
    QCheckBox* oCorregir;
    QTreeWidget* oErrores;
    QPushButton* oBtnVer;

    void FormInitialize();
    void BtnContinuarClick();
    void BtnCancel2Click();
    void ErroresDblClick(QTreeWidgetItem* item);
    void ErroresSelChanged();
    void BtnVerClick();
    void BtnPrintClick();

    // Whether the run is going on.
    bool running() const { return running_; }
    // Runs at once on a company just rebuilt in recovery mode, with
    // corrections when the user may make them and the chart's missing
    // accounts restored.
    void runAfterRecovery();
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class After { None, Close, ShowFindings };
    void addText(const QString& text);
    void offerRecovery(const QString& reason);
    void openReference(const QString& reference);
    void moveAside();
    // The company is still open: once the findings are shown the main
    // window may close it under a window that is not modal.
    bool companyOpen() const;
    void setMainEnabled(bool enabled);

    bool running_ = false;
    bool restoreChart_ = false;
    bool mainDisabled_ = false;
    After after_ = After::None;
};

// The menu's "&Verificar": not modal, on the company given, else the active
// one; the window shown, or none.
TVerificar* showVerification(TEMPRESA* company = nullptr);
// After a recovery: "Verificar" on the rebuilt company, run at once.
void verifyAfterRecovery(TEMPRESA& company);
// The wizard's "Verificar": modal, on the company given.
void verifyCompanyModal(QWidget* parent, TEMPRESA& company);

}  // namespace lodrix
