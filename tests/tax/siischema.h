/*
 * Validates a request XML against content models in the test, with no external schema. parseXml
 * builds an XmlNode tree from the bytes. SiiSchema keeps each block type as a particle string in
 * types_ and each leaf type as an anchored regex in leaves_. check walks the tree from Envelope
 * and matches each node's children in order against its type's particles. outline and collect let
 * tests print a node compactly and find nodes by name.
 */
#pragma once
// The part of the agency's immediate-supply schema (SuministroLR 1.1) that
// the request uses, as content models: order and cardinality of every
// block, and the form of every value. An element the model does not name
// where it stands is refused, as the agency's validator refuses it.

#include <QDate>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace lodrix::test {

// One element: its local name, namespace and non-whitespace text, with child elements in document
// order.
struct XmlNode {
    QString name;  // local name
    QString namespaceUri;
    QString text;
    QList<XmlNode> children;
};

// The document's root; `error` set when it is not well formed.
inline XmlNode parseXml(const QByteArray& xml, QString* error)
{
    XmlNode root;
    // Stack of the elements still open, innermost last. Only the innermost node's children list
    // grows, and no pointer in the stack points into that list once its last child closes, so the
    // pointers into QList storage stay valid.
    QList<XmlNode*> open;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode n{r.name().toString(), r.namespaceUri().toString(), {}, {}};
            if (open.isEmpty()) {
                root = n;
                open << &root;
            } else {
                open.last()->children << n;
                open << &open.last()->children.last();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Whitespace-only runs are dropped so indentation never becomes text; several text
            // runs in one element are joined.
            if (!open.isEmpty() && !r.isWhitespace())
                open.last()->text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        default:
            break;
        }
    }
    // error is written only on failure, so the caller must pass a pointer it has cleared; the
    // partial tree is still returned.
    if (r.hasError())
        *error = r.errorString();
    return root;
}

// A node as text: "Name=value" for a leaf, "Name(child,child)" otherwise.
inline QString outline(const XmlNode& n)
{
    // An empty block has no children and prints like an empty leaf, as "Name=".
    if (n.children.isEmpty())
        return n.name + u'=' + n.text;
    QStringList parts;
    for (const XmlNode& c : n.children)
        parts << outline(c);
    // E.g. a Periodo block with children Ejercicio 2024 and Periodo 01 gives
    // "Periodo(Ejercicio=2024,Periodo=01)".
    return n.name + u'(' + parts.join(u',') + u')';
}

// The nodes named `name` anywhere under `n`, in document order.
inline void collect(const XmlNode& n, const QString& name, QList<const XmlNode*>& out)
{
    // Searches depth first, parent before its children, and never tests n itself.
    for (const XmlNode& c : n.children) {
        if (c.name == name)
            out << &c;
        collect(c, name, out);
    }
}

