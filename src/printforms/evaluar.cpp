// Field substitution of print forms: "[name]" fields in item texts, band
// conditions and group expressions. Every name is answered from Campos and
// Tablas and nothing else; values never become expression text.

#include "printforms/impreso.h"

#include "platform/expression.h"
#include "platform/picture.h"

namespace lodrix {

namespace {

// A value joined to text, or printed without a picture.
QString plainText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text: return v.toText();
    case Value::Type::Number:
    case Value::Type::Date:
    case Value::Type::Logical: return v.toDisplayText();
    case Value::Type::Nil: return {};
    }
    return {};
}

// The position of the "]" closing a field opened at `open`, or -1: a run of
// "]" closes at its last one.
qsizetype closingBracket(const QString& text, qsizetype open)
{
    qsizetype close = text.indexOf(u']', open + 2);
    while (close >= 0 && close + 1 < text.size() && text[close + 1] == u']')
        ++close;
    return close;
}

// The substitution's result: the first piece keeps its type (so a text
// that is one field is formatted as that field's value), later pieces join
// as text.
class Result {
public:
    void append(const Value& piece)
    {
        if (!joined_ && first_.isText() && first_.toText().isEmpty()) {
            first_ = piece;
            return;
        }
        if (!joined_) {
            text_ = plainText(first_);
            joined_ = true;
        }
        text_ += plainText(piece);
    }
    Value value() const { return joined_ ? Value(text_) : first_; }

private:
    Value first_{QString()};
    QString text_;
    bool joined_ = false;
};

}  // namespace

QString QVImpreso::Evaluar(const QString& text, const QString& picture) const
{
    return substitute(text, picture, {});
}

QString QVImpreso::Evaluar(const QString& text, const std::function<QString(const QString&)>& escape) const
{
    return substitute(text, {}, escape);
}

QString QVImpreso::substitute(const QString& text, const QString& picture,
                              const std::function<QString(const QString&)>& escape) const
{
    Result result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        if (open < 0)
            break;
        if (open + 1 < text.size() && text[open + 1] == u'[') {
            result.append(Value(text.mid(pos, open + 1 - pos)));
            pos = open + 1;
            continue;
        }
        const qsizetype close = closingBracket(text, open);
        if (close < 0)
            break;
        result.append(Value(text.mid(pos, open - pos)));
        const Value v = EvaluarExpresion(text.mid(open + 1, close - open - 1));
        if (v.isNil())
            result.append(Value(text.mid(open, close - open + 1)));
        else
            result.append(escape ? Value(escape(plainText(v))) : v);
        pos = close + 1;
    }
    if (pos < text.size())
        result.append(Value(text.mid(pos)));
    if (picture.isEmpty())
        return plainText(result.value());
    return TRANSFORM(result.value(), resolvePicture(picture));
}

Value QVImpreso::EvaluarExpresion(const QString& expression, std::optional<bool> exactComparison) const
{
    if (std::optional<Value> v = fieldValue(expression))
        return *v;
    // Evaluated once, with the fields and the comparison switch: an
    // expression of no fields gives the same value as Expresion would.
    const ExpressionNames names = [this](const QString& name) { return fieldValue(name); };
    return evaluateExpression(expression, names, exactComparison.value_or(false));
}

std::optional<Value> QVImpreso::Expresion(const QString& name) const
{
    if (std::optional<Value> v = fieldValue(name))
        return v;
    if (name.contains(u'.'))
        return std::nullopt;
    // Read alone, a name knows no fields: an expression over fields is the
    // caller's to evaluate, with its comparison switch.
    Value v = evaluateExpression(name, {});
    if (v.isNil())
        return std::nullopt;
    return v;
}

std::optional<Value> QVImpreso::fieldValue(const QString& name) const
{
    if (auto found = Campos.constFind(name); found != Campos.constEnd())
        return *found;
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const auto blankNull = [this](const Value& v) { return v.isNil() && lNullAsBlank ? Value(QString{}) : v; };
    if (const QVImpresoTabla* table = Tablas.value(name.left(dot))) {
        const int position = table->FieldPos(name.mid(dot + 1));
        if (position == 0)
            return std::nullopt;
        return blankNull(table->FieldGet(position));
    }
    for (const auto& [alias, table] : Tablas) {
        if (!table)
            continue;
        const QList<QVImpresoCampo> fields = table->aFields();
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].cFullname.compare(name, Qt::CaseInsensitive) == 0)
                return blankNull(table->FieldGet(int(i) + 1));
    }
    return std::nullopt;
}

}  // namespace lodrix
