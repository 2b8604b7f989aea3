#pragma once
// Message boxes: the prompter of the program's windows.

#include "platform/prompter.h"

namespace lodrix {

Prompter& messageBoxPrompter();

}  // namespace lodrix
