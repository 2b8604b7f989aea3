/*
 * Holds the fixed list of named colours and finds a colour's place in it.
 */
#include "printforms/colorlist.h"

namespace lodrix {

const QList<NamedColor>& namedColors()
{
    static const QList<NamedColor> colors = {
        {QStringLiteral("Negro"), 0},           {QStringLiteral("Azul oscuro"), 8388608},
        {QStringLiteral("Verde"), 32768},       {QStringLiteral("Cian"), 8421376},
        {QStringLiteral("Marrón"), 128},        {QStringLiteral("Púrpura"), 8388736},
        {QStringLiteral("Bronce"), 32896},      {QStringLiteral("Gris"), 8421504},
        {QStringLiteral("Gris claro"), 12632256}, {QStringLiteral("Azul"), 16711680},
        {QStringLiteral("Lima"), 65280},        {QStringLiteral("Celeste"), 16776960},
        {QStringLiteral("Rojo"), 255},          {QStringLiteral("Magenta"), 16711935},
        {QStringLiteral("Amarillo"), 65535},    {QStringLiteral("Blanco"), 16777215},
        {QStringLiteral("Transparente"), -1},
    };
    return colors;
}

int namedColorIndex(int color)
{
    // A linear search for the first entry with that value; -1 finds "Transparente". Any colour not
    // in the list gives the list's size, the place of the custom entry that follows the fixed
    // ones.
    const QList<NamedColor>& colors = namedColors();
    for (int i = 0; i < colors.size(); ++i)
        if (colors[i].color == color)
            return i;
    return int(colors.size());
}

}  // namespace lodrix