// Holds the models and checks a parsed envelope against them. Types are looked up by name: a name
// in leaves_ is a leaf whose text must match its regex; a name in types_ is a block whose children
// must follow its particles. check reports every breach it finds with its path instead of stopping
// at the first.
class SiiSchema {
public:
    SiiSchema()
    {
        // Each particle: alternatives "Name:type" joined by "|", then "?"
        // (0..1), "+" (1..n) or "{min,max}"; none is exactly once.
        const QString kDetalleEmitida = QStringLiteral(
            "TipoImpositivo:rate? BaseImponible:amount CuotaRepercutida:amount? TipoRecargoEquivalencia:rate? "
            "CuotaRecargoEquivalencia:amount?");
        const QString kDetalleRecibida = QStringLiteral(
            "TipoImpositivo:rate? BaseImponible:amount CuotaSoportada:amount? TipoRecargoEquivalencia:rate? "
            "CuotaRecargoEquivalencia:amount? PorcentCompensacionREAGYP:rate? ImporteCompensacionREAGYP:amount? "
            "BienInversion:sino?");
        // The trailing space keeps the last token apart from the suffix each invoice type appends.
        const QString kFacturaComun = QStringLiteral(
            "TipoFactura:tipoFactura TipoRectificativa:tipoRect? FacturasAgrupadas:Agrupadas? "
            "FacturasRectificadas:Rectificadas? ImporteRectificacion:ImporteRect? FechaOperacion:date? "
            "ClaveRegimenEspecialOTrascendencia:clave ClaveRegimenEspecialOTrascendenciaAdicional1:clave? "
            "ClaveRegimenEspecialOTrascendenciaAdicional2:clave? NumRegistroAcuerdoFacturacion:text? ImporteTotal:amount? "
            "BaseImponibleACoste:amount? DescripcionOperacion:text ");
        // Alternatives within one particle share a cardinality, as in Contraparte's
        // "NIF:nif|IDOtro:IDOtro". "Empty" has no particles, so any child of Header is refused.
        types_ = {
            {"Envelope", "Header:Empty? Body:Body"},
            {"Body", "SuministroLRFacturasEmitidas:LREmitidas|SuministroLRFacturasRecibidas:LRRecibidas"},
            {"LREmitidas", "Cabecera:Cabecera RegistroLRFacturasEmitidas:RegEmitida{1,10000}"},
            {"LRRecibidas", "Cabecera:Cabecera RegistroLRFacturasRecibidas:RegRecibida{1,10000}"},
            {"Cabecera", "IDVersionSii:version Titular:Titular TipoComunicacion:comunicacion"},
            {"Titular", "NombreRazon:text NIFRepresentante:nif? NIF:nif"},
            {"RegEmitida", "PeriodoLiquidacion:Periodo IDFactura:IDEmitida FacturaExpedida:FacturaExpedida"},
            {"RegRecibida", "PeriodoLiquidacion:Periodo IDFactura:IDRecibida FacturaRecibida:FacturaRecibida"},
            {"Periodo", "Ejercicio:year Periodo:month"},
            {"IDEmitida", "IDEmisorFactura:EmisorEmitida NumSerieFacturaEmisor:text NumSerieFacturaEmisorResumenFin:text? "
                          "FechaExpedicionFacturaEmisor:date"},
            {"IDRecibida", "IDEmisorFactura:EmisorRecibida NumSerieFacturaEmisor:text "
                           "NumSerieFacturaEmisorResumenFin:text? FechaExpedicionFacturaEmisor:date"},
            {"EmisorEmitida", "NIF:nif"},
            {"EmisorRecibida", "NIF:nif|IDOtro:IDOtro"},
            {"IDOtro", "CodigoPais:pais? IDType:idType ID:text"},
            {"Agrupadas", "IDFacturaAgrupada:IDFacturaAR{1,9999}"},
            {"Rectificadas", "IDFacturaRectificada:IDFacturaAR{1,9999}"},
            {"IDFacturaAR", "NumSerieFacturaEmisor:text FechaExpedicionFacturaEmisor:date"},
            {"ImporteRect", "BaseRectificada:amount CuotaRectificada:amount CuotaRecargoRectificado:amount?"},
            {"FacturaExpedida", kFacturaComun + QStringLiteral(
                                    "RefExterna:text? DatosInmueble:DatosInmueble? Contraparte:Contraparte? "
                                    "TipoDesglose:TipoDesglose")},
            {"FacturaRecibida", kFacturaComun + QStringLiteral(
                                    "RefExterna:text? DesgloseFactura:DesgloseRecibida Contraparte:Contraparte "
                                    "FechaRegContable:date CuotaDeducible:amount")},
            {"DatosInmueble", "DetalleInmueble:DetalleInmueble{1,15}"},
            {"DetalleInmueble", "SituacionInmueble:situacion ReferenciaCatastral:text?"},
            {"Contraparte", "NombreRazon:text NIFRepresentante:nif? NIF:nif|IDOtro:IDOtro"},
            {"TipoDesglose", "DesgloseFactura:SinDesglose|DesgloseTipoOperacion:TipoOperacion"},
            {"TipoOperacion", "PrestacionServicios:SinDesglosePrestacion? Entrega:SinDesglose?"},
            {"SinDesglose", "Sujeta:Sujeta? NoSujeta:NoSujeta?"},
            {"SinDesglosePrestacion", "Sujeta:SujetaPrestacion? NoSujeta:NoSujeta?"},
            {"NoSujeta", "ImportePorArticulos7_14_Otros:amount? ImporteTAIReglasLocalizacion:amount?"},
            {"Sujeta", "Exenta:Exenta? NoExenta:NoExenta?"},
            {"SujetaPrestacion", "Exenta:Exenta? NoExenta:NoExentaPrestacion?"},
            {"Exenta", "DetalleExenta:DetalleExenta{1,7}"},
            {"DetalleExenta", "CausaExencion:causa? BaseImponible:amount"},
            {"NoExenta", "TipoNoExenta:tipoNoExenta DesgloseIVA:DesgloseEmitida"},
            {"NoExentaPrestacion", "TipoNoExenta:tipoNoExenta DesgloseIVA:DesglosePrestacion"},
            {"DesgloseEmitida", "DetalleIVA:DetalleEmitida{1,6}"},
            {"DesglosePrestacion", "DetalleIVA:DetallePrestacion{1,6}"},
            {"DetalleEmitida", kDetalleEmitida},
            {"DetallePrestacion", "TipoImpositivo:rate? BaseImponible:amount CuotaRepercutida:amount?"},
            {"DesgloseRecibida", "InversionSujetoPasivo:DesgloseISP? DesgloseIVA:DesgloseIVARecibida?"},
            {"DesgloseISP", "DetalleIVA:DetalleISP{1,6}"},
            {"DesgloseIVARecibida", "DetalleIVA:DetalleRecibida{1,6}"},
            {"DetalleISP", "TipoImpositivo:rate BaseImponible:amount CuotaSoportada:amount TipoRecargoEquivalencia:rate? "
                           "CuotaRecargoEquivalencia:amount? BienInversion:sino?"},
            {"DetalleRecibida", kDetalleRecibida},
            {"Empty", ""},
        };
        // The group and anchors make the whole value match: unanchored, "A0|A1|A4" would accept
        // "A10" through its "A1". "." does not match a line break, so a text value spanning lines
        // is refused.
        const auto re = [](const char* p) { return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(p))); };
        leaves_ = {
            {"text", re(".*\\S.*")},
            {"nif", re("[0-9A-Z]{9}")},
            {"date", re("\\d{2}-\\d{2}-\\d{4}")},
            {"amount", re("-?\\d{1,12}\\.\\d{2}")},
            {"rate", re("\\d{1,3}\\.\\d{2}")},
            {"year", re("\\d{4}")},
            {"month", re("0[1-9]|1[0-2]")},
            {"version", re("1\\.1")},
            {"comunicacion", re("A0|A1|A4")},
            {"tipoFactura", re("F[1-6]|R[1-5]")},
            {"tipoRect", re("S|I")},
            {"clave", re("0[1-9]|1[0-6]")},
            {"tipoNoExenta", re("S1|S2|S3")},
            {"causa", re("E[1-6]")},
            {"sino", re("S|N")},
            {"idType", re("0[2-7]")},
            {"pais", re("[A-Z]{2}")},
            {"situacion", re("[1-4]")},
        };
    }

    // Every breach of the models in the document, with its path.
    QStringList check(const XmlNode& envelope) const
    {
        QStringList errors;
        // A wrong root gives one error and nothing below it is checked.
        if (envelope.name != QLatin1String("Envelope"))
            errors << QStringLiteral("root ") + envelope.name;
        else
            checkNode(envelope, QStringLiteral("Envelope"), QStringLiteral("Envelope"), errors);
        return errors;
    }

