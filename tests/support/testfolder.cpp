#include "testfolder.h"

#include <QDir>

namespace lodrix::test {

TestFolder::TestFolder() : dir_(QDir::tempPath() + QStringLiteral("/lodrix-test-XXXXXX")) {}

QString sessionFolder()
{
    return qEnvironmentVariable("LODRIX_DIR");
}

}  // namespace lodrix::test
