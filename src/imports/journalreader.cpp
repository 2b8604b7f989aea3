#include "imports/journalreader.h"

#include "accounts/validcta.h"
#include "core/utilfuncs.h"
#include "imports/textfields.h"
#include "platform/dates.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lodrix {

namespace {

class FieldWalk {
public:
    FieldWalk(const QString& line, const TextFormat& format) : line_(line), format_(format) {}
    QString next(int width = -1)
    {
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
    double number() { return TONUM(next()); }
    double rate() { return importRate(number()); }
    Amount amount() { return Amount::fromDouble(number()); }

private:
    const QString& line_;
    const TextFormat& format_;
    qsizetype pos_ = 0;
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

double jsonNumber(const QJsonValue& v)
{
    if (v.isDouble())
        return TONUM(Value(v.toDouble()));
    return TONUM(jsonText(v));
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

}  // namespace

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

std::optional<ParsedTextLine> parseJournalTextLine(const QString& line, const TextFormat& format)
{
    FieldWalk w(line, format);
    ParsedTextLine p;
    ImportedLine& l = p.line;
    Amount amount;
    if (format.layout == ImportLayout::Own) {
        QString first = w.next();
        if (first.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0)
            first = w.next();
        l.fecha = dateFromText(first);
        if (!l.fecha.isValid())
            l.fecha = TODATE(Value(first));
        l.asiento = w.next(6);
        l.cuenta = w.text(10);
        l.dh = w.next(1);
        l.concepto = w.text(50);
        amount = w.amount();
        readKind(w.next(), p);
        l.numDoc = w.text(25);
        p.cliProv = w.text(10);
        for (int n = 1; n <= 5; ++n) {
            TextVatLine v;
            v.base = w.amount();
            v.tipoIva = w.rate();
            v.tipoRec = w.rate();
            v.ivaRec = w.amount();
            if (n == 1)
                p.tipoIrpf = w.rate();
            else
                w.next();
            w.next();
            p.vat << v;
        }
    } else {
        l.asiento = w.next(6);
        l.fecha = ddmmyy(w.next());
        l.cuenta = w.text(10);
        l.dh = w.next(1);
        l.concepto = w.text(50);
        w.next();
        amount = w.amount();
        readKind(w.next(), p);
        l.tipo = l.tipo.toLower();
        l.numDoc = w.text(25);
        w.next();
        w.next();
        TextVatLine v;
        v.tipoIva = w.rate();
        v.tipoRec = w.rate();
        w.next();
        v.base = w.amount();
        v.ivaRec = v.base.percent(v.tipoIva) + v.base.percent(v.tipoRec);
        p.vat << v;
        p.cliProv = w.text(10);
        p.ventComp = w.text(10);
    }
    if (!l.fecha.isValid() || l.asiento.isEmpty() || l.cuenta.trimmed().isEmpty() || l.dh.isEmpty()
        || l.concepto.isEmpty())
        return std::nullopt;
    VALID_CTA(l.cuenta);
    l.dh = l.dh.toUpper() == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("H");
    l.asiento = CEROS(Value(l.asiento), 6);
    (l.dh == QLatin1String("D") ? l.debe : l.haber) = amount;
    return p;
}

std::optional<ParsedJsonLine> parseJsonLine(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const QHash<QString, QJsonValue> keys = lowerKeys(element.toObject());
    const auto has = [&](const char* key) { return keys.contains(QString::fromLatin1(key)); };
    const auto get = [&](const char* key) { return keys.value(QString::fromLatin1(key)); };
    if (!has("fecha") || !has("subcuenta") || !has("concepto"))
        return std::nullopt;
    ParsedJsonLine p;
    ImportedLine& l = p.line;
    l.fecha = TODATE(Value(jsonText(get("fecha"))));
    l.cuenta = jsonText(get("subcuenta")).left(10);
    l.concepto = jsonText(get("concepto")).left(50);
    if (!l.fecha.isValid() || l.cuenta.trimmed().isEmpty())
        return std::nullopt;
    l.asiento = has("asiento") ? jsonText(get("asiento")).left(6) : QStringLiteral("000001");
    l.debe = Amount::fromDouble(jsonNumber(get("debe")));
    l.haber = Amount::fromDouble(jsonNumber(get("haber")));
    l.dh = l.debe.isZero() ? QStringLiteral("H") : QStringLiteral("D");

    const QJsonValue factura = get("factura");
    if (!factura.isObject())
        return p;
    const QHash<QString, QJsonValue> f = lowerKeys(factura.toObject());
    const auto fget = [&](const char* key) { return f.value(QString::fromLatin1(key)); };
    const QString tipo = jsonText(fget("tipo")).left(1);
    if (tipo.toUpper() != QLatin1String("S") && tipo.toUpper() != QLatin1String("R"))
        return p;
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
    p.fecha = f.contains(QStringLiteral("fecha")) ? TODATE(Value(jsonText(fget("fecha")))) : QDate();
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
    for (const QJsonValue& item : lineas.toArray()) {
        if (p.lineas.size() == 5)
            break;
        const QHash<QString, QJsonValue> v = lowerKeys(item.toObject());
        const auto vget = [&](const char* key) { return v.value(QString::fromLatin1(key)); };
        JsonVatLine vat;
        vat.base = Amount::fromDouble(jsonNumber(vget("base")));
        vat.tipoIva = importRate(jsonNumber(vget("tipoiva")));
        vat.tipoRec = importRate(jsonNumber(vget("tiporec")));
        vat.iva = v.contains(QStringLiteral("iva")) ? Amount::fromDouble(jsonNumber(vget("iva")))
                                                   : vat.base.percent(vat.tipoIva);
        vat.rec = v.contains(QStringLiteral("rec")) ? Amount::fromDouble(jsonNumber(vget("rec")))
                                                   : vat.base.percent(vat.tipoRec);
        p.lineas << vat;
    }
    p.tipoIrpf = importRate(jsonNumber(fget("tipoirpf")));
    if (f.contains(QStringLiteral("irpf")))
        p.irpf = Amount::fromDouble(jsonNumber(fget("irpf")));
    if (f.contains(QStringLiteral("total")))
        p.total = Amount::fromDouble(jsonNumber(fget("total")));
    return p;
}

}  // namespace lodrix
