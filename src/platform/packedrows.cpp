/*
 * Packs dataset rows into large byte blocks, one tag byte per value followed by the value's
 * compact form, and decodes them on demand. Rows are appended through a scratch buffer and
 * place(); offsets_ maps each row index to its block and byte. Reads go through a 256-slot cache
 * keyed by index modulo 256. A slot handed out for editing is marked dirty and, on eviction or
 * flush, is re-encoded at the end of the blocks if it really changed, leaving its old bytes
 * unused.
 */
#include "platform/packedrows.h"

#include "platform/codec.h"
#include "platform/dates.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lodrix {

namespace {

// Blocks are 1 MiB. A row longer than that gets a block of its own exact size.
constexpr qsizetype kBlockBytes = 1 << 20;

// The first byte of every encoded value; it says how many bytes follow and how to read them.
enum Tag : unsigned char { Nil, False, True, Integer, Cents, Double, Day, Text1252, TextLatin1, TextUtf16 };

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. For
// example, 300 is written as 0xAC 0x02.
void putVarint(QByteArray& out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// Reads with no bound check; the bytes are always ones putVarint wrote into a block.
quint64 getVarint(const char*& p)
{
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        v |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return v;
    }
}

// Zigzag form keeps small negative numbers short: 0 becomes 0, -1 becomes 1, 1 becomes 2, and -2
// becomes 3.
void putSigned(QByteArray& out, Tag tag, qint64 v)
{
    out.append(char(tag));
    putVarint(out, (quint64(v) << 1) ^ quint64(v >> 63));
}

// Undoes the zigzag form: the low bit gives the sign and the rest gives the size.
qint64 getSigned(const char*& p)
{
    const quint64 v = getVarint(p);
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// Whole numbers as integers and amounts as cents, when the number read back
// from them is the very same double; anything else as it is.
void putNumber(QByteArray& out, double n)
{
    // The 9e15 bound stays below 2^53, so the whole number converts to qint64 and back exactly.
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 9.0e15) {
        putSigned(out, Integer, qint64(n));
        return;
    }
    // For 12.34, llround gives 1234, and 1234 / 100.0 compares equal, so the value is stored as
    // Cents. For 0.1 + 0.2, the result is 30 cents, which reads back as 0.3 and is not equal, so
    // the value falls through to Double.
    if (std::isfinite(n) && std::fabs(n) < 9.0e13) {
        const qint64 cents = std::llround(n * 100);
        if (double(cents) / 100.0 == n) {
            putSigned(out, Cents, cents);
            return;
        }
    }
    // The raw eight bytes in the machine's own byte order. They are read back the same way by
    // memcpy.
    out.append(char(Double));
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void putBytes(QByteArray& out, Tag tag, const char* bytes, qsizetype size)
{
    out.append(char(tag));
    putVarint(out, quint64(size));
    out.append(bytes, size);
}

void putText(QByteArray& out, const QString& text)
{
    // Text with every code unit below 256 takes one byte per character. Any other text is stored
    // as UTF-16 code units, and the stored size is in bytes, twice the length.
    const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
    if (latin1) {
        const QByteArray bytes = text.toLatin1();
        putBytes(out, TextLatin1, bytes.constData(), bytes.size());
    } else {
        putBytes(out, TextUtf16, reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
}

void putValue(QByteArray& out, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Nil: out.append(char(Nil)); break;
    case Value::Type::Logical: out.append(char(v.toBool() ? True : False)); break;
    case Value::Type::Number: putNumber(out, v.toNumber()); break;
    case Value::Type::Date: putSigned(out, Day, dayNumber(v.toDate())); break;
    case Value::Type::Text: putText(out, v.toText()); break;
    }
}

// As columnValue() reads the column.
void putColumn(QByteArray& out, sqlite3_stmt* stmt, int i, bool isDate)
{
    // Integer and float columns that are DATE columns become day numbers, with floats rounded.
    // Text and any other storage class are kept as their raw bytes, tagged Windows-1252, and
    // decoded only when read.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: out.append(char(Nil)); break;
    case SQLITE_INTEGER: putSigned(out, isDate ? Day : Integer, sqlite3_column_int64(stmt, i)); break;
    case SQLITE_FLOAT:
        if (isDate)
            putSigned(out, Day, std::llround(sqlite3_column_double(stmt, i)));
        else
            putNumber(out, sqlite3_column_double(stmt, i));
        break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        putBytes(out, Text1252, text, sqlite3_column_bytes(stmt, i));
    }
    }
}

// Trusts the bytes to have been written by putValue or putColumn; tags and sizes are not checked
// against the block's end.
Value getValue(const char*& p)
{
    const auto tag = static_cast<Tag>(*p++);
    switch (tag) {
    case Nil: return {};
    case False: return Value(false);
    case True: return Value(true);
    case Integer: return Value(double(getSigned(p)));
    case Cents: return Value(double(getSigned(p)) / 100.0);
    case Double: {
        double n;
        std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        return Value(n);
    }
    case Day: return Value(dateFromDayNumber(getSigned(p)));
    case Text1252:
    case TextLatin1:
    case TextUtf16: {
        const auto size = qsizetype(getVarint(p));
        const char* bytes = p;
        p += size;
        if (tag == Text1252)
            return Value(fromWindows1252(bytes, size));
        if (tag == TextLatin1)
            return Value(QString::fromLatin1(bytes, size));
        // The byte size is halved back to the number of UTF-16 code units.
        return Value(QString(reinterpret_cast<const QChar*>(bytes), size / 2));
    }
    }
    return {};
}

// Moves p past one value exactly as getValue would, without building it, so value() can reach a
// column directly.
void skipValue(const char*& p)
{
    const auto tag = static_cast<Tag>(*p++);
    switch (tag) {
    case Nil:
    case False:
    case True: return;
    case Integer:
    case Cents:
    case Day: getVarint(p); return;
    case Double: p += sizeof(double); return;
    case Text1252:
    case TextLatin1:
    case TextUtf16: p += qsizetype(getVarint(p)); return;
    }
}

}  // namespace

