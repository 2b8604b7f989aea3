#pragma once
// The named properties of print-form objects. One table per class says, for
// each property, its type, category, named values, default, whether the file
// keeps it and the property sheet shows it, and how to read and write it; the
// file writer and reader, the property sheet and the designer's copy and
// paste all work from these tables.

#include "platform/value.h"

#include <QList>
#include <QString>
#include <functional>
#include <type_traits>

namespace lodrix {

class TComponent;

enum class PropertyType { Text, Number, Logical, Object, List };

// The editor the property sheet uses; None picks a list of named values, a
// check box or a plain edit by the property's type.
enum class EditorKind { None, Font, Color, Float, Text, Image, Orientation };

struct NamedValue {
    QString name;
    double value = 0;
};

struct PropertyDef {
    QString name;
    PropertyType type = PropertyType::Text;
    QString category;
    QList<NamedValue> namedValues;
    Value defaultValue;
    bool saved = true;
    bool published = true;
    EditorKind editor = EditorKind::None;
    std::function<Value(const TComponent&)> get;
    // Empty for a read-only property.
    std::function<void(TComponent&, const Value&)> set;

    PropertyDef inCategory(const QString& c) const { auto d = *this; d.category = c; return d; }
    PropertyDef withValues(QList<NamedValue> v) const { auto d = *this; d.namedValues = std::move(v); return d; }
    PropertyDef withEditor(EditorKind e) const { auto d = *this; d.editor = e; return d; }
    PropertyDef withDefault(const Value& v) const { auto d = *this; d.defaultValue = v; return d; }
    PropertyDef unpublished() const { auto d = *this; d.published = false; return d; }
    PropertyDef unsaved() const { auto d = *this; d.saved = false; return d; }

    // The value is what the class starts with: the file leaves it out.
    bool isDefault(const Value& value) const;
};

class PropertyTable {
public:
    explicit PropertyTable(QList<PropertyDef> defs) : defs_(std::move(defs)) {}
    const QList<PropertyDef>& all() const { return defs_; }
    // Names compare without regard to case.
    const PropertyDef* find(QStringView name) const;

private:
    QList<PropertyDef> defs_;
};

namespace detail {
template <class M> M fromValue(const Value& v);
template <> inline double fromValue<double>(const Value& v) { return v.toNumber(); }
template <> inline QString fromValue<QString>(const Value& v) { return v.toText(); }
template <> inline bool fromValue<bool>(const Value& v) { return v.toBool(); }
template <class M> constexpr PropertyType typeOf();
template <> constexpr PropertyType typeOf<double>() { return PropertyType::Number; }
template <> constexpr PropertyType typeOf<QString>() { return PropertyType::Text; }
template <> constexpr PropertyType typeOf<bool>() { return PropertyType::Logical; }
}  // namespace detail

// A property kept in a data member of class C.
template <class C, class M>
PropertyDef memberProperty(const QString& name, M C::*member, const Value& defaultValue)
{
    PropertyDef d;
    d.name = name;
    d.type = detail::typeOf<M>();
    d.defaultValue = defaultValue;
    d.get = [member](const TComponent& o) { return Value(static_cast<const C&>(o).*member); };
    d.set = [member](TComponent& o, const Value& v) { static_cast<C&>(o).*member = detail::fromValue<M>(v); };
    return d;
}

// A property read and written through two member functions of class C.
template <class C, class M>
PropertyDef accessorProperty(const QString& name, M (C::*getter)() const, void (C::*setter)(M),
                             const Value& defaultValue)
{
    PropertyDef d;
    d.name = name;
    d.type = detail::typeOf<std::decay_t<M>>();
    d.defaultValue = defaultValue;
    d.get = [getter](const TComponent& o) { return Value((static_cast<const C&>(o).*getter)()); };
    d.set = [setter](TComponent& o, const Value& v) {
        (static_cast<C&>(o).*setter)(detail::fromValue<std::decay_t<M>>(v));
    };
    return d;
}

// An object property (the page's background) or the list of members
// ("Items"); the reader and writer reach them through TComponent.
PropertyDef objectPropertyDef(const QString& name);
PropertyDef listPropertyDef(const QString& name);

// `Cargo`: every class's free value, first in every file element.
PropertyDef cargoProperty();

}  // namespace lodrix
