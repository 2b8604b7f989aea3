#pragma once
// What a user meets first: a process that has read nothing yet, on a file
// out of the system's cache. The benchmark program runs itself again with
// the arguments of one case and reads the figures it prints; the peak
// memory it reports is that case's alone.

#include <QString>
#include <QStringList>

namespace lodrix::bench {

// The first argument that makes a benchmark program run one case of its own
// instead of its benchmarks.
inline const char* const kFreshCase = "--fresh-case";
// The environment variable that gives a fresh case the run's folder.
inline const char* const kFreshCaseFolder = "LODRIX_BENCH_FOLDER";
// Set, fresh cases check every file whole at its opening, as the program
// did before the check ran in the background: the figures to compare with.
inline const char* const kWholeCheckAtOpening = "LODRIX_BENCH_WHOLE_CHECK_AT_OPENING";

// Runs this program as `program --fresh-case arguments...` in the same
// working folder and returns the last line it printed; "" when it failed.
QString runFreshCase(const QStringList& arguments);

// Drops a file from the system's cache. Nothing in this process may have it
// open: closing a descriptor drops every lock the process holds on it.
void dropFromCache(const QString& file);

}  // namespace lodrix::bench
