#pragma once
// What the program remembers of the company files its checks found sound,
// so that a file nobody has changed since is not checked again: a small
// hidden file beside the company file, which every later run and every
// workstation that opens the company from that folder reads (in memory, for
// this run only, where the folder takes no writes). Each answer is kept
// with the file's content stamp (size, modification time and first page as
// stored, see contentStamp): a file anyone changed has another, and nothing
// is written into the file itself.

#include <QString>

namespace lodrix {

class SqliteDataSource;

// Whether the file, as it is now, was found sound; read through the
// connection given, or through one of its own.
bool knownSound(SqliteDataSource& connection);
bool knownSound(const QString& fileName);

// The file was found sound as the stamp says (taken when it was checked).
void noteSound(const QString& fileName, const QString& stamp);
// The file, as it is now, is sound.
void noteSound(SqliteDataSource& connection);

// The hidden file beside the company file that keeps its stamp.
QString soundRecordFile(const QString& fileName);

}  // namespace lodrix
