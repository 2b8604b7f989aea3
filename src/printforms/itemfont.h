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

// The parts of a font text as the property sheet edits them; the angle is
// kept as written, so a rotated font stays rotated.
struct FontText {
    QString name;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString angle;
};
FontText parseFontText(const QString& fuente);
// "Name, size[, flags[, angle]]" with the flags "N", "I", "S" in that order.
QString formatFontText(const FontText& font);

// The rich-text item's plain-text font: flag letters anywhere after the
// second comma and the angle always in degrees.
ItemFont parseRichTextFont(const QString& fuente, double dotsPerInch);

// An orientation of 899 or less is in degrees; larger ones in tenths.
int orientationTenths(double orientacion);

}  // namespace lodrix
