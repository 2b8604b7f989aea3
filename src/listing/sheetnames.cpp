/*
 * Builds the names a spreadsheet needs: column letters, sheet names cleaned and made unique, and
 * number-format strings derived from a listing column's type, decimals and picture.
 */
#include "listing/sheetnames.h"

namespace lodrix {

QString CCOL2LETRA(int column)
{
    QString letters;
    // Letters form a base-26 count with no zero digit, so 1 is taken off before each step: 28
    // gives 'B' from (27 % 26), then n becomes 1, which gives 'A', so the result is "AB"; zero or
    // a negative column gives "".
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

namespace {

constexpr int maxSheetName = 31;

QString trimmedName(QString name)
{
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'\''))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\''))
        name.chop(1);
    return name;
}

bool isTaken(const QString& name, const QStringList& taken)
{
    return taken.contains(name, Qt::CaseInsensitive);
}

}  // namespace

QString sheetName(const QString& title, const QStringList& taken)
{
    QString name;
    for (QChar c : title) {
        if (c == u'/' || c == u'\\')
            name += u'-';
        else if (c == u':' || c == u'*' || c == u'?' || c == u'[' || c == u']' || c.category() == QChar::Other_Control)
            continue;
        else
            name += c;
    }
    // Trimmed before the cut so leading blanks do not use up the 31 characters, and trimmed again
    // after it, since the cut can leave a blank or apostrophe at the end.
    name = trimmedName(trimmedName(name).left(maxSheetName));
    if (name.isEmpty())
        name = QStringLiteral("Hoja");
    if (!isTaken(name, taken))
        return name;
    // Tries " (2)", " (3)" and onward, shortening the base each time so the numbered name stays
    // within 31 characters, and returns the first one that is free.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        const QString numbered = trimmedName(name.left(maxSheetName - suffix.size())) + suffix;
        if (!isTaken(numbered, taken))
            return numbered;
    }
}

QString numberedSheetTitle(const QString& title, int sheetNumber)
{
    const QString suffix = QStringLiteral("(%1)").arg(sheetNumber);
    return title.trimmed().left(maxSheetName - suffix.size()) + suffix;
}

QString columnNumberFormat(const ListingColumn& column)
{
    const QString decimals = column.decimals > 0 ? QStringLiteral(".") + QString(column.decimals, u'0') : QString();
    // A "Z" anywhere in the picture adds a third, zero section "#" that shows nothing; for example
    // an "N" column with 2 decimals gives "#,##0.00;-#,##0.00;#".
    const bool zeroBlank = column.picture.contains(u'Z');
    if (column.isNumeric()) {
        const QString positive = QStringLiteral("#,##0") + decimals + (column.type == u'%' ? QStringLiteral("%") : QString());
        return positive + QStringLiteral(";-") + positive + (zeroBlank ? QStringLiteral(";#") : QString());
    }
    if (column.type == u'D')
        return QStringLiteral("dd-mm-yyyy");
    return QStringLiteral("@");
}

}  // namespace lodrix
