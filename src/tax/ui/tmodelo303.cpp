/*
 * The 303 dialog: a range of entry dates, proposed from today and the fiscal year. Aceptar calls
 * Imprimir directly instead of closing the dialog. Imprimir computes the boxes, stops on database
 * or computation errors, mentions what was left out, loads the boxes into the printed form and
 * prints it.
 */
#include "tax/ui/tmodelo303.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/keyboardstate.h"
#include "platform/prompter.h"
#include "printforms/impreso.h"
#include "tax/modelo303.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lodrix {

TModelo303::TModelo303(QWidget* parent, TEMPRESA* empresa) : TForm(parent), oEmpresa(empresa)
{
    setWindowTitle(QStringLiteral("Modelo declaración 303"));
    setWindowIcon(pictureIcon(QStringLiteral("AEAT")));
    SetHelpTopic(QStringLiteral("modelo303"));
    auto* layout = new QVBoxLayout(client());
    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    oDesde = new TDateEdit(seleccion);
    oHasta = new TDateEdit(seleccion);
    // The proposed range depends on the current date and the fiscal year's first and last days.
    const auto [from, to] = defaultPeriod303(currentDate(), empresa->firstDay(), empresa->lastDay());
    oDesde->SetDate(from);
    oHasta->SetDate(to);
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha"), seleccion), 0, 0);
    grid->addWidget(oDesde, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta fecha"), seleccion), 0, 2);
    grid->addWidget(oHasta, 0, 3);
    auto* note = new QLabel(
        QStringLiteral("NOTA: se seleccionarán las facturas en base a su fecha de asiento, no a su fecha de factura."), seleccion);
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 4);
    layout->addWidget(seleccion);

    auto* buttons = new QHBoxLayout;
    oAceptar = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
    auto* cancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
    oAceptar->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(oAceptar);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Because Aceptar does not accept, the dialog stays open and several ranges can be printed in
    // turn; only Cancelar closes it.
    QObject::connect(oAceptar, &QPushButton::clicked, this, [this] { Imprimir(); });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TModelo303::Imprimir()
{
    // The guard disables Aceptar for the whole call and re-enables it on every way out, the early
    // returns after an error included.
    struct Disabled {
        QPushButton* button;
        explicit Disabled(QPushButton* b) : button(b) { button->setEnabled(false); }
        ~Disabled() { button->setEnabled(true); }
    } disabled(oAceptar);
    Result303 result;
    try {
        const QDate from = oDesde->GetDate();
        const QDate to = oHasta->GetDate();
        result = compute303(*oEmpresa->database(), from, to);
    } catch (const Error& e) {
        reportSqlError(e);
        return;
    }
    // A computation error is shown and nothing is printed.
    if (!result.ok()) {
        MsgStop(result.error);
        return;
    }
    // What was left out is only reported; printing goes on.
    if (const QString leftOut = leftOut303(result); !leftOut.isEmpty())
        MsgInfo(leftOut);
    QVImpreso form;
    load303Form(form, result.boxes);
    const Qt::KeyboardModifiers held = heldModifiers();
    // Holding Shift and Ctrl together opens the form for editing, with kForm303File as its save
    // name, before printing; either key alone prints directly.
    if (held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier)) {
        form.cSaveAsName = kForm303File;
        form.Edit();
    }
    form.Print();
    form.End();
}

void MODELO303(TEMPRESA* company)
{
    // A null company falls back to OEMPRE(); if there is still none, nothing opens.
    if (!company)
        company = OEMPRE();
    if (!company)
        return;
    TModelo303 dialog(QApplication::activeWindow(), company);
    dialog.exec();
}

}  // namespace lodrix
