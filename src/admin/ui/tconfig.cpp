/*
 * Builds the company settings dialog as eight pages in a SettingsPages frame. Each loadable
 * control is registered by name in controls_, so Load and Save move values between the controls
 * and the settings row through ConfigValues keyed by control name. Load reads the row, hides the
 * plan group when the stored plan has no entry, and fills the controls, the linked-company fields
 * and the update switches. Save collects the controls, sets the plan to 0 while hidden, writes the
 * row and the switches, then runs the post-save hooks. runSettingsDialog calls Load, exec, and
 * Save only on accept.
 */
#include "admin/ui/tconfig.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/validctaedit.h"
#include "admin/ui/settingspages.h"
#include "admin/ui/radiogroup.h"
#include "admin/updateswitches.h"
#include "core/addressfuncs.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/features.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/tparametros.h"
#include "core/ui/help.h"
#include "core/ui/maps.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace lodrix {

namespace {

// Page titles in stack order. Each make* function picks its title by index, so page 1 is "General"
// and page 8 is "Actualizaciones".
const QStringList kPageTitles = {QStringLiteral("General"),          QStringLiteral("Datos fiscales"),
                                 QStringLiteral("Cuentas"),          QStringLiteral("Tipos IVA e IGIC"),
                                 QStringLiteral("Regularización"),   QStringLiteral("Datos externos"),
                                 QStringLiteral("Varios"),           QStringLiteral("Actualizaciones")};

// Entry 1 is PYMEs and entry 2 is General. The question names the change from the other plan to
// the entry just chosen.
QString planQuestion(int entry)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Está intentando cambiar el tipo de la contabilidad de ")
           + (entry == 1 ? QStringLiteral("'General' a 'PYMEs'") : QStringLiteral("'PYMEs' a 'General'"))
           + QStringLiteral(".") + crlf + crlf
           + QStringLiteral("Si hace esto, podría tener problemas debido a que el conjunto de") + crlf
           + QStringLiteral("cuentas es distinto en los dos tipos, y podría incluso provocar") + crlf
           + QStringLiteral("descuadres en los balances.") + crlf + crlf
           + QStringLiteral("¿Está seguro de que desea cambiar el tipo?");
}

// These fields are read-only and never take the focus, because code fills them: the year and the
// linked companies' codes and names.
QLineEdit* readOnlyField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    showTextStart(field);
    return field;
}

// Used for the group numbers on the stock page.
QLabel* navyLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    return label;
}

}  // namespace

// Each builder appends its page to the stack, so the builders must run in kPageTitles order.
// FormInitialize needs every page added, since fillTree lists only the pages that exist.
TConfig::TConfig(QWidget* parent, TEMPRESA& company, SqliteDataset& table)
    : TForm(parent), oEmpresa(company), oTable(table)
{
    setWindowTitle(QStringLiteral("Configuración"));
    setWindowIcon(pictureIcon(QStringLiteral("Config")));
    SetHelpTopic(QStringLiteral("config"));
    SetClientSize(640, 430);

    // The frame creates its widgets as children of the client area. Only the layout helper object
    // is owned here.
    frame_ = std::make_unique<SettingsPages>(client());
    oTreeView1 = frame_->tree;
    oPages1 = frame_->pages;
    oOk = frame_->ok;
    oCancel = frame_->cancel;
    makeGeneral();
    makeFiscal();
    makeAccounts();
    makeRates();
    makeStock();
    makeExternal();
    makeVarious();
    makeUpdates();

    connect(oOk, &QPushButton::clicked, this, &TConfig::accept);
    connect(oCancel, &QPushButton::clicked, this, &TConfig::reject);

    FormInitialize();
}

TConfig::~TConfig() = default;

void TConfig::FormInitialize()
{
    frame_->fillTree();
    showPage(1);
    // OK is enabled only when the company allows access to "Config". Cancel stays usable, so a
    // user without access can look but not save.
    oOk->setEnabled(oEmpresa.ACCEDER(QStringLiteral("Config")));
}

