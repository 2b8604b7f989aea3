/*
 * Builds and runs the terminal settings dialog: four pages (appearance, printing, data grids,
 * backups) inside a shared settings-pages frame. The constructor builds each page and wires OK to
 * Save followed by accept, then FormInitialize fills the tree, shows a page and calls Load. Load
 * moves values from the parameters object into the controls through a WorkstationChoices value.
 * choices() reads the controls back into that value, and Save applies it to the parameters and
 * stores them. Change handlers keep the printer combo and the backup destination controls enabled
 * or disabled to match the radio choices.
 */
#include "admin/ui/tconfiglocal.h"

#include "admin/ui/settingspages.h"
#include "admin/ui/radiogroup.h"
#include "core/pathfuncs.h"
#include "core/pictures.h"
#include "core/tparametros.h"
#include "core/ui/help.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "listwindow/gridwidths.h"
#include "platform/prompter.h"
#include "printing/tprinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>

namespace lodrix {

namespace {

// Titles used by the four make functions, in the order they call makePage.
const QStringList kPageTitles = {QStringLiteral("Apariencia"), QStringLiteral("Impresión"), QStringLiteral("Varios"),
                                 QStringLiteral("Copias de Seguridad")};

}  // namespace

TConfigLocal::TConfigLocal(QWidget* parent) : TForm(parent)
{
    setWindowTitle(QStringLiteral("Configuración del terminal"));
    setWindowIcon(pictureIcon(QStringLiteral("Terminal")));
    SetHelpTopic(QStringLiteral("configlocal"));
    SetClientSize(700, 380);
    // The frame must exist before any make function runs, because makePage adds pages through it;
    // its tree, page stack and buttons are copied into the public pointers.
    frame_ = std::make_unique<SettingsPages>(client());
    oTreeView1 = frame_->tree;
    oPages1 = frame_->pages;
    oOk = frame_->ok;
    oCancel = frame_->cancel;
    makeAppearance();
    makePrinting();
    makeGrids();
    makeBackups();

    // Save runs before accept and returns nothing, so the dialog closes even when saving fails;
    // the failure is only reported by Save's message.
    connect(oOk, &QPushButton::clicked, this, [this] {
        Save();
        accept();
    });
    connect(oCancel, &QPushButton::clicked, this, &TConfigLocal::reject);
    // Called last so that fillTree sees all four pages and Load finds every control already
    // created.
    FormInitialize();
}

TConfigLocal::~TConfigLocal() = default;

void TConfigLocal::FormInitialize()
{
    frame_->fillTree();
    // Load comes after the page is shown, so the controls display their defaults only until it
    // fills them.
    showPage(1);
    Load();
}

void TConfigLocal::showPage(int page)
{
    frame_->show(page);
}

QWidget* TConfigLocal::makePage(const QString& title, const QString& help)
{
    return frame_->addPage(title, help);
}

void TConfigLocal::makeAppearance()
{
    QWidget* page = makePage(kPageTitles[0], QStringLiteral("Varios"));
    auto* group = new QGroupBox(QStringLiteral("Apariencia"), page);
    auto* form = new QFormLayout(group);
    oTrackBar1 = new QSlider(Qt::Horizontal, group);
    // Values step in units of 5; TrackBar1Change also snaps any value through roundScale, so drags
    // and clicks both end on a rounded scale.
    oTrackBar1->setRange(kScaleMin, kScaleMax);
    oTrackBar1->setSingleStep(5);
    oTrackBar1->setPageStep(5);
    oTrackBar1->setTickInterval(5);
    oTrackBar1->setTickPosition(QSlider::TicksBelow);
    // Starts at the 100 label; Load replaces it with the stored scale.
    oLCien = new QLabel(scaleLabel(100), group);
    QFont bold(QStringLiteral("Microsoft Sans Serif"), 12);
    bold.setBold(true);
    oLCien->setFont(bold);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(oTrackBar1, 1);
    scaleRow->addWidget(oLCien);
    form->addRow(QStringLiteral("Tamaño de\nlas fuentes"), scaleRow);
    oDpiAware = new QCheckBox(QStringLiteral("Escalar fuentes más nítidas"), group);
    form->addRow(oDpiAware);
    oEstilo = new QComboBox(group);
    oEstilo->addItems({QStringLiteral("Office XP"), QStringLiteral("Office 2003"), QStringLiteral("Office 2007"),
                       QStringLiteral("Office 2007 extendido")});
    // Default before Load; Load selects menuStyle minus 1, so a stored style of 4 selects this
    // last entry, index 3.
    oEstilo->setCurrentIndex(3);
    form->addRow(QStringLiteral("Estilo de menú"), oEstilo);
    oFondo = new TEditBtn(group, {}, Value::Type::Text, 60);
    oFondo->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
    oFondo->bAction = [this] { FondoBtnClick(); };
    form->addRow(QStringLiteral("Imagen de fondo"), oFondo);
    oOcultarPanel = new QCheckBox(QStringLiteral("Ocultar automáticamente el panel de opciones"), group);
    form->addRow(oOcultarPanel);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(oTrackBar1, &QSlider::valueChanged, this, &TConfigLocal::TrackBar1Change);
}

void TConfigLocal::makePrinting()
{
    QWidget* page = makePage(kPageTitles[1], QStringLiteral("Impresión"));
    auto* group = new QGroupBox(QStringLiteral("Impresora por defecto"), page);
    oDefaultWindows = new QRadioButton(QStringLiteral("Predeterminada de windows"), group);
    // Windows default is checked and the printer combo disabled to match, until Load applies the
    // stored choice.
    oDefaultWindows->setChecked(true);
    oDefaultPrinter = new QRadioButton(QStringLiteral("Usar la siguiente impresora"), group);
    oImpresora = new QComboBox(group);
    oImpresora->setEnabled(false);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(oDefaultWindows);
    layout->addWidget(oDefaultPrinter);
    layout->addWidget(oImpresora);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);
    // Both radios are connected, so one change fires the handler twice; it only reads
    // oDefaultPrinter's state, so the second call gives the same result.
    connect(oDefaultWindows, &QRadioButton::toggled, this, &TConfigLocal::DefaultPrinterChange);
    connect(oDefaultPrinter, &QRadioButton::toggled, this, &TConfigLocal::DefaultPrinterChange);
}

