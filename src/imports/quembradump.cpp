/*
 * Reads the Quembra product's dump files: a master file with the company name and a date, and
 * tables written as text lines of up to five length digits, a comma, the record bytes and CR LF.
 * QuembraDumpReader reads the device in 64 KiB chunks and returns one item per call: a record, a
 * line of the wrong length, one Damaged item for each stretch that is not a line, or the end. The
 * decoders read each record with Fields: little-endian words, day-count dates, length-prefixed
 * texts, floats and doubles. The first field that cannot be read refuses the whole record and
 * gives its reason.
 */
#include "imports/quembradump.h"

#include "core/utilfuncs.h"
#include "imports/importfile.h"
#include "platform/codec.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>

namespace lodrix {

namespace {

// Offsets in the master file: the name's length byte is at 16 and the two date bytes are at 48, so
// readQuembraMaster needs only the first 50 bytes.
constexpr qsizetype kMasterName = 16;
constexpr qsizetype kMasterDate = 48;
// Five digits hold any record length of the product's files.
constexpr int kMaxDigits = 5;
// The number of bytes fill asks the device for in each read.
constexpr qsizetype kChunk = 64 * 1024;
// Larger amounts fit no amount column: the record is damaged.
constexpr double kMaxAmount = 1e11;

// Written as size <= record.size() - at so that at + size cannot overflow. For a 10-byte record,
// at 8 and size 2 is inside, and size 3 is not.
bool inside(QByteArrayView record, qsizetype at, qsizetype size)
{
    return at >= 0 && size >= 0 && at <= record.size() && size <= record.size() - at;
}

// Takes the text as Windows-1252 unchanged, while TOANSI first passes it through DOSTOANSI.
QString stored(const QByteArray& bytes)
{
    return fromWindows1252(bytes);
}

// Collects the first failure of a record's fields.
struct Fields {
    // A view only: the bytes must outlive this Fields.
    QByteArrayView record;
    // Empty while every field read so far was valid.
    QString error;

