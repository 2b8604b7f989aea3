/*
 * Keeps the import record in two tables: Importados has one row per imported file, and
 * AsientosImportados one row per entry a file posted, with the entry's digest as read (Huella),
 * its posted date and number and its number as read. recordFile and recordEntry write rows during
 * an import. recordedFile, hasEntries and earlierEntries read them beforehand, and forget drops a
 * file's rows. An earlier entry counts only while kStillPosted finds it in Diario.
 */
#include "imports/importhistory.h"

#include "platform/sqlitedatasource.h"

#include <QCryptographicHash>

namespace lodrix {

namespace {

// An entry recorded for a file (alias a) that is still in the journal, or
// of a record too old to tell, which is taken as still there.
const QString kStillPosted = QStringLiteral(
    "(ifnull(a.Asiento,'')='' OR EXISTS(SELECT 1 FROM Diario d WHERE d.Fecha=a.Fecha AND d.Asiento=a.Asiento))");

books::EntryKey postedKey(const Value& fecha, const Value& asiento)
{
    return {fecha.isNil() ? QDate() : fecha.toDate(), asiento.toText()};
}

}  // namespace

// The digest is the first 16 bytes of the SHA-256 of each line's asRead in UTF-8, each followed by
// a 0x1E byte so line boundaries are hashed too. The date and number as read come from the first
// line, the number cut to 6. An empty entry gets the digest of no bytes, an invalid date and an
// empty number.
ReadEntry readEntry(const ImportedLines& lines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ImportedLine& l : lines) {
        hash.addData(l.asRead.toUtf8());
        hash.addData(QByteArrayView("\x1E", 1));
    }
    ReadEntry entry{QString::fromLatin1(hash.result().left(16).toHex()), {}, {}};
    if (!lines.isEmpty()) {
        entry.fecha = lines.first().fecha;
        entry.leido = lines.first().asiento.left(6);
    }
    return entry;
}

// The file is matched by digest and size, its entries by digest alone. entriesGone needs at least
// one recorded entry and none passing kStillPosted, so a file with no recorded entry, or with one
// whose number is blank, is not taken as gone.
std::optional<RecordedFile> ImportHistory::recordedFile(const ImportedFileIdentity& file)
{
    const Row recorded = db_.QueryRow(QStringLiteral("SELECT Fecha FROM Importados WHERE Sha256=? AND Tamano=?"),
                                      {Value(file.sha256), Value(file.size)});
    if (recorded.isEmpty())
        return std::nullopt;
    const Row entries = db_.QueryRow(QStringLiteral("SELECT count(*),ifnull(sum(") + kStillPosted
                                         + QStringLiteral("),0) FROM AsientosImportados a WHERE a.Sha256=?"),
                                     {Value(file.sha256)});
    return RecordedFile{recorded.value(0).toText(), entries.value(0).toInt() > 0 && entries.value(1).toInt() == 0};
}

// The inner LIMIT 1 stops at the first row, so the count is 0 or 1 however large the table is.
bool ImportHistory::hasEntries()
{
    return db_.QueryValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM AsientosImportados LIMIT 1)")).toInt()
           > 0;
}

