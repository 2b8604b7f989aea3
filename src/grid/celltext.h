#pragma once
// The text of a grid cell: the value formatted with the column's picture.

#include "platform/value.h"

#include <QString>

namespace lodrix {

// With an empty picture a logical shows ".T."/".F.", other values their
// plain text; nil shows nothing.
QString cellText(const Value& value, const QString& picture);

}  // namespace lodrix
