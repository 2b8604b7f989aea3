/*
 * Reads and writes a component's properties through the getter and setter held in its class's
 * table. Also gives the defaults for classes without object or list properties: these answer null
 * or nothing and ignore what they are given.
 */
#include "printforms/tcomponent.h"

namespace lodrix {

Value TComponent::property(QStringView name) const
{
    const PropertyDef* def = properties().find(name);
    return def && def->get ? def->get(*this) : Value();
}

bool TComponent::setProperty(QStringView name, const Value& value)
{
    const PropertyDef* def = properties().find(name);
    // A property without a setter is read-only and reports false.
    if (!def || !def->set)
        return false;
    def->set(*this, value);
    return true;
}

void TComponent::applyDefaults()
{
    for (const PropertyDef& def : properties().all())
        if (def.set)
            def.set(*this, def.defaultValue);
}

TComponent* TComponent::objectProperty(QStringView) const { return nullptr; }

std::unique_ptr<TComponent> TComponent::newObject(QStringView, QStringView) { return nullptr; }

void TComponent::setObjectProperty(QStringView, std::unique_ptr<TComponent>) {}

std::vector<TComponent*> TComponent::members() const { return {}; }

std::unique_ptr<TComponent> TComponent::newMember(QStringView) { return nullptr; }

void TComponent::addMember(std::unique_ptr<TComponent>) {}

}  // namespace lodrix
