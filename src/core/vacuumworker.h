#pragma once
// Compacting a company file takes as long as rewriting it: the statement
// runs on a worker thread with a connection of its own (same file, same
// key), while this thread keeps painting, so the waiting window moves.

#include <QByteArray>
#include <QString>

namespace lodrix {

// Rebuilds and compacts the file; a failure is thrown here as the Error
// the worker met. User input waits until it is done.
void vacuumOnWorker(const QString& fileName, const QByteArray& key, bool enciphered);

}  // namespace lodrix
