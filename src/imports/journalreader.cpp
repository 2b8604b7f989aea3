#include "imports/journalreader.h"

#include "accounts/validcta.h"
#include "core/utilfuncs.h"
#include "imports/textfields.h"
#include "platform/dates.h"

#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace lodrix {

namespace {

class FieldWalk {
public:
    FieldWalk(const QString& line, const TextFormat& format)
        : line_(line), format_(format), marks_(numberMarksFor(format.separator))
    {
        // The fields up to the last one that holds something: blank ones at
        // the end are as good as absent.
        qsizetype pos = 0;
        for (int n = 1; pos < line_.size(); ++n)
            if (!NEXTWORD(line_, pos, format_.separator).trimmed().isEmpty())
                fields_ = n;
    }
    QString next()
    {
        ++field_;
        return NEXTWORD(line_, pos_, format_.separator);
    }
    // A field no wider than its column: a longer one is refused, never cut.
    QString next(const char* name, int width)
    {
        QString f = next();
        if (f.size() > width)
            note(name, f, ValueProblem::TooLong, width);
        return f;
    }
    // A field in the DOS code page when the file is.
    QString text(const char* name, int width)
    {
        QString f = next(name, width);
        if (format_.dos)
            DOSTOANSI(f);
        return f;
    }
    // A subaccount code, expanded from its short form when asked; one of
    // more than ten characters is refused, never cut to ten.
    QString code(const char* name, bool expand)
    {
        QString f = next();
        if (format_.dos)
            DOSTOANSI(f);
        const QString code = expand ? expandedAccountCode(f) : f;
        // A short form whose parts do not fit (more than 4 digits before the
        // point, 6 after it) would be cut by its expansion.
        const qsizetype point = expand && code != f ? f.indexOf(QLatin1Char('.')) : -1;
        if (code.size() > 10 || (point >= 0 && (point > 4 || f.size() - point - 1 > 6)))
            note(name, f, ValueProblem::TooLong, 10);
        // A subaccount is known by the ten digits the subaccount window
        // takes: any other code would make one no window can reach.
        else if (!code.trimmed().isEmpty() && !isSubaccountCode(code))
            note(name, code, ValueProblem::NotASubaccount);
        return code;
    }
    // A free text the layout cuts to its column; `cut` tells whether it did.
    QString cutText(int width, bool& cut)
    {
        QString f = next();
        if (format_.dos)
            DOSTOANSI(f);
        cut = f.size() > width;
        f.truncate(width);
        return f;
    }
    // A field the layout does not use: a number there means the fields have
    // moved (a separator inside a value), so it is refused. A zero is no
    // sign of that: writers that fill every column put one in each.
    void unused()
    {
        const QString f = next();
        Amount value;
        if (looksLikeNumber(f) && !(readImportAmount(f, marks_, value) == ValueProblem::None && value.isZero()))
            note("sin uso", f, ValueProblem::UnusedNumber);
    }
    // A blank amount is zero unless the field is required.
    Amount amount(const char* name, bool required = false)
    {
        const QString f = next();
        Amount a;
        if (!required && f.trimmed().isEmpty())
            return a;
        note(name, f, readImportAmount(f, marks_, a));
        return a;
    }
    double rate(const char* name)
    {
        const QString f = next();
        double r = 0;
        if (!f.trimmed().isEmpty())
            note(name, f, readImportRate(f, marks_, r));
        return r;
    }
    // The field just read must not be empty.
    void require(const char* name, const QString& value)
    {
        if (value.trimmed().isEmpty())
            note(name, value, ValueProblem::Blank);
    }
    void note(const char* name, const QString& text, ValueProblem problem, int width = 0)
    {
        if (problem != ValueProblem::None && problem_.isEmpty())
            problem_ = valueProblemText(QStringLiteral("Campo %1 (%2)").arg(field_).arg(QString::fromUtf8(name)), text,
                                        problem, width);
    }
    // A line with more fields than the layout has (`extra` for a leading
    // "EUR") is refused before any of its values.
    void limitFields(int most)
    {
        if (fields_ > most && problem_.isEmpty())
            problem_ = tooManyFieldsText(fields_, most);
    }
    const QString& problem() const { return problem_; }

private:
    const QString& line_;
    const TextFormat& format_;
    NumberMarks marks_;
    qsizetype pos_ = 0;
    int field_ = 0;
    int fields_ = 0;
    QString problem_;
};

QDate ddmmyy(const QString& text)
{
    if (text.size() != 6 || !isDigits(text))
        return {};
    return QDate(2000 + text.mid(4, 2).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
}

// "S" or "R" with the book letter; the type keeps its case. Anything else
// in the field is no invoice of the layout: refused, never taken for none.
void readKind(FieldWalk& w, ParsedTextLine& parsed)
{
    const QString kind = w.next().trimmed();
    if (kind.isEmpty())
        return;
    const QChar type = kind.at(0);
    const QChar book = kind.size() > 1 ? kind.at(1).toUpper() : QChar();
    // "R" and "E", the books of received and issued invoices, are the
    // default books.
    if ((type.toUpper() != QLatin1Char('S') && type.toUpper() != QLatin1Char('R')) || kind.size() > 2
        || (!book.isNull() && !QStringLiteral("IUFJSRE").contains(book))) {
        w.note("Tipo de factura", kind, ValueProblem::NotAKind);
        return;
    }
    parsed.line.tipo = QString(type);
    if (!book.isNull() && QStringLiteral("IUFJS").contains(book))
        parsed.libro = QString(book);
    else
        parsed.libro = type.toUpper() == QLatin1Char('S') ? QStringLiteral("R") : QStringLiteral("E");
}

// The side as written, "D" or "H" in either case; anything else is refused.
QString readSide(FieldWalk& w)
{
    const QString side = w.next();
    w.require("D/H", side);
    const QString upper = side.trimmed().toUpper();
    if (!side.trimmed().isEmpty() && upper != QLatin1String("D") && upper != QLatin1String("H"))
        w.note("D/H", side, ValueProblem::NotASide);
    return upper;
}


QHash<QString, QJsonValue> lowerKeys(const QJsonObject& object)
{
    QHash<QString, QJsonValue> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.insert(it.key().toLower(), it.value());
    return keys;
}

QString jsonText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 0);
    return {};
}