void TConfig::showPage(int page)
{
    frame_->show(page);
}

QWidget* TConfig::makePage(const QString& title, const QString& help)
{
    return frame_->addPage(title, help);
}

// Names the widget and records it in controls_. controlValues and setControlValues reach controls
// only through this map, so an unbound widget is neither loaded nor saved.
template <class W>
W* TConfig::bind(const QString& name, W* widget)
{
    widget->setObjectName(name);
    controls_.insert(name, widget);
    return widget;
}

// An account-code edit bound under the given name. The account and stock pages build every code
// edit through this helper.
TMaskEdit* TConfig::codeEdit(QWidget* parent, const QString& name)
{
    auto* edit = bind(name, new TMaskEdit(parent, QStringLiteral("@K ##########")));
    // The account is normalised when the field is left; leaving is never refused.
    installExitCheck(edit, [edit] {
        VALIDCTA(*edit);
        return true;
    });
    return edit;
}

void TConfig::makeGeneral()
{
    QWidget* page = makePage(kPageTitles[0], QStringLiteral("General"));
    auto* form = new QFormLayout;
    oNombre = bind(QStringLiteral("oNombre"), new TMaskEdit(page, QStringLiteral("@K"), Value::Type::Text, 50));
    oEjercicio = readOnlyField(page);
    oEjercicio->setMaximumWidth(60);
    form->addRow(QStringLiteral("Nombre"), oNombre);
    form->addRow(QStringLiteral("Ejercicio"), oEjercicio);
    // The plan group. Its onChange asks before switching between PYMEs and General.
    oTipoConta = bind(QStringLiteral("oTipoConta"),
                      new RadioGroup({}, {QStringLiteral("PYMEs"), QStringLiteral("General")}, Qt::Horizontal, page));
    oTipoConta->onChange = [this](int entry, int previous) { TipoContaChange(entry, previous); };

    auto* before = new QGroupBox(QStringLiteral("Ejercicio anterior"), page);
    // Only the previous year's code is bound to the row. The name beside it is filled by
    // SetAnterior, and "Seleccionar" picks a company.
    oAnterior = bind(QStringLiteral("oAnterior"), readOnlyField(before));
    oNombreAnterior = readOnlyField(before);
    oBtnSel = new QPushButton(QStringLiteral("Seleccionar"), before);
    connect(oBtnSel, &QPushButton::clicked, this, &TConfig::BtnSelClick);
    auto* beforeGrid = new QGridLayout(before);
    beforeGrid->addWidget(new QLabel(QStringLiteral("Empresa"), before), 0, 0);
    beforeGrid->addWidget(oAnterior, 0, 1);
    beforeGrid->addWidget(oBtnSel, 0, 2);
    beforeGrid->addWidget(new QLabel(QStringLiteral("Nombre"), before), 1, 0);
    beforeGrid->addWidget(oNombreAnterior, 1, 1, 1, 2);

    auto* after = new QGroupBox(QStringLiteral("Ejercicio siguiente"), page);
    // The next year's code is also bound, but there is no selection button for it. Its name comes
    // from SetSiguiente during Load.
    oSiguiente = bind(QStringLiteral("oSiguiente"), readOnlyField(after));
    oNombreSiguiente = readOnlyField(after);
    auto* afterGrid = new QGridLayout(after);
    afterGrid->addWidget(new QLabel(QStringLiteral("Empresa"), after), 0, 0);
    afterGrid->addWidget(oSiguiente, 0, 1);
    afterGrid->addWidget(new QLabel(QStringLiteral("Nombre"), after), 1, 0);
    afterGrid->addWidget(oNombreSiguiente, 1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(oTipoConta);
    layout->addWidget(before);
    layout->addWidget(after);
    layout->addStretch(1);
}

void TConfig::makeFiscal()
{
    QWidget* page = makePage(kPageTitles[1], QStringLiteral("Datos fiscales"));
    auto* form = new QFormLayout(page);
    // Both helpers bind the new edit under its name and add it to the form as a labelled row.
    // button also gives the edit's button the named picture.
    auto text = [&](const QString& label, const QString& name, int width) {
        auto* edit = bind(name, new TMaskEdit(page, QStringLiteral("@K"), Value::Type::Text, width));
        form->addRow(label, edit);
        return edit;
    };
    auto button = [&](const QString& label, const QString& name, int width, const QString& image) {
        auto* edit = bind(name, new TEditBtn(page, QStringLiteral("@K"), Value::Type::Text, width));
        edit->oButton()->setIcon(pictureIcon(image));
        form->addRow(label, edit);
        return edit;
    };
    text(QStringLiteral("Razón Social"), QStringLiteral("oRazonSoc"), 50);
    text(QStringLiteral("N.I.F."), QStringLiteral("oNIF"), 15);
    oDomicilio = button(QStringLiteral("Domicilio"), QStringLiteral("oDomicilio"), 50, QStringLiteral("EditMapa"));
    oDomicilio->bAction = [this] { DomicilioBtnClick(); };
    text(QStringLiteral("Población"), QStringLiteral("oPoblacion"), 50);
    text(QStringLiteral("Provincia"), QStringLiteral("oProvincia"), 20);
    oCPostal = bind(QStringLiteral("oCPostal"), new TMaskEdit(page, QStringLiteral("@K #####"), Value::Type::Text, 5));
    oCPostal->setMaximumWidth(70);
    form->addRow(QStringLiteral("Cod.Postal"), oCPostal);
    // Pads a short postal code with zeros on the left when the field is left: "8001" becomes
    // "08001". An empty or five-digit code is kept as it is, and leaving the field is never
    // refused.
    installExitCheck(oCPostal, [this] {
        const QString code = oCPostal->GetValue().toText().trimmed();
        if (!code.isEmpty() && code.size() < 5)
            oCPostal->SetValue(Value(code.rightJustified(5, QLatin1Char('0'))));
        return true;
    });
    text(QStringLiteral("Teléfono"), QStringLiteral("oTelefono"), 12);
    text(QStringLiteral("Contacto"), QStringLiteral("oContacto"), 60);
    oEMail = button(QStringLiteral("e-Mail"), QStringLiteral("oEMail"), 60, QStringLiteral("EditMail"));
    oEMail->bAction = [this] { EMailBtnClick(); };
    // The field cannot be left while ValidEMail reports the address as invalid. The web field
    // below is checked the same way by ValidWeb.
    installExitCheck(oEMail, [this] { return ValidEMail(); });
    oWeb = button(QStringLiteral("Web"), QStringLiteral("oWeb"), 60, QStringLiteral("EditWeb"));
    oWeb->bAction = [this] { WebBtnClick(); };
    installExitCheck(oWeb, [this] { return ValidWeb(); });
}

void TConfig::makeAccounts()
{
    QWidget* page = makePage(kPageTitles[2], QStringLiteral("Cuentas / Tipos IVA"));
    auto* group = new QGroupBox(QStringLiteral("Cuentas"), page);
    auto* grid = new QGridLayout(group);
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Efectos a Cobrar"), QStringLiteral("oCtaCobrar")},
        {QStringLiteral("Efectos a Pagar"), QStringLiteral("oCtaPagar")},
        {QStringLiteral("IVA Repercutido"), QStringLiteral("oCtaIVARep")},
        {QStringLiteral("IVA Soportado"), QStringLiteral("oCtaIVASop")},
        {QStringLiteral("Ret. practicadas"), QStringLiteral("oCtaRetenciones")},
        {QStringLiteral("Ret. I.R.P.F."), QStringLiteral("oCtaIrpf")},
        {QStringLiteral("Perd. y Gananc."), QStringLiteral("oCtaPerdGana")},
        {QStringLiteral("Part. Pendientes"), QStringLiteral("oCtaPartPendi")},
    };
    // The eight accounts fill two label-and-edit column pairs of four rows each. For example, i =
    // 5 ("Ret. I.R.P.F.") lands in row 1, in columns 2 and 3.
    for (int i = 0; i < rows.size(); ++i) {
        const int column = i < 4 ? 0 : 2;
        grid->addWidget(new QLabel(rows[i].first, group), i % 4, column);
        grid->addWidget(codeEdit(group, rows[i].second), i % 4, column + 1);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
}

void TConfig::makeRates()
{
    // This page is added without a help topic.
    QWidget* page = makePage(kPageTitles[3], {});
    auto rateGroup = [&](const QString& title, const QString& rateLabel, const QString& rates,
                         const QString& surcharges) {
        auto* group = new QGroupBox(title, page);
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(rateLabel, group), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("Tipos de RE  (%)"), group), 1, 0);
        // Seven slots per list, named by prefix and slot number. The rates "oIva1" to "oIva7" go
        // on row 0 and the surcharges "oRec1" to "oRec7" below them, in grid columns 1 to 7 after
        // the label column.
        for (int i = 1; i <= 7; ++i)
            for (int row = 0; row < 2; ++row) {
                const QString name = (row == 0 ? rates : surcharges) + QString::number(i);
                auto* edit = bind(name, new TMaskEdit(group, QStringLiteral("@EZ 99.99"), Value::Type::Number, 5));
                edit->setAlignment(Qt::AlignRight);
                // Each rate starts at 0 until Load sets the row's value.
                edit->SetValue(Value(0));
                edit->setMaximumWidth(56);
                grid->addWidget(edit, row, i);
            }
        return group;
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(rateGroup(QStringLiteral("IVA"), QStringLiteral("Tipos de IVA  (%)"), QStringLiteral("oIva"),
                                QStringLiteral("oRec")));
    layout->addWidget(rateGroup(QStringLiteral("IGIC"), QStringLiteral("Tipos de IGIC  (%)"),
                                QStringLiteral("oIgic"), QStringLiteral("oRecIgic")));
    layout->addStretch(1);
}

