#pragma once
// The dialog that pays a payable bill or collects a receivable one of the
// portfolio: the date, the entry and the bank or cash subaccount.

#include "books/readversion.h"
#include "core/ui/tform.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace lodrix {

class TCartera;
class TDateEdit;
class TEditBtn;
class TMaskEdit;

class TPagarEfecto : public TForm {
public:
    explicit TPagarEfecto(TCartera& caller);

    bool FechaExit();
    bool SubcuentaExit();
    // Posts the payment; the dialog closes as accepted even when it failed
    // (the failure has been shown) and the portfolio reads its list again.
    void BtnOkClick();
    // Whether the last BtnOkClick posted the payment.
    bool paid() const { return paid_; }

    TDateEdit* oFecha;
    TMaskEdit* oAsiento;
    TEditBtn* oCuenta;
    QLineEdit* oTitulo;
    QPushButton* oOk;
    QPushButton* oCancel;

private:
    TCartera& caller_;
    qint64 rowId_ = 0;
    // The bill as the list showed it, which the payment checks.
    std::optional<books::ReadVersion> read_;
    bool paid_ = false;
};

}  // namespace lodrix
