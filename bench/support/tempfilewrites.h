#pragma once
// Counts what SQLite writes into temporary files (statement and savepoint
// journals, temporary tables and sorts) across every connection of the
// process: a benchmark installs the counter before it opens a company and
// reads it around the work it measures.

#include <cstdint>

namespace lodrix::bench {

struct TempFileWrites {
    std::int64_t files = 0;   // temporary files opened
    std::int64_t writes = 0;  // write calls into them
    std::int64_t bytes = 0;
};

// Makes the counting layer the default file layer, over the one that was
// the default (the page cipher stays underneath). Idempotent.
void countTempFileWrites();

// What has been counted since countTempFileWrites.
TempFileWrites tempFileWrites();

}  // namespace lodrix::bench
