#pragma once
// A dynamically typed value: nil, text, number, date or logical. Rows of
// datasets, grid cells, audit texts and settings carry it.

#include <QDate>
#include <QList>
#include <QString>
#include <variant>

namespace lodrix {

class Value {
public:
    enum class Type { Nil, Text, Number, Date, Logical };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(const QString& text) : data_(text) {}
    Value(const char* text) : data_(QString::fromUtf8(text)) {}
    Value(double number) : data_(number) {}
    Value(int number) : data_(double(number)) {}
    Value(qint64 number) : data_(double(number)) {}
    Value(const QDate& date) : data_(date) {}
    Value(bool logical) : data_(logical) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isText() const { return type() == Type::Text; }
    bool isNumber() const { return type() == Type::Number; }
    bool isDate() const { return type() == Type::Date; }
    bool isLogical() const { return type() == Type::Logical; }

    // Conversions are lenient, never failing: a nil reads as an empty text,
    // zero, an empty date or false.
    QString toText() const;
    double toNumber() const;
    qint64 toInt() const;
    QDate toDate() const;
    bool toBool() const;

    // Empty text (blanks only), zero, empty date, false and nil are "empty".
    bool isEmpty() const;

    // The text used in audit rows and key texts: numbers without trailing
    // zero decimals, dates dd/mm/yyyy, logicals ".T."/".F.", nil "NIL".
    QString toDisplayText() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    std::variant<std::monostate, QString, double, QDate, bool> data_;
};

using ValueList = QList<Value>;
using Row = QList<Value>;

}  // namespace lodrix
