#pragma once
// The exit check of an edit: it runs when the focus leaves the edit for
// another control of the same window, and a refused value takes the focus
// back. Controls named as exempt (a form's Aceptar and Cancelar, whose own
// handling decides) do not trigger it when they are clicked; Tab and Enter
// towards such a button check before the focus moves.

#include <functional>

class QWidget;

namespace lodrix {

using ExemptControl = std::function<bool(const QWidget* next)>;
void installExitCheck(QWidget* edit, std::function<bool()> check, ExemptControl exempt = {});

}  // namespace lodrix
