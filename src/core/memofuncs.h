#pragma once
// Whole text files and the splitting of a text into lines of a width.
// Files are Windows-1252; a zero character ends a text.

#include "platform/value.h"

#include <QString>

namespace lodrix {

// The file's content without a Ctrl-Z (26) in its very last byte, up to its
// first zero byte; "" when it cannot be read or is empty.
QString MEMOREAD(const QString& fileName);
// Replaces the file with the text (a non-text value writes an empty file)
// through a temporary file and a rename, so a failed write leaves the old
// file as it was; true when every byte was written. No Ctrl-Z is added.
bool MEMOWRIT(const QString& fileName, const Value& text);

// The number of lines of the text at the width (0 for an empty text). The
// width is taken as an unsigned 16-bit number, 0 meaning 79; the tab size
// is accepted and unused (a tab is one character); wrap breaks lines after
// the last blank or tab that fits.
int MLCOUNT(const QString& text, int width = 79, int tabSize = 4, bool wrap = true);
// Line number line (from 1) of the text at the width, without line-break
// characters and not filled to the width; "" below 1 or past the last line.
// Reading the lines of one text in order continues from where the previous
// call stopped, so reading all of them costs time linear in the text.
QString MEMOLINE(const QString& text, int width = 79, int line = 0, int tabSize = 4, bool wrap = true);

}  // namespace lodrix