bool jsonLogical(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("S") || t == QLatin1String("SI") || t == QLatin1String("TRUE") || t == QLatin1String("1");
}

// The shortest text that reads back as the number: the decimals a JSON
// number really has.
QString jsonNumberText(double d)
{
    char buffer[64];
    const bool plain = std::isfinite(d) && std::fabs(d) < 1e15;
    const auto end = plain ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed)
                           : std::to_chars(buffer, buffer + sizeof buffer, d);
    return QString::fromLatin1(buffer, end.ec == std::errc() ? end.ptr - buffer : 0);
}

// A number a program printed after adding in binary floating point
// ("3.9699999999999998" for 3 + 0.97) is within a millionth of a hundredth
// of the value it meant: that value, with two decimals. Any other number is
// left as it is, to be read exactly or refused ("12.505").
QString withoutBinaryNoise(const QString& text)
{
    constexpr int kKept = 2;
    constexpr int kNoise = 6;  // digits after the kept ones that must be all 0 or all 9
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.size() - point - 1 <= kKept)
        return text;
    const QString tail = text.mid(point + 1 + kKept).leftJustified(kNoise, QLatin1Char('0')).left(kNoise);
    const bool down = tail == QString(kNoise, QLatin1Char('0'));
    if (!down && tail != QString(kNoise, QLatin1Char('9')))
        return text;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString whole = text.mid(negative ? 1 : 0, point - (negative ? 1 : 0));
    const qint64 units = (whole + text.mid(point + 1, kKept)).toLongLong() + (down ? 0 : 1);
    // Noise around zero is no signed zero.
    const QString digits = QString::number(units).rightJustified(kKept + 1, QLatin1Char('0'));
    return (negative && units != 0 ? QStringLiteral("-") : QString()) + digits.chopped(kKept) + QLatin1Char('.')
           + digits.right(kKept);
}

