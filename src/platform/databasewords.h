#pragma once
// What a failed statement means to the user, in Spanish: the file damaged,
// the disk full, the file moved or renamed over, the disk failing. SQLite's
// own message and the statement stay for the logs; the windows say these.

#include <QString>

namespace lodrix {

class Error;

// The words for the error's SQLite result code; "" when the code has none
// (a rule of the schema, a fault of the program), and the caller shows the
// error as it came.
QString databaseErrorWords(const Error& error);

// The words when there are some, else the error's own description.
QString databaseErrorText(const Error& error);

}  // namespace lodrix
