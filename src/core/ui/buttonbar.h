#pragma once
// The "Aceptar" / "Cancelar" bar at the bottom of the dialogs.

class QBoxLayout;
class QFrame;
class QWidget;

namespace lodrix {

class TBtnBmp;
class TForm;

struct ButtonBar {
    QFrame* bevel = nullptr;
    TBtnBmp* ok = nullptr;
    TBtnBmp* cancel = nullptr;
};

// A raised frame that fills its background, with "Aceptar" (the default
// button) and "Cancelar"; the caller colours and places them and connects
// the buttons.
ButtonBar makeButtonBar(QWidget* parent);

// The same in the button-face colour, the two buttons centred by a layout.
ButtonBar makeCentredButtonBar(QWidget* parent);

struct AcceptCancel {
    TBtnBmp* ok = nullptr;
    TBtnBmp* cancel = nullptr;
};

// "Aceptar" (the default button: accepts the dialog) and "Cancelar" (rejects
// it) in a row added to the foot of the dialog's layout, on the right or
// centred.
AcceptCancel addAcceptCancel(TForm& dialog, QBoxLayout& layout, bool centred = false);

}  // namespace lodrix
