/*
 * Builds the dialog that pays, or collects when the portfolio's cTipo is "C", the bill selected in
 * a portfolio window, and posts that payment. The constructor lays out the fields, wires the
 * subaccount lookup and the exit checks, then takes the selected bill's row id and read version
 * from the caller's list and proposes a date from its due date and its bank subaccount. BtnOkClick
 * checks date and subaccount again, builds a PagoEfecto from the fields and the recorded version,
 * passes it to PagarEfecto, shows the outcome and closes as accepted; paid_ records whether a link
 * came back.
 */
#include "journal/ui/tpagarefecto.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "core/empresa.h"
#include "core/pictures.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "journal/carterapago.h"
#include "journal/ui/subaccountfield.h"
#include "journal/ui/tcartera.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace lodrix {

TPagarEfecto::TPagarEfecto(TCartera& caller) : TForm(&caller), caller_(caller)
{
    TEMPRESA& company = *caller.oEmpresa;
    setWindowTitle(caller.cTipo == QLatin1String("C") ? QStringLiteral("Cobrar efecto") : QStringLiteral("Pagar efecto"));
    SetClientSize(430, 140);
    const int scale = nScale();
    auto* group = new QGroupBox(client());
    placeScaled(group, 8, 4, 414, 90, scale);
    placeScaled(new QLabel(QStringLiteral("Fecha"), group), 10, 14, 60, 21, scale);
    oFecha = new TDateEdit(group);
    placeScaled(oFecha, 80, 14, 90, 21, scale);
    placeScaled(new QLabel(QStringLiteral("Asiento"), group), 190, 14, 60, 21, scale);
    oAsiento = new TMaskEdit(group, QStringLiteral("@K"), Value::Type::Text, 6);
    // Starts as the placeholder entry number; after a payment that returns a link, BtnOkClick
    // writes the linked entry's number here.
    oAsiento->SetValue(Value(QStringLiteral("??????")));
    placeScaled(oAsiento, 250, 14, 70, 21, scale);
    placeScaled(new QLabel(QStringLiteral("Cuenta"), group), 10, 48, 60, 21, scale);
    oCuenta = new TEditBtn(group, QStringLiteral("@K ##########"), Value::Type::Text, 10);
    placeScaled(oCuenta, 80, 48, 110, 21, scale);
    oTitulo = new QLineEdit(group);
    oTitulo->setReadOnly(true);
    showTextStart(oTitulo);
    oTitulo->setFocusPolicy(Qt::NoFocus);
    placeScaled(oTitulo, 196, 48, 208, 21, scale);
    oOk = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
    oOk->setDefault(true);
    placeScaled(oOk, 110, 104, 100, 25, scale);
    oCancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
    placeScaled(oCancel, 220, 104, 100, 25, scale);
    QObject::connect(oOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    QObject::connect(oCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lookup button opens the subaccount search with SubcuentaExit as its exit, so a picked
    // subaccount refreshes the title and the Ok button.
    oCuenta->bAction = [this, &company] {
        BUSCASUBCUENTA(*oCuenta, &company, {{}, [this] { return SubcuentaExit(); }});
    };
    // Moving to Cancel skips both exit checks, so the dialog can be left with a bad date or
    // subaccount.
    const auto exempt = [this](const QWidget* next) { return next == oCancel; };
    installExitCheck(oFecha, [this] { return FechaExit(); }, exempt);
    installExitCheck(oCuenta, [this] { return SubcuentaExit(); }, exempt);

    // FormInitialize: the bill's due date moved into the year, its bank.
    SqliteDataset& list = *caller.oTable;
    // Taken now, before the list's cursor can move.
    rowId_ = list.RowId();
    // The list may have been read long ago: a bill another workstation
    // changed since is not the one shown, and its payment is refused.
    try {
        list.requireCurrentAsRead();
        read_ = books::billVersion(*company.database(), rowId_);
    } catch (const Error& e) {
        // Only the changed-elsewhere error is absorbed; any other error leaves the constructor.
        if (e.code() != kChangedElsewhereCode)
            throw;
        // A default ReadVersion replaces the bill's version, and the payment is checked against
        // that.
        read_ = books::ReadVersion();
    }
    oFecha->SetDate(proposedPaymentDate(company, list.FieldGet(QStringLiteral("Vto")).toDate()));
    oCuenta->SetValue(list.FieldGet(QStringLiteral("Banco")));
    // Fills the title and enables or disables Ok for the proposed bank.
    SubcuentaExit();
}

bool TPagarEfecto::FechaExit()
{
    return caller_.oEmpresa->inFiscalYear(oFecha->GetDate());
}

bool TPagarEfecto::SubcuentaExit()
{
    const bool valid = checkSubaccountField(*caller_.oEmpresa, *oCuenta, *oTitulo);
    oOk->setEnabled(valid);
    return valid;
}

void TPagarEfecto::BtnOkClick()
{
    // Both checks run again here, not only on field exit, so no payment goes out with an
    // out-of-year date or an invalid subaccount.
    if (!FechaExit()) {
        MsgStop(QStringLiteral("La fecha no corresponde al ejercicio"));
        oFecha->setFocus();
        return;
    }
    if (!SubcuentaExit())
        return;
    const PagoEfecto pago{rowId_, oFecha->GetDate(), oAsiento->GetValue().toText(),
                          oCuenta->GetValue().toText().trimmed(), read_};
    Outcome paid;
    const auto link = PagarEfecto(*caller_.oEmpresa, pago, paid);
    showOutcome(paid);
    // The dialog is accepted whether or not a link came back; paid_ is what tells the two apart.
    paid_ = link.has_value();
    if (link)
        oAsiento->SetValue(Value(link->asiento));
    accept();
}

}  // namespace lodrix