// The values of one JSON element, each read exactly; the first that cannot
// be is the element's refusal.
class JsonReading {
public:
    // Absent and null read as zero; a blank text is refused.
    Amount amount(const QJsonValue& v, const QString& key)
    {
        Amount a;
        read(v, key, [&](const QString& text, NumberMarks marks) { return readImportAmount(text, marks, a); });
        return a;
    }
    double rate(const QJsonValue& v, const QString& key)
    {
        double r = 0;
        read(v, key, [&](const QString& text, NumberMarks marks) { return readImportRate(text, marks, r); });
        return r;
    }
    // A date given under the key; blank and absent ones are the caller's.
    QDate date(const QJsonValue& v, const QString& key)
    {
        const QString text = jsonText(v);
        const QDate d = TODATE(Value(text));
        if (!d.isValid())
            note(key, text, text.trimmed().isEmpty() ? ValueProblem::Blank : ValueProblem::NotADate);
        return d;
    }
    void note(const QString& key, const QString& text, ValueProblem problem, int width = 0)
    {
        if (problem != ValueProblem::None && problem_.isEmpty())
            problem_ = valueProblemText(QStringLiteral("Clave \"") + key + QLatin1Char('"'), text, problem, width);
    }
    // A text no wider than its column: a longer one is refused, never cut.
    QString text(const QJsonValue& v, const QString& key, int width)
    {
        const QString t = jsonText(v);
        if (t.size() > width)
            note(key, t, ValueProblem::TooLong, width);
        return t;
    }
    // A subaccount code, as the text reader takes it: ten digits or blank.
    QString code(const QJsonValue& v, const QString& key)
    {
        const QString t = text(v, key, 10);
        if (t.size() <= 10 && !t.trimmed().isEmpty() && !isSubaccountCode(t))
            note(key, t, ValueProblem::NotASubaccount);
        return t;
    }
    // A free text the layout cuts to its column; `cut` tells whether it did.
    static QString cutText(const QJsonValue& v, int width, bool& cut)
    {
        QString t = jsonText(v);
        cut = t.size() > width;
        t.truncate(width);
        return t;
    }
    void fail(const QString& text)
    {
        if (problem_.isEmpty())
            problem_ = text;
    }
    void missing(const QString& key)
    {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("Falta la clave \"") + key + QStringLiteral("\".");
    }
    const QString& problem() const { return problem_; }

private:
    template <class Read>
    void read(const QJsonValue& v, const QString& key, Read readText)
    {
        if (v.isUndefined() || v.isNull())
            return;
        if (v.isString()) {
            // no separator of fields decides the marks of a JSON text
            note(key, v.toString(), readText(v.toString(), NumberMarks{}));
            return;
        }
        if (!v.isDouble()) {
            note(key, v.isBool() ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : QString(),
                 ValueProblem::NotANumber);
            return;
        }
        const QString text = jsonNumberText(v.toDouble());
        if (!std::isfinite(v.toDouble()) || std::fabs(v.toDouble()) >= 1e15) {
            note(key, text, ValueProblem::OutOfRange);
            return;
        }
        note(key, text, readText(withoutBinaryNoise(text), kPointOnly));
    }

    QString problem_;
};

