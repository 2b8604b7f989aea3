#pragma once
// The subaccounts of a company: the list window TSubcuentas with its delete
// rule and the transfer of postings to another subaccount.

#include "accounts/ui/chartlist.h"
#include "core/ui/tform.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace lodrix {

class TEditBtn;

class TSubcuentas : public TChartList {
public:
    TSubcuentas(TNewFolder* folder, TEMPRESA* empresa);

    void New();
    void UpdateTasks() override;
    void Listado() override;
    // Esc closes; F6 opens the statement of the current subaccount.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    // The exit check of the search's code fields: an empty field passes, a
    // short code is expanded; the focus goes on.
    bool DeCodigoExit(TMaskEdit& edit);
    // Deletes the current subaccount unless it is used (the grid's delete).
    Value Borrar(XEditBrowse* grid = nullptr);
    // "Traspasar apuntes a...": only with rows and write access.
    void Traspasar();
    void Extractos();

    static constexpr int nImage = 15;
};

// The dialog of the transfer: the target subaccount, accepted only when it
// is in the list.
class TTraspaso : public TForm {
public:
    TTraspaso(TSubcuentas& list);

    // Expands the code and looks it up in the list; "Aceptar" follows.
    bool ValidTraspasar();
    QString target() const;

    TEditBtn* oCodigo;
    QLineEdit* oTitulo;
    QPushButton* oOk;
    QPushButton* oCancel;

private:
    TSubcuentas& list_;
};

// Opens the window for the company (the active one when none); none
// without a company or tab container.
TSubcuentas* SUBCUENTAS(TEMPRESA* company = nullptr);

// The statement window of a subaccount ("" for none), installed by the
// window that provides it; until then its links say it is not available.
using StatementWindow = std::function<void(TEMPRESA* company, const QString& code)>;
void setStatementWindow(StatementWindow window);

}  // namespace lodrix
