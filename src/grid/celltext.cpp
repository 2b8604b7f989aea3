#include "grid/celltext.h"

#include "platform/picture.h"

namespace lodrix {

QString cellText(const Value& value, const QString& picture)
{
    if (value.isNil())
        return {};
    if (picture.isEmpty())
        return value.toText();
    return TRANSFORM(value, picture);
}

}  // namespace lodrix