void TConfig::makeStock()
{
    QWidget* page = makePage(kPageTitles[4], QStringLiteral("Regularización"));
    auto* grid = new QGridLayout;
    const QStringList headings = {QStringLiteral("Grupo"), QStringLiteral("Cuenta inicial"),
                                  QStringLiteral("Cuenta final")};
    for (int c = 0; c < headings.size(); ++c) {
        auto* heading = new QLabel(headings[c], page);
        heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, c);
    }
    // Groups 30 to 39 go on grid rows 1 to 10, below the heading row. Group 35, for example, is on
    // row 6 with edits "oCta_ini_35" and "oCta_fin_35".
    for (int group = 30; group <= 39; ++group) {
        const int row = group - 29;
        const QString g = QString::number(group);
        grid->addWidget(navyLabel(g, page), row, 0, Qt::AlignCenter);
        grid->addWidget(codeEdit(page, QStringLiteral("oCta_ini_") + g), row, 1);
        grid->addWidget(codeEdit(page, QStringLiteral("oCta_fin_") + g), row, 2);
    }
    auto* line = new QFrame(page);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addStretch(1);
}

void TConfig::makeExternal()
{
    QWidget* page = makePage(kPageTitles[5], QStringLiteral("Datos externos"));
    auto* files = new QGroupBox(QStringLiteral("Ficheros"), page);
    auto* form = new QFormLayout(files);
    form->addRow(QStringLiteral("F.Diario"),
                 bind(QStringLiteral("oFDiario"), new TMaskEdit(files, QStringLiteral("@K"), Value::Type::Text, 60)));
    form->addRow(QStringLiteral("F.Cuentas"),
                 bind(QStringLiteral("oFCuentas"), new TMaskEdit(files, QStringLiteral("@K"), Value::Type::Text, 60)));
    auto* separator = bind(QStringLiteral("oSeparador"), new TMaskEdit(files, {}, Value::Type::Text, 1));
    separator->setMaximumWidth(30);
    form->addRow(QStringLiteral("Separador"), separator);

    auto* format = new QGroupBox(QStringLiteral("Formato"), page);
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(new QLabel(QStringLiteral("Formato de datos"), format));
    // Lodrix is entry 1 and Quembra is entry 2.
    formatLayout->addWidget(bind(QStringLiteral("oFormatoDatos"),
                                 new RadioGroup({}, {QStringLiteral("Lodrix"), QStringLiteral("Quembra")},
                                                Qt::Vertical, format)));
    formatLayout->addWidget(
        bind(QStringLiteral("oFormatoDOS"), new QCheckBox(QStringLiteral(" Juego de caracteres  MS-DOS"), format)));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(files);
    layout->addWidget(format);
    layout->addWidget(bind(QStringLiteral("oAvisoImportar"),
                           new QCheckBox(QStringLiteral("Avisar si hay datos pendientes de importación"), page)));
    layout->addStretch(1);
}

