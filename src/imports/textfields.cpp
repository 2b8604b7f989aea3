/*
 * Splits delimited text lines into fields and reads amounts, rates and dates from them exactly, or
 * refuses a value with a ValueProblem reason. readImportAmount and readImportRate both go through
 * readScaled. It cuts the text at each point and comma, lists every reading the allowed marks
 * permit, and refuses the value when no reading or more than one remains. valueProblemText turns a
 * problem into the Spanish text of an error row. looksLikeNumber and tooManyFieldsText let callers
 * describe lines whose fields have shifted. TODATE tries a compact pattern, then year-first, then
 * day-first.
 */
#include "imports/textfields.h"

#include "platform/dates.h"

#include <QRegularExpression>

namespace lodrix {

QString NEXTWORD(const QString& line, qsizetype& pos, const QString& separator)
{
    if (pos >= line.size())
        return {};
    // An empty separator makes the rest of the line a single field.
    qsizetype end = separator.isEmpty() ? -1 : line.indexOf(separator, pos);
    QString field;
    if (end < 0) {
        field = line.mid(pos);
        pos = line.size();
    } else {
        field = line.mid(pos, end - pos);
        // pos skips the whole separator, so separators longer than one character work. For "a;;b"
        // with ";", the calls give "a" (pos 2), "" (pos 3), then "b" (pos 4).
        pos = end + separator.size();
    }
    field.remove(QLatin1Char('\r'));
    field.remove(QLatin1Char('\n'));
    qsizetype n = field.size();
    // Only trailing blanks are cut; leading blanks stay part of the field.
    while (n > 0 && field.at(n - 1).isSpace())
        --n;
    field.truncate(n);
    return field;
}

NumberMarks numberMarksFor(const QString& separator)
{
    // A separator holding one mark leaves only the other: ";" keeps both marks, while "," gives
    // point only.
    return {!separator.contains(QLatin1Char('.')), !separator.contains(QLatin1Char(','))};
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool digitsOnly(QStringView s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// Thousands groups: a first one of 1 to 3 digits not starting with 0 (a
// lone "0" is no group), then groups of exactly 3.
bool validGroups(const QList<QStringView>& groups)
{
    // With groups "1","234" the check passes; "01","234" fails on the leading zero, and "1","23"
    // fails on the short group.
    if (groups.isEmpty() || groups.first().isEmpty() || groups.first().size() > 3 || groups.first().at(0) == u'0')
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3)
            return false;
    return true;
}

struct Reading {
    QString whole;
    QString fraction;
};

// The value in units of 10^-scale, exactly; at most `max` either way.
ValueProblem readScaled(QStringView text, NumberMarks marks, int scale, qint64 max, qint64& units)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return ValueProblem::Blank;
    bool negative = false;
    QStringView body = t;
    // Only one leading sign is taken; a sign anywhere else is neither digit nor mark and gives
    // NotANumber.
    if (body.at(0) == u'-' || body.at(0) == u'+') {
        negative = body.at(0) == u'-';
        body = body.sliced(1);
    }
    QList<QStringView> groups;
    QString seps;
    qsizetype start = 0;
    // The body is cut at every mark. For example, "1.234,5" gives groups "1","234","5" and seps
    // ".,".
    for (qsizetype k = 0; k < body.size(); ++k) {
        const QChar c = body.at(k);
        if (isDigit(c))
            continue;
        if (c != u'.' && c != u',')
            return ValueProblem::NotANumber;
        groups << body.sliced(start, k - start);
        seps += c;
        start = k + 1;
    }
    groups << body.sliced(start);

    // Every way the marks can be read; more than one is a guess.
    QList<Reading> readings;
    const bool grouping = marks.point && marks.comma;
    if (seps.isEmpty()) {
        // A lone sign leaves an empty first group and no reading, so it ends as NotANumber.
        if (!groups.first().isEmpty())
            readings << Reading{groups.first().toString(), {}};
    } else if (grouping && seps.count(seps.at(0)) == seps.size() && validGroups(groups)) {
        QString whole;
        for (QStringView g : std::as_const(groups))
            whole += g;
        readings << Reading{whole, {}};
    }
    // A decimal reading exists for a mark that appears exactly once and last. "1.234" also reads
    // as 1 and fraction 234, so with both marks allowed it gets two readings and is Ambiguous.
    // "1.234,5" has only the comma reading, 1234 and 5.
    for (const QChar mark : {QChar(u'.'), QChar(u',')}) {
        if (seps.isEmpty() || seps.back() != mark || seps.count(mark) != 1)
            continue;
        if (!(mark == u'.' ? marks.point : marks.comma))
            continue;
        const QList<QStringView> wholeGroups = groups.mid(0, groups.size() - 1);
        const QStringView fraction = groups.last();
        QString whole;
        if (wholeGroups.size() == 1) {
            whole = wholeGroups.first().toString();
            // A bare mark with no digits on either side is no reading, but ".5" is, with an empty
            // whole part.
            if (whole.isEmpty() && fraction.isEmpty())
                continue;
        } else {
            // the other mark groups the thousands
            if (!grouping || !validGroups(wholeGroups))
                continue;
            for (QStringView g : wholeGroups)
                whole += g;
        }
        readings << Reading{whole, fraction.toString()};
    }
    if (readings.isEmpty())
        return ValueProblem::NotANumber;
    if (readings.size() > 1)
        return ValueProblem::Ambiguous;
    Reading r = readings.first();
    // Trailing zeros carry no value, so "1.500" read with the point as decimal mark is 1.5 and
    // stays within two decimals.
    while (r.fraction.endsWith(u'0'))
        r.fraction.chop(1);
    // "1.005" keeps fraction "005", three digits, and is refused rather than rounded.
    if (r.fraction.size() > scale)
        return ValueProblem::TooManyDecimals;
    qsizetype lead = 0;
    while (lead < r.whole.size() && r.whole.at(lead) == u'0')
        ++lead;
    r.whole = r.whole.mid(lead);
    // At most 15 whole digits, times 10^scale, stays far below the qint64 limit before the max
    // check.
    if (r.whole.size() > 15 || !digitsOnly(r.whole) || !digitsOnly(r.fraction))
        return ValueProblem::OutOfRange;
    qint64 value = 0;
    for (QChar c : std::as_const(r.whole))
        value = value * 10 + c.digitValue();
    // Missing fraction digits count as zeros: "12,3" at scale 2 gives 12, then 123, then 1230
    // units.
    for (int d = 0; d < scale; ++d)
        value = value * 10 + (d < r.fraction.size() ? r.fraction.at(d).digitValue() : 0);
    if (value > max)
        return ValueProblem::OutOfRange;
    // "-0,00" is refused instead of silently becoming zero.
    if (value == 0 && negative)
        return ValueProblem::SignedZero;
    units = negative ? -value : value;
    return ValueProblem::None;
}

}  // namespace

