#pragma once
// The Spanish provinces: statistical code, " - " and name, in the order of
// the names.

#include <QStringList>

namespace lodrix {

const QStringList& GETPROVINCIAS();

}  // namespace lodrix
