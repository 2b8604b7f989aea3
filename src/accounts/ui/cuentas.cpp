/*
 * The account list window and the account record form. TCuentas is a chart list over Cuentas with
 * six-digit codes; it adds its tasks and reaches the listing through the feature map.
 * TFichaCuentas binds Codigo, Titulo and Tipo. A new code is checked when the focus leaves it and
 * again on Aceptar. acceptedCode_ remembers a code that passed, so it is not checked a second
 * time. Aceptar stays enabled only while the title is not blank and the form is writable.
 */
#include "accounts/ui/cuentas.h"

#include "accounts/ui/accountforms.h"
#include "accounts/ui/exitcheck.h"
#include "accounts/ui/natureradio.h"
#include "accounts/newcodecheck.h"
#include "core/pictures.h"
#include "core/features.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "platform/sqldataset.h"

#include <QGroupBox>
#include <QLabel>

namespace lodrix {

namespace {

constexpr int kTitleLength = 60;
const QString kListingFeature = QStringLiteral("LSTCUENTAS");

// Table Cuentas, picture "@K 999999", code length 6 and a code column 58 wide at scale 100; the
// labels and the upper-bound picture keep their defaults.
const ChartListKind kCuentasKind{QStringLiteral("Cuentas"), QStringLiteral("@K 999999"), 6, 58};

}  // namespace

TCuentas::TCuentas(TNewFolder* folder, TEMPRESA* empresa) : TChartList(folder, empresa, QStringLiteral("TCuentas"), kCuentasKind)
{
}

void TCuentas::UpdateTasks()
{
    // Empty items separate groups of tasks. The listing and the related Subcuentas task run by
    // feature name through the feature map.
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { oLineas->Append(); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { oLineas->Edit(); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, [this] { Borrar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        featureTask(QStringLiteral("Listado"), kPicListing, kListingFeature, oEmpresa),
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    ShowTasks(own, related);
}

void TCuentas::Listado()
{
    runFeature(kListingFeature, oEmpresa);
}

// The forms are registered before the window opens, because the list opens TFichaCuentas by class
// name.
TCuentas* CUENTAS(TEMPRESA* company)
{
    registerAccountForms();
    return openListWindow<TCuentas>(company);
}

TFichaCuentas::TFichaCuentas(const RecordContext& context, QWidget* parent) : TStdForm(context, parent)
{
    setWindowTitle(QStringLiteral("Cuentas"));
    SetHelpTopic(QStringLiteral("cuentas"));
    SetClientSize(430, 110);
    const int scale = nScale();
    oCampos = new QGroupBox(client());
    oCampos->setGeometry(client()->rect());
    oLabel1 = new QLabel(QStringLiteral("Codigo"), oCampos);
    placeScaled(oLabel1, 12, 18, 60, 21, scale);
    oLabel2 = new QLabel(QStringLiteral("Titulo"), oCampos);
    placeScaled(oLabel2, 12, 46, 60, 21, scale);
    oLabel3 = new QLabel(QStringLiteral("Tipo"), oCampos);
    placeScaled(oLabel3, 12, 74, 60, 21, scale);
    oCodigo = new TMaskEdit(oCampos, QStringLiteral("@K 999999"), Value::Type::Text, 6);
    placeScaled(oCodigo, 76, 18, 60, 21, scale);
    oTitulo = new TMaskEdit(oCampos, QStringLiteral("@K"), Value::Type::Text, kTitleLength);
    placeScaled(oTitulo, 76, 46, 340, 21, scale);
    oTipo = new NatureRadio(oCampos);
    placeScaled(oTipo, 76, 74, 160, 21, scale);
    QObject::connect(oTitulo, &QLineEdit::textChanged, this, [this] { TituloChange(); });
    installExitCheck(oCodigo, [this] { return CodigoExit(); },
                     [this](const QWidget* next) { return next == oOk() || next == oCancel(); });
    // The code is written back trimmed, so a padded mask value never reaches the column.
    bindField({QStringLiteral("Codigo"), [this](const Value& v) { oCodigo->SetValue(v); },
               [this] { return Value(oCodigo->GetValue().toText().trimmed()); }});
    bindField(QStringLiteral("Titulo"), oTitulo);
    bindField(natureBinding(QStringLiteral("Tipo"), oTipo));
}

void TFichaCuentas::TituloChange()
{
    if (oOk())
        oOk()->setEnabled(!oTitulo->GetValue().toText().trimmed().isEmpty() && !lReadonly());
}

void TFichaCuentas::Nuevo(const ValueList& initialValues)
{
    // The first initial value, when there is one, becomes the code; otherwise the code starts
    // empty.
    oCodigo->SetValue(initialValues.isEmpty() ? Value(QString()) : initialValues.first());
    // A title of blanks trims to empty, so Aceptar stays disabled until a title is typed.
    oTitulo->SetValue(Value(QString(40, u' ')));
    oTipo->setNature(QStringLiteral("D"));
    if (oOk())
        oOk()->setEnabled(false);
}

void TFichaCuentas::Load()
{
    // An existing account's code is its key, so it cannot be edited.
    oCodigo->setEnabled(false);
    TStdForm::Load();
}

bool TFichaCuentas::Save()
{
    // The log line is written before the base save runs.
    oEmpresa()->SAVELOG(QStringLiteral("Save cuenta ") + oCodigo->GetValue().toText());
    return TStdForm::Save();
}

void TFichaCuentas::Listado()
{
    runFeature(kListingFeature, oEmpresa());
}

bool TFichaCuentas::CodigoExit()
{
    // Only new records are checked. Without a company or database the code passes.
    if (!lNewRecord() || !oEmpresa() || !oEmpresa()->database())
        return true;
    const QString typed = oCodigo->GetValue().toText();
    // Compares the trimmed code with acceptedCode_, so a nature the user changed after the check
    // is not overwritten by a repeat check.
    if (!acceptedCode_.isEmpty() && typed.trimmed() == acceptedCode_)
        return true;  // checked already: the nature may have been changed since
    const NewCodeCheck check = checkNewAccountCode(*oEmpresa()->database(), typed);
    return applyNewCodeCheck(check, *oTipo, acceptedCode_);
}

bool TFichaCuentas::AcceptChecks()
{
    // The exit check is not run when the focus goes to Aceptar or Cancelar, so Aceptar repeats it
    // here. On a refusal the focus goes back to the code.
    if (CodigoExit())
        return true;
    oCodigo->setFocus();
    return false;
}

}  // namespace lodrix
