#pragma once
// The working folder holds the company files, the INI file and the logs:
// LODRIX_DIR when set, else the application data folder.

#include <QString>

namespace lodrix {

QString workingFolder();
// A file of the working folder.
QString workingFile(const QString& name);

// The mode of the files the program makes in a folder: owner-only, plus
// the group's rights when the folder is shared by a group (set-group-ID
// and group-writable), so the workstations of one office share it.
unsigned privateFileMode(const QString& folder);
// Gives a file the mode above, whatever the process's umask would have
// left; on failure says why, in Spanish.
bool setPrivateFileMode(const QString& path, QString* why = nullptr);
// The same for a file open on `fd` that is to live in `folder` (a temporary
// that takes its name at the end).
bool setPrivateFileMode(int fd, const QString& folder, QString* why = nullptr);
// Makes the file empty with that mode, for a writer that then opens it by
// name: the file it truncates keeps its mode, so its data is never readable
// by others.
bool createPrivateFile(const QString& path, QString* why = nullptr);
// Why a file could not be written or made, in Spanish, from errno.
QString fileErrorText(int error);

}  // namespace lodrix
