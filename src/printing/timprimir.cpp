/*
 * Builds the print dialog as three groups of widgets over an ImprimirState, which holds every
 * choice while the widgets only show it and pass changes to it. Picking a printer or running its
 * set-up reloads copies and collate from the state. Choosing a destination re-runs updateControls
 * to enable or disable widgets. Aceptar hands the choices to the state and closes the dialog only
 * when the state accepts them. Also supplies the save dialog for the PDF printer and a PDF file
 * name made from a document title.
 */
#include "printing/timprimir.h"

#include "platform/workdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace lodrix {

QString askPdfFile(QWidget* parent, const QString& proposed)
{
    // The dialog starts at the path workingFile makes of the proposed name; a cancelled dialog
    // gives an empty string.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Guardar como PDF"), workingFile(proposed),
                                        QStringLiteral("Documento PDF (*.pdf)"));
}

QString pdfFileNameFor(const QString& title)
{
    // A title carries dates ("Del 01/01/2024 al 31/12/2024"): a slash would
    // name a folder.
    QString name;
    // simplified() first folds runs of whitespace into one space. For example, "Del 01/01/2024 al
    // 31/12/2024" becomes "Del 01-01-2024 al 31-12-2024.pdf".
    for (const QChar c : title.simplified())
        name += QStringLiteral("/\\:*?\"<>|").contains(c) || !c.isPrint() ? QChar(u'-') : c;
    name = name.trimmed();
    // Leading dots and dashes go, so ".x" gives "x.pdf" and not a hidden file; a title of only "/"
    // ends empty and falls back to "Documento.pdf".
    while (name.startsWith(u'.') || name.startsWith(u'-'))
        name.remove(0, 1);
    return (name.trimmed().isEmpty() ? QStringLiteral("Documento") : name.trimmed()) + QStringLiteral(".pdf");
}

namespace {

struct DestinationCaption {
    PrintDestination destination;
    const char* caption;
};

// The '&' marks each caption's keyboard mnemonic; the order here is the order of the radio buttons
// down the group.
constexpr DestinationCaption kDestinations[] = {
    {PrintDestination::Impresora, "&Impresora"},  {PrintDestination::Pantalla, "&Pantalla"},
    {PrintDestination::Excel, "&Excel"},          {PrintDestination::EMail, "Enviar por e&mail"},
};

}  // namespace

TImprimir::TImprimir(TPrinter& printer, bool excelOffered, QWidget* parent)
    : QDialog(parent), pdfFileChooser([](QWidget* owner) { return askPdfFile(owner); }), state_(printer, excelOffered)
{
    setWindowTitle(QStringLiteral("Imprimir"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* buttons = new QDialogButtonBox(this);
    accept_ = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    accept_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    accept_->setDefault(true);
    connect(accept_, &QPushButton::clicked, this, &TImprimir::acceptChoices);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The groups must all exist before updateControls, which touches widgets from every group.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makePrinterGroup());
    layout->addWidget(makeDestinationGroup());
    layout->addWidget(makeCopiesGroup());
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Signals fire only on later changes, so the first enabled state has to be set by hand here.
    updateControls();
}

QGroupBox* TImprimir::makePrinterGroup()
{
    printerGroup_ = new QGroupBox(QStringLiteral("Impresora"), this);
    printers_ = new QComboBox(printerGroup_);
    printers_->addItems(state_.printerList());
    printers_->setCurrentIndex(state_.printerRow());
    printers_->setMinimumContentsLength(30);
    configure_ = new QPushButton(QStringLiteral("C&onfigurar"), printerGroup_);
    configure_->setIcon(QIcon::fromTheme(QStringLiteral("printer"), style()->standardIcon(QStyle::SP_ComputerIcon)));
    // choosePrinter may change the copies and collate the state holds, so the widgets re-read
    // them.
    connect(printers_, &QComboBox::activated, this, [this](int row) {
        state_.choosePrinter(row);
        reloadCopies();
    });
    connect(configure_, &QPushButton::clicked, this, [this] {
        state_.configure(this);
        reloadCopies();
    });
    auto* row = new QHBoxLayout(printerGroup_);
    row->addWidget(printers_, 1);
    row->addWidget(configure_);
    return printerGroup_;
}

QGroupBox* TImprimir::makeDestinationGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Destino"), this);
    auto* column = new QVBoxLayout(group);
    for (const DestinationCaption& entry : kDestinations) {
        // setChecked runs before connect, so building the buttons never calls setDestination.
        auto* button = new QRadioButton(QString::fromUtf8(entry.caption), group);
        button->setChecked(entry.destination == state_.destination());
        button->setVisible(state_.destinationVisible(entry.destination));
        column->addWidget(button);
        destinations_.insert(entry.destination, button);
        connect(button, &QRadioButton::toggled, this, [this, destination = entry.destination](bool checked) {
            // Switching buttons toggles both the old and the new one; only the newly checked one
            // acts, so setDestination runs once per switch.
            if (!checked)
                return;
            state_.setDestination(destination);
            updateControls();
        });
    }
    return group;
}

QGroupBox* TImprimir::makeCopiesGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Copias"), this);
    auto* label = new QLabel(QStringLiteral("Nº de copias"), group);
    copies_ = new QSpinBox(group);
    // The spin box refuses values outside the state's limits, so setCopies only ever sees values
    // in that range.
    copies_->setRange(ImprimirState::kMinCopies, ImprimirState::kMaxCopies);
    label->setBuddy(copies_);
    collate_ = new QCheckBox(QStringLiteral("Intercaladas"), group);
    connect(copies_, &QSpinBox::valueChanged, this, [this](int value) { state_.setCopies(value); });
    connect(collate_, &QCheckBox::toggled, this, [this](bool on) { state_.setCollate(on); });
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(copies_);
    row->addStretch();
    row->addWidget(collate_);
    // Runs after the connections, so the initial value is written straight back to the state
    // unchanged.
    reloadCopies();
    return group;
}

void TImprimir::reloadCopies()
{
    copies_->setValue(state_.copies());
    collate_->setChecked(state_.collate());
}

void TImprimir::updateControls()
{
    const bool printerControls = state_.printerControlsEnabled();
    // A disabled group disables its children whatever their own flags, so with no printers the
    // list and set-up button stay off even when printerControls is true.
    printerGroup_->setEnabled(state_.hasPrinters());
    printers_->setEnabled(printerControls);
    configure_->setEnabled(printerControls);
    copies_->setEnabled(printerControls);
    collate_->setEnabled(printerControls);
    for (auto it = destinations_.cbegin(); it != destinations_.cend(); ++it)
        it.value()->setEnabled(state_.destinationEnabled(it.key()));
    accept_->setEnabled(state_.acceptEnabled());
}

void TImprimir::acceptChoices()
{
    // The state calls the chooser only when it needs a file; an empty chooser answers an empty
    // name.
    if (state_.accept([this] { return pdfFileChooser ? pdfFileChooser(this) : QString(); }))
        accept();
}

}  // namespace lodrix
