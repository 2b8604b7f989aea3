#pragma once
// The paragraph codes of the editor's commands (alignment 1 left, 2 right,
// 3 centred, 4 justified; spacing 1 single, 2 one and a half, 3 double;
// numbering 1 bullets, 2 "1)", 3 "a)", 4 "A)", 5 "i)", 6 "I)") on the
// paragraphs of a QTextCursor's selection.

class QTextCursor;

namespace lodrix {

enum class Alignment { Left = 1, Right = 2, Center = 3, Justify = 4 };
enum class LineSpacing { Single = 1, OneAndHalf = 2, Double = 3 };
// None for a paragraph outside any list.
enum class Numbering { None = 0, Bullet = 1, Arabic = 2, LowerLetter = 3, UpperLetter = 4, LowerRoman = 5,
                       UpperRoman = 6 };

Alignment paragraphAlignment(const QTextCursor& cursor);
void setParagraphAlignment(QTextCursor* cursor, Alignment alignment);

LineSpacing paragraphSpacing(const QTextCursor& cursor);
void setParagraphSpacing(QTextCursor* cursor, LineSpacing spacing);

Numbering paragraphNumbering(const QTextCursor& cursor);
// Puts the selection's paragraphs in a list of that kind, or out of any
// list with None.
void setParagraphNumbering(QTextCursor* cursor, Numbering numbering);

// What a numbering-style item does: the current style switches numbering
// off, another style (or none) switches to the chosen one.
Numbering numberingAfterChoice(Numbering current, Numbering chosen);
// The bullets button: on when off, off when on (numbering included).
Numbering bulletsAfterToggle(Numbering current);

}  // namespace lodrix
