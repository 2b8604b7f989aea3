#include "core/ui/companydialogs.h"

#include "core/companycodes.h"
#include "core/ui/crearficheroswindow.h"
#include "core/empresas.h"
#include "core/programstate.h"
#include "core/ui/tform.h"
#include "platform/clock.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// The list's OK button carries the title, cut before this character.
constexpr QChar kCaptionCut = u'.';

constexpr int kFirstYearOf2008Plan = 2008;

}  // namespace

// Until the new-company wizard arrives: code, name, fiscal year and the
// 2008 chart the company starts with (small or general companies).
bool CompanyDialogs::createCompany(TEMPRESA& company, const QString& name, int year)
{
    TForm dialog(OPRINCIPAL());
    dialog.setWindowTitle(QStringLiteral("Crear empresa"));
    auto* form = new QFormLayout(dialog.client());
    auto* code = new QLineEdit(dialog.client());
    code->setMaxLength(3);
    auto* companyName = new QLineEdit(name, dialog.client());
    companyName->setMaxLength(50);
    companyName->setMinimumWidth(QFontMetrics(companyName->font()).averageCharWidth() * 40);
    auto* fiscalYear = new QSpinBox(dialog.client());
    // A chart of the 2008 plan needs a fiscal year from 2008 on.
    fiscalYear->setRange(year > 0 ? qMin(year, kFirstYearOf2008Plan) : kFirstYearOf2008Plan, 2099);
    fiscalYear->setValue(year > 0 ? year : qMax(currentDate().year(), kFirstYearOf2008Plan));
    fiscalYear->setEnabled(year <= 0);
    auto* chart = new QWidget(dialog.client());
    auto* chartRow = new QHBoxLayout(chart);
    chartRow->setContentsMargins(0, 0, 0, 0);
    auto* small = new QRadioButton(QStringLiteral("&PYMEs"), chart);
    auto* general = new QRadioButton(QStringLiteral("&General"), chart);
    small->setChecked(true);
    chartRow->addWidget(small);
    chartRow->addWidget(general);
    chartRow->addStretch();
    form->addRow(QStringLiteral("Código"), code);
    form->addRow(QStringLiteral("Nombre"), companyName);
    form->addRow(QStringLiteral("Ejercicio"), fiscalYear);
    form->addRow(QStringLiteral("Tipo"), chart);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client());
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString typed = code->text().trimmed();
        if (!isValidCompanyCode(typed)) {
            MsgStop(QStringLiteral("El código de empresa debe tener tres letras, dígitos o guiones."));
            return;
        }
        if (companyFileExists(typed)) {
            MsgStop(QStringLiteral("Ya existe una empresa con el código ") + typed + QStringLiteral("."));
            return;
        }
        const QString plan = fiscalYear->value() < kFirstYearOf2008Plan ? QString()
                             : small->isChecked()                        ? QStringLiteral("S")
                                                                         : QStringLiteral("G");
        if (createCompanyFile(typed, companyName->text().trimmed(), fiscalYear->value(), plan)) {
            company.CCODIGO = typed;
            dialog.accept();
        }
    });
    return dialog.exec() == QDialog::Accepted;
}

bool CompanyDialogs::rebuildCompany(const QString& code, int previousVersion)
{
    return CREARFICHEROS(code, nullptr, previousVersion);
}

bool CompanyDialogs::recoverCompany(const QString& code)
{
    TCrearFicherosWindow window(CompanyBuild{code, kSchemaVersion, true, {}}, QApplication::activeWindow());
    window.exec();
    return window.succeeded();
}

QString CompanyDialogs::chooseCompany(const QString& title, bool deleteMode, const QStringList& entries)
{
    TForm dialog(OPRINCIPAL());
    dialog.setWindowTitle(title);
    dialog.setFont(QFont(QStringLiteral("Tahoma"), 8));
    dialog.SetClientSize(324, 186);
    dialog.SetHelpTopic(deleteMode ? QStringLiteral("borrarempresa") : QStringLiteral("abrirempresa"));
    auto* layout = new QVBoxLayout(dialog.client());
    auto* list = new QListWidget(dialog.client());
    list->addItems(entries);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(dialog.client());
    const QString caption = title.section(kCaptionCut, 0, 0);
    QPushButton* ok = buttons->addButton(caption, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setEnabled(false);
    if (deleteMode)
        ok->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, ok, &QPushButton::click);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return {};
    return list->currentItem()->text();
}

std::optional<QString> CompanyDialogs::askNewCode(TEMPRESA& company)
{
    TForm dialog(OPRINCIPAL());
    dialog.setWindowTitle(QStringLiteral("Cambiar código de empresa"));
    dialog.SetClientSize(350, 133);
    auto* layout = new QVBoxLayout(dialog.client());
    auto* group = new QGroupBox(dialog.client());
    auto* form = new QFormLayout(group);
    auto* name = new QLineEdit(company.CNOMBRE, group);
    name->setReadOnly(true);
    auto* code = new QLineEdit(group);
    code->setMaxLength(3);
    form->addRow(QStringLiteral("Empresa"), name);
    form->addRow(QStringLiteral("Nuevo código"), code);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client());
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    layout->addWidget(buttons);
    const auto normalised = [code] {
        const QString typed = code->text().trimmed();
        bool numeric = false;
        typed.toInt(&numeric);
        return numeric ? typed.rightJustified(3, u'0') : typed;
    };
    QObject::connect(code, &QLineEdit::textChanged, ok, [ok, normalised] {
        const QString c = normalised();
        ok->setEnabled(isValidCompanyCode(c) && !companyFileExists(c));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return normalised();
}

void CompanyDialogs::showCompaction(bool visible)
{
    // The main window takes no input while the file is compacted.
    if (OPRINCIPAL())
        OPRINCIPAL()->setEnabled(!visible);
    if (visible)
        QCoreApplication::processEvents();
}

void CompanyDialogs::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CompanyDialogs::waitForSplash()
{
    while (OACERCADE() && !(OPRINCIPAL() && OPRINCIPAL()->isEnabled()))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace lodrix
