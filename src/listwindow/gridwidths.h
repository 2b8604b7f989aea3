#pragma once
// The column widths of the list windows' grids, kept in the registry per
// window caption when the workstation setting "SaveGrids" is on. Widths are
// stored for scale 100.

#include <QHash>
#include <QList>
#include <QString>

namespace lodrix {

inline const QString kConfigKeyPath = QStringLiteral("Software\\Varmelotica\\Lodrix\\Config");
inline const QString kGridsKeyPath = QStringLiteral("Software\\Varmelotica\\Lodrix\\Rejillas de datos");

struct ColumnWidth {
    QString title;
    int width = 0;
};

// The stored widths of a window's columns, by title, at the scale; empty
// when "SaveGrids" is off (read from the user's settings, else the system's).
QHash<QString, int> storedColumnWidths(const QString& caption, int scale);

// Stores the widths for scale 100, only when "SaveGrids" is on in the
// user's own settings. Returns whether they were written.
bool storeColumnWidths(const QString& caption, const QList<ColumnWidth>& widths, int scale);

}  // namespace lodrix
