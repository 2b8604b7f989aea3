#pragma once
// A column of a listing as the report declares it, with the defaults that a
// picture implies already applied, so the paper and the spreadsheet read the
// same column.

#include "platform/value.h"

#include <QChar>
#include <QString>

namespace lodrix {

enum class ColumnAlign { Left, Centre, Right };

struct ListingColumn {
    QString title;
    // "C" text, "M" long text wrapped over lines, "N" number, "D" date,
    // "T" date and time, "L" logical, "%" percentage.
    QChar type = u'C';
    int width = 0;  // characters
    int decimals = 0;
    QString picture;
    ColumnAlign align = ColumnAlign::Left;

    bool isNumeric() const { return type == u'N' || type == u'%'; }
    bool isLongText() const { return type == u'M'; }

    // The column as AddColumn receives it: a text given as the width while
    // the picture is missing is the picture; a number column, or one
    // without a width, takes its width and decimals from its picture and a
    // number column is right-aligned unless told otherwise. Alignment is
    // "L", "C" or "R"; anything else is left.
    static ListingColumn declare(const QString& title, const QString& type, const Value& width,
                                 const Value& decimals, const QString& picture, const QString& align);
};

// The picture's length less its function part ("@..." up to its first
// blank), and the digits after its last ".".
int pictureWidth(const QString& picture);
int pictureDecimals(const QString& picture);

}  // namespace lodrix
