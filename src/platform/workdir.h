#pragma once
// The working folder holds the company files, the INI file and the logs:
// LODRIX_DIR when set, else the application data folder.

#include <QString>

namespace lodrix {

QString workingFolder();
// A file of the working folder.
QString workingFile(const QString& name);

}  // namespace lodrix
