/*
 * Answers default and name lookups for property definitions and builds the definitions many
 * classes share: hidden object and list entries, and Cargo.
 */
#include "printforms/properties.h"

#include "printforms/formvalues.h"
#include "printforms/tcomponent.h"

namespace lodrix {

bool PropertyDef::isDefault(const Value& value) const
{
    // Numbers compare after roundedFormNumber, so values differing only past that rounding still
    // count as default.
    if (value.isNumber() && defaultValue.isNumber())
        return roundedFormNumber(value.toNumber()) == roundedFormNumber(defaultValue.toNumber());
    return value == defaultValue;
}

const PropertyDef* PropertyTable::find(QStringView name) const
{
    // An exact name wins over one differing only in case; otherwise the first case-insensitive
    // match in table order, or null.
    for (const PropertyDef& d : defs_)  // files written by the program match exactly
        if (name == d.name)
            return &d;
    for (const PropertyDef& d : defs_)
        if (name.compare(d.name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

PropertyDef objectPropertyDef(const QString& name)
{
    PropertyDef d;
    d.name = name;
    d.type = PropertyType::Object;
    // Hidden from the property sheet, with no get or set.
    d.published = false;
    return d;
}

PropertyDef listPropertyDef(const QString& name)
{
    PropertyDef d = objectPropertyDef(name);
    d.type = PropertyType::List;
    return d;
}

PropertyDef cargoProperty()
{
    PropertyDef d;
    d.name = QStringLiteral("Cargo");
    d.type = PropertyType::Text;
    // Read and written straight through the component's Cargo, with an empty default.
    d.get = [](const TComponent& o) { return o.Cargo; };
    d.set = [](TComponent& o, const Value& v) { o.Cargo = v; };
    return d;
}

}  // namespace lodrix
