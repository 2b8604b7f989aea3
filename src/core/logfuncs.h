#pragma once
// The program's text log (SAVELOG) and the description of an error
// (ERRORINFO).

#include "platform/error.h"
#include "platform/value.h"

#include <QString>

namespace lodrix {

// Appends "date time> text" and CR LF to the log file and returns its name.
// A given file becomes the current log for this and later calls; without
// one the current log stays (at first the program's name + ".log" in the
// working folder). A nil value writes nothing. An error is written as its
// ERRORINFO, indented with three tabs. The file is created owner-only. When
// the file was over 1 MB before the write it is rotated afterwards: B9.log
// is deleted, B8..B2.log move up by one and the log becomes B2.log (B: its
// base name, in its own folder), so the next call starts a new file.
QString SAVELOG();
QString SAVELOG(const Value& value, const QString& file = {});
QString SAVELOG(const Error& error, const QString& file = {});

// "* Error: subsystem/code", the description, one line per argument (tab,
// number, type letter, value) and the procedure stack, lines separated by
// CR LF, each after the first preceded by the indent.
QString ERRORINFO(const Error& error, const QString& indent = QStringLiteral("  "));

// The size above which SAVELOG rotates (1048576); tests lower it.
void setLogRotationSizeForTesting(qint64 bytes);

}  // namespace lodrix