void TConfigLocal::makeGrids()
{
    QWidget* page = makePage(kPageTitles[2], {});
    auto* group = new QGroupBox(QStringLiteral("Rejillas de datos"), page);
    oSaveGrids = new QCheckBox(QStringLiteral("&Guardar y restaurar la disposición de las columnas"), group);
    oBtnRestoreGrids = new QPushButton(QStringLiteral("&Restablecer la configuración original"), group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(oSaveGrids);
    layout->addWidget(oBtnRestoreGrids, 0, Qt::AlignLeft);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);
    connect(oBtnRestoreGrids, &QPushButton::clicked, this, &TConfigLocal::BtnRestoreGridsClick);
}

void TConfigLocal::makeBackups()
{
    QWidget* page = makePage(kPageTitles[3], {});
    auto* group = new QGroupBox(QStringLiteral("Copias de Seguridad"), page);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Frecuencia de las Copias de Seguidad"), group));
    oAvisarCopias = new RadioGroup({}, {QStringLiteral("Nunca"), QStringLiteral("Diariamente"),
                                        QStringLiteral("Semanalmente"), QStringLiteral("Mensualmente")},
                                   Qt::Horizontal, group);
    oAutoCopia = new RadioGroup({},
                                {QStringLiteral("Avisar cuando haya que hacer la Copia de Seguridad"),
                                 QStringLiteral("Hacer la Copia de Seguridad automáticamente en:")},
                                Qt::Vertical, group);
    // Both indices are ignored; AutoCopiaChange reads the current entry from the group itself.
    oAutoCopia->onChange = [this](int, int) { AutoCopiaChange(); };
    oDestinoCopia = new TEditBtn(group, {}, Value::Type::Text, 255);
    oDestinoCopia->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
    oDestinoCopia->bAction = [this] { DestinoCopiaBtnClick(); };
    oFecharCopia = new QCheckBox(QStringLiteral("Añadir la fecha al nombre del archivo"), group);
    layout->addWidget(oAvisarCopias);
    layout->addWidget(oAutoCopia);
    layout->addWidget(oDestinoCopia);
    layout->addWidget(oFecharCopia);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);
}

void TConfigLocal::Load()
{
    // Cleared first so a repeated Load does not list each printer twice.
    oImpresora->clear();
    oImpresora->addItems(PRINTER().aPrinterNames());
    const WorkstationChoices c = choicesFrom(OPARAMETROS());
    oTrackBar1->setValue(c.scale);
    oLCien->setText(scaleLabel(c.scale));
    oDpiAware->setChecked(c.dpiAware);
    oEstilo->setCurrentIndex(c.menuStyle - 1);
    oFondo->SetValue(Value(c.fondo));
    oOcultarPanel->setChecked(c.ocultarPanel);
    // If the stored name is not among the listed printers, the combo keeps its current item.
    oImpresora->setCurrentText(c.printer);
    (c.useNamedPrinter ? oDefaultPrinter : oDefaultWindows)->setChecked(true);
    DefaultPrinterChange();
    oSaveGrids->setChecked(c.saveGrids);
    oAvisarCopias->setEntry(c.avisarEntry);
    // The destination is written before the backup entry is set, so an AutoCopiaChange run from
    // that entry starts from the loaded path.
    oDestinoCopia->SetValue(Value(c.destino));
    oAutoCopia->setEntry(c.backupEntry);
    oFecharCopia->setChecked(c.fecharCopia);
    // Enable state comes from the loaded choices rather than from any handler, so it is correct
    // even if setEntry fires nothing.
    oDestinoCopia->setEnabled(c.destinationEnabled());
    oFecharCopia->setEnabled(c.destinationEnabled());
}

