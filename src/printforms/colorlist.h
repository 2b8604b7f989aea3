#pragma once
// The named colours the property sheet offers, as Windows colour values
// (red in the lowest byte); -1 is no colour.

#include <QList>
#include <QString>

namespace lodrix {

struct NamedColor {
    QString name;
    int color = 0;
};

// "Negro" to "Transparente": the fixed entries, in the list's order. The
// list's last entry, "Personalizado...", holds any other colour.
const QList<NamedColor>& namedColors();
inline const QString kCustomColorName = QStringLiteral("Personalizado...");
// The first entry of the colour, or namedColors().size() (the custom entry).
int namedColorIndex(int color);

}  // namespace lodrix
