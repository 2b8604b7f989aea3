#pragma once
// The program's error windows, installed once at start-up before any window
// opens: the error window of the general error handler, the "Error SQL"
// window for caught database errors and the error reporter around the
// general error handler.

#include "core/errorhandler.h"

namespace lodrix {

void installErrorWindows();

// The general error handler's window: the error with "&Salir",
// "&Reintentar" and "&Ignorar"; closing it abandons too.
ErrorChoice showErrorWindow(const Error& error);

}  // namespace lodrix