void TConfig::makeVarious()
{
    QWidget* page = makePage(kPageTitles[6], QStringLiteral("Varios"));
    auto* listings = new QGroupBox(QStringLiteral("Listados"), page);
    auto* form = new QFormLayout(listings);
    oFuente = bind(QStringLiteral("oFuente"), new QFontComboBox(listings));
    auto* sample = new QLabel(QStringLiteral("AbCdEfGhIj-0123456789"), listings);
    // The sample takes the chosen family but keeps its own point size, so only the typeface
    // changes in the preview.
    connect(oFuente, &QFontComboBox::currentFontChanged, sample, [sample](const QFont& font) {
        QFont shown = font;
        shown.setPointSize(sample->font().pointSize());
        sample->setFont(shown);
    });
    form->addRow(QStringLiteral("Fuente"), oFuente);
    form->addRow(QString(), sample);
    oImpTitulo = bind(QStringLiteral("oImpTitulo"), new QCheckBox(QStringLiteral("Imprimir encabezado"), listings));
    // Checked by default, to match the title edit, which starts enabled.
    oImpTitulo->setChecked(true);
    oTitulo = bind(QStringLiteral("oTitulo"), new QLineEdit(listings));
    oTitulo->setMaxLength(80);
    // The title edit is enabled only while the heading is to be printed. Load sets this again
    // after filling the controls.
    connect(oImpTitulo, &QCheckBox::toggled, oTitulo, &QLineEdit::setEnabled);
    form->addRow(oImpTitulo);
    form->addRow(oTitulo);
    auto* date = bind(QStringLiteral("oImpFecha"), new QCheckBox(QStringLiteral("Imprimir fecha"), listings));
    date->setChecked(true);
    form->addRow(date);

    auto* various = new QGroupBox(QStringLiteral("Varios"), page);
    auto* variousLayout = new QVBoxLayout(various);
    variousLayout->addWidget(
        bind(QStringLiteral("oSaveDiario"), new QCheckBox(QStringLiteral("Guardar automáticamente en Diario"), various)));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(listings);
    layout->addWidget(various);
    layout->addStretch(1);
}

