#pragma once
// Qt WebEngine behind the web view, installed by the program at start-up:
// only the program (and the test of this folder) loads the engine's
// libraries. Does nothing in a build without Qt WebEngine.

namespace lodrix {

void installWebEngine();

}  // namespace lodrix
