#pragma once
// The program's error windows, installed once at start-up before any window
// opens: the "Error SQL" window for caught database errors and the error
// reporter around the general error handler.

namespace lodrix {

void installErrorWindows();

}  // namespace lodrix
