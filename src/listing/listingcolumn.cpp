/*
 * Works out a declared listing column's width, decimals and alignment, filling whatever the report
 * left out from the picture's text.
 */
#include "listing/listingcolumn.h"

namespace lodrix {

int pictureWidth(const QString& picture)
{
    if (!picture.startsWith(u'@'))
        return int(picture.size());
    const qsizetype blank = picture.indexOf(u' ');
    // A function-only picture such as "@E", with no blank, has no template part and so width 0,
    // while "@E 999.99" gives 6.
    return blank < 0 ? 0 : int(picture.size() - blank - 1);
}

int pictureDecimals(const QString& picture)
{
    const qsizetype point = picture.lastIndexOf(u'.');
    if (point < 0)
        return 0;
    int digits = 0;
    // Counts only the 9s and #s right after the last point: "999.99" gives 2 and "9.9X" gives 1.
    for (qsizetype i = point + 1; i < picture.size() && (picture[i] == u'9' || picture[i] == u'#'); ++i)
        ++digits;
    return digits;
}

namespace {

ColumnAlign alignOf(const QString& align)
{
    const QString a = align.trimmed().toUpper();
    if (a == QLatin1String("C"))
        return ColumnAlign::Centre;
    if (a == QLatin1String("R"))
        return ColumnAlign::Right;
    return ColumnAlign::Left;
}

}  // namespace

ListingColumn ListingColumn::declare(const QString& title, const QString& type, const Value& width,
                                     const Value& decimals, const QString& picture, const QString& align)
{
    ListingColumn c;
    c.title = title;
    c.type = type.trimmed().isEmpty() ? QChar(u'C') : type.trimmed().at(0).toUpper();
    c.picture = picture;
    Value w = width;
    // For example, AddColumn("Importe", "N", "@E 999,999.99") reads the text as the picture, and
    // the column then takes width 10 and decimals 2 from it.
    if (w.isText() && c.picture.isEmpty()) {
        c.picture = w.toText();
        w = Value();
    }
    // The picture sets width and decimals only for a number column or when no width came, so a
    // text column with a given width keeps its picture for formatting alone.
    const bool pictureRules = !c.picture.isEmpty() && (c.type == u'N' || w.isNil());
    c.width = w.isNil() ? (pictureRules ? pictureWidth(c.picture) : 0) : int(w.toInt());
    c.decimals = decimals.isNil() ? (pictureRules ? pictureDecimals(c.picture) : 0) : int(decimals.toInt());
    c.align = alignOf(align);
    if (align.trimmed().isEmpty() && pictureRules && c.type == u'N')
        c.align = ColumnAlign::Right;
    return c;
}

}  // namespace lodrix
