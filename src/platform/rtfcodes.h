#pragma once
// The paragraph codes of the rich-text editor, both ways: alignment 1 left,
// 2 right, 3 centred, 4 justified; line spacing 1 single, 2 one and a half,
// 3 double; numbering 1 bullets, 2 "1)", 3 "a)", 4 "A)", 5 "i)", 6 "I)".
// A format that none of the codes describes gives 0.

#include <QTextBlockFormat>
#include <QTextListFormat>

namespace lodrix {

int alignmentCode(Qt::Alignment alignment);
// An unknown code gives left alignment.
Qt::Alignment alignmentFromCode(int code);

// Single spacing is both no line height at all and a proportional 100 %.
int lineSpacingCode(const QTextBlockFormat& format);
// An unknown code leaves the format as it was.
void setLineSpacingCode(QTextBlockFormat& format, int code);

int numberingCode(const QTextListFormat& format);
// The list format of a code; for 0 and unknown codes a format without a
// style, which numberingCode() gives 0 for.
QTextListFormat numberingFormat(int code);

}  // namespace lodrix