EarlierEntries ImportHistory::earlierEntries(const QList<ReadEntry>& entries)
{
    EarlierEntries earlier;
    // An entry the file holds k times is a repeat as often as it was posted
    // before: two like entries of one file are both the file's own.
    struct Recorded {
        qint64 left = 0;
        EarlierImport last;
    };
    // Per entry digest: how many of its still-posted earlier postings are left to claim, and the
    // latest of them, queried once on the digest's first appearance.
    QHash<QString, Recorded> recorded;
    // Each query's text made once, not per entry.
    const QString recordedSql = QStringLiteral("SELECT a.Sha256,") + kStillPosted
                                + QStringLiteral(",i.Fecha,i.Fichero,a.Fecha,a.Asiento FROM AsientosImportados a LEFT "
                                                 "JOIN Importados i ON i.Sha256=a.Sha256 WHERE a.Huella=? ORDER BY "
                                                 "i.Fecha");
    for (int i = 0; i < entries.size(); ++i) {
        const QString& id = entries.at(i).identity;
        auto it = recorded.find(id);
        if (it == recorded.end()) {
            Recorded r;
            // Rows come oldest import first, so last ends as the latest still-posted one. For
            // example, a digest posted twice before that the file holds three times makes its
            // first two places repeats and its third a new entry.
            for (const Row& row : db_.QueryArray(recordedSql, {Value(id)})) {
                if (row.value(1).toInt() == 0)
                    continue;
                ++r.left;
                r.last = {row.value(2).toText(), row.value(3).toText(), postedKey(row.value(4), row.value(5))};
            }
            it = recorded.insert(id, r);
        }
        if (it->left == 0)
            continue;
        --it->left;
        earlier.repeats.insert(i, it->last);
        // Import times are stored as "yyyy-MM-dd hh:mm:ss.zzz", so text order is time order; the
        // empty starting fecha loses to any, and >= lets a later place win a tie.
        if (it->last.fecha >= earlier.latestRepeat.fecha)
            earlier.latestRepeat = it->last;
    }
    // An entry is the one posted before under its date and number as read,
    // whatever else the file holds: a corrected file may share nothing else.
    const QString sameKeySql =
        QStringLiteral("SELECT a.Huella,i.Fecha,i.Fichero,a.Asiento FROM AsientosImportados a JOIN "
                       "Importados i ON i.Sha256=a.Sha256 WHERE a.Fecha=? AND a.Leido=? AND a.Asiento<>'' AND ")
        + kStillPosted + QStringLiteral(" ORDER BY i.Fecha DESC");
    for (int i = 0; i < entries.size(); ++i) {
        const ReadEntry& e = entries.at(i);
        if (earlier.repeats.contains(i) || !e.fecha.isValid() || e.leido.isEmpty())
            continue;
        for (const Row& row : db_.QueryArray(sameKeySql, {Value(e.fecha), Value(e.leido)})) {
            // A row with this entry's own digest is the same entry, not a change; the first other
            // row comes from the latest import.
            if (row.value(0).toText() == e.identity)
                continue;
            const EarlierImport from{row.value(1).toText(), row.value(2).toText(), {e.fecha, row.value(3).toText()}};
            earlier.changed.insert(i, from);
            if (from.fecha >= earlier.latestChange.fecha)
                earlier.latestChange = from;
            break;
        }
    }
    return earlier;
}

void ImportHistory::forget(const ImportedFileIdentity& file)
{
    db_.Execute(QStringLiteral("DELETE FROM AsientosImportados WHERE Sha256=?"), {Value(file.sha256)});
    db_.Execute(QStringLiteral("DELETE FROM Importados WHERE Sha256=? AND Tamano=?"),
                {Value(file.sha256), Value(file.size)});
}

void ImportHistory::recordEntry(const ImportedFileIdentity& file, const ReadEntry& read, const books::EntryKey& posted)
{
    db_.Execute(QStringLiteral("INSERT INTO AsientosImportados(Sha256,Huella,Fecha,Leido,Asiento) VALUES(?,?,?,?,?)"),
                {Value(file.sha256), Value(read.identity), Value(posted.fecha), Value(read.leido),
                 Value(posted.asiento)});
}

void ImportHistory::recordFile(const ImportedFileIdentity& file, const QString& name)
{
    // The time comes from the database's local_timestamp() and the file name is cut to 254
    // characters.
    db_.Execute(QStringLiteral("INSERT INTO Importados(Sha256,Tamano,Fecha,Fichero) VALUES(?,?,local_timestamp(),?)"),
                {Value(file.sha256), Value(file.size), Value(name.left(254))});
}

}  // namespace lodrix
