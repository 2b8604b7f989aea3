/*
 * Appends timestamped lines to a log file that is chosen once and remembered across calls, and
 * formats errors for it. useLog settles the current file. writeLine appends in Windows-1252 and
 * rotates the file afterwards when it had passed the rotation size. ERRORINFO builds the text
 * SAVELOG writes for an error.
 */
#include "core/logfuncs.h"

#include "core/programstate.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/workdir.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lodrix {

namespace {

QString& currentLog()
{
    // Empty until the first SAVELOG call fixes a log.
    static QString name;
    return name;
}

qint64& rotationSize()
{
    // Only setLogRotationSizeForTesting changes this threshold.
    static qint64 size = 1048576;
    return size;
}

QString defaultLogName()
{
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // An empty base name falls back to "lodrix".
    if (base.isEmpty())
        base = QStringLiteral("lodrix");
    return workingFile(base + QStringLiteral(".log"));
}

QString useLog(const QString& file)
{
    // A given file always replaces the current one; an empty one keeps it, taking the default only
    // when none is set yet.
    if (!file.isEmpty())
        currentLog() = file;
    else if (currentLog().isEmpty())
        currentLog() = defaultLogName();
    return currentLog();
}

void rotate(const QString& log)
{
    const QFileInfo info(log);
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();
    auto numbered = [&](int n) { return dir.filePath(base + QString::number(n) + QStringLiteral(".log")); };
    // Freeing 9 first and renaming from 8 down to 2 avoids renaming onto an existing file: 8 to 9,
    // and so on to 2 to 3, then the log becomes 2.
    QFile::remove(numbered(9));
    for (int n = 9; n >= 3; --n)
        QFile::rename(numbered(n - 1), numbered(n));
    QFile::rename(log, numbered(2));
}

void writeLine(const QString& log, const QString& text)
{
    // A missing file reads as size 0. Measuring before writing means a file over the limit still
    // gets this line and is rotated after it.
    const qint64 sizeBefore = QFileInfo(log).size();
    QFile f(log);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
        return;  // silently: the log is never worth an error of its own
    // Open's permissions apply only to a new file; this also narrows an existing one.
    f.setPermissions(ownerOnly);
    const QString line = currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral("> ")
                         + text + QStringLiteral("\r\n");
    f.write(toWindows1252(line));
    f.close();
    if (sizeBefore > rotationSize())
        rotate(log);
}

QChar typeLetter(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text: return u'C';
    case Value::Type::Number: return u'N';
    case Value::Type::Date: return u'D';
    case Value::Type::Logical: return u'L';
    case Value::Type::Nil: return u'U';
    }
    // Reached only for a type value outside the listed cases.
    return u'U';
}

// "name (line)" as the stack keeps it becomes "name(line)".
QString frameText(const QString& frame)
{
    QString f = frame;
    f.replace(QStringLiteral(" ("), QStringLiteral("("));
    return f;
}

}  // namespace

QString SAVELOG()
{
    return useLog({});
}

QString SAVELOG(const Value& value, const QString& file)
{
    const QString log = useLog(file);
    // A nil value still makes the given file the current log.
    if (!value.isNil())
        writeLine(log, value.toText());
    return log;
}

QString SAVELOG(const Error& error, const QString& file)
{
    const QString log = useLog(file);
    const QString text = ERRORINFO(error, QStringLiteral("\t\t\t"));
    // In debug mode the error also goes to the debug output.
    if (debugMode())
        qDebug().noquote() << text;
    writeLine(log, text);
    return log;
}

QString ERRORINFO(const Error& error, const QString& indent)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("* Error: ") + error.subsystem() + u'/' + QString::number(error.code()) + crlf + indent
                  + error.description();
    const ValueList& args = error.args();
    // A database error's arguments after its statement are the values bound
    // to it (amounts, names, passwords): a log never carries them.
    const qsizetype shown = error.subsystem() == QLatin1String("SQLITE") ? qMin<qsizetype>(args.size(), 1) : args.size();
    for (qsizetype i = 0; i < shown; ++i)
        out += crlf + indent + u'\t' + QString::number(i + 1) + QStringLiteral(" (") + typeLetter(args[i])
               + QStringLiteral("): ") + args[i].toText();
    const QStringList& cargo = error.cargo();
    // Cargo's first entry is skipped; with at most one entry, up to five frames of the live
    // procedure stack stand in.
    if (cargo.size() > 1) {
        for (qsizetype i = 1; i < cargo.size(); ++i)
            out += crlf + indent + frameText(cargo[i]);
    } else {
        const QStringList stack = currentProcedureStack();
        for (qsizetype i = 0; i < stack.size() && i < 5; ++i)
            out += crlf + indent + frameText(stack[i]);
    }
    return out;
}

void setLogRotationSizeForTesting(qint64 bytes)
{
    // Zero or a negative count restores 1048576.
    rotationSize() = bytes > 0 ? bytes : 1048576;
}

}  // namespace lodrix
