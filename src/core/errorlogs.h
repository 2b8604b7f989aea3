#pragma once
// The two error logs of the working folder: "Error.log", rewritten for each
// error the general handler sees, and "ErrorSql.log", to which every
// database error shown adds a block. Both are Windows-1252 and readable by
// their owner only, since they hold statements and paths.

#include <QByteArray>
#include <QString>

namespace lodrix {

QString errorLogPath();
QString sqlErrorLogPath();

// Each returns false, without complaint, when the file cannot be written:
// a log is never worth an error of its own.
bool appendToErrorLog(const QString& path, const QString& text);
bool rewriteErrorLog(const QString& path, const QString& text);

// The whole file as it is on disk ("" when missing).
QByteArray readErrorLog(const QString& path);

}  // namespace lodrix
