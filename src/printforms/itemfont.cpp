/*
 * Parses and writes the font texts of items, split at commas. baseFont turns the name and point
 * size into a pixel-sized QFont at the given dpi, with hinting and kerning off. readFlags finds
 * the style letters and digitsOf pulls the angle digits out of a part. parseItemFont and
 * parseRichTextFont differ only in which parts hold the flags and how the angle is scaled.
 * parseFontText and formatFontText split and rebuild the text for the property sheet.
 */
#include "printforms/itemfont.h"

#include <QStringList>
#include <cmath>

namespace lodrix {

namespace {

constexpr int kDefaultPoints = 9;

QFont baseFont(const QStringList& parts, double dotsPerInch)
{
    const QString name = parts.value(0).trimmed();
    // An empty name falls back to Arial.
    QFont font(name.isEmpty() ? QStringLiteral("Arial") : name);
    bool ok = false;
    int points = parts.value(1).trimmed().toInt(&ok);
    if (!ok || points <= 0)
        points = kDefaultPoints;
    points = std::clamp(points, 1, 1000);
    // For example, 9 points at 300 dpi give 9 x 300 / 72 = 37.5, which rounds to 38 pixels; the
    // result is never below 1.
    font.setPixelSize(std::max(1, int(std::lround(points * dotsPerInch / 72.0))));
    // Glyph positions at the device's own size, so lines break alike at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void readFlags(const QString& flags, bool& bold, bool& italic, bool& underline)
{
    const QString upper = flags.toUpper();
    // Letters are matched anywhere in the part and in either case, so "ni" gives bold and italic.
    bold = upper.contains(u'N') || upper.contains(u'B');
    italic = upper.contains(u'I') || upper.contains(u'C');
    underline = upper.contains(u'U') || upper.contains(u'S');
}

void applyFlags(QFont& font, const QString& flags)
{
    bool bold = false, italic = false, underline = false;
    readFlags(flags, bold, italic, underline);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
}

std::optional<int> digitsOf(const QString& part)
{
    QString digits;
    for (QChar c : part)
        if (c.isDigit())
            digits += c;
    if (digits.isEmpty())
        return std::nullopt;
    // Digits are gathered from anywhere in the part, so "45º" gives 45. Only the first nine are
    // kept, so the value fits an int.
    return int(std::min<qint64>(digits.left(9).toLongLong(), 1000000000));
}

}  // namespace

int orientationTenths(double orientacion)
{
    const int value = int(orientacion);
    // For example, 90 becomes 900 tenths, while 900 is already tenths, meaning 90 degrees.
    return value <= 899 ? value * 10 : value;
}

ItemFont parseItemFont(const QString& fuente, double dotsPerInch)
{
    const QStringList parts = fuente.split(u',');
    ItemFont result{baseFont(parts, dotsPerInch), std::nullopt};
    applyFlags(result.font, parts.value(2));
    if (std::optional<int> angle = digitsOf(parts.value(3)))
        result.angleTenths = orientationTenths(*angle);
    return result;
}

QFont itemFont(const QString& fuente, double dotsPerInch)
{
    return parseItemFont(fuente, dotsPerInch).font;
}

FontText parseFontText(const QString& fuente)
{
    const QStringList parts = fuente.split(u',');
    FontText font;
    font.name = parts.value(0).trimmed();
    // A size that is not a number becomes 0.
    font.size = parts.value(1).trimmed().toInt();
    readFlags(parts.value(2), font.bold, font.italic, font.underline);
    font.angle = parts.value(3).trimmed();
    return font;
}

QString formatFontText(const FontText& font)
{
    QString flags;
    if (font.bold)
        flags += u'N';
    if (font.italic)
        flags += u'I';
    if (font.underline)
        flags += u'S';
    QStringList parts = {font.name, QString::number(font.size)};
    // When an angle follows, the flags part is written even if empty, keeping the angle fourth:
    // "Arial, 10, , 900".
    if (!flags.isEmpty() || !font.angle.isEmpty())
        parts << flags;
    if (!font.angle.isEmpty())
        parts << font.angle;
    return parts.join(QStringLiteral(", "));
}

ItemFont parseRichTextFont(const QString& fuente, double dotsPerInch)
{
    const QStringList parts = fuente.split(u',');
    ItemFont result{baseFont(parts, dotsPerInch), std::nullopt};
    // Flags are read from every part after the second comma, joined together, so "Arial, 10, , N"
    // is bold.
    applyFlags(result.font, parts.mid(2).join(QString()));
    if (std::optional<int> angle = digitsOf(parts.value(3)))
        result.angleTenths = *angle * 10;
    return result;
}

}  // namespace lodrix