// The values of a line as read, in one text: what tells an entry posted
// before from another. The entry number is left out (the posting numbers
// anew, and a corrected file may renumber), and so is anything the reader
// derives later (a generated document number).
class Identity {
public:
    Identity& operator<<(const QString& s)
    {
        text_ += s;
        text_ += QChar(0x1F);
        return *this;
    }
    Identity& operator<<(Amount a) { return *this << QString::number(a.cents()); }
    Identity& operator<<(double rate) { return *this << QString::number(qRound64(rate * 100)); }
    Identity& operator<<(const QDate& d) { return *this << (d.isValid() ? d.toString(Qt::ISODate) : QString()); }
    Identity& operator<<(bool b) { return *this << QString(b ? QStringLiteral("1") : QStringLiteral("0")); }
    QString text() const { return text_; }

private:
    QString text_;
};

QString textLineIdentity(const ParsedTextLine& p)
{
    const ImportedLine& l = p.line;
    Identity id;
    id << l.fecha << l.cuenta << l.dh << l.debe << l.haber << l.concepto << l.tipo << l.numDoc;
    if (!l.tipo.isEmpty()) {
        id << p.libro << p.cliProv << p.ventComp << p.tipoIrpf;
        for (const TextVatLine& v : p.vat)
            id << v.base << v.tipoIva << v.tipoRec << v.ivaRec;
    }
    return id.text();
}

QString jsonLineIdentity(const ParsedJsonLine& p)
{
    const ImportedLine& l = p.line;
    Identity id;
    id << l.fecha << l.cuenta << l.dh << l.debe << l.haber << l.concepto << l.tipo << l.numDoc;
    if (p.hasInvoice) {
        id << p.libro << p.claveFactura << p.claveRegimen << p.fecha << p.ventComp << p.cliProv << p.concepto
           << p.intracomunitaria << p.isp << p.hasLineas << p.tipoIrpf << (p.irpf ? p.irpf->toText() : QString())
           << (p.total ? p.total->toText() : QString());
        for (const JsonVatLine& v : p.lineas)
            id << v.base << v.tipoIva << v.tipoRec << v.iva << v.rec;
    }
    return id.text();
}

}  // namespace

QString importEntryKey(const QDate& fecha, const QString& dateText, const QString& asiento)
{
    return (fecha.isValid() ? fecha.toString(Qt::ISODate) : QLatin1Char('?') + dateText) + QLatin1Char('|') + asiento;
}

std::optional<SubaccountFields> parseSubaccountLine(const QString& line, const TextFormat& format, QString* refusal)
{
    if (refusal)
        refusal->clear();
    const bool own = format.layout == ImportLayout::Own;
    FieldWalk w(line, format);
    w.limitFields(own ? 11 : 12);
    SubaccountFields s;
    s.codigo = w.code("Subcuenta", true);
    s.titulo = w.text("Título", 60);
    if (!own)
        w.next();
    s.nif = w.text("NIF", 15);
    const QString tipo = w.next("Naturaleza", 1).toUpper();
    const QString ctrl347 = w.next("347", 1).toUpper();
    s.domicilio = w.text("Domicilio", 50);
    s.poblacion = w.text("Población", 50);
    s.provincia = w.text("Provincia", 25);
    s.cpostal = w.text("Código postal", 8);
    s.razonSocial = w.text("Razón social", 50);
    s.pais = w.text("País", 2);
    if (s.codigo.trimmed().isEmpty() || s.titulo.trimmed().isEmpty())
        return std::nullopt;
    if (!w.problem().isEmpty()) {
        if (refusal)
            *refusal = w.problem();
        return std::nullopt;
    }
    if (own && (tipo == QLatin1String("D") || tipo == QLatin1String("H")))
        s.tipo = tipo;
    if (own && (ctrl347 == QLatin1String("S") || ctrl347 == QLatin1String("N")))
        s.ctrl347 = ctrl347;
    else
        s.ctrl347 = QStringList{QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("43"), QStringLiteral("44")}
                            .contains(s.codigo.left(2))
                        ? QStringLiteral("S")
                        : QStringLiteral("N");
    return s;
}

