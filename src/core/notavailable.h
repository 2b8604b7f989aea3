#pragma once
// What an option that is still to come says, wherever it is met.

#include <QString>

namespace lodrix {

inline const QString kNotAvailableYet = QStringLiteral("Esta opción todavía no está disponible.");

}  // namespace lodrix
