#pragma once
// The text of a grid cell: the value formatted with the column's picture.

#include "platform/value.h"

#include <QString>

namespace lodrix {

// With an empty picture a logical shows ".T."/".F.", other values their
// plain text; nil shows nothing.
QString cellText(const Value& value, const QString& picture);

// The widest text a picture made of digit positions and separators shows
// (a date, a code, an amount): every digit position filled, the separators
// as the picture shows them. Empty for a picture that takes letters or has
// no template: its width is the column's own.
QString widestPictureText(const QString& picture);

}  // namespace lodrix
