#include "listing/listingcells.h"

#include "core/memofuncs.h"
#include "platform/picture.h"

#include <QRegularExpression>

#include <cmath>

namespace lodrix {

namespace {

// Tab stops on paper, as the text functions count them.
constexpr int kTabSize = 4;

// A printer draws a tab as a box or nothing: blanks up to the next stop.
QString expandTabs(const QString& text)
{
    if (!text.contains(u'\t'))
        return text;
    QString out;
    qsizetype column = 0;
    for (const QChar c : text) {
        if (c == u'\t') {
            const qsizetype blanks = kTabSize - column % kTabSize;
            out += QString(blanks, u' ');
            column += blanks;
            continue;
        }
        out += c;
        column = c == u'\n' || c == u'\r' ? 0 : column + 1;
    }
    return out;
}

// A number that is no number (NaN, infinite) prints as a blank.
bool isPrintable(const Value& value)
{
    return !value.isNil() && !(value.type() == Value::Type::Number && !std::isfinite(value.toNumber()));
}

}  // namespace

QString rowCellText(const Value& value, const ListingColumn& column)
{
    if (!isPrintable(value))
        return {};
    return TRANSFORM(value.isText() ? Value(expandTabs(value.toText())) : value, column.picture);
}

QString totalCellText(const Value& value, const ListingColumn& column)
{
    return value.isText() ? value.toText() : rowCellText(value, column);
}

namespace {

// A line of a long text that begins with a number (as "-12.5 units" does)
// is shown as that number through the column's "@E" picture.
QString reformatNumberLine(const QString& line, const ListingColumn& column)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^-?\\d+(\\.\\d+)?"));
    if (!column.picture.startsWith(QLatin1String("@E")))
        return line;
    const QRegularExpressionMatch m = leadingNumber.match(line);
    if (!m.hasMatch())
        return line;
    return TRANSFORM(Value(m.captured(0).toDouble()), column.picture);
}

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

}  // namespace

QStringList cellLines(const Value& value, const ListingColumn& column)
{
    if (!column.isLongText() || value.isNil())
        return {rowCellText(value, column)};
    const QString text = expandTabs(value.toText());
    const int width = qMax(1, column.width);
    const int count = MLCOUNT(text, width);
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << reformatNumberLine(withoutLeadingBlanks(MEMOLINE(text, width, i)), column);
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QStringList groupLines(const QStringList& entries)
{
    constexpr qsizetype pieceLength = 1024;
    QStringList lines;
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        QString text = entry;
        text.remove(u'\r');
        for (const QString& line : text.split(u'\n')) {
            if (line.isEmpty()) {
                lines << line;
                continue;
            }
            for (qsizetype at = 0; at < line.size(); at += pieceLength)
                lines << line.mid(at, pieceLength);
        }
    }
    return lines;
}

}  // namespace lodrix
