// Any bytes as a dump of the other product's file utility: the first byte
// picks the layout (and whether amounts are converted), the rest is the
// dump. No crash, no read outside the bytes; every record handed over has
// the layout's length, the reader never goes back, and a decoded record's
// texts fit their fields.

#include "imports/quembradump.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const QuembraTable tables[] = {QuembraTable::Cuenta, QuembraTable::Apunte, QuembraTable::Dativa,
                                          QuembraTable::Cartef};
    const QuembraTable table = tables[data[0] & 3];
    const bool convert = data[0] & 4;
    const int length = quembraRecordLength(table);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    buffer.open(QIODevice::ReadOnly);
    QuembraDumpReader reader(buffer, length);
    qint64 last = -1;
    std::size_t items = 0;
    for (auto item = reader.next(); item != QuembraDumpReader::Item::End; item = reader.next()) {
        if (++items > size || reader.offset() <= last || reader.bytesRead() > qint64(size - 1))
            std::abort();
        last = reader.offset();
        if (item != QuembraDumpReader::Item::Record)
            continue;
        if (reader.record().size() != length)
            std::abort();
        QString why;
        switch (table) {
        case QuembraTable::Cuenta:
            if (const auto s = decodeQuembraSubcuenta(reader.record(), &why);
                s && (s->codigo.size() > 10 || s->titulo.size() > 30))
                std::abort();
            break;
        case QuembraTable::Apunte:
            if (const auto a = decodeQuembraApunte(reader.record(), convert, &why);
                a && (a->concepto.size() > 30 || (a->dh != QLatin1String("D") && a->dh != QLatin1String("H"))))
                std::abort();
            break;
        case QuembraTable::Dativa:
            if (const auto v = decodeQuembraIva(reader.record(), convert, &why); v && v->numDoc.size() > 10)
                std::abort();
            break;
        case QuembraTable::Cartef:
            if (const auto e = decodeQuembraEfecto(reader.record(), convert, &why); e && !e->vto.isValid())
                std::abort();
            break;
        }
    }
    return 0;
}
