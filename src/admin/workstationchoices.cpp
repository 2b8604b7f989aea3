/*
 * Converts between the workstation settings and the dialog's choices in both directions,
 * normalising the scale and the list entries on the way. It also deletes the subkeys of a
 * current-user registry key.
 */
#include "admin/workstationchoices.h"

#include "core/tparametros.h"
#include "platform/registry.h"

#include <algorithm>

namespace lodrix {

int roundScale(int value)
{
    // Adding 2 before the integer division rounds to the nearest 5: 112 becomes 110 and 113
    // becomes 115. The result is then clamped to 100 to 150.
    const int rounded = (value + 2) / 5 * 5;
    return std::clamp(rounded, kScaleMin, kScaleMax);
}

QString scaleLabel(int value)
{
    return QString::number(value) + QStringLiteral(" %");
}

void WorkstationChoices::chooseBackup(int entry)
{
    backupEntry = entry;
    // Only a destination that is blank after trimming is replaced. A typed one is kept, and
    // choosing entry 1 leaves it untouched.
    if (entry == 2 && destino.trimmed().isEmpty())
        destino = kDefaultBackupName;
}

WorkstationChoices choicesFrom(const TParametros& settings)
{
    WorkstationChoices c;
    c.scale = roundScale(settings.Scale);
    c.dpiAware = settings.DpiAware;
    c.menuStyle = std::clamp(settings.MenuStyle, 1, 4);
    c.fondo = settings.Fondo;
    c.ocultarPanel = settings.OcultarPanel;
    c.useNamedPrinter = !settings.Impresora.isEmpty();
    c.printer = settings.Impresora;
    c.saveGrids = settings.SaveGrids;
    // AvisarCopias 0 to 3 maps to entries 1 to 4; a stored 7 is clamped to 3 and shows as entry 4.
    c.avisarEntry = std::clamp(settings.AvisarCopias, 0, 3) + 1;
    c.backupEntry = settings.AutoCopia ? 2 : 1;
    c.destino = settings.DestinoCopia;
    c.fecharCopia = settings.FecharCopia;
    return c;
}

void applyChoices(const WorkstationChoices& c, TParametros& settings)
{
    settings.Scale = roundScale(c.scale);
    settings.DpiAware = c.dpiAware;
    settings.MenuStyle = c.menuStyle;
    settings.Fondo = c.fondo;
    settings.OcultarPanel = c.ocultarPanel;
    settings.Impresora = c.useNamedPrinter ? c.printer : QString();
    settings.SaveGrids = c.saveGrids;
    settings.AvisarCopias = c.avisarEntry - 1;
    settings.AutoCopia = c.backupEntry == 2;
    settings.DestinoCopia = c.destino;
    settings.FecharCopia = c.fecharCopia;
}

bool deleteUserSubKeys(const QString& keyPath)
{
    auto key = RegistryKey::open(RegistryKey::Hive::CurrentUser, keyPath);
    if (!key)
        return true;
    bool deleted = true;
    for (const QString& sub : key->subKeys())
        deleted = key->deleteSubKeyTree(sub) && deleted;
    return deleted;
}

}  // namespace lodrix
