#pragma once
// The numbers a family's form files are saved under: "<family>_<number>.<ext>".

#include <QString>

namespace lodrix {

// The number after the highest one in use in the folder: "0001" for a family
// without files, else that file's number plus one, zero-filled to its width.
QString proposeFormNumber(const QString& folder, const QString& basename, const QString& ext);
// What the number field holds, zero-filled to four digits when it is digits.
QString typedFormNumber(const QString& text);
// A number a new form may take: digits only, not zero, and no file of the
// family has it yet.
bool formNumberAcceptable(const QString& folder, const QString& basename, const QString& ext,
                          const QString& number);

}  // namespace lodrix