void TConfig::makeUpdates()
{
    QWidget* page = makePage(kPageTitles[7], {});
    auto* group = new QGroupBox(QStringLiteral("Actualizaciones automáticas"), page);
    // The update controls are not bound to the row. Load reads them from the update switches and
    // Save writes them back there.
    oActualizar = new QRadioButton(QStringLiteral("Comprobar actualizaciones"), group);
    oPeriodoActualizar = new QComboBox(group);
    oPeriodoActualizar->addItems(
        {QStringLiteral("Diariamente"), QStringLiteral("Una vez por semana"), QStringLiteral("Una vez al mes")});
    oNoActualizar = new QRadioButton(QStringLiteral("Desactivar la actualización automática"), group);
    oBtnActualizar = new QPushButton(QStringLiteral("Comprobar actualización ahora"), group);
    auto* check = new QHBoxLayout;
    check->addWidget(oActualizar);
    check->addWidget(oPeriodoActualizar);
    check->addStretch(1);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(check);
    layout->addWidget(oNoActualizar);
    layout->addWidget(oBtnActualizar, 0, Qt::AlignLeft);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);
    // The two radio buttons share the group box and are exclusive, so choosing "Desactivar" also
    // emits toggled(false) here and disables the period.
    connect(oActualizar, &QRadioButton::toggled, this, &TConfig::ActualizarChange);
    connect(oBtnActualizar, &QPushButton::clicked, this, &TConfig::BtnActualizarClick);
}

