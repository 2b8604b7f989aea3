#pragma once
// Colours given as Windows colour values: red in the low byte, green in the
// second, blue in the third.

#include <QColor>

namespace lodrix {

inline QColor windowsColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace lodrix