PackedRows::PackedRows() = default;
PackedRows::~PackedRows() = default;

// Dirty cached rows are dropped, not written back, because their indexes no longer name any row.
void PackedRows::clear(int width)
{
    width_ = width;
    offsets_.clear();
    blocks_.clear();
    used_ = 0;
    for (Decoded& entry : decoded_) {
        entry.index = -1;
        entry.dirty = false;
        entry.row.clear();
    }
}

// The row in scratch_ goes whole into the last block, or into a new one.
qint64 PackedRows::place()
{
    const qsizetype size = scratch_.size();
    // When the row does not fit in the space left, the rest of the last block is left unused and a
    // new block is started. used_ then restarts at 0.
    if (blocks_.empty() || used_ + size > blocks_.back().size()) {
        blocks_.emplace_back(qMax(kBlockBytes, size), Qt::Uninitialized);
        used_ = 0;
    }
    std::memcpy(blocks_.back().data() + used_, scratch_.constData(), size);
    // For example, a row at byte 100 of the third block gets offset (2 << 32) | 100.
    const qint64 offset = (qint64(blocks_.size() - 1) << 32) | used_;
    used_ += size;
    return offset;
}

// Values past width_ are dropped and missing ones are stored as nil, so every row holds exactly
// width_ values.
void PackedRows::encode(const Row& row)
{
    scratch_.clear();
    for (int i = 0; i < width_; ++i)
        putValue(scratch_, i < row.size() ? row[i] : Value());
}

// isDate must hold at least width_ entries, one for each column read from first onward.
void PackedRows::appendFrom(sqlite3_stmt* stmt, int first, const std::vector<bool>& isDate)
{
    scratch_.clear();
    for (int i = 0; i < width_; ++i)
        putColumn(scratch_, stmt, first + i, isDate[i]);
    offsets_.push_back(place());
}

void PackedRows::append(const Row& row)
{
    encode(row);
    offsets_.push_back(place());
}

// Cache slots are keyed by row index. Shifting the indexes would leave slots naming the wrong
// rows, so pending edits are saved first and every slot is emptied.
void PackedRows::removeAt(int index)
{
    // Indexes after it move down: decoded rows are written back and forgotten.
    flushAndForget();
    offsets_.erase(offsets_.begin() + index);
}

const char* PackedRows::rowBytes(int index) const
{
    const qint64 offset = offsets_[index];
    return blocks_[offset >> 32].constData() + (offset & 0xffffffff);
}

Row PackedRows::decode(int index) const
{
    Row row;
    row.reserve(width_);
    const char* p = rowBytes(index);
    for (int i = 0; i < width_; ++i)
        row.append(getValue(p));
    return row;
}

// The cache is direct-mapped: rows 5 and 261 share slot 5, so asking for 261 evicts 5, writing it
// back first if it was edited. The const_cast allows that write-back from the const row().
PackedRows::Decoded& PackedRows::decoded(int index) const
{
    Decoded& entry = decoded_[index % kDecodedRows];
    if (entry.index != index) {
        if (entry.dirty)
            const_cast<PackedRows*>(this)->writeBack(entry);
        entry.index = index;
        entry.row = decode(index);
    }
    return entry;
}

// A row handed out to change is stored again only when it did change.
void PackedRows::writeBack(Decoded& entry)
{
    // The row is compared with its stored bytes, so a row that was handed out for editing but left
    // unchanged keeps its place and costs no block space.
    entry.dirty = false;
    if (entry.row == decode(entry.index))
        return;
    encode(entry.row);
    offsets_[entry.index] = place();
}

void PackedRows::flushAndForget()
{
    for (Decoded& entry : decoded_) {
        if (entry.dirty)
            writeBack(entry);
        entry.index = -1;
    }
}

const Row& PackedRows::row(int index) const
{
    return decoded(index).row;
}

// The row is marked dirty when it is handed out, since changes made through the reference cannot
// be seen.
Row& PackedRows::editableRow(int index)
{
    Decoded& entry = decoded(index);
    entry.dirty = true;
    return entry.row;
}

// A cached row is read from the cache so unsaved edits are seen. Otherwise the row's bytes are
// walked to the column without filling the cache, so single lookups do not evict rows a view is
// painting.
Value PackedRows::value(int index, int column) const
{
    if (column < 0 || column >= width_)
        return {};
    const Decoded& entry = decoded_[index % kDecodedRows];
    if (entry.index == index)
        return entry.row.value(column);
    const char* p = rowBytes(index);
    for (int i = 0; i < column; ++i)
        skipValue(p);
    return getValue(p);
}

}  // namespace lodrix
