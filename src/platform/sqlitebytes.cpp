/*
 * Runs a statement for one integer and reduces any outcome to a single result code.
 */
#include "platform/sqlitebytes.h"

#include <sqlite3.h>

namespace lodrix {

std::int64_t queryInt(sqlite3* db, const char* sql, int& rc)
{
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = 0;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    // After a failed prepare or step, the extended code is reported and value stays 0.
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(stmt);
    return value;
}

}  // namespace lodrix
