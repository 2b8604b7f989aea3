#pragma once
// Company files for backup tests, a second process, and what the standard
// zip tools read back from an archive.

#include "childprocess.h"
#include "core/companycodes.h"
#include "core/empresas.h"
#include "core/tsqlitedatasource.h"
#include "lifecycle/backupwriter.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace lodrix::test {

// Records the progress and cancels once it reached a given percentage.
class RecordingBackupProgress : public BackupProgress {
public:
    void progress(int percent) override { seen << percent; }
    bool cancelled() override { return cancelAt >= 0 && !seen.isEmpty() && seen.last() >= cancelAt; }
    QList<int> seen;
    int cancelAt = -1;
};

// A company of the working folder with about `kilobytes` of rows beyond its
// empty tables.
inline QString makeCompany(const QString& code, const QString& name, int kilobytes = 0)
{
    EXPECT_TRUE(lodrix::test::createTestCompany(code, name, 2025, QStringLiteral("S")));
    const QString file = companyFile(code);
    if (kilobytes > 0) {
        TSQLITEDATASOURCE db;
        EXPECT_TRUE(db.CONNECT(file));
        db.Execute(QStringLiteral("CREATE TABLE Relleno(b BLOB)"));
        db.Execute(QStringLiteral("INSERT INTO Relleno WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                                  "WHERE n < ?) SELECT randomblob(1024) FROM c"),
                   {Value(kilobytes)});
    }
    return file;
}

// The other process; its standard output is read line by line.
class LifecycleChild : public ChildProcess {
public:
    explicit LifecycleChild(const QStringList& args,
                            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
        : ChildProcess(QStringLiteral(LIFECYCLE_CHILD), args, env)
    {
    }
};

// What Python's zipfile reads from an archive: per entry its name, method,
// external attributes, date and time, and the SHA-256 of its bytes (the
// CRC of every entry checked first); "bad" when the archive is not sound.
inline QStringList zipEntries(const QString& archive)
{
    static const char* script = R"(
import sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    if z.testzip() is not None:
        print('bad'); sys.exit(0)
    for i in z.infolist():
        print('%s|%d|%d|%04d-%02d-%02d %02d:%02d:%02d|%s' % ((i.filename, i.compress_type, i.external_attr) + i.date_time + (hashlib.sha256(z.read(i)).hexdigest(),)))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), archive});
    python.waitForFinished(60000);
    if (python.exitCode() != 0)
        return {QStringLiteral("bad")};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The exit code of a tool run on an archive, and what it printed.
inline std::pair<int, QString> runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace lodrix::test
