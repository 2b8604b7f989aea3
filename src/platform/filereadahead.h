#pragma once
// Warming the system's cache of a file the process holds open, without
// reading it: the system reads it ahead in the background, and an
// enciphered file is not deciphered page by page only to be thrown away.

#include <QString>

namespace lodrix {

// Asks for the whole file to be read ahead through a descriptor the process
// already has on it. No descriptor is opened or closed here: closing any
// descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included. False when the process has the file open nowhere.
bool adviseReadAhead(const QString& fileName);

}  // namespace lodrix
