/*
 * Reads dBase tables in file order. open probes for an exclusive lock and hands the file to
 * openDevice, which parses the header and the field descriptors and works out how many whole
 * records the file really holds. next() then reads one record at a time into a reused buffer and
 * skips deleted ones. The field readers slice that buffer by each field's offset and length, so
 * they only give results after next() has returned true. A damaged header fails with a reason in
 * m_error, while a header that overcounts its records only adds a warning.
 */
#include "platform/dbfreader.h"

#include <QFileInfo>
#include <QIODevice>

#include "platform/outcome.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/file.h>

namespace lodrix {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kBacklinkSize = 263;  // after the terminator of version 0x30

// Little-endian: the bytes 0x10 0x01 read as 0x0110 (272). The caller must keep at+1 inside b.
unsigned le16(const QByteArray& b, int at)
{
    return unsigned(uchar(b[at])) | unsigned(uchar(b[at + 1])) << 8;
}

quint32 le32(const QByteArray& b, int at)
{
    return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}

bool knownVersion(unsigned char v)
{
    return v == 0x03 || v == 0x83 || v == 0xF5 || v == 0x30;
}

}  // namespace

DbfReader::OpenResult DbfReader::open(const QString& path)
{
    // Closing first releases any earlier file and its lock before the name changes.
    close();
    m_error.clear();
    m_file.setFileName(path);
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("No existe el fichero \"%1\".").arg(path);
        return OpenResult::Missing;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("No se puede abrir el fichero \"%1\".").arg(path);
        return OpenResult::Unreadable;
    }
    // A shared lock is refused only while someone holds an exclusive one.
    if (::flock(m_file.handle(), LOCK_SH | LOCK_NB) != 0) {
        // Only a refusal caused by another lock gives Locked. Any other failure of the probe lets
        // the open go on without a lock.
        if (errno == EWOULDBLOCK) {
            m_file.close();
            return OpenResult::Locked;
        }
    }
    if (!openDevice(&m_file, m_file.size())) {
        m_file.close();
        m_device = nullptr;
        return OpenResult::Unreadable;
    }
    return OpenResult::Ok;
}

bool DbfReader::openDevice(QIODevice* device, qint64 size)
{
    m_device = device;
    m_error.clear();
    m_warnings.clear();
    m_fields.clear();
    m_recno = 0;
    if (!readHeader(size)) {
        m_device = nullptr;
        return false;
    }
    return true;
}

void DbfReader::close()
{
    if (m_file.isOpen())
        m_file.close();  // the lock goes with the descriptor
    m_device = nullptr;
    m_fields.clear();
    m_count = m_headerCount = 0;
    m_recno = 0;
}

bool DbfReader::fail(const QString& text)
{
    m_error = text;
    return false;
}

bool DbfReader::readHeader(qint64 size)
{
    const QString damaged = QStringLiteral("La tabla no tiene un formato dBase válido: %1.");
    // Needs at least the 32-byte header plus one byte for the terminator.
    if (size < kHeaderSize + 1)
        return fail(damaged.arg(QStringLiteral("la cabecera está incompleta")));
    if (!m_device->seek(0))
        return fail(damaged.arg(QStringLiteral("no se puede leer")));
    const QByteArray head = m_device->read(kHeaderSize);
    if (head.size() != kHeaderSize)
        return fail(damaged.arg(QStringLiteral("la cabecera está incompleta")));
    m_version = uchar(head[0]);
    if (!knownVersion(m_version))
        return fail(damaged.arg(QStringLiteral("versión desconocida")));
    // The record count is a 32-bit value at byte 4, and the header and record lengths are 16-bit
    // values at 8 and 10.
    m_headerCount = qint64(le32(head, 4));
    m_headerLength = int(le16(head, 8));
    m_recordLength = int(le16(head, 10));
    // The header length must hold the fixed part and the terminator and must lie within the file,
    // so the read below stays inside it.
    if (m_headerLength < kHeaderSize + 1 || m_headerLength > size)
        return fail(damaged.arg(QStringLiteral("la longitud de la cabecera no cabe en el fichero")));
    if (m_recordLength < 1)
        return fail(damaged.arg(QStringLiteral("la longitud de registro es nula")));

    const QByteArray rest = m_device->read(m_headerLength - kHeaderSize);
    if (rest.size() != m_headerLength - kHeaderSize)
        return fail(damaged.arg(QStringLiteral("la cabecera está incompleta")));
    int at = 0;
    int offset = 1;  // past the deletion flag
    bool terminated = false;
    // Each 32-byte descriptor holds an 11-byte name padded with NULs, the type at 11, the length
    // at 16 and the decimals at 17. The list ends at 0x0D, and a partial descriptor leaves the
    // loop unterminated.
    while (at < rest.size()) {
        if (uchar(rest[at]) == 0x0D) {
            terminated = true;
            break;
        }
        if (at + kDescriptorSize > rest.size())
            break;
        DbfField f;
        const QByteArray nameBytes = rest.mid(at, 11);
        const qsizetype nul = nameBytes.indexOf('\0');
        f.name = (nul < 0 ? nameBytes : nameBytes.left(nul)).trimmed();
        f.type = char(std::toupper(uchar(rest[at + 11])));
        f.length = uchar(rest[at + 16]);
        f.decimals = uchar(rest[at + 17]);
        // Offsets accumulate from 1: lengths 10 and 8 give offsets 1 and 11, and the record must
        // then be at least 19 bytes long.
        f.offset = offset;
        offset += f.length;
        if (offset > m_recordLength)
            return fail(damaged.arg(QStringLiteral("el campo %1 sale del registro").arg(QString::fromLatin1(f.name))));
        m_fields.append(f);
        at += kDescriptorSize;
    }
    if (!terminated)
        return fail(damaged.arg(QStringLiteral("falta el final de la lista de campos")));
    if (m_version == 0x30 && at + 1 + kBacklinkSize > rest.size())
        return fail(damaged.arg(QStringLiteral("la cabecera está incompleta")));
    if (m_fields.isEmpty())
        return fail(damaged.arg(QStringLiteral("no tiene campos")));

    // Counts only whole records after the header. A size of 1000 with a 200-byte header and
    // 100-byte records gives room 8, so a header count of 10 is cut to 8 with a warning.
    const qint64 room = (size - m_headerLength) / m_recordLength;
    m_count = std::min(m_headerCount, room);
    if (m_count < m_headerCount)
        m_warnings << QStringLiteral("La tabla indica %1 registros, pero el fichero sólo contiene %2.")
                          .arg(m_headerCount)
                          .arg(m_count);
    m_record = QByteArray(m_recordLength, ' ');
    // Leaves the device at the first record. A failed seek becomes the false of fail().
    return m_device->seek(m_headerLength) || fail(damaged.arg(QStringLiteral("no se puede leer")));
}

