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
    }
    QString next(int width = -1)
    {
        ++field_;
        QString f = NEXTWORD(line_, pos_, format_.separator);
        return width < 0 ? f : f.left(width);
    }
    // A field in the DOS code page when the file is.
    QString text(int width)
    {
        QString f = next(width);
        if (format_.dos)
            DOSTOANSI(f);
        return f;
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
    void note(const char* name, const QString& text, ValueProblem problem)
    {
        if (problem != ValueProblem::None && problem_.isEmpty())
            problem_ = valueProblemText(
                QStringLiteral("Campo %1 (%2)").arg(field_).arg(QString::fromUtf8(name)), text, problem);
    }
    const QString& problem() const { return problem_; }

private:
    const QString& line_;
    const TextFormat& format_;
    NumberMarks marks_;
    qsizetype pos_ = 0;
    int field_ = 0;
    QString problem_;
};

QDate ddmmyy(const QString& text)
{
    if (text.size() != 6 || !isDigits(text))
        return {};
    return QDate(2000 + text.mid(4, 2).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
}

// "S" or "R" with the book letter; the type keeps its case.
void readKind(const QString& kind, ParsedTextLine& parsed)
{
    const QChar type = kind.isEmpty() ? QChar() : kind.at(0);
    if (type.toUpper() != QLatin1Char('S') && type.toUpper() != QLatin1Char('R'))
        return;
    parsed.line.tipo = QString(type);
    const QChar book = kind.size() > 1 ? kind.at(1).toUpper() : QChar();
    if (QStringLiteral("IUFJS").contains(book) && !book.isNull())
        parsed.libro = QString(book);
    else
        parsed.libro = type.toUpper() == QLatin1Char('S') ? QStringLiteral("R") : QStringLiteral("E");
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
    void note(const QString& key, const QString& text, ValueProblem problem)
    {
        if (problem != ValueProblem::None && problem_.isEmpty())
            problem_ = valueProblemText(QStringLiteral("Clave \"") + key + QLatin1Char('"'), text, problem);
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
        note(key, text, readText(text, kPointOnly));
    }

    QString problem_;
};

}  // namespace

QString importEntryKey(const QDate& fecha, const QString& dateText, const QString& asiento)
{
    return (fecha.isValid() ? fecha.toString(Qt::ISODate) : QLatin1Char('?') + dateText) + QLatin1Char('|') + asiento;
}

