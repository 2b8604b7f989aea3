#pragma once
// Writes the files of a Quembra company for tests, with every field at the
// offset the import documents: dumps of the file utility (length, comma,
// record bytes, CR LF per line), the master file and "QuembraARR.CFG".
// Records start zeroed; numbers are little-endian.

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

#include <cstring>

namespace lodrix::test {

// One record's bytes, filled field by field.
class QuembraRecord {
public:
    explicit QuembraRecord(int length) : bytes(length, '\0') {}

    QuembraRecord& byte(int at, unsigned char v)
    {
        bytes[at] = char(v);
        return *this;
    }
    QuembraRecord& word(int at, quint16 v)
    {
        bytes[at] = char(v & 0xFF);
        bytes[at + 1] = char(v >> 8);
        return *this;
    }
    // A day count after 31/12/1980.
    QuembraRecord& date(int at, const QDate& d) { return word(at, quint16(QDate(1980, 12, 31).daysTo(d))); }
    // A length byte and the text; `length` overrides the length byte.
    QuembraRecord& text(int at, const QByteArray& t, int length = -1)
    {
        bytes[at] = char(length < 0 ? t.size() : length);
        bytes.replace(at + 1, t.size(), t);
        return *this;
    }
    QuembraRecord& single(int at, float v)
    {
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
    QuembraRecord& real(int at, double v)
    {
        std::memcpy(bytes.data() + at, &v, 8);
        return *this;
    }

    QByteArray bytes;
};

class QuembraDumpBuilder {
public:
    // A line with its own length prefix.
    QuembraDumpBuilder& add(const QuembraRecord& r) { return line(r.bytes); }
    QuembraDumpBuilder& line(const QByteArray& record)
    {
        data += QByteArray::number(record.size()) + ',' + record + "\r\n";
        return *this;
    }
    // Bytes as they stand: damage, a cut line.
    QuembraDumpBuilder& raw(const QByteArray& bytes)
    {
        data += bytes;
        return *this;
    }
    bool write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    QByteArray data;
};

// The master file: the name at 16, the first day of the year at 48.
class MasterBuilder {
public:
    MasterBuilder(const QByteArray& name, const QDate& fecha) : record(128)
    {
        record.byte(0, 0x4D).byte(15, 0x5A).text(16, name).date(48, fecha).byte(50, 0x7F);
    }
    bool write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(record.bytes) == record.bytes.size();
    }

    QuembraRecord record;
};

// "QuembraARR.CFG": 31-byte records, each a length-prefixed text.
class ArrCfgBuilder {
public:
    ArrCfgBuilder& set(int index, const QByteArray& text, int length = -1)
    {
        while (records.size() <= index)
            records << QuembraRecord(31);
        records[index].text(0, text, length);
        return *this;
    }
    bool write(const QString& path, const QByteArray& tail = {}) const
    {
        QByteArray data;
        for (const QuembraRecord& r : records)
            data += r.bytes;
        data += tail;
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    QList<QuembraRecord> records;
};

}  // namespace lodrix::test