private:
    // With no suffix a particle occurs exactly once; max 1 << 30 stands for unbounded.
    struct Particle {
        QList<std::pair<QString, QString>> alternatives;  // name, type
        int min = 1;
        int max = 1;
    };

    // Parsed afresh on each call from the type's string, split on spaces, so names and types
    // cannot contain spaces. Only one suffix is read per token. An unknown type or "Empty" yields
    // no particles.
    QList<Particle> particles(const QString& type) const
    {
        QList<Particle> out;
        for (QString token : types_.value(type).split(u' ', Qt::SkipEmptyParts)) {
            Particle p;
            if (token.endsWith(u'?')) {
                p.min = 0;
                token.chop(1);
            } else if (token.endsWith(u'+')) {
                p.max = 1 << 30;
                token.chop(1);
            } else if (token.endsWith(u'}')) {
                const qsizetype brace = token.indexOf(u'{');
                // For "X:T{1,6}", size 8 and brace 3, mid(4, 3) gives "1,6".
                const QStringList range = token.mid(brace + 1, token.size() - brace - 2).split(u',');
                p.min = range[0].toInt();
                p.max = range[1].toInt();
                token.truncate(brace);
            }
            for (const QString& alt : token.split(u'|')) {
                const QStringList nt = alt.split(u':');
                p.alternatives.append({nt[0], nt[1]});
            }
            out << p;
        }
        return out;
    }

    void checkNode(const XmlNode& n, const QString& type, const QString& path, QStringList& errors) const
    {
        // Leaves are checked before blocks, so a name in both tables is treated as a leaf.
        if (leaves_.contains(type)) {
            if (!n.children.isEmpty())
                errors << path + QStringLiteral(": has children");
            else if (!leaves_.value(type).match(n.text).hasMatch())
                errors << path + QStringLiteral(": '") + n.text + QStringLiteral("' is no ") + type;
            else if (type == QLatin1String("date") && !QDate::fromString(n.text, QStringLiteral("dd-MM-yyyy")).isValid())
                errors << path + QStringLiteral(": no date ") + n.text;
            return;
        }
        if (!types_.contains(type)) {
            errors << path + QStringLiteral(": unknown type ") + type;
            return;
        }
        if (!n.text.isEmpty())
            errors << path + QStringLiteral(": text in a block");
        qsizetype i = 0;
        // Children are taken greedily with no backtracking: a particle consumes up to max matching
        // children, even ones a later particle would need.
        for (const Particle& p : particles(type)) {
            int count = 0;
            // Stops at max or at the first child whose name is not among the particle's
            // alternatives; that child is left for the next particle.
            while (i < n.children.size() && count < p.max) {
                const XmlNode& c = n.children[i];
                const auto alt = std::find_if(p.alternatives.begin(), p.alternatives.end(),
                                              [&](const auto& a) { return a.first == c.name; });
                if (alt == p.alternatives.end())
                    break;
                checkNode(c, alt->second, path + u'/' + c.name, errors);
                ++i;
                ++count;
            }
            if (count < p.min)
                errors << path + QStringLiteral(": missing ") + p.alternatives.first().first
                              + (i < n.children.size() ? QStringLiteral(" before ") + n.children[i].name : QString());
        }
        // Only the first leftover child is reported, and none of the leftovers are checked.
        if (i < n.children.size())
            errors << path + QStringLiteral(": ") + n.children[i].name + QStringLiteral(" not allowed there");
    }

    QHash<QString, QString> types_;
    QHash<QString, QRegularExpression> leaves_;
};

}  // namespace lodrix::test
