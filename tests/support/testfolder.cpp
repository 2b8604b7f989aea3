#include "testfolder.h"

#include <QDir>

namespace lodrix::test {

TestFolder::TestFolder() : dir_(QDir::tempPath() + QStringLiteral("/lodrix-test-XXXXXX")) {}

WorkingFolder::WorkingFolder() : previous_(qgetenv("LODRIX_DIR"))
{
    qputenv("LODRIX_DIR", path().toUtf8());
}

WorkingFolder::~WorkingFolder()
{
    qputenv("LODRIX_DIR", previous_);
}

QString sessionFolder()
{
    return qEnvironmentVariable("LODRIX_DIR");
}

}  // namespace lodrix::test
