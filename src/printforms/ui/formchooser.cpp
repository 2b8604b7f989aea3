/*
 * Shows the form family's entries from Formatos() as rows of name, hidden folder and description,
 * with one checkbox per form option below them. On Aceptar or a double click it loads the chosen
 * entry into the form object and copies the checkbox states back into the form's options. The
 * constructor leaves the list empty, and Load fills it. entries_ keeps the rows in list order, so
 * a selected row index maps straight to its entry. When lContextMenu is set, a context menu and
 * the Ctrl+Enter, Ctrl+Delete and Ctrl+Insert keys edit, delete or create forms, and each of these
 * reloads the list afterwards.
 */
#include "printforms/ui/formchooser.h"

#include "core/pathfuncs.h"
#include "core/ui/displayscale.h"
#include "platform/prompter.h"
#include "printforms/ui/formdialogs.h"
#include "printforms/ui/listviewsimple.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// The height of one option row, used both for each checkbox (scaled) and when sizing the dialog.
constexpr int kOptionStep = 22;
constexpr int kWidth = 420;

}  // namespace

QVImpresoSelect::QVImpresoSelect(QVImpreso& form, QWidget* parent)
    : TForm(parent, FormStyle{FormBorder::Dialog}), oImpreso(form)
{
    setWindowTitle(QStringLiteral("Elija un formato de impresión"));
    auto* layout = new QVBoxLayout(client());
    oImpresos = new XListViewSimple(client());
    oImpresos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees Ctrl shortcuts while the list has focus, before the list handles Enter or
    // Delete itself.
    oImpresos->installEventFilter(this);
    layout->addWidget(oImpresos, 1);
    oBevel1 = new QWidget(client());
    auto* options = new QVBoxLayout(oBevel1);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(0);
    for (const OpcionImpreso& o : form.aOpciones) {
        auto* box = new QCheckBox(o.caption, oBevel1);
        box->setChecked(o.ticked);
        box->setEnabled(o.enabled);
        box->setFixedHeight(scaledSize(kOptionStep));
        options->addWidget(box);
        aOpciones << box;
    }
    layout->addWidget(oBevel1);
    const OkCancel buttons = addOkCancel(*this, client());
    oBtnOk = buttons.ok;
    oBtnCancel = buttons.cancel;
    // Stays disabled until the list has a current row; currentItemChanged keeps it in step after
    // that.
    oBtnOk->setEnabled(false);
    layout->addWidget(buttons.strip);
    // With no options the height is max(252, 228) = 252. Three options give 228 + 66 = 294.
    const int height = std::max(252, 228 + kOptionStep * int(form.aOpciones.size()));
    SetClientSize(kWidth, height);

    connect(oBtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(oImpresos, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { oBtnOk->setEnabled(current != nullptr); });
    connect(oImpresos, &QTreeWidget::itemDoubleClicked, this, [this] { BtnOkClick(); });
    connect(oImpresos, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (std::unique_ptr<QMenu> menu = contextMenu())
            menu->exec(oImpresos->viewport()->mapToGlobal(pos));
    });
}

void QVImpresoSelect::Load()
{
    entries_ = oImpreso.Formatos();
    // The headers are set up only on the first fill, so later reloads keep the user's column
    // layout.
    if (oImpresos->columnCount() == 0) {
        oImpresos->setColumnCount(3);
        oImpresos->setHeaderLabels({QStringLiteral("Formato"), QString(), QStringLiteral("Descripción")});
        oImpresos->setColumnWidth(0, 50);
        oImpresos->setColumnHidden(1, true);
        oImpresos->setColumnWidth(2, 250);
    }
    QList<QStringList> rows;
    for (const FormatoEntry& e : entries_)
        rows << QStringList{e.name, e.folder, e.descripcion};
    oImpresos->setItems(rows);
    oImpresos->resizeColumnToContents(0);
    // Adds 16 pixels of padding to the width measured for the names.
    oImpresos->setColumnWidth(0, oImpresos->columnWidth(0) + 16);
    oImpresos->header()->setStretchLastSection(true);
    if (rows.isEmpty())
        oBtnOk->setEnabled(false);
    else
        oImpresos->selectRow(0);
}

const FormatoEntry* QVImpresoSelect::selected() const
{
    const int row = oImpresos->selectedRow();
    // Bounds-checked against entries_, so a row with no matching entry counts as no selection.
    return row >= 0 && row < entries_.size() ? &entries_[row] : nullptr;
}

