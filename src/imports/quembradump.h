#pragma once
// The files of a Quembra company as the program reads them: its master
// file, the dumps its file utility writes of four of its tables (one line
// per record: the length in digits, a comma, the bytes, CR LF) and the
// concepts file. All of it is foreign input: every read is bounded by its
// field and its record, and a damaged line or record is reported, never
// read past.

#include "platform/amount.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <optional>

class QIODevice;

namespace lodrix {

constexpr double kPesetasPerEuro = 166.386;

// Field decoders over one record's bytes, offsets 0-based. None when the
// field does not lie wholly inside the record.
std::optional<quint16> GETWORD(QByteArrayView record, qsizetype at);
// The day count at a position after 31/12/1980; none also for the counts 0
// and 65535, which no real date of the product takes.
std::optional<QDate> GETDATE(QByteArrayView record, qsizetype at);
QDate QuembraDATE(int days);
QDate QuembraDATE(QByteArrayView twoBytes);
// The length-prefixed text at a position, within a slot of `slot` bytes
// (its length byte included); none when the length byte reaches past the
// slot or the record.
std::optional<QByteArray> GETSTRING(QByteArrayView record, qsizetype at, qsizetype slot);
std::optional<float> GETFLOAT(QByteArrayView record, qsizetype at);
// Divided by 166.386 when converting pesetas to euros.
std::optional<double> GETDOUBLE(QByteArrayView record, qsizetype at, bool convert = false);
// DOS code page to the program's text.
QString TOANSI(const QByteArray& bytes);

// The master file's company name (offset 16) and first day of the fiscal
// year (offset 48); none when the file cannot be read or holds neither.
struct QuembraMaster {
    QString name;
    QDate fecha;
};
std::optional<QuembraMaster> readQuembraMaster(const QString& path);
std::optional<QuembraMaster> parseQuembraMaster(QByteArrayView bytes);

// The four dumps: their file names' table part and their record lengths.
enum class QuembraTable { Cuenta, Apunte, Dativa, Cartef };
QString quembraTableName(QuembraTable table);
int quembraRecordLength(QuembraTable table);

// Reads a dump line by line with one bounded buffer: each line by its own
// length prefix, resynchronising after a damaged stretch at the next line
// that is whole.
class QuembraDumpReader {
public:
    enum class Item {
        Record,       // record() holds the expected number of bytes
        WrongLength,  // a whole line of another length, skipped
        Damaged,      // bytes that are no line, up to the next whole one
        End
    };
    QuembraDumpReader(QIODevice& device, int recordLength);

    Item next();
    QByteArrayView record() const { return record_; }
    // Where the last item began, in bytes from the start of the file.
    qint64 offset() const { return offset_; }
    // The length the last WrongLength line declared.
    int declaredLength() const { return declared_; }
    qint64 bytesRead() const { return base_ + pos_; }

private:
    enum class Parse { Line, NotALine, Short };
    Parse parseAt(int& digits, int& length);
    // Makes `count` bytes from pos_ available, as far as the file goes.
    qsizetype fill(qsizetype count);
    bool skipToNextLine();

    QIODevice& device_;
    int recordLength_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 base_ = 0;  // file offset of buffer_[0]
    bool eof_ = false;
    QByteArrayView record_;
    qint64 offset_ = 0;
    int declared_ = 0;
};

// Decoded records. Texts converted from the DOS code page and trimmed where
// the import takes them so; amounts in cents, converted when asked.
struct QuembraSubcuenta {
    QString codigo, titulo, observaciones, nif, pais;
    int tipoNif = 1;
};
struct QuembraApunte {
    int apunte = 0, asiento = 0;
    QDate fecha;
    QString cuenta, dh, concepto, punteo;
    Amount importe;
    bool ctrl347 = false;
};
struct QuembraIva {
    int apunte = 0, asiento = 0;
    QDate fecha;
    QString tipo, numDoc, cliProv, ventComp, concepto;
    Amount base, iva;
    double tipoIva = 0, tipoRec = 0;
};
struct QuembraEfecto {
    QDate fecha, vto;
    QString tipo, sujeto, concepto, banco, tipoEfecto, estado;
    Amount importe;
};

// Each decoder gives the record, or none with the reason in `error`.
std::optional<QuembraSubcuenta> decodeQuembraSubcuenta(QByteArrayView record, QString* error);
std::optional<QuembraApunte> decodeQuembraApunte(QByteArrayView record, bool convert, QString* error);
std::optional<QuembraIva> decodeQuembraIva(QByteArrayView record, bool convert, QString* error);
std::optional<QuembraEfecto> decodeQuembraEfecto(QByteArrayView record, bool convert, QString* error);

// "QuembraARR.CFG": 31-byte records, a length-prefixed text in each.
constexpr int kQuembraArrRecord = 31;
struct QuembraArrEntry {
    enum class Kind { Concepto, Estado, Skipped };
    Kind kind = Kind::Skipped;
    QString codigo;  // two digits
    QString descri;
    QString error;  // why a record with text was skipped
};
// The entry of a record by its index from 0; none for an empty or unused
// record.
std::optional<QuembraArrEntry> quembraArrEntry(QByteArrayView record, int index);

}  // namespace lodrix
