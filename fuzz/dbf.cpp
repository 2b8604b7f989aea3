// Any bytes as a dBase table and as the company-name preview: no crash, no
// sanitizer report, no read outside the bytes; every field of every record
// is as wide as its descriptor says, and the records read never exceed what
// the file holds.

#include "platform/dbfreader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto name = DbfReader::firstFieldPreview(bytes, 30); name && name->size() != 30)
        std::abort();

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    DbfReader table;
    if (!table.openDevice(&buffer, bytes.size()))
        return 0;
    qint64 read = 0;
    while (table.next()) {
        if (++read > qint64(size))
            std::abort();
        for (int i = 0; i < table.fields().size(); ++i) {
            if (table.raw(i).size() != table.fields()[i].length)
                std::abort();
            table.number(i);
            table.date(i);
            table.logical(i);
        }
    }
    return 0;
}