bool QVImpresoSelect::deletable() const
{
    const FormatoEntry* e = selected();
    // Only an entry that has a folder and whose file exists on disk can be deleted; an entry with
    // no folder never qualifies.
    return e && !e->folder.isEmpty() && QFileInfo(MERGEPATH(e->folder, e->name)).isFile();
}

void QVImpresoSelect::loadSelected()
{
    // An entry with no folder is loaded by its bare name; otherwise the folder and name are
    // joined.
    if (const FormatoEntry* e = selected())
        oImpreso.Load(e->folder.isEmpty() ? e->name : MERGEPATH(e->folder, e->name));
}

void QVImpresoSelect::BtnOkClick()
{
    if (!selected())
        return;
    loadSelected();
    // Copies only as many states as both lists have, and only after the form has been loaded.
    for (int i = 0; i < aOpciones.size() && i < oImpreso.aOpciones.size(); ++i)
        oImpreso.aOpciones[i].ticked = aOpciones[i]->isChecked();
    accept();
}

void QVImpresoSelect::reloadAtCurrentForm()
{
    Load();
    // Matches the loaded file's name, without its directory and ignoring case. If nothing matches,
    // including when cFile is empty, the selection is cleared, and currentItemChanged then
    // disables Aceptar.
    const QString current = QFileInfo(oImpreso.cFile).fileName();
    for (int i = 0; i < entries_.size(); ++i) {
        if (!current.isEmpty() && entries_[i].name.compare(current, Qt::CaseInsensitive) == 0) {
            oImpresos->selectRow(i);
            return;
        }
    }
    oImpresos->setCurrentItem(nullptr);
    oImpresos->clearSelection();
}

void QVImpresoSelect::Edit()
{
    if (!selected())
        return;
    loadSelected();
    oImpreso.Edit();
    reloadAtCurrentForm();
}

void QVImpresoSelect::Delete()
{
    if (!deletable())
        return;
    // Both questions must be answered yes; a no to either keeps the file.
    if (!MsgNoYes(QStringLiteral("¿ Desea eliminar este formato de impresión ?"))
        || !MsgNoYes(QStringLiteral("¿ Está completamente seguro ?")))
        return;
    const FormatoEntry* e = selected();
    if (!QFile::remove(MERGEPATH(e->folder, e->name))) {
        MsgStop(QStringLiteral("No se ha podido eliminar el formato de impresión ") + e->name + u'.');
        return;
    }
    // Reloads so the deleted entry drops out of both the list and entries_.
    Load();
}

void QVImpresoSelect::Add()
{
    // Clears the file name so the new form's first save goes through "Guardar como". It adds one
    // page so the designer has something to show.
    oImpreso.Reset();
    oImpreso.cFile.clear();
    oImpreso.AddPagina();
    oImpreso.Edit();
    reloadAtCurrentForm();
}

std::unique_ptr<QMenu> QVImpresoSelect::contextMenu()
{
    if (!lContextMenu)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    // Modificar and Eliminar appear only when the family has entries. Crear is always offered.
    if (!entries_.isEmpty()) {
        QAction* edit = menu->addAction(QStringLiteral("Modificar el formato"), this, [this] { Edit(); });
        edit->setEnabled(selected() != nullptr);
        menu->addAction(QStringLiteral("Eliminar el formato"), this, [this] { Delete(); })->setEnabled(deletable());
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("Crear un nuevo formato"), this, [this] { Add(); });
    return menu;
}

bool QVImpresoSelect::ctrlKey(QKeyEvent* event)
{
    // Returns false for unhandled keys so they go on to normal handling; with lContextMenu off, no
    // shortcut acts.
    if (!lContextMenu || !(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Edit(); return true;
    case Qt::Key_Delete: Delete(); return true;
    case Qt::Key_Insert: Add(); return true;
    default: return false;
    }
}

bool QVImpresoSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes a handled key so the list does not also act on it.
    if (watched == oImpresos && event->type() == QEvent::KeyPress && ctrlKey(static_cast<QKeyEvent*>(event)))
        return true;
    return TForm::eventFilter(watched, event);
}

// Handles the same shortcuts when the dialog itself, not the list, has the key.
void QVImpresoSelect::keyPressEvent(QKeyEvent* event)
{
    if (!ctrlKey(event))
        TForm::keyPressEvent(event);
}

}  // namespace lodrix