int DbfReader::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (QString::fromLatin1(m_fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool DbfReader::next()
{
    if (!m_device)
        return false;
    // Deleted records, flagged '*' in their first byte, are read and skipped but still advance the
    // record number.
    while (m_recno < m_count) {
        const qint64 got = m_device->read(m_record.data(), m_recordLength);
        // A short read lowers m_count to the records read so far, so later calls end at once.
        if (got != m_recordLength) {
            m_warnings << QStringLiteral("No se puede leer el registro %1.").arg(m_recno + 1);
            m_count = m_recno;
            return false;
        }
        ++m_recno;
        if (m_record[0] != '*')
            return true;
    }
    return false;
}

bool DbfReader::rewind()
{
    if (!m_device || !m_device->seek(m_headerLength))
        return false;
    m_recno = 0;
    return true;
}

QByteArray DbfReader::raw(int field) const
{
    // Also empty before the first next() and after rewind, when there is no current record. An
    // unknown name arrives here as -1.
    if (field < 0 || field >= m_fields.size() || m_recno == 0)
        return {};
    const DbfField& f = m_fields[field];
    return m_record.mid(f.offset, f.length);
}

QByteArray DbfReader::raw(QStringView name) const { return raw(fieldIndex(name)); }

QString DbfReader::number(int field) const
{
    const QByteArray text = raw(field).trimmed();
    // A field of asterisks is dBase's overflow mark. Any character other than digits, a point or a
    // sign also makes the value read as empty.
    if (text.isEmpty() || text.contains('*'))
        return {};
    for (char c : text)
        if (!(std::isdigit(uchar(c)) || c == '.' || c == '-' || c == '+'))
            return {};
    return QString::fromLatin1(text);
}

QString DbfReader::number(QStringView name) const { return number(fieldIndex(name)); }

QString DbfReader::date(int field) const
{
    const QByteArray text = raw(field);
    if (text.trimmed().isEmpty())
        return {};
    // Only the first eight bytes form YYYYMMDD, and the text is not checked to be a real date.
    return QString::fromLatin1(text.left(8));
}

QString DbfReader::date(QStringView name) const { return date(fieldIndex(name)); }

bool DbfReader::logical(int field) const
{
    const QByteArray text = raw(field).trimmed();
    // True only when the first non-blank byte is T, Y or S in either case. Any other letter, or a
    // blank field, reads as false.
    return !text.isEmpty() && QByteArrayView("TtYySs").contains(text[0]);
}

bool DbfReader::logical(QStringView name) const { return logical(fieldIndex(name)); }

std::optional<QByteArray> DbfReader::firstFieldPreview(const QByteArray& bytes, int width)
{
    if (bytes.size() < 10)
        return std::nullopt;
    // Takes the first field to start right after the deletion flag that follows the header. A
    // header length of 65 and a width of 10 need 76 bytes and give bytes 66 to 75.
    const qint64 headerLength = le16(bytes, 8);
    if (headerLength + 1 + width > bytes.size())
        return std::nullopt;
    return bytes.mid(headerLength + 1, width);
}

std::optional<QByteArray> DbfReader::firstFieldPreview(const QString& path, int width)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(10);
    if (head.size() < 10)
        return std::nullopt;
    const qint64 headerLength = le16(head, 8);
    if (!file.seek(headerLength + 1))
        return std::nullopt;
    const QByteArray name = file.read(width);
    if (name.size() != width)
        return std::nullopt;
    return name;
}

Outcome USEDBF(DbfReader& table, const QString& path)
{
    // Missing and Unreadable both give a silent refusal, with the reason left in table.error().
    switch (table.open(path)) {
    case DbfReader::OpenResult::Ok: return Outcome::done();
    case DbfReader::OpenResult::Locked:
        return Outcome::confirm(QStringLiteral("El fichero \"%1\" está en uso EXCLUSIVO por otro usuario.\r\n"
                                               "¿Desea intentarlo de nuevo?")
                                    .arg(path),
                                true);
    default: return Outcome::refused();
    }
}

}  // namespace lodrix
