/*
 * The subaccount list window built on TChartList, plus its transfer dialog. New adds exit checks
 * to the search code fields and routes the grid's delete through Borrar. UpdateTasks builds task
 * entries that call back into the window. Extractos uses a statement window installed from outside
 * through setStatementWindow and kept in a function-local static. TTraspaso reads the list's
 * loaded rows, enables "Aceptar" only for a code found among them, and Traspasar then gives the
 * current and target codes to HacerTraspaso.
 */
#include "accounts/ui/subcuentas.h"

#include "accounts/ui/accountforms.h"
#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/subaccounttransfer.h"
#include "accounts/subaccountuse.h"
#include "accounts/ui/validctaedit.h"
#include "core/features.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace lodrix {

namespace {

const QString kTransferCaption = QStringLiteral("Traspasar apuntes a...");
const QString kSubaccountListing = QStringLiteral("LSTSUBCUENTAS");

const ChartListKind kSubcuentasKind{QStringLiteral("Subcuentas"), QStringLiteral("@K ##########"), 10, 98};

// A function-local static lets the installer and every caller share one std::function. It stays
// empty until setStatementWindow runs.
StatementWindow& statementWindow()
{
    static StatementWindow window;
    return window;
}

}  // namespace

void setStatementWindow(StatementWindow window)
{
    statementWindow() = std::move(window);
}

TSubcuentas::TSubcuentas(TNewFolder* folder, TEMPRESA* empresa)
    : TChartList(folder, empresa, QStringLiteral("TSubcuentas"), kSubcuentasKind)
{
}

void TSubcuentas::New()
{
    TChartList::New();
    // The lambda captures each edit by value, so each of the two search fields runs the check on
    // itself.
    for (TMaskEdit* edit : {oDeCodigo, oACodigo})
        installExitCheck(edit, [this, edit] { return DeCodigoExit(*edit); });
    // The grid's delete calls Borrar with the grid, which is the branch that actually deletes.
    oLineas->OnDelete = [this](XEditBrowse& grid) { return Borrar(&grid); };
}

void TSubcuentas::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { oLineas->Append(); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { oLineas->Edit(); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, [this] { Borrar(); }},
        {},
        {kTransferCaption, kPicTransfer, [this] { Traspasar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        featureTask(QStringLiteral("Listado"), kPicListing, kSubaccountListing, oEmpresa),
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Cuentas"), kPicAccounts, QStringLiteral("CUENTAS"), oEmpresa),
        {QStringLiteral("Extractos"), kPicStatements, [this] { Extractos(); }},
        featureTask(QStringLiteral("Sumas y saldos"), kPicListing, QStringLiteral("SUMASALDOS"), oEmpresa),
    };
    ShowTasks(own, related);
}

void TSubcuentas::Listado()
{
    runFeature(kSubaccountListing, oEmpresa);
}

void TSubcuentas::Extractos()
{
    // An empty std::function means no statement window has been installed, so the user is told
    // instead of the call being made.
    if (!statementWindow()) {
        MsgInfo(kNotAvailableYet);
        return;
    }
    statementWindow()(oEmpresa, currentCode());
}

bool TSubcuentas::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Only a bare F6 is handled here. F6 with modifiers, and every other key, goes on to
    // TChartList.
    if (key == Qt::Key_F6 && modifiers == Qt::NoModifier) {
        Extractos();
        return true;
    }
    return TChartList::FormKeyDown(key, modifiers);
}

bool TSubcuentas::DeCodigoExit(TMaskEdit& edit)
{
    // VALIDCTA works on the field's code, and the check then returns true, so leaving the field is
    // never blocked.
    VALIDCTA(edit);
    return true;
}

Value TSubcuentas::Borrar(XEditBrowse* grid)
{
    // The task entry passes no grid. It hands over to the grid's own delete rather than deleting
    // here.
    if (!grid) {
        if (oLineas)
            oLineas->Delete();
        return {};
    }
    if (!oTable || !oEmpresa || !oEmpresa->ACCEDER())
        return {};
    // deleteSubaccount runs under runAsking, which supplies the answers to the questions it
    // raises. Only a finished run returns true; anything else returns an empty Value.
    if (!runAsking([&](const Answers& answers) { return deleteSubaccount(*oEmpresa, *oTable, cKeyFields, answers); })
             .isDone())
        return {};
    return Value(true);
}

void TSubcuentas::Traspasar()
{
    if (!oTable || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(kind().table))
        return;
    TTraspaso dialog(*this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The wait cursor covers the whole transfer and is restored right after it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HacerTraspaso(*oEmpresa, currentCode(), dialog.target());
    QApplication::restoreOverrideCursor();
}

TTraspaso::TTraspaso(TSubcuentas& list) : TForm(&list), list_(list)
{
    setWindowTitle(kTransferCaption);
    SetHelpTopic(QStringLiteral("Subcuentas"));
    SetClientSize(420, 110);
    const int scale = nScale();
    auto* group = new QGroupBox(client());
    placeScaled(group, 8, 4, 404, 60, scale);
    placeScaled(new QLabel(QStringLiteral("Subcuenta"), group), 10, 22, 70, 21, scale);
    oCodigo = new TEditBtn(group, QStringLiteral("@K ##########"), Value::Type::Text, 10);
    placeScaled(oCodigo, 80, 22, 110, 21, scale);
    // The field's button opens BUSCASUBCUENTA with ValidTraspasar as its callback, so a code
    // picked there is checked the same way as a typed one.
    oCodigo->bAction = [this] { BUSCASUBCUENTA(*oCodigo, list_.oEmpresa, {{}, [this] { return ValidTraspasar(); }}); };
    oTitulo = new QLineEdit(group);
    oTitulo->setReadOnly(true);
    showTextStart(oTitulo);
    placeScaled(oTitulo, 196, 22, 198, 21, scale);
    oOk = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
    oOk->setDefault(true);
    oOk->setEnabled(false);
    placeScaled(oOk, 105, 74, 100, 25, scale);
    oCancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
    placeScaled(oCancel, 215, 74, 100, 25, scale);
    QObject::connect(oOk, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(oCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The check is skipped when focus moves to "Cancelar", so cancelling does not validate the
    // code.
    installExitCheck(oCodigo, [this] { return ValidTraspasar(); },
                     [this](const QWidget* next) { return next == oCancel; });
}

bool TTraspaso::ValidTraspasar()
{
    VALIDCTA(*oCodigo);
    const QString code = target();
    QString title;
    bool found = false;
    const SqliteDataset& rows = *list_.oTable;
    const int codeField = rows.FieldPos(QStringLiteral("Codigo"));
    // Scans the rows already loaded in the list rather than querying. It stops at the first match
    // and does not run for an empty code, which leaves the title blank and "Aceptar" disabled.
    for (int i = 0; i < rows.RecCount() && !found && !code.isEmpty(); ++i)
        if (rows.rowAt(i).value(codeField).toText() == code) {
            found = true;
            title = rows.rowAt(i).value(rows.FieldPos(QStringLiteral("Titulo"))).toText();
        }
    oTitulo->setText(title);
    oOk->setEnabled(found);
    return true;
}

QString TTraspaso::target() const
{
    return oCodigo->GetValue().toText().trimmed();
}

TSubcuentas* SUBCUENTAS(TEMPRESA* company)
{
    // Registers the account record forms before the window opens, so its rows can open their
    // forms.
    registerAccountForms();
    return openListWindow<TSubcuentas>(company);
}

}  // namespace lodrix
