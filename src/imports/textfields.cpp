#include "imports/textfields.h"

#include "platform/dates.h"

#include <QRegularExpression>
#include <cmath>

namespace lodrix {

QString NEXTWORD(const QString& line, qsizetype& pos, const QString& separator)
{
    if (pos >= line.size())
        return {};
    qsizetype end = separator.isEmpty() ? -1 : line.indexOf(separator, pos);
    QString field;
    if (end < 0) {
        field = line.mid(pos);
        pos = line.size();
    } else {
        field = line.mid(pos, end - pos);
        pos = end + separator.size();
    }
    field.remove(QLatin1Char('\r'));
    field.remove(QLatin1Char('\n'));
    qsizetype n = field.size();
    while (n > 0 && field.at(n - 1).isSpace())
        --n;
    field.truncate(n);
    return field;
}

double TONUM(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const qsizetype point = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    if (point >= 0 && comma >= 0) {
        // The last mark is the decimal one; the other separates thousands.
        const QChar thousands = point > comma ? QLatin1Char(',') : QLatin1Char('.');
        t.remove(thousands);
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 1e12)
        return 0;
    return value;
}

double TONUM(const Value& value)
{
    if (value.isText())
        return TONUM(value.toText());
    const double n = value.toNumber();
    return std::isfinite(n) && std::fabs(n) < 1e12 ? n : 0;
}

double importRate(double percent)
{
    return std::fabs(percent) <= 100 ? percent : 0;
}

QDate TODATE(const Value& value)
{
    if (value.isDate())
        return value.toDate();
    if (!value.isText())
        return {};
    const QString t = value.toText().trimmed();
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = compact.match(t);
    if (!m.hasMatch())
        m = yearFirst.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dayFirst.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year = expandTwoDigitYear(year);
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

}  // namespace lodrix
