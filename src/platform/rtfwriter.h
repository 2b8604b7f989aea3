#pragma once
// Writes a QTextDocument as RTF that rich-edit controls and word processors
// read: Windows-1252 text with "\uN?" for the rest, a font and a colour
// table, the character formats the reader knows, the four alignments,
// indents and line spacing, bullets and numbering in the "\pn" form with
// the number's text for readers that know no numbering, and pictures as
// PNG in hex.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace lodrix {

// Text as RTF for a document in Windows-1252, which is what the reader takes
// when a document names no code page: "\", "{" and "}" escaped, the code
// page's characters as "\'xx", the rest as "\uN?", tabs and line separators
// as control words. `needsDelimiter` carries, in and out, that a control word
// was just written and a blank must end it before plain text; without it the
// text stands alone and such a word is ended within it.
QByteArray escapeRtfText(const QString& text, bool* needsDelimiter = nullptr);

class RtfWriter {
public:
    static QByteArray write(const QTextDocument& document);
};

}  // namespace lodrix
