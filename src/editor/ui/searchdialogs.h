#pragma once
// The editor's find and replace dialogs: small, modal, searching the
// editing area from the caret and wrapping round once.

#include "core/ui/tform.h"
#include "editor/textsearch.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace lodrix {

class TBuscarTexto : public TForm {
public:
    TBuscarTexto(QWidget* parent, QTextEdit* edit);
    QLineEdit* oTexto = nullptr;
    QCheckBox* oMayusculas = nullptr;
    QCheckBox* oPalabras = nullptr;
    QPushButton* oSiguiente = nullptr;
    // Selects the next match; false, after saying so, when there is none.
    bool FindNext();

protected:
    TBuscarTexto(QWidget* parent, QTextEdit* edit, const QString& caption);
    void addButton(QPushButton* button);
    SearchOptions options() const;
    QTextEdit* edit_;
    QGridLayout* grid_;

private:
    QVBoxLayout* buttons_;
};

class TReemplazarTexto : public TBuscarTexto {
public:
    TReemplazarTexto(QWidget* parent, QTextEdit* edit);
    QLineEdit* oNuevo = nullptr;
    // Replaces the selected match, then finds the next.
    void ReplaceOne();
    // The number replaced, said in a message.
    int ReplaceAll();
};

}  // namespace lodrix
