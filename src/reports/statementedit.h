#pragma once
// The two marks a statement lets the user change on a journal line: the
// 347 mark (`Ctrl347`) and the one-letter tick (`Punteo`). Each change is
// written at once, and only with write access to "Extractos".

#include <QString>

namespace lodrix {

class TEMPRESA;
struct StatementLine;

// What the "347" cell accepts: empty, "S", "3", "5", "N" or "-".
bool isValid347Entry(const QString& text);

// Saves both marks of the line ("S", "3" and "5" mark it, anything else
// clears it; the tick is the first character, a blank when empty) and
// updates it in memory. False, with nothing written, without write access.
// Throws Error when the update fails; the line then keeps its values.
bool saveStatementLine(TEMPRESA& company, StatementLine& line, const QString& ctrl347, const QString& punteo);

// Flips the 347 mark of the line (keys "3" and "5"). Same answers.
bool toggleCtrl347(TEMPRESA& company, StatementLine& line);

}  // namespace lodrix
