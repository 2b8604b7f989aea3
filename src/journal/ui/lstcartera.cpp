/*
 * Builds the portfolio listing dialog and turns its choices into CarteraListingOptions: the kind
 * to collect or to pay, a due-date range, subject, bank and state code ranges, the bill types and
 * the settlement status. Listar hands those options to runCompanyListing, which writes the listing
 * from the company's database. LSTCARTERA picks the company and the parent window, runs the dialog
 * modally and lists only when it is accepted.
 */
#include "journal/ui/lstcartera.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/validctaedit.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/buttonbar.h"
#include "core/ui/tcontrols.h"
#include "journal/ui/tcartera.h"
#include "listing/ui/tlistado.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// Captions of the type check boxes, created in this order; options() maps box i to kTiposEfecto at
// i.
const QStringList kTipoNames = {QStringLiteral("Recibo"), QStringLiteral("Giro"),  QStringLiteral("Talón"),
                                QStringLiteral("Pagaré"), QStringLiteral("Letra"), QStringLiteral("Otro")};

}  // namespace

TLstCartera::TLstCartera(QWidget* parent, TEMPRESA* empresa) : TForm(parent), oEmpresa(empresa)
{
    setWindowTitle(QStringLiteral("Listado de cartera"));
    SetHelpTopic(QStringLiteral("lstcartera"));
    auto* layout = new QVBoxLayout(client());
    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    layout->addWidget(seleccion);

    auto* kind = new QWidget(seleccion);
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(0, 0, 0, 0);
    oCobrar = new QRadioButton(QStringLiteral("Cobrar"), kind);
    oPagar = new QRadioButton(QStringLiteral("Pagar"), kind);
    // Collect is the default kind, so an unchanged dialog lists bills to collect.
    oCobrar->setChecked(true);
    kindRow->addWidget(oCobrar);
    kindRow->addWidget(oPagar);
    grid->addWidget(new QLabel(QStringLiteral("Cartera a"), seleccion), 0, 0);
    grid->addWidget(kind, 0, 1, 1, 3);

    oDesdeVto = new TDateEdit(seleccion);
    oHastaVto = new TDateEdit(seleccion);
    // Only the upper due date gets a start value, thirty days after today; the lower one keeps the
    // date control's own start.
    oHastaVto->SetDate(QDate::currentDate().addDays(30));
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha Vto."), seleccion), 1, 0);
    grid->addWidget(oDesdeVto, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  fecha Vto."), seleccion), 1, 2);
    grid->addWidget(oHastaVto, 1, 3);

    // Adds one labelled from/to row at the given grid row. Only the upper field is filled, with
    // the given highest code, so an untouched range reaches the top code.
    const auto codePair = [&](int row, const QString& what, const QString& picture, int length, const QString& last,
                              TEditBtn*& from, TEditBtn*& to) {
        from = new TEditBtn(seleccion, picture, Value::Type::Text, length);
        to = new TEditBtn(seleccion, picture, Value::Type::Text, length);
        to->SetValue(Value(last));
        grid->addWidget(new QLabel(QStringLiteral("Desde ") + what, seleccion), row, 0);
        grid->addWidget(from, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Hasta  ") + what, seleccion), row, 2);
        grid->addWidget(to, row, 3);
    };
    const QString account = QStringLiteral("@K ##########");
    codePair(2, QStringLiteral("sujeto"), account, 10, QStringLiteral("9999999999"), oDesdeSujeto, oHastaSujeto);
    codePair(3, QStringLiteral("banco"), account, 10, QStringLiteral("9999999999"), oDesdeBanco, oHastaBanco);
    codePair(4, QStringLiteral("estado"), QStringLiteral("@K 99"), 2, QStringLiteral("99"), oDesdeEstado, oHastaEstado);
    for (TEditBtn* edit : {oDesdeSujeto, oHastaSujeto, oDesdeBanco, oHastaBanco}) {
        // The lookup button and leaving the field both run DeSujetoExit on that same field, so a
        // picked account and a typed one pass the same VALIDCTA check.
        edit->bAction = [this, edit] { BUSCASUBCUENTA(*edit, oEmpresa, {{}, [this, edit] { return DeSujetoExit(*edit); }}); };
        installExitCheck(edit, [this, edit] { return DeSujetoExit(*edit); });
    }
    for (TEditBtn* edit : {oDesdeEstado, oHastaEstado})
        edit->bAction = [this, edit] { BUSCAESTADO(*edit, oEmpresa); };

    auto* tipos = new QGroupBox(QStringLiteral("Tipos"), seleccion);
    auto* tiposRow = new QHBoxLayout(tipos);
    for (const QString& name : kTipoNames) {
        auto* box = new QCheckBox(name, tipos);
        // All types start checked, so by default no type is left out.
        box->setChecked(true);
        tiposRow->addWidget(box);
        aTipos << box;
    }
    grid->addWidget(tipos, 5, 0, 1, 4);
    auto* situacion = new QGroupBox(QStringLiteral("Situación"), seleccion);
    auto* situacionRow = new QHBoxLayout(situacion);
    oPendientes = new QRadioButton(QStringLiteral("Pendientes"), situacion);
    oPagados = new QRadioButton(QStringLiteral("Pagados"), situacion);
    oTodos = new QRadioButton(QStringLiteral("Todos"), situacion);
    oPendientes->setChecked(true);
    for (QRadioButton* b : {oPendientes, oPagados, oTodos})
        situacionRow->addWidget(b);
    grid->addWidget(situacion, 6, 0, 1, 4);

    addAcceptCancel(*this, *layout, true);
}

bool TLstCartera::DeSujetoExit(TEditBtn& edit)
{
    // Always answers true, so this check never holds the user in the field, whatever VALIDCTA
    // does.
    VALIDCTA(edit);
    return true;
}

CarteraListingOptions TLstCartera::options() const
{
    CarteraListingOptions o;
    // Pagar gives "P" and anything else gives "C", the same letters the portfolio window uses for
    // its kinds.
    o.tipo = oPagar->isChecked() ? QStringLiteral("P") : QStringLiteral("C");
    o.desdeVto = oDesdeVto->GetDate();
    o.hastaVto = oHastaVto->GetDate();
    o.desdeSujeto = oDesdeSujeto->GetValue().toText();
    o.hastaSujeto = oHastaSujeto->GetValue().toText();
    o.desdeBanco = oDesdeBanco->GetValue().toText();
    o.hastaBanco = oHastaBanco->GetValue().toText();
    o.desdeEstado = oDesdeEstado->GetValue().toText();
    o.hastaEstado = oHastaEstado->GetValue().toText();
    // The type list is rebuilt from the checked boxes. For example, with only Recibo and Letra
    // checked, tipos gets the kTiposEfecto entries at indices 0 and 4, in that order.
    o.tipos.clear();
    for (int i = 0; i < aTipos.size(); ++i)
        if (aTipos.at(i)->isChecked())
            o.tipos += kTiposEfecto.at(i);
    o.situacion = oTodos->isChecked()     ? SituacionEfectos::Todos
                  : oPagados->isChecked() ? SituacionEfectos::Pagados
                                          : SituacionEfectos::Pendientes;
    return o;
}

void TLstCartera::Listar()
{
    const CarteraListingOptions o = options();
    // The options are read once before the listing starts, so later changes to the controls do not
    // affect this run.
    runCompanyListing(*oEmpresa, carteraListingTitle(o.tipo), [&](ListingSink& sink, Progress& progress) {
        writeCarteraListing(sink, *oEmpresa->database(), o, progress);
    });
}

void LSTCARTERA(TCartera* caller)
{
    // The caller's company comes first, otherwise the active one from OEMPRE; with neither, no
    // dialog opens.
    TEMPRESA* company = caller ? caller->oEmpresa : OEMPRE();
    if (!company)
        return;
    TLstCartera dialog(caller ? static_cast<QWidget*>(caller) : QApplication::activeWindow(), company);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Listar();
}

}  // namespace lodrix
