#pragma once
// The rows of a dataset held compactly: each value is stored by its type
// (text as its bytes, amounts as cents, dates as day numbers) in large
// shared blocks, instead of a list of general values per row, so a whole
// journal fits in memory. Rows are decoded into a Row when asked for; the
// last rows asked for stay decoded, so a view that asks for the same rows
// again and again (a grid painting) does not decode them each time.

#include "platform/value.h"

#include <array>
#include <vector>

struct sqlite3_stmt;

namespace lodrix {

class PackedRows {
public:
    PackedRows();
    ~PackedRows();
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;

    int size() const { return int(offsets_.size()); }
    bool isEmpty() const { return offsets_.empty(); }
    // Every row drops; the row width is the number of values of each row.
    void clear(int width);
    int width() const { return width_; }

    // The current row of a statement, its columns from `first` on, read as
    // columnValue() reads them (isDate: whether each column is a DATE one).
    void appendFrom(sqlite3_stmt* stmt, int first, const std::vector<bool>& isDate);
    void append(const Row& row);
    void removeAt(int index);

    // The decoded row. The reference stays valid until rows far enough
    // away have been asked for; take what is needed from it at once.
    const Row& row(int index) const;
    // The same row, to change in place: the change is kept.
    Row& editableRow(int index);
    Value value(int index, int column) const;

private:
    struct Decoded {
        int index = -1;
        bool dirty = false;
        Row row;
    };
    static constexpr int kDecodedRows = 256;

    void encode(const Row& row);
    qint64 place();
    const char* rowBytes(int index) const;
    Row decode(int index) const;
    Decoded& decoded(int index) const;
    void writeBack(Decoded& entry);
    void flushAndForget();

    int width_ = 0;
    // Each row's place: block number in the high 32 bits, offset in the low.
    std::vector<qint64> offsets_;
    std::vector<QByteArray> blocks_;
    qsizetype used_ = 0;  // bytes used of the last block
    // Rows being appended are written here first, then copied whole into a
    // block, so a row never spans two blocks.
    QByteArray scratch_;
    mutable std::array<Decoded, kDecodedRows> decoded_;
};

}  // namespace lodrix
