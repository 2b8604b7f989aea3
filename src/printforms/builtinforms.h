#pragma once
// Built-in forms are Qt resources ":/<TYPE>/<NAME>.<ext>", TYPE being the
// form extension in upper case; names are found without regard to case.

#include <QByteArray>
#include <QStringList>

namespace lodrix {

// The names (file names without extension) of the built-in forms of a type,
// sorted without regard to case.
QStringList builtInForms(const QString& type);
// The text of the built-in form of that name; "" when there is none, or
// when it is larger than a form text may be.
QByteArray builtInForm(const QString& type, const QString& name);

}  // namespace lodrix