std::optional<ParsedTextLine> parseJournalTextLine(const QString& line, const TextFormat& format,
                                                   LineRefusal* refusal)
{
    if (refusal)
        *refusal = {};
    // A line of nothing but blanks and separators holds no line.
    if (QString(line).remove(format.separator).trimmed().isEmpty())
        return std::nullopt;
    FieldWalk w(line, format);
    ParsedTextLine p;
    ImportedLine& l = p.line;
    Amount amount;
    QString dateText;
    QString side;
    bool conceptCut = false;
    const auto readDate = [&](const QDate& d) {
        l.fecha = d;
        if (!d.isValid())
            w.note("Fecha", dateText, dateText.trimmed().isEmpty() ? ValueProblem::Blank : ValueProblem::NotADate);
    };
    const auto readRequired = [&](const char* name, int width) {
        const QString f = w.next(name, width);
        w.require(name, f);
        return f;
    };
    if (format.layout == ImportLayout::Own) {
        qsizetype first = 0;
        const bool euro =
            NEXTWORD(line, first, format.separator).compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0;
        w.limitFields(euro ? 40 : 39);
        dateText = w.next();
        if (euro)
            dateText = w.next();
        QDate d = dateFromText(dateText);
        if (!d.isValid())
            d = TODATE(Value(dateText));
        readDate(d);
        l.asiento = readRequired("Asiento", 6);
        l.cuenta = w.code("Subcuenta", true);
        w.require("Subcuenta", l.cuenta);
        side = readSide(w);
        l.concepto = w.cutText(50, conceptCut);
        w.require("Concepto", l.concepto);
        amount = w.amount("Importe", true);
        readKind(w, p);
        l.numDoc = w.text("Documento", 25);
        p.cliProv = w.code("Cliente/Proveedor", false);
        for (int n = 1; n <= 5; ++n) {
            TextVatLine v;
            v.base = w.amount("Base");
            v.tipoIva = w.rate("Tipo de IVA");
            v.tipoRec = w.rate("Tipo de recargo");
            v.ivaRec = w.amount("Cuota");
            if (n == 1)
                p.tipoIrpf = w.rate("Tipo de IRPF");
            else
                w.unused();
            w.unused();
            p.vat << v;
        }
    } else {
        w.limitFields(17);
        l.asiento = readRequired("Asiento", 6);
        dateText = w.next();
        readDate(ddmmyy(dateText));
        l.cuenta = w.code("Subcuenta", true);
        w.require("Subcuenta", l.cuenta);
        side = readSide(w);
        l.concepto = w.cutText(50, conceptCut);
        w.require("Concepto", l.concepto);
        w.unused();
        amount = w.amount("Importe", true);
        readKind(w, p);
        l.tipo = l.tipo.toLower();
        l.numDoc = w.text("Documento", 25);
        w.unused();
        w.unused();
        TextVatLine v;
        v.tipoIva = w.rate("Tipo de IVA");
        v.tipoRec = w.rate("Tipo de recargo");
        w.unused();
        v.base = w.amount("Base");
        v.ivaRec = v.base.percent(v.tipoIva) + v.base.percent(v.tipoRec);
        p.vat << v;
        p.cliProv = w.code("Cliente/Proveedor", false);
        p.ventComp = w.code("Ventas/Compras", false);
    }
    if (!l.asiento.isEmpty())
        l.asiento = CEROS(Value(l.asiento), 6);
    if (!w.problem().isEmpty()) {
        if (refusal)
            *refusal = {w.problem(), importEntryKey(l.fecha, dateText, l.asiento)};
        return std::nullopt;
    }
    l.dh = side;
    (l.dh == QLatin1String("D") ? l.debe : l.haber) = amount;
    l.conceptsCut = conceptCut ? 1 : 0;
    l.asRead = textLineIdentity(p);
    return p;
}

