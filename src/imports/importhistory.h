#pragma once
// The record of earlier journal imports: which files were imported, and
// each entry they posted, as read and as posted. It tells an entry that
// comes again (the same file corrected, saved again by an editor), an entry
// that changed since (the same date and number, other lines), and a file
// whose entries were all deleted since.

#include "books/bookrecords.h"
#include "imports/importfile.h"
#include "imports/importline.h"

#include <QHash>
#include <QList>
#include <optional>

namespace lodrix {

class SqliteDataSource;

// An entry of a journal file as read.
struct ReadEntry {
    QString identity;  // a digest of its lines as read, without the entry number
    QDate fecha;
    QString leido;  // its entry number as the file writes it
};
ReadEntry readEntry(const ImportedLines& lines);

// An earlier import an entry of the file comes from, or one it changes.
struct EarlierImport {
    QString fecha;  // of the import, as stored, "yyyy-MM-dd hh:mm:ss.zzz"
    QString fichero;
    books::EntryKey posted;  // the entry it was posted as
};

struct EarlierEntries {
    // By the entry's place among the file's entries, from 0.
    QHash<int, EarlierImport> repeats;
    QHash<int, EarlierImport> changed;
    // The latest import each kind comes from.
    EarlierImport latestRepeat;
    EarlierImport latestChange;
};

// A journal file recorded as imported.
struct RecordedFile {
    QString fecha;  // as stored
    // Every entry it posted is known and none is in the journal any more.
    bool entriesGone = false;
};

class ImportHistory {
public:
    explicit ImportHistory(SqliteDataSource& db) : db_(db) {}

    std::optional<RecordedFile> recordedFile(const ImportedFileIdentity& file);
    // Some entry was recorded: else no entry of a file can be an earlier one.
    bool hasEntries();
    // The file's entries posted before from other files, and those that
    // changed since: an entry with the date and number (as read) of one
    // posted before, with other lines. Only entries still in the journal
    // count.
    EarlierEntries earlierEntries(const QList<ReadEntry>& entries);
    // Drops the record of a file imported before, to record it again.
    void forget(const ImportedFileIdentity& file);
    // Records an entry of the file as it is posted, so that no list of them
    // is held, and the file once it posted something: both inside the
    // import's transaction.
    void recordEntry(const ImportedFileIdentity& file, const ReadEntry& read, const books::EntryKey& posted);
    void recordFile(const ImportedFileIdentity& file, const QString& name);

private:
    SqliteDataSource& db_;
};

}  // namespace lodrix
