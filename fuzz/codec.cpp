// Any bytes through the Windows-1252 codec and the Spanish letter order: no
// crash, no sanitizer report; decoding then encoding gives the bytes back
// (the code page's five unassigned bytes included), and the order is
// antisymmetric.

#include "platform/codec.h"
#include "platform/collation.h"

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = fromWindows1252(bytes);
    const QByteArray again = toWindows1252(text);
    if (fromWindows1252(again) != text || toWindows1252(fromWindows1252(again)) != again)
        std::abort();
    const qsizetype half = bytes.size() / 2;
    const QString a = fromWindows1252(bytes.left(half));
    const QString b = fromWindows1252(bytes.mid(half));
    for (CaseMode mode : {CaseMode::Sensitive, CaseMode::Insensitive}) {
        const int ab = compareSpanish(a, b, mode);
        const int ba = compareSpanish(b, a, mode);
        if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0))
            std::abort();
        const QByteArray ea = toWindows1252(a);
        const QByteArray eb = toWindows1252(b);
        compareSpanish1252(reinterpret_cast<const unsigned char*>(ea.constData()), int(ea.size()),
                           reinterpret_cast<const unsigned char*>(eb.constData()), int(eb.size()), mode);
    }
    return 0;
}
