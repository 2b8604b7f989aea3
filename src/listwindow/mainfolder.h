#pragma once
// The main window's tab container, where list windows open as pages. None
// until the main window exists; tests give their own.

namespace lodrix {

class TNewFolder;

TNewFolder* mainFolder();
void setMainFolder(TNewFolder* folder);

}  // namespace lodrix
