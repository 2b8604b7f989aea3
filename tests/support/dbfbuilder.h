#pragma once
// Writes small dBase tables for tests: fields as the layouts list them,
// records as raw bytes (C padded with blanks, N right-aligned), a version
// byte, deleted records and the trailing end-of-file byte as each test asks.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

namespace lodrix::test {

class DbfBuilder {
public:
    struct Field {
        QByteArray name;
        char type = 'C';
        int length = 10;
        int decimals = 0;
    };

    explicit DbfBuilder(QList<Field> fields, unsigned char version = 0x03)
        : fields_(std::move(fields)), version_(version)
    {
    }

    // One record: values in field order (missing ones blank); N and F
    // values are right-aligned, the rest left-aligned, each cut to its width.
    DbfBuilder& record(const QList<QByteArray>& values, bool deleted = false)
    {
        QByteArray rec(1, deleted ? '*' : ' ');
        for (int i = 0; i < fields_.size(); ++i) {
            const Field& f = fields_[i];
            QByteArray v = i < values.size() ? values[i].left(f.length) : QByteArray();
            const QByteArray pad(f.length - v.size(), ' ');
            rec += (f.type == 'N' || f.type == 'F') ? pad + v : v + pad;
        }
        records_ << rec;
        return *this;
    }
    DbfBuilder& endMarker(bool on)
    {
        endMarker_ = on;
        return *this;
    }
    // A header record count other than the records written.
    DbfBuilder& declaredCount(quint32 n)
    {
        declared_ = n;
        return *this;
    }

    int recordLength() const
    {
        int n = 1;
        for (const Field& f : fields_)
            n += f.length;
        return n;
    }
    int headerLength() const
    {
        return 32 + 32 * int(fields_.size()) + 1 + (version_ == 0x30 ? 263 : 0);
    }

    QByteArray bytes() const
    {
        QByteArray out(32, '\0');
        out[0] = char(version_);
        out[1] = char(126);  // 2026-12-15
        out[2] = char(12);
        out[3] = char(15);
        putLe32(out, 4, declared_ >= 0 ? quint32(declared_) : quint32(records_.size()));
        putLe16(out, 8, headerLength());
        putLe16(out, 10, recordLength());
        int offset = 1;
        for (const Field& f : fields_) {
            QByteArray d(32, '\0');
            const QByteArray name = f.name.left(10);
            std::copy(name.begin(), name.end(), d.begin());
            d[11] = f.type;
            putLe32(d, 12, quint32(offset));
            d[16] = char(f.length);
            d[17] = char(f.decimals);
            out += d;
            offset += f.length;
        }
        out += char(0x0D);
        if (version_ == 0x30)
            out += QByteArray(263, '\0');
        for (const QByteArray& r : records_)
            out += r;
        if (endMarker_)
            out += char(0x1A);
        return out;
    }

    bool write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes()) >= 0;
    }

private:
    static void putLe16(QByteArray& b, int at, int v)
    {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    }
    static void putLe32(QByteArray& b, int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    }

    QList<Field> fields_;
    unsigned char version_;
    QList<QByteArray> records_;
    bool endMarker_ = true;
    qint64 declared_ = -1;
};

}  // namespace lodrix::test
