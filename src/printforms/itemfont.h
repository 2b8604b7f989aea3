#pragma once
// Font texts of print-form items: "Name, size, flags[, angle]".

#include <QFont>
#include <QString>
#include <optional>

namespace lodrix {

struct ItemFont {
    QFont font;
    // The angle of the fourth part in tenths of a degree, when given.
    std::optional<int> angleTenths;
};

// Size in points becomes size x dpi / 72 pixels (1 to 1,000 points; none
// given is the default 9); "N"/"B" bold, "I"/"C" italic, "U"/"S" underline;
// an angle of 899 or less is in degrees, a larger one in tenths.
ItemFont parseItemFont(const QString& fuente, double dotsPerInch);
QFont itemFont(const QString& fuente, double dotsPerInch);

// The rich-text item's plain-text font: flag letters anywhere after the
// second comma and the angle always in degrees.
ItemFont parseRichTextFont(const QString& fuente, double dotsPerInch);

// An orientation of 899 or less is in degrees; larger ones in tenths.
int orientationTenths(double orientacion);

}  // namespace lodrix
