#pragma once
// The automatic update switches, kept in section "UPDATE" of "Lodrix.ini"
// in the working folder: the settings dialog writes them, the update check
// reads them.

#include <QString>

namespace lodrix {

struct UpdateSwitches {
    bool autoUpdate = true;  // "AutoUpdate": absent counts as on
    int periodo = 1;         // "Periodo": 1 daily, 2 weekly, 3 monthly
};

inline const QString kUpdateSection = QStringLiteral("UPDATE");

// The program's INI file unless another is named; an absent or unknown
// period reads as daily.
UpdateSwitches readUpdateSwitches(const QString& iniPath = {});
// False when the file could not be written (the old file then stays whole).
bool writeUpdateSwitches(const UpdateSwitches& switches, const QString& iniPath = {});

}  // namespace lodrix
