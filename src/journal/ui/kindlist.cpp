/*
 * Implements the kind-switching list. Choosing a kind through the band sets cTipo, lets the
 * subclass adjust, clears the search and rereads the grid through openTable. Record tasks and the
 * Insert key first check that a kind exists, and otherwise ask for one.
 */
#include "journal/ui/kindlist.h"

#include "core/pictures.h"
#include "grid/teditbrowse.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

void TKindList::SetFilter()
{
    // The grid drops its table before openTable replaces oTable, and BindGrid ties it to the new
    // one. The grid is then enabled and reloaded from the top row.
    oLineas->SetTable(nullptr);
    openTable();
    BindGrid();
    oTable->GoTop();
    oLineas->setEnabled(true);
    oLineas->Reload();
    oLineas->setFocus();
}

void TKindList::GetFocus()
{
    // Each time the window regains focus, the chosen kind's list is read again. With no kind,
    // nothing is read and the grid stays off.
    if (!cTipo.isEmpty())
        SetFilter();
}

bool TKindList::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    // Before a kind is chosen the grid is off, so Insert reaches the window.
    if (key == Qt::Key_Insert && cTipo.isEmpty()) {
        askForKind();
        return true;
    }
    return false;
}

void TKindList::withKind(const std::function<void()>& action) const
{
    if (cTipo.isEmpty())
        askForKind();
    else
        action();
}

void TKindList::askForKind() const
{
    QStringList captions;
    for (const auto& [button, tipo] : kindButtons_)
        captions << QStringLiteral("«") + QString(button->text()).remove(u'&') + QStringLiteral("»");
    MsgInfo(QStringLiteral("Elija antes ") + captions.join(QStringLiteral(" o ")) + u'.');
}

QList<QPushButton*> TKindList::createKindBand(const QList<Kind>& kinds, const QList<QWidget*>& more)
{
    auto* band = new QWidget(this);
    auto* row = new QHBoxLayout(band);
    QList<QPushButton*> buttons;
    for (const Kind& kind : kinds) {
        auto* button = new QPushButton(kind.caption, band);
        button->setCheckable(true);
        row->addWidget(button);
        // The kind is captured by value, so each button always chooses its own kind.
        QObject::connect(button, &QPushButton::clicked, this, [this, tipo = kind.tipo] { chooseKind(tipo); });
        kindButtons_.append({button, kind.tipo});
        buttons << button;
    }
    for (QWidget* widget : more)
        row->addWidget(widget);
    row->addStretch();
    pageLayout()->addWidget(band);
    return buttons;
}

void TKindList::chooseKind(const QString& tipo)
{
    // cTipo is set before kindChosen and SetFilter, since the subclass's openTable reads it. The
    // old search position belonged to the previous list, so it is cleared and "next" is turned
    // off.
    cTipo = tipo;
    for (const auto& [button, buttonTipo] : std::as_const(kindButtons_))
        button->setChecked(buttonTipo == tipo);
    kindChosen(tipo);
    search_.clear();
    oBtnSiguiente->setEnabled(false);
    SetFilter();
}

QList<TaskItem> TKindList::recordTasks(const std::function<void()>& erase)
{
    return {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { withKind([this] { oLineas->Append(); }); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { withKind([this] { oLineas->Edit(); }); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, erase},
    };
}

bool TKindList::deleteThroughGrid(const XEditBrowse* grid)
{
    // Called from the grid's own delete handler with that grid, it answers false so the caller
    // deletes itself. Called from a task, it forwards to the grid only when a kind exists, and
    // answers true either way.
    if (grid)
        return false;
    if (oLineas && !cTipo.isEmpty())
        oLineas->Delete();
    return true;
}

}  // namespace lodrix
