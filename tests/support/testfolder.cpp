/*
 * Creates temporary folders from a lodrix-test template. WorkingFolder points LODRIX_DIR at itself
 * and puts back the earlier value when it is destroyed. Also holds helpers that read or write
 * whole files of bytes.
 */
#include "testfolder.h"

#include <QDir>
#include <QFile>

namespace lodrix::test {

TestFolder::TestFolder() : dir_(QDir::tempPath() + QStringLiteral("/lodrix-test-XXXXXX")) {}

WorkingFolder::WorkingFolder() : previous_(qgetenv("LODRIX_DIR"))
{
    qputenv("LODRIX_DIR", path().toUtf8());
}

WorkingFolder::~WorkingFolder()
{
    // If the variable was unset, it comes back set but empty.
    qputenv("LODRIX_DIR", previous_);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString sessionFolder()
{
    return qEnvironmentVariable("LODRIX_DIR");
}

}  // namespace lodrix::test
