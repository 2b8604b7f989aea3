#pragma once
// The program's windows answer the seams the engines speak to: message
// boxes for the prompter, the progress window for long tasks. Called once
// the application object exists.

namespace lodrix {

void installWidgetSeams();

}  // namespace lodrix
