/*
 * Supplies a gtest helper that walks two component trees in step, taking the property definitions
 * from the first. Object properties recurse into the child components. List properties compare
 * member counts and then each pair of members. Every other property compares values. A failure
 * reports a path built from the property names, with bracketed indexes for members.
 */
#pragma once
// Two form objects compared property by property, down their trees.

#include "printforms/tcomponent.h"

#include <gtest/gtest.h>

namespace lodrix::test {

inline void expectSameTree(const TComponent& a, const TComponent& b, const QString& where = QStringLiteral("form"))
{
    // The property list comes from a alone, so b must be the same element kind before any property
    // is compared.
    ASSERT_EQ(a.elementName(), b.elementName()) << qPrintable(where);
    for (const PropertyDef& def : a.properties().all()) {
        const QString at = where + u'.' + def.name;
        if (def.type == PropertyType::Object) {
            const TComponent* x = a.objectProperty(def.name);
            const TComponent* y = b.objectProperty(def.name);
            // Both children must be absent or both present. ASSERT returns from this call on
            // failure, so y is never dereferenced when null.
            ASSERT_EQ(x == nullptr, y == nullptr) << qPrintable(at);
            if (x)
                expectSameTree(*x, *y, at);
        } else if (def.type == PropertyType::List) {
            // Members are read from the component itself, not looked up by the property's name.
            const auto xs = a.members();
            const auto ys = b.members();
            ASSERT_EQ(xs.size(), ys.size()) << qPrintable(at);
            for (size_t i = 0; i < xs.size(); ++i)
                expectSameTree(*xs[i], *ys[i], at + u'[' + QString::number(i) + u']');
        } else {
            // When the values differ, both are printed as display text next to their path.
            EXPECT_TRUE(a.property(def.name) == b.property(def.name))
                << qPrintable(at) << ": " << qPrintable(a.property(def.name).toDisplayText()) << " != "
                << qPrintable(b.property(def.name).toDisplayText());
        }
    }
}

}  // namespace lodrix::test