std::optional<ParsedJsonLine> parseJsonLine(const QJsonValue& element, LineRefusal* refusal)
{
    if (refusal)
        *refusal = {};
    if (!element.isObject())
        return std::nullopt;
    const QHash<QString, QJsonValue> keys = lowerKeys(element.toObject());
    const auto has = [&](const char* key) { return keys.contains(QString::fromLatin1(key)); };
    const auto get = [&](const char* key) { return keys.value(QString::fromLatin1(key)); };
    JsonReading r;
    ParsedJsonLine p;
    ImportedLine& l = p.line;
    const QString dateText = jsonText(get("fecha"));
    l.asiento = has("asiento") ? r.text(get("asiento"), QStringLiteral("Asiento"), 6) : QStringLiteral("000001");
    const auto refuse = [&] {
        if (refusal)
            *refusal = {r.problem(), importEntryKey(l.fecha, dateText, l.asiento.left(6))};
        return std::nullopt;
    };
    for (const char* key : {"Fecha", "Subcuenta", "Concepto"})
        if (!has(QByteArray(key).toLower().constData()))
            r.missing(QString::fromLatin1(key));
    if (has("fecha"))
        l.fecha = r.date(get("fecha"), QStringLiteral("Fecha"));
    l.cuenta = r.code(get("subcuenta"), QStringLiteral("Subcuenta"));
    if (has("subcuenta") && l.cuenta.trimmed().isEmpty())
        r.note(QStringLiteral("Subcuenta"), l.cuenta, ValueProblem::Blank);
    bool conceptCut = false;
    l.concepto = r.cutText(get("concepto"), 50, conceptCut);
    l.conceptsCut = conceptCut ? 1 : 0;
    l.debe = r.amount(get("debe"), QStringLiteral("Debe"));
    l.haber = r.amount(get("haber"), QStringLiteral("Haber"));
    l.dh = l.debe.isZero() ? QStringLiteral("H") : QStringLiteral("D");

    const QJsonValue factura = get("factura");
    if (!factura.isUndefined() && !factura.isNull() && !factura.isObject())
        r.fail(QStringLiteral("Clave \"Factura\": no es un objeto con los datos de la factura."));
    const QHash<QString, QJsonValue> f =
        factura.isObject() ? lowerKeys(factura.toObject()) : QHash<QString, QJsonValue>();
    const auto fget = [&](const char* key) { return f.value(QString::fromLatin1(key)); };
    // A type that is neither "S" nor "R" is refused: taken for "no
    // invoice", its figures would be lost.
    const QString tipo = jsonText(fget("tipo")).trimmed();
    if (!tipo.isEmpty() && tipo.compare(QLatin1String("S"), Qt::CaseInsensitive) != 0
        && tipo.compare(QLatin1String("R"), Qt::CaseInsensitive) != 0)
        r.note(QStringLiteral("Factura.Tipo"), tipo, ValueProblem::NotAKind);
    if (tipo.size() != 1 || !r.problem().isEmpty()) {
        if (!r.problem().isEmpty())
            return refuse();
        l.asRead = jsonLineIdentity(p);
        return p;
    }
    const bool received = tipo.toUpper() == QLatin1String("S");
    p.hasInvoice = true;
    l.tipo = tipo;
    p.intracomunitaria = jsonLogical(fget("intracomunitaria"));
    p.isp = jsonLogical(fget("isp"));
    p.libro = r.text(fget("libro"), QStringLiteral("Factura.Libro"), 1).trimmed().toUpper();
    if (!p.libro.isEmpty() && !QStringLiteral("ERIJUFS").contains(p.libro))
        r.note(QStringLiteral("Factura.Libro"), p.libro, ValueProblem::NotABook);
    if (p.intracomunitaria)
        p.libro = QStringLiteral("U");
    if (p.libro.isEmpty())
        p.libro = received ? QStringLiteral("R") : QStringLiteral("E");
    p.claveFactura = r.text(fget("clavefactura"), QStringLiteral("Factura.ClaveFactura"), 2).trimmed();
    if (p.claveFactura.isEmpty())
        p.claveFactura = QStringLiteral("F1");
    p.claveRegimen = r.text(fget("claveregimen"), QStringLiteral("Factura.ClaveRegimen"), 2).trimmed();
    if (p.claveRegimen.isEmpty() || p.intracomunitaria)
        p.claveRegimen = p.libro == QLatin1String("U")               ? QStringLiteral("09")
                         : QStringLiteral("FJS").contains(p.libro) ? QStringLiteral("08")
                                                                     : QStringLiteral("01");
    // A blank or absent invoice date is the line's.
    if (!jsonText(fget("fecha")).trimmed().isEmpty())
        p.fecha = r.date(fget("fecha"), QStringLiteral("Factura.Fecha"));
    if (!p.fecha.isValid())
        p.fecha = l.fecha;
    p.ventComp = r.code(fget("subcuenta"), QStringLiteral("Factura.Subcuenta"));
    if (p.ventComp.trimmed().isEmpty())
        p.ventComp = l.cuenta;
    p.cliProv = r.code(fget("sujeto"), QStringLiteral("Factura.Sujeto"));
    if (p.cliProv.trimmed().isEmpty())
        p.cliProv = (received ? QStringLiteral("40") : QStringLiteral("43")) + QStringLiteral("00000000");
    bool invoiceConceptCut = false;
    p.concepto = r.cutText(fget("concepto"), 50, invoiceConceptCut);
    l.conceptsCut += invoiceConceptCut ? 1 : 0;
    if (p.concepto.isEmpty())
        p.concepto = l.concepto;
    const QJsonValue lineas = fget("lineas");
    p.hasLineas = lineas.isArray();
    if (p.hasLineas)
        l.numDoc = r.text(fget("numero"), QStringLiteral("Factura.Numero"), 25);
    const QJsonArray items = lineas.toArray();
    if (items.size() > books::kRateLines)
        r.fail(QStringLiteral("Clave \"Factura.Lineas\": tiene %1 líneas de IVA y una factura admite %2.")
                   .arg(items.size())
                   .arg(books::kRateLines));
    for (qsizetype i = 0; i < items.size() && i < books::kRateLines; ++i) {
        const QHash<QString, QJsonValue> v = lowerKeys(items.at(i).toObject());
        const auto vget = [&](const char* key) { return v.value(QString::fromLatin1(key)); };
        const QString at = QStringLiteral("Factura.Lineas[%1].").arg(i + 1);
        JsonVatLine vat;
        vat.base = r.amount(vget("base"), at + QStringLiteral("Base"));
        vat.tipoIva = r.rate(vget("tipoiva"), at + QStringLiteral("TipoIva"));
        vat.tipoRec = r.rate(vget("tiporec"), at + QStringLiteral("TipoRec"));
        vat.iva = v.contains(QStringLiteral("iva")) ? r.amount(vget("iva"), at + QStringLiteral("Iva"))
                                                   : vat.base.percent(vat.tipoIva);
        vat.rec = v.contains(QStringLiteral("rec")) ? r.amount(vget("rec"), at + QStringLiteral("Rec"))
                                                   : vat.base.percent(vat.tipoRec);
        p.lineas << vat;
    }
    p.tipoIrpf = r.rate(fget("tipoirpf"), QStringLiteral("Factura.TipoIRPF"));
    if (f.contains(QStringLiteral("irpf")))
        p.irpf = r.amount(fget("irpf"), QStringLiteral("Factura.IRPF"));
    if (f.contains(QStringLiteral("total")))
        p.total = r.amount(fget("total"), QStringLiteral("Factura.Total"));
    if (!r.problem().isEmpty())
        return refuse();
    l.asRead = jsonLineIdentity(p);
    return p;
}

}  // namespace lodrix
