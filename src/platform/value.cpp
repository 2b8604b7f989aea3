/*
 * Converts a Value, which holds nil, text, number, date or logical, to each of the other kinds.
 * Each conversion switches on the held type. Numbers become text through numberText, which writes
 * whole numbers plainly, amounts exactly and any other number with up to ten decimals and no
 * trailing zeros.
 */
#include "platform/value.h"

#include "platform/amount.h"
#include "platform/dates.h"

#include <cmath>

namespace lodrix {

QString Value::toText() const
{
    switch (type()) {
    case Type::Nil: return {};
    case Type::Text: return std::get<QString>(data_);
    case Type::Number:
    case Type::Date:
    case Type::Logical: return toDisplayText();
    }
    return {};
}

double Value::toNumber() const
{
    switch (type()) {
    case Type::Number: return std::get<double>(data_);
    // Surrounding blanks are ignored, and text that is not a number gives 0.
    case Type::Text: return std::get<QString>(data_).trimmed().toDouble();
    case Type::Date: return double(dayNumber(std::get<QDate>(data_)));
    case Type::Logical: return std::get<bool>(data_) ? 1 : 0;
    case Type::Nil: return 0;
    }
    return 0;
}

qint64 Value::toInt() const
{
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::llround(toNumber()));
}

QDate Value::toDate() const
{
    switch (type()) {
    case Type::Date: return std::get<QDate>(data_);
    case Type::Number: return dateFromDayNumber(qint64(std::llround(std::get<double>(data_))));
    case Type::Text: return dateFromText(std::get<QString>(data_));
    default: return {};
    }
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Logical: return std::get<bool>(data_);
    case Type::Number: return std::get<double>(data_) != 0;
    case Type::Text: {
        const QString t = std::get<QString>(data_).trimmed().toUpper();
        // Only .T., S and T, in any case, are true; every other text, such as Y, is false.
        return t == QLatin1String(".T.") || t == QLatin1String("S") || t == QLatin1String("T");
    }
    default: return false;
    }
}

bool Value::isEmpty() const
{
    switch (type()) {
    case Type::Nil: return true;
    case Type::Text: return std::get<QString>(data_).trimmed().isEmpty();
    case Type::Number: return std::get<double>(data_) == 0;
    case Type::Date: return !std::get<QDate>(data_).isValid();
    case Type::Logical: return !std::get<bool>(data_);
    }
    return true;
}

static QString numberText(double n)
{
    // Whole numbers below 10^15 in size print without a decimal point: 42.0 gives 42.
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e15)
        return QString::number(qint64(n));
    // An amount is written exactly: 1234567.89 is held as 1234567.8899999999...
    if (std::isfinite(n) && std::fabs(n) < 1e15) {
        const Amount amount = Amount::fromDouble(n);
        // Used only when the amount converts back to the very same double, so no digits are lost.
        if (amount.toDouble() == n)
            return amount.toText();
    }
    // Ten fixed decimals, then trailing zeros and a bare point are cut: 1e15 + 0.5 gives
    // 1000000000000000.5.
    QString s = QString::number(n, 'f', 10);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString Value::toDisplayText() const
{
    switch (type()) {
    case Type::Nil: return QStringLiteral("NIL");
    case Type::Text: return std::get<QString>(data_);
    case Type::Number: return numberText(std::get<double>(data_));
    case Type::Date: return dateToText(std::get<QDate>(data_));
    case Type::Logical: return std::get<bool>(data_) ? QStringLiteral(".T.") : QStringLiteral(".F.");
    }
    return {};
}

bool Value::operator==(const Value& other) const
{
    // Equal only when both hold the same type with equal contents, so the number 1 differs from
    // the text 1.
    return data_ == other.data_;
}

}  // namespace lodrix
