/*
 * Keeps a list window's column widths in the registry, under a key named by its caption, and reads
 * or writes them only while the SaveGrids config value reads true. The numbers are stored at scale
 * 100 and converted to and from the display scale, rounded to the nearest whole number in both
 * directions.
 */
#include "listwindow/gridwidths.h"

#include "platform/registry.h"

namespace lodrix {

namespace {

const QString kSaveGrids = QStringLiteral("SaveGrids");

QString gridKeyPath(const QString& caption)
{
    return kGridsKeyPath + QLatin1Char('\\') + caption;
}

}  // namespace

QHash<QString, int> storedColumnWidths(const QString& caption, int scale)
{
    QHash<QString, int> widths;
    const auto config = RegistryKey::open(kConfigKeyPath);
    if (!config || !config->readLogical(kSaveGrids))
        return widths;
    const auto grid = RegistryKey::open(gridKeyPath(caption));
    if (!grid)
        return widths;
    for (const QString& title : grid->valueNames()) {
        const qint32 stored = grid->readNumber(title, -1);
        // A negative stored number is skipped, and so is the -1 returned when the value cannot be
        // read. For example, 80 stored at scale 125 gives (10000+50)/100 = 100.
        if (stored >= 0)
            widths.insert(title, (stored * scale + 50) / 100);
    }
    return widths;
}

bool storeColumnWidths(const QString& caption, const QList<ColumnWidth>& widths, int scale)
{
    const auto config = RegistryKey::open(RegistryKey::Hive::CurrentUser, kConfigKeyPath);
    if (!config || !config->readLogical(kSaveGrids) || scale <= 0)
        return false;
    RegistryKey grid = RegistryKey::create(gridKeyPath(caption));
    bool written = true;
    for (const ColumnWidth& c : widths)
        // Rounded both ways, so a width survives any number of closes unchanged.
        written = grid.writeNumber(c.title, qint32((c.width * 100 + scale / 2) / scale)) && written;
    return written;
}

}  // namespace lodrix
