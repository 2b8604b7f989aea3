#pragma once
// Writes a QTextDocument as RTF that rich-edit controls and word processors
// read: Windows-1252 text with "\uN?" for the rest, a font and a colour
// table, the character formats the reader knows, the four alignments,
// indents and line spacing, bullets and numbering in the "\pn" form with
// the number's text for readers that know no numbering, and pictures as
// PNG in hex.

#include <QByteArray>

class QTextDocument;

namespace lodrix {

class RtfWriter {
public:
    static QByteArray write(const QTextDocument& document);
};

}  // namespace lodrix
