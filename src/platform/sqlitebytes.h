#pragma once
// What the file's checks read through SQLite's C API, beneath the data
// source: one integer from a statement, and the big-endian integers SQLite
// writes in its header and pages.

#include <cstdint>

struct sqlite3;

namespace lodrix {

// The first column of the first row of `sql`. `rc` is SQLITE_OK when there
// was a row, SQLITE_DONE when there was none, else SQLite's extended code.
std::int64_t queryInt(sqlite3* db, const char* sql, int& rc);

inline std::uint32_t get2(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 8 | p[1];
}

inline std::uint32_t get4(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace lodrix
