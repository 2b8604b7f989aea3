// Any bytes as the other product's master file and as its concepts file
// ("QuembraARR.CFG", 31-byte records): no crash, no read outside the bytes;
// a name fits its slot, a concept or state has a two-digit code and a text
// of at most 30 characters.

#include "imports/quembradump.h"

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto master = parseQuembraMaster(bytes);
        master && (master->name.size() > 31 || !master->fecha.isValid()))
        std::abort();
    for (qsizetype at = 0, index = 0; at + kQuembraArrRecord <= bytes.size(); at += kQuembraArrRecord, ++index) {
        const auto entry = quembraArrEntry(bytes.sliced(at, kQuembraArrRecord), int(index));
        if (!entry)
            continue;
        if (entry->kind == QuembraArrEntry::Kind::Skipped ? entry->error.isEmpty()
                                                           : (entry->codigo.size() != 2 || entry->descri.size() > 30))
            std::abort();
    }
    return 0;
}