std::optional<SubaccountFields> parseSubaccountLine(const QString& line, const TextFormat& format)
{
    FieldWalk w(line, format);
    SubaccountFields s;
    s.codigo = w.text(10);
    s.titulo = w.text(60);
    if (format.layout == ImportLayout::Quembra)
        w.next();
    s.nif = w.text(15);
    const QString tipo = w.next(1).toUpper();
    const QString ctrl347 = w.next(1).toUpper();
    s.domicilio = w.text(50);
    s.poblacion = w.text(50);
    s.provincia = w.text(25);
    s.cpostal = w.text(8);
    s.razonSocial = w.text(50);
    s.pais = w.text(2);
    if (s.codigo.trimmed().isEmpty() || s.titulo.trimmed().isEmpty())
        return std::nullopt;
    VALID_CTA(s.codigo);
    const bool own = format.layout == ImportLayout::Own;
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
    const auto readDate = [&](const QDate& d) {
        l.fecha = d;
        if (!d.isValid())
            w.note("Fecha", dateText, dateText.trimmed().isEmpty() ? ValueProblem::Blank : ValueProblem::NotADate);
    };
    if (format.layout == ImportLayout::Own) {
        dateText = w.next();
        if (dateText.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0)
            dateText = w.next();
        QDate d = dateFromText(dateText);
        if (!d.isValid())
            d = TODATE(Value(dateText));
        readDate(d);
        l.asiento = w.next(6);
        w.require("Asiento", l.asiento);
        l.cuenta = w.text(10);
        w.require("Subcuenta", l.cuenta);
        l.dh = w.next(1);
        w.require("D/H", l.dh);
        l.concepto = w.text(50);
        w.require("Concepto", l.concepto);
        amount = w.amount("Importe", true);
        readKind(w.next(), p);
        l.numDoc = w.text(25);
        p.cliProv = w.text(10);
        for (int n = 1; n <= 5; ++n) {
            TextVatLine v;
            v.base = w.amount("Base");
            v.tipoIva = w.rate("Tipo de IVA");
            v.tipoRec = w.rate("Tipo de recargo");
            v.ivaRec = w.amount("Cuota");
            if (n == 1)
                p.tipoIrpf = w.rate("Tipo de IRPF");
            else
                w.next();
            w.next();
            p.vat << v;
        }
    } else {
        l.asiento = w.next(6);
        w.require("Asiento", l.asiento);
        dateText = w.next();
        readDate(ddmmyy(dateText));
        l.cuenta = w.text(10);
        w.require("Subcuenta", l.cuenta);
        l.dh = w.next(1);
        w.require("D/H", l.dh);
        l.concepto = w.text(50);
        w.require("Concepto", l.concepto);
        w.next();
        amount = w.amount("Importe", true);
        readKind(w.next(), p);
        l.tipo = l.tipo.toLower();
        l.numDoc = w.text(25);
        w.next();
        w.next();
        TextVatLine v;
        v.tipoIva = w.rate("Tipo de IVA");
        v.tipoRec = w.rate("Tipo de recargo");
        w.next();
        v.base = w.amount("Base");
        v.ivaRec = v.base.percent(v.tipoIva) + v.base.percent(v.tipoRec);
        p.vat << v;
        p.cliProv = w.text(10);
        p.ventComp = w.text(10);
    }
    if (!l.asiento.isEmpty())
        l.asiento = CEROS(Value(l.asiento), 6);
    if (!w.problem().isEmpty()) {
        if (refusal)
            *refusal = {w.problem(), importEntryKey(l.fecha, dateText, l.asiento)};
        return std::nullopt;
    }
    VALID_CTA(l.cuenta);
    l.dh = l.dh.toUpper() == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("H");
    (l.dh == QLatin1String("D") ? l.debe : l.haber) = amount;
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
    l.asiento = has("asiento") ? jsonText(get("asiento")).left(6) : QStringLiteral("000001");
    const auto refuse = [&] {
        if (refusal)
            *refusal = {r.problem(), importEntryKey(l.fecha, dateText, l.asiento)};
        return std::nullopt;
    };
    for (const char* key : {"Fecha", "Subcuenta", "Concepto"})
        if (!has(QByteArray(key).toLower().constData()))
            r.missing(QString::fromLatin1(key));
    if (has("fecha"))
        l.fecha = r.date(get("fecha"), QStringLiteral("Fecha"));
    l.cuenta = jsonText(get("subcuenta")).left(10);
    if (has("subcuenta") && l.cuenta.trimmed().isEmpty())
        r.note(QStringLiteral("Subcuenta"), l.cuenta, ValueProblem::Blank);
    l.concepto = jsonText(get("concepto")).left(50);
    l.debe = r.amount(get("debe"), QStringLiteral("Debe"));
    l.haber = r.amount(get("haber"), QStringLiteral("Haber"));
    l.dh = l.debe.isZero() ? QStringLiteral("H") : QStringLiteral("D");

    const QJsonValue factura = get("factura");
    const QHash<QString, QJsonValue> f =
        factura.isObject() ? lowerKeys(factura.toObject()) : QHash<QString, QJsonValue>();
    const auto fget = [&](const char* key) { return f.value(QString::fromLatin1(key)); };
    const QString tipo = jsonText(fget("tipo")).left(1);
    if (tipo.toUpper() != QLatin1String("S") && tipo.toUpper() != QLatin1String("R")) {
        if (!r.problem().isEmpty())
            return refuse();
        return p;
    }
    const bool received = tipo.toUpper() == QLatin1String("S");
    p.hasInvoice = true;
    l.tipo = tipo;
    p.intracomunitaria = jsonLogical(fget("intracomunitaria"));
    p.isp = jsonLogical(fget("isp"));
    p.libro = jsonText(fget("libro")).trimmed().left(1).toUpper();
    if (p.intracomunitaria)
        p.libro = QStringLiteral("U");
    if (p.libro.isEmpty())
        p.libro = received ? QStringLiteral("R") : QStringLiteral("E");
    p.claveFactura = jsonText(fget("clavefactura")).trimmed().left(2);
    if (p.claveFactura.isEmpty())
        p.claveFactura = QStringLiteral("F1");
    p.claveRegimen = jsonText(fget("claveregimen")).trimmed().left(2);
    if (p.claveRegimen.isEmpty() || p.intracomunitaria)
        p.claveRegimen = p.libro == QLatin1String("U")               ? QStringLiteral("09")
                         : QStringLiteral("FJS").contains(p.libro) ? QStringLiteral("08")
                                                                     : QStringLiteral("01");
    // A blank or absent invoice date is the line's.
    if (!jsonText(fget("fecha")).trimmed().isEmpty())
        p.fecha = r.date(fget("fecha"), QStringLiteral("Factura.Fecha"));
    if (!p.fecha.isValid())
        p.fecha = l.fecha;
    p.ventComp = jsonText(fget("subcuenta")).left(10);
    if (p.ventComp.trimmed().isEmpty())
        p.ventComp = l.cuenta;
    p.cliProv = jsonText(fget("sujeto")).left(10);
    if (p.cliProv.trimmed().isEmpty())
        p.cliProv = (received ? QStringLiteral("40") : QStringLiteral("43")) + QStringLiteral("00000000");
    p.concepto = jsonText(fget("concepto")).left(50);
    if (p.concepto.isEmpty())
        p.concepto = l.concepto;
    const QJsonValue lineas = fget("lineas");
    p.hasLineas = lineas.isArray();
    if (p.hasLineas)
        l.numDoc = jsonText(fget("numero")).left(25);
    const QJsonArray items = lineas.toArray();
    for (qsizetype i = 0; i < items.size() && i < 5; ++i) {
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
    return p;
}

}  // namespace lodrix