    bool failed() const { return !error.isEmpty(); }
    // The decoded record, or none with the first failure in `why`.
    template <typename T>
    std::optional<T> result(T decoded, QString* why) const
    {
        if (!failed())
            return decoded;
        if (why)
            *why = error;
        return std::nullopt;
    }
    void fail(const QString& why)
    {
        // Later failures never overwrite the first one, which is the reason reported.
        if (error.isEmpty())
            error = why;
    }
    // The slot counts the length byte, so slot 11 holds at most 10 characters. A bad text yields
    // an empty array and a failure.
    QByteArray text(qsizetype at, qsizetype slot)
    {
        const auto t = GETSTRING(record, at, slot);
        if (!t)
            fail(QStringLiteral("Texto de longitud no válida en la posición %1.").arg(at));
        return t.value_or(QByteArray());
    }
    QDate date(qsizetype at)
    {
        const auto d = GETDATE(record, at);
        if (!d)
            fail(QStringLiteral("Fecha no válida en la posición %1.").arg(at));
        return d.value_or(QDate());
    }
    // A missing word or byte reads as 0 and does not refuse the record.
    int word(qsizetype at) { return GETWORD(record, at).value_or(0); }
    unsigned char byte(qsizetype at) const { return at < record.size() ? uchar(record[at]) : 0; }
    // With convert the stored value is divided by kPesetasPerEuro. NaN, infinity or a magnitude of
    // at least 1e11 refuse the record and yield a zero Amount.
    Amount amount(qsizetype at, bool convert)
    {
        const auto v = GETDOUBLE(record, at, convert);
        if (!v || !std::isfinite(*v) || std::fabs(*v) >= kMaxAmount) {
            fail(QStringLiteral("Importe no válido en la posición %1.").arg(at));
            return Amount();
        }
        return Amount::fromDouble(*v);
    }
    // Accepts rates from -100 to 100 inclusive.
    double rate(qsizetype at)
    {
        const auto v = GETFLOAT(record, at);
        if (!v || !std::isfinite(*v) || std::fabs(*v) > 100) {
            fail(QStringLiteral("Porcentaje no válido en la posición %1.").arg(at));
            return 0;
        }
        // the float's shortest decimal form: 5.2 stays 5.2, not 5.19999980927
        return QString::number(*v, 'g', 7).toDouble();
    }
};

}  // namespace

// None unless both bytes lie inside the record.
std::optional<quint16> GETWORD(QByteArrayView record, qsizetype at)
{
    if (!inside(record, at, 2))
        return std::nullopt;
    quint16 v;
    std::memcpy(&v, record.data() + at, 2);
    return qFromLittleEndian(v);
}

// Counts days from 31 December 1980: 1 gives 1 January 1981, and 365 gives 31 December 1981.
QDate QuembraDATE(int days)
{
    return QDate(1980, 12, 31).addDays(days);
}

// Unlike GETDATE, a zero here gives 31 December 1980 and not an invalid date. Fewer than two bytes
// give an invalid date.
QDate QuembraDATE(QByteArrayView twoBytes)
{
    const auto days = GETWORD(twoBytes, 0);
    return days ? QuembraDATE(*days) : QDate();
}

std::optional<QDate> GETDATE(QByteArrayView record, qsizetype at)
{
    const auto days = GETWORD(record, at);
    // 0 and 0xFFFF mark an empty date, so they are refused as values.
    if (!days || *days == 0 || *days == 0xFFFF)
        return std::nullopt;
    return QuembraDATE(*days);
}

// The length byte must fit the slot less itself, and the text must lie inside the record. With
// slot 11, a length byte of 11 or more gives none.
std::optional<QByteArray> GETSTRING(QByteArrayView record, qsizetype at, qsizetype slot)
{
    if (slot < 1 || !inside(record, at, 1))
        return std::nullopt;
    const qsizetype length = uchar(record[at]);
    if (length > slot - 1 || !inside(record, at + 1, length))
        return std::nullopt;
    return record.sliced(at + 1, length).toByteArray();
}

// The four bytes are reordered from little-endian and then taken as the float's bit pattern, with
// no numeric conversion.
std::optional<float> GETFLOAT(QByteArrayView record, qsizetype at)
{
    if (!inside(record, at, 4))
        return std::nullopt;
    quint32 bits;
    std::memcpy(&bits, record.data() + at, 4);
    bits = qFromLittleEndian(bits);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

std::optional<double> GETDOUBLE(QByteArrayView record, qsizetype at, bool convert)
{
    if (!inside(record, at, 8))
        return std::nullopt;
    quint64 bits;
    std::memcpy(&bits, record.data() + at, 8);
    bits = qFromLittleEndian(bits);
    double v;
    std::memcpy(&v, &bits, 8);
    // Without convert the value is returned exactly as stored.
    return convert ? v / kPesetasPerEuro : v;
}

// DOSTOANSI works on a copy, so the caller's bytes are left as they were.
QString TOANSI(const QByteArray& bytes)
{
    QByteArray converted = bytes;
    DOSTOANSI(converted);
    return fromWindows1252(converted);
}

// Gives none when either the name or the date cannot be read, so a short or damaged file never
// yields a master.
std::optional<QuembraMaster> parseQuembraMaster(QByteArrayView bytes)
{
    // The name's slot runs up to the date.
    const auto name = GETSTRING(bytes, kMasterName, kMasterDate - kMasterName);
    const auto fecha = GETDATE(bytes, kMasterDate);
    if (!name || !fecha)
        return std::nullopt;
    return QuembraMaster{TOANSI(*name).trimmed(), *fecha};
}

std::optional<QuembraMaster> readQuembraMaster(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file shorter than 50 bytes fails the bounds checks in the parse and gives none.
    return parseQuembraMaster(QByteArrayView(file.read(kMasterDate + 2)));
}

// Cartef, and any value outside the four cases, falls through to CARTEF.
QString quembraTableName(QuembraTable table)
{
    switch (table) {
    case QuembraTable::Cuenta: return QStringLiteral("CUENTA");
    case QuembraTable::Apunte: return QStringLiteral("APUNTE");
    case QuembraTable::Dativa: return QStringLiteral("DATIVA");
    case QuembraTable::Cartef: break;
    }
    return QStringLiteral("CARTEF");
}

// Each length must equal the length declared by the table's lines, or next reports WrongLength.
int quembraRecordLength(QuembraTable table)
{
    switch (table) {
    case QuembraTable::Cuenta: return 506;
    case QuembraTable::Apunte: return 63;
    case QuembraTable::Dativa: return 126;
    case QuembraTable::Cartef: break;
    }
    return 84;
}

QuembraDumpReader::QuembraDumpReader(QIODevice& device, int recordLength)
    : device_(device), recordLength_(recordLength)
{
}

// Buffers bytes until at least count lie past pos_ or the file ends. Consumed bytes are dropped
// first and added to base_, so base_ + pos_ stays the file offset. Returns the bytes available, at
// most count.
qsizetype QuembraDumpReader::fill(qsizetype count)
{
    while (buffer_.size() - pos_ < count && !eof_) {
        if (pos_ > 0) {
            buffer_.remove(0, pos_);
            base_ += pos_;
            pos_ = 0;
        }
        const qsizetype before = buffer_.size();
        buffer_.resize(before + kChunk);
        const qint64 got = device_.read(buffer_.data() + before, kChunk);
        buffer_.resize(before + std::max<qint64>(got, 0));
        // A read of 0 or -1 ends reading for good. The end-of-file mark is removed only then, when
        // it is known to be the last byte.
        if (got <= 0) {
            eof_ = true;
            // The file's last byte, when it is the end-of-file mark, is no part of a line.
            if (buffer_.size() > pos_ && buffer_.back() == kEndOfFileMark)
                buffer_.chop(1);
        }
    }
    return std::min(count, buffer_.size() - pos_);
}

// Checks, without consuming, that a whole line starts at pos_. For "5,abcde\r\n" digits is 1 and
// length is 5, so whole is 1 + 1 + 5 + 2 = 9. Six digits give NotALine, because the sixth one
// stands where the comma must be.
QuembraDumpReader::Parse QuembraDumpReader::parseAt(int& digits, int& length)
{
    const qsizetype have = fill(kMaxDigits + 1);
    digits = 0;
    length = 0;
    while (digits < have && digits < kMaxDigits && buffer_[pos_ + digits] >= '0' && buffer_[pos_ + digits] <= '9')
        length = length * 10 + (buffer_[pos_ + digits++] - '0');
    // fill(6) returns fewer than six bytes only at end of file. So digits that run to the end of
    // the data mean a line cut off, and no digits mean no line.
    if (digits == 0 || digits >= have)
        return digits > 0 && eof_ ? Parse::Short : Parse::NotALine;
    if (buffer_[pos_ + digits] != ',')
        return Parse::NotALine;
    const qsizetype whole = digits + 1 + length + 2;
    if (fill(whole) < whole)
        return Parse::Short;
    if (buffer_[pos_ + whole - 2] != '\r' || buffer_[pos_ + whole - 1] != '\n')
        return Parse::NotALine;
    return Parse::Line;
}

// Leaves pos_ just past the next CR LF. Returns false, with everything consumed, when the file
// ends first.
bool QuembraDumpReader::skipToNextLine()
{
    // A CR LF right here ends the damaged stretch as well: moving past it is
    // progress.
    while (true) {
        if (fill(2) < 2) {
            pos_ = buffer_.size();
            return false;
        }
        const qsizetype at = buffer_.indexOf("\r\n", pos_);
        if (at >= 0) {
            pos_ = at + 2;
            return true;
        }
        // keep a last CR: its LF may be in the next chunk
        pos_ = buffer_.size() - 1;
        // Asks for one byte more than is buffered past the kept CR, which forces another read.
        fill(buffer_.size() - pos_ + 1);
        if (eof_ && buffer_.size() - pos_ < 2) {
            pos_ = buffer_.size();
            return false;
        }
    }
}

// Consecutive stretches that are not lines make one Damaged item, with offset_ at the stretch's
// start. parseAt leaves pos_ in place, so the line that ends the stretch is still unread.
QuembraDumpReader::Item QuembraDumpReader::next()
{
    record_ = {};
    bool damaged = false;
    while (true) {
        // Two bytes asked for, so that a last byte that is the end-of-file
        // mark is known as such.
        if (fill(2) == 0)
            return damaged ? Item::Damaged : Item::End;
        const qint64 here = base_ + pos_;
        int digits = 0;
        int length = 0;
        const Parse p = parseAt(digits, length);
        if (p == Parse::Line) {
            if (damaged)
                return Item::Damaged;  // the line is read at the next call
            offset_ = here;
            const qsizetype start = pos_ + digits + 1;
            pos_ = start + length + 2;
            // The line is consumed, and only its declared length is kept; record_ stays empty.
            if (length != recordLength_) {
                declared_ = length;
                return Item::WrongLength;
            }
            // A view into buffer_: the next fill may compact or resize the buffer, so it is valid
            // only until the next call.
            record_ = QByteArrayView(buffer_).sliced(start, length);
            return Item::Record;
        }
        if (!damaged) {
            damaged = true;
            offset_ = here;
        }
        // A line cut off by the end of the file makes the rest of the file one damaged stretch.
        if (p == Parse::Short) {
            pos_ = buffer_.size();
            return Item::Damaged;
        }
        if (!skipToNextLine())
            return Item::Damaged;
    }
}

std::optional<QuembraSubcuenta> decodeQuembraSubcuenta(QByteArrayView record, QString* error)
{
    Fields f{record, {}};
    QuembraSubcuenta s;
    s.codigo = stored(f.text(0, 11)).trimmed();
    s.titulo = TOANSI(f.text(11, 31)).trimmed();
    s.observaciones = TOANSI(f.text(42, 310 - 42)).trimmed();
    s.nif = TOANSI(f.text(310, 356 - 310));
    const unsigned char kind = f.byte(356);
    // Kind byte 0 gives 1, 1 gives 2, and any other value gives 6.
    s.tipoNif = kind == 0 ? 1 : kind == 1 ? 2 : 6;
    // The country takes the rest of the record as its slot, whatever the record's size.
    s.pais = TOANSI(f.text(357, record.size() - 357));
    return f.result(std::move(s), error);
}

std::optional<QuembraApunte> decodeQuembraApunte(QByteArrayView record, bool convert, QString* error)
{
    Fields f{record, {}};
    QuembraApunte a;
    a.apunte = f.word(0);
    a.asiento = f.word(2);
    a.fecha = f.date(4);
    a.cuenta = stored(f.text(6, 11));
    // Any byte other than D or H refuses the entry.
    a.dh = QString(QChar(f.byte(17)));
    if (a.dh != QLatin1String("D") && a.dh != QLatin1String("H"))
        f.fail(QStringLiteral("El apunte no es ni al debe ni al haber."));
    a.concepto = TOANSI(f.text(18, 31)).trimmed();
    a.importe = f.amount(49, convert);
    // Only the byte 0x0C marks the entry for control 347.
    a.ctrl347 = f.byte(58) == 0x0C;
    const unsigned char tick = f.byte(60);
    // A zero byte becomes a single space; any other byte becomes that character.
    a.punteo = tick == 0 ? QStringLiteral(" ") : stored(QByteArray(1, char(tick)));
    return f.result(std::move(a), error);
}

std::optional<QuembraIva> decodeQuembraIva(QByteArrayView record, bool convert, QString* error)
{
    Fields f{record, {}};
    QuembraIva v;
    v.apunte = f.word(0);
    v.asiento = f.word(2);
    v.fecha = f.date(4);
    // Zero gives S, and any other byte gives R.
    v.tipo = f.byte(6) == 0 ? QStringLiteral("S") : QStringLiteral("R");
    v.numDoc = TOANSI(f.text(7, 11)).trimmed();
    v.cliProv = TOANSI(f.text(18, 11));
    v.ventComp = TOANSI(f.text(29, 57 - 29));
    v.base = f.amount(57, convert);
    v.tipoIva = f.rate(65);
    v.tipoRec = f.rate(69);
    v.iva = f.amount(73, convert);
    v.concepto = TOANSI(f.text(95, 31)).trimmed();
    return f.result(std::move(v), error);
}

std::optional<QuembraEfecto> decodeQuembraEfecto(QByteArrayView record, bool convert, QString* error)
{
    Fields f{record, {}};
    QuembraEfecto e;
    e.fecha = f.date(4);
    e.tipo = f.byte(6) == 0 ? QStringLiteral("C") : QStringLiteral("P");
    e.vto = f.date(7);
    e.sujeto = stored(f.text(9, 11));
    e.concepto = stored(f.text(20, 31));
    e.importe = f.amount(51, convert);
    // Kind bytes 0 to 3 map to these letters; any other byte leaves the kind empty.
    static const char* const kinds[] = {"L", "T", "R", "O"};
    const unsigned char kind = f.byte(61);
    e.tipoEfecto = kind < 4 ? QString::fromLatin1(kinds[kind]) : QString();
    const unsigned char state = f.byte(62);
    // Zero leaves the state empty; otherwise it is zero-padded, so 7 gives "07".
    e.estado = state == 0 ? QString() : QString::number(state).rightJustified(2, u'0');
    e.banco = stored(f.text(63, 11));
    return f.result(std::move(e), error);
}

// Index 0, index 100, an empty record and a record with a zero first byte are skipped. Below 100
// the code is index + 1, and above 100 it is index % 100 + 1: 5 and 105 both give "06". Indexes 99
// and 199 give code 100, which is kept only as an error.
std::optional<QuembraArrEntry> quembraArrEntry(QByteArrayView record, int index)
{
    if (record.isEmpty() || record[0] == 0 || index <= 0 || index == 100)
        return std::nullopt;
    QuembraArrEntry e;
    const int code = index < 100 ? index + 1 : index % 100 + 1;
    e.codigo = QString::number(code).rightJustified(2, u'0');
    const auto text = GETSTRING(record, 0, kQuembraArrRecord);
    if (!text)
        e.error = QStringLiteral("Texto de longitud no válida.");
    else if (code > 99)
        e.error = QStringLiteral("El código %1 no cabe en dos cifras.").arg(code);
    else {
        e.kind = index < 100 ? QuembraArrEntry::Kind::Concepto : QuembraArrEntry::Kind::Estado;
        e.descri = stored(*text);
    }
    return e;
}

}  // namespace lodrix
