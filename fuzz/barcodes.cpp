// Any code text through every symbology: no crash, no sanitizer report, and
// a symbol is only bars and spaces, its guards as long as it.

#include "platform/barcodeencoder.h"

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QString code = QString::fromLatin1(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const BarcodeModules modules = encodeBarcode(data[0] % 20, code);
    for (QChar c : modules.bars)
        if (c != u'0' && c != u'1')
            std::abort();
    if (!modules.guards.isEmpty() && modules.guards.size() != modules.bars.size())
        std::abort();
    EANCTRLDIG(code);
    return 0;
}
