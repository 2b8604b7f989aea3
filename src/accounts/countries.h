#pragma once
// The country list of a subaccount's fiscal data: the two-letter codes of
// the tax agency's list with their Spanish names, after an empty entry.

#include <QString>
#include <QStringList>

namespace lodrix {

// The entries: "" first, then code + no-break space + "- " + name.
const QStringList& GETPAISES();
// The 1-based position of the first entry whose first two characters are
// the code; 1 (the empty entry) when none is.
int GETPAISES(const QString& code);

// The code of an entry ("" for the empty one).
QString countryCode(const QString& entry);

}  // namespace lodrix
