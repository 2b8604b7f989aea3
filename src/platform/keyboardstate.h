#pragma once
// Which modifier keys are held down right now. Print runs ask it (Shift and
// Ctrl add an alignment grid); tests answer it themselves.

#include <Qt>
#include <functional>

namespace lodrix {

Qt::KeyboardModifiers heldModifiers();

// An empty function asks the system again.
void setKeyboardStateForTesting(std::function<Qt::KeyboardModifiers()> probe);

}  // namespace lodrix
