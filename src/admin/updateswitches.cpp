/*
 * Reads and writes the two automatic update switches in an INI file, the program's own when no
 * path is given.
 */
#include "admin/updateswitches.h"

#include "platform/inifile.h"

namespace lodrix {

namespace {

const QString kAutoUpdate = QStringLiteral("AutoUpdate");
const QString kPeriodo = QStringLiteral("Periodo");

IniFile iniAt(const QString& path)
{
    return IniFile(path.isEmpty() ? IniFile::programIniPath() : path);
}

}  // namespace

UpdateSwitches readUpdateSwitches(const QString& iniPath)
{
    const IniFile ini = iniAt(iniPath);
    UpdateSwitches s;
    s.autoUpdate = ini.get(kUpdateSection, kAutoUpdate, Value(true)).toBool();
    const int periodo = int(ini.get(kUpdateSection, kPeriodo, Value(1)).toInt());
    // Example: a stored Periodo of 5 or 0 reads as 1.
    s.periodo = periodo >= 1 && periodo <= 3 ? periodo : 1;
    return s;
}

bool writeUpdateSwitches(const UpdateSwitches& switches, const QString& iniPath)
{
    IniFile ini = iniAt(iniPath);
    // The period is not written when writing the first switch fails.
    return ini.set(kUpdateSection, kAutoUpdate, Value(switches.autoUpdate))
           && ini.set(kUpdateSection, kPeriodo, Value(switches.periodo));
}

}  // namespace lodrix
