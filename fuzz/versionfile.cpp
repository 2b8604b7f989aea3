// Reads any bytes as a release's version file: no crash, no sanitizer
// report, and whatever is accepted keeps the reader's promises.

#include "admin/versionfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto file = lodrix::readVersionFile(bytes);
    if (!file)
        return 0;
    if (file->version.isEmpty() || file->version.size() > lodrix::kMaxVersionTextLength || file->packageSize <= 0
        || file->packageSha256.size() != 32)
        std::abort();
    lodrix::isNewerVersion(file->version, QStringLiteral("2.00"));
    lodrix::improvementsForDisplay(file->improvements);
    return 0;
}