ValueProblem readImportAmount(QStringView text, NumberMarks marks, Amount& amount)
{
    qint64 cents = 0;
    const ValueProblem p = readScaled(text, marks, 2, kMaxImportCents, cents);
    if (p == ValueProblem::None)
        amount = Amount::fromCents(cents);
    return p;
}

ValueProblem readImportRate(QStringView text, NumberMarks marks, double& percent)
{
    qint64 hundredths = 0;
    // The value is in hundredths of a percent, so 10000 is 100 per cent and "21" gives 2100, then
    // 21.0.
    const ValueProblem p = readScaled(text, marks, 2, kMaxImportRateHundredths, hundredths);
    if (p == ValueProblem::None)
        percent = double(hundredths) / 100.0;
    return p;
}

QString valueProblemText(const QString& field, const QString& text, ValueProblem problem, int width)
{
    // A runaway field is named by its start.
    constexpr int kShown = 60;
    // A 100-character text shows its first 60 characters followed by "...".
    const QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
    const QString quoted = QLatin1Char('"') + shown + QLatin1Char('"');
    QString what;
    switch (problem) {
    // None gives no text, and Blank names only the field, since there is no text to quote.
    case ValueProblem::None: return {};
    case ValueProblem::Blank: return field + QStringLiteral(": está vacío.");
    case ValueProblem::NotANumber: what = QStringLiteral("no es un número con el formato del fichero"); break;
    case ValueProblem::Ambiguous:
        what = QStringLiteral("admite más de una lectura (el separador puede ser de miles o decimal)");
        break;
    case ValueProblem::TooManyDecimals: what = QStringLiteral("tiene más de dos decimales"); break;
    case ValueProblem::OutOfRange: what = QStringLiteral("está fuera del rango admitido"); break;
    case ValueProblem::SignedZero: what = QStringLiteral("es un cero con signo"); break;
    case ValueProblem::NotADate: what = QStringLiteral("no es una fecha válida"); break;
    case ValueProblem::TooLong:
        // width is the caller's column width; text.size() is the full length, not the shortened
        // one shown.
        what = QStringLiteral("tiene más de %1 caracteres (tiene %2)").arg(width).arg(text.size());
        break;
    case ValueProblem::NotASubaccount: what = QStringLiteral("no es un código de subcuenta de 10 dígitos"); break;
    case ValueProblem::NotASide: what = QStringLiteral("no es D (debe) ni H (haber)"); break;
    case ValueProblem::NotAKind:
        what = QStringLiteral("no es un tipo de factura (S o R, con una letra de libro E, R, I, U, F, J o S)");
        break;
    case ValueProblem::NotABook: what = QStringLiteral("no es una letra de libro de IVA (E, R, I, J, U, F o S)"); break;
    case ValueProblem::UnusedNumber:
        what = QStringLiteral("es un número en un campo que este formato no usa: los campos de la línea están "
                              "desplazados");
        break;
    }
    return field + QStringLiteral(": ") + quoted + QLatin1Char(' ') + what + QLatin1Char('.');
}

bool looksLikeNumber(QStringView text)
{
    // An empty or blank text has no digit and is false. Marks are not checked for order, so
    // "1.2.3" passes.
    const QStringView t = text.trimmed();
    bool digit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isDigit(c))
            digit = true;
        else if (!(c == u'.' || c == u',' || (i == 0 && (c == u'-' || c == u'+'))))
            return false;
    }
    return digit;
}

QString tooManyFieldsText(int fields, int most)
{
    return QStringLiteral("La línea tiene %1 campos y su formato tiene %2: ¿el separador de campos aparece dentro de "
                          "un valor (un importe con coma decimal, por ejemplo)?")
        .arg(fields)
        .arg(most);
}

QDate TODATE(const Value& value)
{
    if (value.isDate())
        return value.toDate();
    if (!value.isText())
        return {};
    const QString t = value.toText().trimmed();
    // The patterns are static, so they are built once and shared by every call.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = compact.match(t);
    if (!m.hasMatch())
        m = yearFirst.match(t);
    // Parts that match the pattern but make no real date, such as month 13, give an invalid QDate.
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dayFirst.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // Only a two-digit year goes through expandTwoDigitYear; a four-digit year is taken as
    // written.
    if (m.captured(3).size() == 2)
        year = expandTwoDigitYear(year);
    // The day-first pattern captures day, month and year, so the order is reversed here.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

}  // namespace lodrix
