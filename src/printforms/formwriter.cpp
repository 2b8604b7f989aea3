/*
 * Writes forms and components as indented XML with CRLF line ends and three spaces per level. Only
 * saved properties are written, and nil or default values are left out. An object property nests
 * as its own element, and a list property holds the component's members, each under its own
 * element name. formFileText writes the declaration, then the form, then each page as a top-level
 * element, encoded as Latin-1.
 */
#include "printforms/formwriter.h"

#include "printforms/formvalues.h"
#include "printforms/impreso.h"

namespace lodrix {

namespace {

const QString kEol = QStringLiteral("\r\n");

QString indent(int level) { return QString(level * 3, u' '); }

QString valueText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Number: return formatFormNumber(v.toNumber());
    // "S" and "N" match the reader, which takes anything but "N" as true.
    case Value::Type::Logical: return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case Value::Type::Date: return v.toDisplayText();
    // Backslash escapes are applied before XML entities, so control characters survive and every
    // character stays below 256.
    default: return xmlText(escapeFormText(v.toText()));
    }
}

void appendValue(QString& out, const QString& name, const Value& v, int level)
{
    const QString text = valueText(v);
    out += indent(level);
    // An empty value becomes a self-closing element, which the reader keeps only for Text
    // properties.
    if (text.isEmpty()) {
        out += u'<' + name + QStringLiteral("/>") + kEol;
        return;
    }
    out += u'<';
    out += name;
    out += u'>';
    out += text;
    out += u"</";
    out += name;
    out += u'>';
    out += kEol;
}

void appendComponent(QString& out, const TComponent& object, const QString& element, int level);

void appendProperties(QString& out, const TComponent& object, int level)
{
    for (const PropertyDef& def : object.properties().all()) {
        if (!def.saved)
            continue;
        switch (def.type) {
        case PropertyType::Object:
            if (const TComponent* o = object.objectProperty(def.name))
                appendComponent(out, *o, def.name, level);
            break;
        case PropertyType::List: {
            const std::vector<TComponent*> members = object.members();
            // A list with no members writes no element at all.
            if (members.empty())
                break;
            out += indent(level) + u'<' + def.name + u'>' + kEol;
            for (const TComponent* m : members)
                appendComponent(out, *m, m->elementName(), level + 1);
            out += indent(level) + QStringLiteral("</") + def.name + u'>' + kEol;
            break;
        }
        default: {
            const Value v = def.get(object);
            if (!v.isNil() && !def.isDefault(v))
                appendValue(out, def.name, v, level);
        }
        }
    }
}

// Written in place: the text of a large form is never copied per level.
void appendComponent(QString& out, const TComponent& object, const QString& element, int level)
{
    // The start is remembered so that an element with no written properties can be rewound and
    // rewritten as "<element/>".
    const qsizetype start = out.size();
    out += indent(level) + u'<' + element + u'>' + kEol;
    const qsizetype inner = out.size();
    appendProperties(out, object, level + 1);
    if (out.size() == inner) {
        out.truncate(start);
        out += indent(level) + u'<' + element + QStringLiteral("/>") + kEol;
    } else {
        out += indent(level) + QStringLiteral("</") + element + u'>' + kEol;
    }
}

}  // namespace

QString componentXml(const TComponent& object, const QString& element, int level)
{
    QString out;
    appendComponent(out, object, element, level);
    return out;
}

QByteArray formFileText(const QVImpreso& form)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>") + kEol;
    appendComponent(out, form, form.elementName(), 0);
    for (const auto& page : form.Paginas())
        appendComponent(out, *page, page->elementName(), 0);
    return out.toLatin1();  // every character is below 256 by now
}

// Written at level 0 as a single element, the form itemFromXml reads back.
QString itemXml(const QVImpresoItem& item) { return componentXml(item, item.elementName(), 0); }

}  // namespace lodrix
