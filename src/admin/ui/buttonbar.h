#pragma once
// The bottom bar of the login and one-user dialogs.

class QFrame;
class QWidget;

namespace lodrix {

class TBtnBmp;

struct ButtonBar {
    QFrame* bevel = nullptr;
    TBtnBmp* ok = nullptr;
    TBtnBmp* cancel = nullptr;
};

// A raised bar in the button-face colour with "Aceptar" (the default
// button) and "Cancelar" in its middle; the caller connects the buttons.
ButtonBar makeButtonBar(QWidget* parent);

}  // namespace lodrix
