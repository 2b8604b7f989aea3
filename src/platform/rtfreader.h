#pragma once
// Reads RTF, as rich-edit controls and word processors write it, into a
// QTextDocument: code pages and Unicode escapes, the character formats
// (font, size, bold, italic, underline, strike-out, superscript, subscript,
// colour), paragraphs (alignment, indents, spacing), bullets and numbering
// in both the older "\pn" form and the list-table form, PNG and JPEG
// pictures (other kinds become a grey box of their size), the results of
// fields and objects. Groups it does not know are skipped.
//
// The bytes come from outside, so reading is bounded: groups deeper than
// 256 are read as their parent, every number is clamped, pictures are
// decoded only up to a memory budget, and no field instruction is followed
// and no object is run.

#include <QByteArray>

class QTextCursor;
class QTextDocument;

namespace lodrix {

class RtfReader {
public:
    // Whether the bytes start (after blanks) with "{\rtf".
    static bool isRtf(const QByteArray& bytes);

    // Replaces the document's content; false, with the document untouched,
    // when the bytes are not RTF.
    static bool read(const QByteArray& rtf, QTextDocument* document);
    // Inserts at the cursor as one undoable step; false when not RTF.
    static bool insert(const QByteArray& rtf, QTextCursor* cursor);
};

}  // namespace lodrix
