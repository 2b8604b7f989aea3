#include "grid/celltext.h"

namespace lodrix {

QString cellText(const Value& value, const QString& picture)
{
    if (value.isNil())
        return {};
    // TODO: format with TRANSFORM(value, picture) of platform/picture.h once it exists.
    Q_UNUSED(picture);
    return value.toText();
}

}  // namespace lodrix