// Stores each bound control's value under its name. Mask edits give their typed value, the font
// box its family name, plain edits their text, check boxes a logical and radio groups their entry.
// A bound widget of any other type is left out.
ConfigValues TConfig::controlValues() const
{
    ConfigValues values;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        QWidget* w = it.value();
        if (auto* mask = dynamic_cast<TMaskEdit*>(w))
            values.insert(it.key(), mask->GetValue());
        else if (auto* fonts = dynamic_cast<QFontComboBox*>(w))
            values.insert(it.key(), Value(fonts->currentText()));
        else if (auto* edit = dynamic_cast<QLineEdit*>(w))
            values.insert(it.key(), Value(edit->text()));
        else if (auto* box = dynamic_cast<QCheckBox*>(w))
            values.insert(it.key(), Value(box->isChecked()));
        else if (auto* radios = dynamic_cast<RadioGroup*>(w))
            values.insert(it.key(), Value(radios->entry()));
    }
    return values;
}

// Only names present in values are set. A name with no bound control gives a null widget, which
// every dynamic_cast rejects, so the name is skipped.
void TConfig::setControlValues(const ConfigValues& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QWidget* w = controls_.value(it.key());
        if (auto* mask = dynamic_cast<TMaskEdit*>(w))
            mask->SetValue(it.value());
        else if (auto* fonts = dynamic_cast<QFontComboBox*>(w))
            fonts->setCurrentText(it.value().toText());
        else if (auto* edit = dynamic_cast<QLineEdit*>(w))
            edit->setText(it.value().toText());
        else if (auto* box = dynamic_cast<QCheckBox*>(w))
            box->setChecked(it.value().toBool());
        else if (auto* radios = dynamic_cast<RadioGroup*>(w))
            radios->setEntry(int(it.value().toInt()));
    }
}

void TConfig::Load()
{
    const ConfigValues values = loadConfigValues(oTable);
    // The stored marker is kept so that TipoContaChange can tell a return to the stored plan from
    // a change away from it.
    storedPlan_ = oTable.FieldGet(QStringLiteral("PGC2008")).toText();
    // A marker whose plan entry is 0 hides the group. That 0 then matches no button, so the group
    // stays unset.
    oTipoConta->setHidden(planEntry(storedPlan_) == 0);
    // A plan entry set here moves the group from entry 0, so TipoContaChange sees previous = 0 and
    // asks nothing.
    setControlValues(values);
    // The title edit is enabled here directly, matching the loaded heading box whatever state it
    // was in before.
    oTitulo->setEnabled(oImpTitulo->isChecked());
    // BtnSelClick later reads this text to search the year before.
    oEjercicio->setText(QString::number(fiscalYearShown(oTable.FieldGet(QStringLiteral("Fecha")))));
    // Both codes are passed through companyLink, so a company whose file is not in the working
    // folder shows an empty code and name.
    SetAnterior(values.value(QStringLiteral("oAnterior")).toText());
    SetSiguiente(values.value(QStringLiteral("oSiguiente")).toText());
    const UpdateSwitches switches = readUpdateSwitches();
    (switches.autoUpdate ? oActualizar : oNoActualizar)->setChecked(true);
    // The switches store the period as 1 to 3, while the combo uses indexes 0 to 2 (daily, weekly,
    // monthly).
    oPeriodoActualizar->setCurrentIndex(switches.periodo - 1);
    // When automatic updates are off, only oNoActualizar is checked, and that emits nothing
    // connected here. The period's enabled state is therefore set directly.
    ActualizarChange();
}

