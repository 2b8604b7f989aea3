#pragma once
// Colours stored the Windows way: red in the low byte, green in the second,
// blue in the third. Forms keep them as numbers, so a value may arrive as a
// double.

#include <QColor>

namespace lodrix {

// A negative value (forms store -1 for "none") answers an invalid QColor.
QColor windowsColor(double value);

}  // namespace lodrix
