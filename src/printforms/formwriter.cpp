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
    case Value::Type::Logical: return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case Value::Type::Date: return v.toDisplayText();
    default: return xmlText(escapeFormText(v.toText()));
    }
}

void appendValue(QString& out, const QString& name, const Value& v, int level)
{
    const QString text = valueText(v);
    out += indent(level);
    if (text.isEmpty())
        out += u'<' + name + QStringLiteral("/>") + kEol;
    else
        out += u'<' + name + u'>' + text + QStringLiteral("</") + name + u'>' + kEol;
}

QString propertiesXml(const TComponent& object, int level)
{
    QString out;
    for (const PropertyDef& def : object.properties().all()) {
        if (!def.saved)
            continue;
        switch (def.type) {
        case PropertyType::Object:
            if (const TComponent* o = object.objectProperty(def.name))
                out += componentXml(*o, def.name, level);
            break;
        case PropertyType::List: {
            const std::vector<TComponent*> members = object.members();
            if (members.empty())
                break;
            out += indent(level) + u'<' + def.name + u'>' + kEol;
            for (const TComponent* m : members)
                out += componentXml(*m, m->elementName(), level + 1);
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
    return out;
}

}  // namespace

QString componentXml(const TComponent& object, const QString& element, int level)
{
    const QString inner = propertiesXml(object, level + 1);
    if (inner.isEmpty())
        return indent(level) + u'<' + element + QStringLiteral("/>") + kEol;
    return indent(level) + u'<' + element + u'>' + kEol + inner + indent(level) + QStringLiteral("</") + element
           + u'>' + kEol;
}

QByteArray formFileText(const QVImpreso& form)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>") + kEol;
    out += componentXml(form, form.elementName(), 0);
    for (const auto& page : form.Paginas())
        out += componentXml(*page, page->elementName(), 0);
    return out.toLatin1();  // every character is below 256 by now
}

QString itemXml(const QVImpresoItem& item) { return componentXml(item, item.elementName(), 0); }

}  // namespace lodrix