WorkstationChoices TConfigLocal::choices() const
{
    WorkstationChoices c;
    c.scale = oTrackBar1->value();
    c.dpiAware = oDpiAware->isChecked();
    // The combo index is 0-based and the stored style 1-based: index 3 is saved as 4.
    c.menuStyle = oEstilo->currentIndex() + 1;
    c.fondo = oFondo->GetValue().toText().trimmed();
    c.ocultarPanel = oOcultarPanel->isChecked();
    c.useNamedPrinter = oDefaultPrinter->isChecked();
    c.printer = oImpresora->currentText();
    c.saveGrids = oSaveGrids->isChecked();
    c.avisarEntry = oAvisarCopias->entry();
    c.backupEntry = oAutoCopia->entry();
    c.destino = oDestinoCopia->GetValue().toText().trimmed();
    c.fecharCopia = oFecharCopia->isChecked();
    return c;
}

void TConfigLocal::Save()
{
    TParametros& settings = OPARAMETROS();
    applyChoices(choices(), settings);
    // A failed store is only reported; the changes stay applied to the in-memory parameters.
    if (!settings.Save().saved())
        MsgStop(QStringLiteral("No se ha podido guardar la configuración del terminal."));
}

void TConfigLocal::DefaultPrinterChange()
{
    oImpresora->setEnabled(oDefaultPrinter->isChecked());
}

void TConfigLocal::FondoBtnClick()
{
    // The dialog opens in the folder of the current image path; cancelling returns an empty name
    // and leaves the field unchanged.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Seleccionar imagen de fondo"), EXTRACTPATH(oFondo->GetValue().toText().trimmed()),
        QStringLiteral("Ficheros de imágenes (*.bmp *.jpg *.jpeg *.gif);;Todos los ficheros (*)"));
    if (!file.isEmpty())
        oFondo->SetValue(Value(file));
}

void TConfigLocal::TrackBar1Change()
{
    // When the value is off the rounding, setting it triggers valueChanged again and that second
    // call updates the label; returning here avoids writing a label for the unrounded value.
    const int rounded = roundScale(oTrackBar1->value());
    if (rounded != oTrackBar1->value()) {
        oTrackBar1->setValue(rounded);
        return;
    }
    oLCien->setText(scaleLabel(rounded));
}

void TConfigLocal::BtnRestoreGridsClick()
{
    // Deletes the saved column layouts under the grids key; the result reports whether the user
    // settings could be changed.
    if (deleteUserSubKeys(kGridsKeyPath))
        MsgInfo(QStringLiteral(
            "Se ha restablecido la configuración original de las columnas de las rejillas de datos."));
    else
        MsgStop(QStringLiteral("No se ha podido restablecer la configuración original de las columnas de las "
                               "rejillas de datos: la configuración del usuario no se puede modificar."));
}

void TConfigLocal::AutoCopiaChange()
{
    // Builds choices from the current controls, then chooseBackup adjusts the destination for the
    // newly picked entry; the date checkbox keeps its value and only its enable state changes.
    WorkstationChoices c = choices();
    c.chooseBackup(oAutoCopia->entry());
    oDestinoCopia->SetValue(Value(c.destino));
    oDestinoCopia->setEnabled(c.destinationEnabled());
    oFecharCopia->setEnabled(c.destinationEnabled());
}

void TConfigLocal::DestinoCopiaBtnClick()
{
    QFileDialog dialog(this);
    // Save mode lets a new archive name be typed, and selectFile preselects the current
    // destination.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Archivos comprimidos (*.zip)"), QStringLiteral("Todos los archivos (*)")});
    dialog.selectFile(oDestinoCopia->GetValue().toText().trimmed());
    // Only the first selected file is used; a cancelled dialog leaves the destination unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        oDestinoCopia->SetValue(Value(dialog.selectedFiles().constFirst()));
}

void CONFIGLOCAL()
{
    // Parented to the active window; the exec result is ignored because saving already happens in
    // the OK handler.
    TConfigLocal dialog(QApplication::activeWindow());
    dialog.exec();
}

}  // namespace lodrix
