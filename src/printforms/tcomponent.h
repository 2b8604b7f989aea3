#pragma once
// The base of every print-form object: its named properties come from its
// class's table; object and list properties are reached by name so the file
// reader and writer need no knowledge of the classes.

#include "printforms/properties.h"

#include <memory>
#include <vector>

namespace lodrix {

class TComponent {
public:
    virtual ~TComponent() = default;

    virtual const PropertyTable& properties() const = 0;
    // The element that stands for the object in a form file: the class name
    // without "QVImpreso" ("Banda", "Texto").
    virtual QString elementName() const = 0;

    // A free value of the user's; nil until set.
    Value Cargo;

    // Nil for a name the class does not have; false when it has no such
    // property or the property cannot be written.
    Value property(QStringView name) const;
    bool setProperty(QStringView name, const Value& value);
    // Every property set to its class default.
    void applyDefaults();

    // The object kept under an object property, or null.
    virtual TComponent* objectProperty(QStringView name) const;
    // A new object for an object property, made from a file element's name;
    // null when the property takes no object of that name.
    virtual std::unique_ptr<TComponent> newObject(QStringView property, QStringView element);
    virtual void setObjectProperty(QStringView property, std::unique_ptr<TComponent> object);

    // The members of the list property ("Items"), in order.
    virtual std::vector<TComponent*> members() const;
    // A new member made from a file element's name, with this object as its
    // parent; null when the list does not take objects of that name.
    virtual std::unique_ptr<TComponent> newMember(QStringView element);
    virtual void addMember(std::unique_ptr<TComponent> member);
};

// The objects a list of owned members holds, as members() answers them.
template <class T>
std::vector<TComponent*> componentsOf(const std::vector<std::unique_ptr<T>>& owned)
{
    std::vector<TComponent*> out;
    out.reserve(owned.size());
    for (const auto& o : owned)
        out.push_back(o.get());
    return out;
}

// Destroys the owned object; false when the list does not hold it.
template <class T>
bool eraseOwned(std::vector<std::unique_ptr<T>>& owned, const T* object)
{
    for (auto it = owned.begin(); it != owned.end(); ++it)
        if (it->get() == object) {
            owned.erase(it);
            return true;
        }
    return false;
}

// The member as the class T when it is one, else null (and the member is
// dropped).
template <class T>
std::unique_ptr<T> componentAs(std::unique_ptr<TComponent> member)
{
    if (auto* t = dynamic_cast<T*>(member.get())) {
        member.release();
        return std::unique_ptr<T>(t);
    }
    return nullptr;
}

}  // namespace lodrix
