/*
 * Builds the find dialog around a QTextEdit and derives the replace dialog from it, reusing its
 * grid, option boxes and button column. Both search from the editor's own cursor through findNext,
 * so the match found becomes the editor's selection and the next search starts after it. Replacing
 * one match compares that selection with the search text before changing it.
 */
#include "editor/ui/searchdialogs.h"

#include "platform/prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace lodrix {

TBuscarTexto::TBuscarTexto(QWidget* parent, QTextEdit* edit) : TBuscarTexto(parent, edit, QStringLiteral("Buscar"))
{
}

TBuscarTexto::TBuscarTexto(QWidget* parent, QTextEdit* edit, const QString& caption) : TForm(parent), edit_(edit)
{
    setWindowTitle(caption);
    auto* row = new QHBoxLayout(client());
    grid_ = new QGridLayout;
    oTexto = new QLineEdit(client());
    oTexto->setText(edit->textCursor().selectedText());
    grid_->addWidget(new QLabel(QStringLiteral("&Buscar:"), client()), 0, 0);
    grid_->addWidget(oTexto, 0, 1);
    oMayusculas = new QCheckBox(QStringLiteral("Coincidir &mayúsculas y minúsculas"), client());
    oPalabras = new QCheckBox(QStringLiteral("Sólo palabras &completas"), client());
    // Row 1 stays free for the replace dialog's second field.
    grid_->addWidget(oMayusculas, 2, 0, 1, 2);
    grid_->addWidget(oPalabras, 3, 0, 1, 2);
    row->addLayout(grid_);
    buttons_ = new QVBoxLayout;
    row->addLayout(buttons_);
    oSiguiente = new QPushButton(QStringLiteral("Buscar &siguiente"), client());
    oSiguiente->setDefault(true);
    connect(oSiguiente, &QPushButton::clicked, this, [this] { FindNext(); });
    addButton(oSiguiente);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), client());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons_->addWidget(cancel);
    buttons_->addStretch();
}

void TBuscarTexto::addButton(QPushButton* button)
{
    // Once Cancelar and the stretch are in, new buttons go above them: the replace dialog adds its
    // two at positions 1 and 2, after Buscar siguiente.
    buttons_->insertWidget(buttons_->count() - (buttons_->count() > 1 ? 2 : 0), button);
}

SearchOptions TBuscarTexto::options() const
{
    return {oMayusculas->isChecked(), oPalabras->isChecked()};
}

bool TBuscarTexto::FindNext()
{
    // A null cursor means no match anywhere, since findNext has already wrapped to the start.
    const QTextCursor found = findNext(*edit_->document(), edit_->textCursor(), oTexto->text(), options());
    if (found.isNull()) {
        MsgInfo(QStringLiteral("No se encuentra \"%1\".").arg(oTexto->text()));
        return false;
    }
    edit_->setTextCursor(found);
    return true;
}

TReemplazarTexto::TReemplazarTexto(QWidget* parent, QTextEdit* edit)
    : TBuscarTexto(parent, edit, QStringLiteral("Reemplazar"))
{
    oNuevo = new QLineEdit(client());
    grid_->addWidget(new QLabel(QStringLiteral("Reemplazar &con:"), client()), 1, 0);
    grid_->addWidget(oNuevo, 1, 1);
    auto* one = new QPushButton(QStringLiteral("&Reemplazar"), client());
    connect(one, &QPushButton::clicked, this, &TReemplazarTexto::ReplaceOne);
    auto* all = new QPushButton(QStringLiteral("Reemplazar &todo"), client());
    connect(all, &QPushButton::clicked, this, &TReemplazarTexto::ReplaceAll);
    addButton(one);
    addButton(all);
}

void TReemplazarTexto::ReplaceOne()
{
    QTextCursor cursor = edit_->textCursor();
    const Qt::CaseSensitivity sensitivity = options().matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Only a selection equal to the search text, under the case option, is replaced, so a first
    // click with nothing matching just finds.
    if (cursor.hasSelection() && cursor.selectedText().compare(oTexto->text(), sensitivity) == 0) {
        cursor.insertText(oNuevo->text());
        edit_->setTextCursor(cursor);
    }
    // Searches on from the end of the replaced text, or past the unchanged selection.
    FindNext();
}

int TReemplazarTexto::ReplaceAll()
{
    const int count = replaceAll(edit_->document(), oTexto->text(), oNuevo->text(), options());
    // The message appears even when nothing was replaced.
    MsgInfo(QStringLiteral("Se han reemplazado %1 apariciones.").arg(count));
    return count;
}

}  // namespace lodrix
