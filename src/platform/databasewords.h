#pragma once
// What a failed statement means to the user, in Spanish: the file damaged,
// the disk full, the file moved or renamed over, the disk failing. SQLite's
// own message and the statement stay for the logs; the windows say these.

#include <QString>

namespace lodrix {

class Error;

// The code of the Error a save throws when what its window read was changed
// or removed since by another workstation: SQLite's abort code (the save is
// given up whole) with an extended part SQLite never gives. Its description
// is the user's words.
constexpr int kChangedElsewhereCode = 4 | (64 << 8);

// The code of the Error a write transaction throws when it gave up waiting
// for another program that kept the file busy: SQLite's busy code with an
// extended part SQLite never gives. Its description is the user's words.
constexpr int kBusyGivenUpCode = 5 | (64 << 8);

// The words for the error's SQLite result code; "" when the code has none
// (a rule of the schema, a fault of the program), and the caller shows the
// error as it came.
QString databaseErrorWords(const Error& error);

// The words when there are some, else the error's own description.
QString databaseErrorText(const Error& error);

// The words of a save given up whole because another workstation changed
// or removed `what` ("el asiento 01/03/2024 000001") since it was read.
QString changedElsewhereText(const QString& what);
// What a row of the table is to the user ("la subcuenta"), for those words.
QString rowOfTable(const QString& table);

// The title of the message for an error that is no failed statement (the
// file busy with another program, what a window read changed by another
// workstation): shown with its words under this title, not as an SQL
// error. "" for the others.
QString plainErrorTitle(const Error& error);

// Whether the error says the file is held by another connection (busy or locked).
bool isBusyError(const Error& error);

// Whether the error is a refusal whose description is already the user's
// words (writes refused, what a window read changed elsewhere, the wait for
// another program given up): a window shows it as a refusal, not as a
// failed statement.
bool isRefusalInUsersWords(const Error& error);

}  // namespace lodrix
