#pragma once
// A reader of dBase tables (versions 0x03, 0x83, 0xF5 and 0x30), record by
// record in file order, for importing the data of other accounting
// programs. The file is untrusted: every length in its header is checked
// against the file before use, and nothing is read outside it. Memo files
// are never opened.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/outcome.h"

class QIODevice;

namespace lodrix {

struct DbfField {
    QByteArray name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;  // in the record, after the deletion flag
};

class DbfReader {
public:
    enum class OpenResult { Ok, Missing, Locked, Unreadable };

    // Opens a file read-only. Locked: another process holds an exclusive
    // lock on it (Linux has no exclusive opens; a lock probe stands in).
    OpenResult open(const QString& path);
    // Reads from a device already open (not owned), e.g. a buffer.
    bool openDevice(QIODevice* device, qint64 size);
    void close();

    // Why the table is unreadable, or a note on a table read in part (a
    // header counting more records than the file holds); empty otherwise.
    QString error() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

    unsigned char version() const { return m_version; }
    const QList<DbfField>& fields() const { return m_fields; }
    // The index of a field by name, without regard to case; -1 if absent.
    int fieldIndex(QStringView name) const;
    // Records the header declares, and those the file really holds.
    qint64 headerRecordCount() const { return m_headerCount; }
    qint64 recordCount() const { return m_count; }

    // Moves to the next record that is not deleted; false at the end.
    bool next();
    // Back before the first record, for a second reading.
    bool rewind();
    // 1-based number of the current record in the file.
    qint64 recordNumber() const { return m_recno; }

    // The field's bytes as stored (C fields keep their DOS bytes).
    QByteArray raw(int field) const;
    QByteArray raw(QStringView name) const;
    // N and F as decimal text without blanks; blank or overflowed ("***")
    // values read as empty.
    QString number(int field) const;
    QString number(QStringView name) const;
    // D as "YYYYMMDD", or empty when blank.
    QString date(int field) const;
    QString date(QStringView name) const;
    bool logical(int field) const;
    bool logical(QStringView name) const;

    // The raw bytes of the first field of the first record, read straight
    // from the file: the header length at offset 8, then `width` bytes one
    // past it. Empty when the file is too short.
    static std::optional<QByteArray> firstFieldPreview(const QByteArray& bytes, int width);
    static std::optional<QByteArray> firstFieldPreview(const QString& path, int width);

private:
    bool readHeader(qint64 size);
    bool fail(const QString& text);

    QFile m_file;
    QIODevice* m_device = nullptr;
    QString m_error;
    QStringList m_warnings;
    unsigned char m_version = 0;
    QList<DbfField> m_fields;
    qint64 m_headerCount = 0;
    qint64 m_count = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    qint64 m_recno = 0;
    QByteArray m_record;
};

// Opens a table for reading: done when open; while another process holds it
// exclusively, the question whether to try again (call again on yes);
// refused silently when the table cannot be read (its error() says why).
Outcome USEDBF(DbfReader& table, const QString& path);

}  // namespace lodrix
