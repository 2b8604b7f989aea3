/*
 * Implements the company operations' user interface with modal Qt dialogs parented to the main
 * window: a list to pick a company, a field for a new code, and the build window for rebuilds and
 * recovery. It also handles the main window's enabled state, the wait cursor and the wait for the
 * splash. Each dialog is a stack TForm whose children are freed with it. Choosing a company and
 * entering a code return an empty result when the user cancels.
 */
#include "core/ui/companydialogs.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/ui/crearficheroswindow.h"
#include "core/ui/programwindows.h"
#include "core/ui/tform.h"
#include "platform/prompter.h"
#include "core/ui/tcontrols.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// The list's OK button carries the title, cut before this character.
constexpr QChar kCaptionCut = u'.';

}  // namespace

bool CompanyDialogs::rebuildCompany(const QString& code, int previousVersion)
{
    // With no text box given, the build runs inside its own progress window; previousVersion
    // passes through unchanged.
    return CREARFICHEROS(code, nullptr, previousVersion);
}

bool CompanyDialogs::recoverCompany(const QString& code)
{
    // The third field asks for recovery at the current schema version; exec blocks until the user
    // presses "Continuar" after the build ends.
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
    // The button text is the title up to its first period: "A. B" gives "A", and a title with no
    // period, such as "Borrar empresa", is used whole.
    const QString caption = title.section(kCaptionCut, 0, 0);
    QPushButton* ok = buttons->addButton(caption, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // OK is enabled only once the list has a current row; the check after exec still guards an
    // accept with no current item.
    ok->setEnabled(false);
    if (deleteMode)
        ok->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
    // A double-click goes through the OK button, so it does nothing while OK is disabled.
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
    auto* name = new QLineEdit(company.name(), group);
    name->setReadOnly(true);
    showTextStart(name);
    auto* code = new QLineEdit(group);
    // Three characters at most; numeric input is zero-padded to three by normalised.
    code->setMaxLength(3);
    form->addRow(QStringLiteral("Empresa"), name);
    form->addRow(QStringLiteral("Nuevo código"), code);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client());
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    layout->addWidget(buttons);
    // Trims the text and, when it parses as an integer, pads it on the left with zeros to three:
    // "7" becomes "007" and "12" becomes "012", while "AB" stays as typed.
    const auto normalised = [code] {
        const QString typed = code->text().trimmed();
        bool numeric = false;
        typed.toInt(&numeric);
        return numeric ? typed.rightJustified(3, u'0') : typed;
    };
    QObject::connect(code, &QLineEdit::textChanged, ok, [ok, normalised] {
        const QString c = normalised();
        // OK only for a code that passes the code check and has no company file yet; the result
        // after exec comes from the same lambda, so it is the value that was checked.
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
    // Processing pending events lets the disabled window repaint before the compaction occupies
    // the event loop.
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
    // Waits in steps of up to 50 ms while OACERCADE() is non-null and the main window is missing
    // or disabled; with no OACERCADE() it returns at once.
    while (OACERCADE() && !(OPRINCIPAL() && OPRINCIPAL()->isEnabled()))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace lodrix
