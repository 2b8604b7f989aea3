#include "platform/windowscolor.h"

namespace lodrix {

QColor windowsColor(double value)
{
    // Written so that NaN is no colour too.
    if (!(value >= 0))
        return {};
    const auto v = quint32(qint64(value));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace lodrix
