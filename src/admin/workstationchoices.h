#pragma once
// What the workstation settings dialog shows, taken from and given back to
// the workstation settings, so its rules are tested without a window: the
// scale steps, the printer choice, the backup choice and the grid reset.

#include <QString>

namespace lodrix {

class TParametros;

inline const QString kDefaultBackupName = QStringLiteral("Backup_Lodrix.zip");
constexpr int kScaleMin = 100;
constexpr int kScaleMax = 150;

// The nearest multiple of 5 (halves up), kept within 100 to 150.
int roundScale(int value);
// The label beside the track bar: "110 %".
QString scaleLabel(int value);

struct WorkstationChoices {
    int scale = 100;
    bool dpiAware = true;
    int menuStyle = 4;        // entry 1 to 4
    QString fondo;
    bool ocultarPanel = false;
    bool useNamedPrinter = false;  // "Usar la siguiente impresora"
    QString printer;               // the list's text
    bool saveGrids = true;
    int avisarEntry = 1;      // "Nunca" .. "Mensualmente": 1 to 4
    int backupEntry = 1;      // 1 remind only, 2 automatic backup
    QString destino;
    bool fecharCopia = false;

    // The destination and the date box apply only to the automatic backup.
    bool destinationEnabled() const { return backupEntry == 2; }
    // Choosing the backup entry: the automatic one gets the default file
    // when it has none.
    void chooseBackup(int entry);
};

WorkstationChoices choicesFrom(const TParametros& settings);
// Copies the choices back; the printer is empty unless a named printer is
// chosen.
void applyChoices(const WorkstationChoices& choices, TParametros& settings);

// Deletes every subkey of a key of the current user's settings; the system
// scope is never touched. False when the settings could not be written.
bool deleteUserSubKeys(const QString& keyPath);

}  // namespace lodrix