void TConfig::Save()
{
    ConfigValues values = controlValues();
    // A hidden plan group is saved as 0, which putConfigValues takes as "hidden" and then leaves
    // the plan column as stored.
    if (oTipoConta->isHidden())
        values.insert(QStringLiteral("oTipoConta"), Value(0));
    try {
        // A failed write rolls back both the log entry and the row before throwing. The error is
        // reported here, and the update switches are still written.
        saveConfigRow(oEmpresa, oTable, values);
    } catch (const Error& e) {
        reportSqlError(e);
    }
    // The combo index 0 to 2 is stored as period 1 to 3.
    if (!writeUpdateSwitches({oActualizar->isChecked(), oPeriodoActualizar->currentIndex() + 1}))
        MsgStop(QStringLiteral("No se ha podido guardar la configuración de las actualizaciones en ")
                + QStringLiteral("\"Lodrix.ini\"."));
    // Runs after both writes, whether or not the row write failed.
    TParametros::runAfterSave();
}

bool TConfig::ValidEMail()
{
    return showOutcome(VALIDEMAIL(oEMail->GetValue().toText().trimmed()));
}

bool TConfig::ValidWeb()
{
    return showOutcome(VALIDWEB(oWeb->GetValue().toText().trimmed()));
}

void TConfig::BtnSelClick()
{
    // The selection lists companies of the year before the one shown.
    const int year = oEjercicio->text().toInt() - 1;
    const QString entry = SELEMPRESA(QStringLiteral("Seleccionar empresa"), false, year);
    // The selection's first three characters are the company code that SetAnterior resolves.
    SetAnterior(entry.left(3));
}

void TConfig::SetAnterior(const QString& code)
{
    const CompanyLink link = companyLink(code);
    oAnterior->setText(link.code);
    oNombreAnterior->setText(link.name);
}

void TConfig::SetSiguiente(const QString& code)
{
    const CompanyLink link = companyLink(code);
    oSiguiente->setText(link.code);
    oNombreSiguiente->setText(link.name);
}

void TConfig::ActualizarChange()
{
    oPeriodoActualizar->setEnabled(oActualizar->isChecked());
}

void TConfig::BtnActualizarClick()
{
    runFeature(QStringLiteral("ACTUALIZAR"));
}

void TConfig::TipoContaChange(int entry, int previous)
{
    // No question when returning to the stored plan's entry, or on the first entry set by Load
    // (previous 0). If the user declines, the previous entry is restored. That call comes back
    // here with the stored entry, so nothing is asked twice. For example: stored "S" is entry 1,
    // the user picks 2, declines, and setEntry(1) returns at once.
    if (planEntry(storedPlan_) == entry || previous == 0)
        return;
    if (!MsgNoYes(planQuestion(entry)))
        oTipoConta->setEntry(previous);
}

void TConfig::DomicilioBtnClick()
{
    // Each part is trimmed, and the three are joined with single spaces for the map search.
    const auto text = [this](const QString& name) {
        return static_cast<TMaskEdit*>(control(name))->GetValue().toText().trimmed();
    };
    GOOGLEMAPS(text(QStringLiteral("oDomicilio")) + u' ' + text(QStringLiteral("oPoblacion")) + u' '
               + text(QStringLiteral("oCPostal")));
}

void TConfig::EMailBtnClick()
{
    showOutcome(SENDMAIL(oEMail->GetValue().toText().trimmed()));
}

void TConfig::WebBtnClick()
{
    showOutcome(WEBNAVIGATE(oWeb->GetValue().toText().trimmed()));
}

// The dialog is modal over the active window. Save runs only when exec returns Accepted; Cancel
// leaves the row and the update switches untouched. Returns whether the dialog was accepted, even
// if writing the row then failed and was reported.
bool runSettingsDialog(TEMPRESA& company, SqliteDataset& config)
{
    TConfig dialog(QApplication::activeWindow(), company, config);
    dialog.Load();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Save();
    return true;
}

}  // namespace lodrix
