/*
 * Evaluates the trees that the parser builds. parse looks a text up in a cache guarded by a mutex,
 * or else parses it and stores the result. evaluate starts a fresh Run for each call. The Run
 * walks the tree recursively, checks the type of every operand, counts the nodes it visits, and
 * hands any function except IIF to callExpressionFunction. Every ExpressionError thrown during a
 * run is caught in evaluate and turned into nil, so callers only ever see a value or nil.
 */
#include "platform/expression.h"
#include "platform/expressionnode.h"

#include "platform/dates.h"

#include <QHash>
#include <QMutex>
#include <cmath>

namespace lodrix {

namespace {

// Enough for every field of a few forms; beyond it the cache starts over
// rather than growing with every distinct text a long run may build.
constexpr int kCachedTrees = 4096;
// A text longer than this is parsed again on every call instead of being stored.
constexpr int kLongestCachedText = 4096;

// Turns an infinity or a NaN from arithmetic into an evaluation error, so such a number never
// reaches a form.
double finite(double n)
{
    if (!std::isfinite(n))
        throw ExpressionError{};
    return n;
}

// The state of a single evaluation: the resolver, the comparison mode and a step counter. It lives
// only inside one evaluate call.
class Run {
public:
    Run(const ExpressionNames& names, bool exact) : names_(names), exact_(exact) {}

    Value eval(const ExpressionNode& node)
    {
        // Every node visited counts as one step. Recursion depth is already bounded by the tree
        // height that the parser checks, so this counter bounds total work, for example the work
        // of repeated function calls.
        if (++steps_ > ExpressionLimits::kMaxSteps)
            throw ExpressionError{};
        switch (node.kind) {
        case ExpressionNode::Kind::Literal: return node.literal;
        case ExpressionNode::Kind::Name: return name(node.text);
        case ExpressionNode::Kind::Negate: return Value(-number(eval(*node.children[0])));
        case ExpressionNode::Kind::Not: return Value(!logical(eval(*node.children[0])));
        // The C++ && and || short-circuit, so the right operand is neither evaluated nor
        // type-checked when the left one decides the result.
        case ExpressionNode::Kind::And:
            return Value(logical(eval(*node.children[0])) && logical(eval(*node.children[1])));
        case ExpressionNode::Kind::Or:
            return Value(logical(eval(*node.children[0])) || logical(eval(*node.children[1])));
        case ExpressionNode::Kind::Binary:
            return binary(node.text, eval(*node.children[0]), eval(*node.children[1]));
        case ExpressionNode::Kind::Call: return call(node);
        }
        throw ExpressionError{};
    }

private:
    // An empty resolver and a resolver that answers none are both errors, never nil values.
    Value name(const QString& name) const
    {
        if (!names_)
            throw ExpressionError{};
        std::optional<Value> v = names_(name);
        if (!v)
            throw ExpressionError{};
        return *v;
    }

    static double number(const Value& v)
    {
        if (!v.isNumber())
            throw ExpressionError{};
        return v.toNumber();
    }

    static bool logical(const Value& v)
    {
        if (!v.isLogical())
            throw ExpressionError{};
        return v.toBool();
    }

    Value call(const ExpressionNode& node)
    {
        // Handled before the arguments are evaluated, so only the chosen branch runs. A failing
        // name in the other branch does no harm.
        if (node.text == u"IIF") {
            if (node.children.size() != 3)
                throw ExpressionError{};
            return logical(eval(*node.children[0])) ? eval(*node.children[1]) : eval(*node.children[2]);
        }
        std::vector<Value> args;
        args.reserve(node.children.size());
        for (const auto& child : node.children)
            args.push_back(eval(*child));
        return callExpressionFunction(node.text, args);
    }

    Value binary(const QString& op, const Value& a, const Value& b) const
    {
        // The parser never builds an empty operator text, so op[0] always exists.
        const QChar c = op[0];
        if (op.size() == 1 && QStringLiteral("+-*/%^").contains(c))
            return arithmetic(c, a, b);
        if (op == u"$") {
            if (!a.isText() || !b.isText())
                throw ExpressionError{};
            return Value(b.toText().contains(a.toText()));
        }
        return Value(compare(op, a, b));
    }

    static Value arithmetic(QChar op, const Value& a, const Value& b)
    {
        if (a.isNumber() && b.isNumber()) {
            const double x = a.toNumber(), y = b.toNumber();
            switch (op.unicode()) {
            case '+': return Value(finite(x + y));
            case '-': return Value(finite(x - y));
            case '*': return Value(finite(x * y));
            // Division and remainder by zero give 0 instead of an error. Any other result must be
            // finite.
            case '/': return Value(y == 0 ? 0.0 : finite(x / y));
            case '%': return Value(y == 0 ? 0.0 : finite(std::fmod(x, y)));
            case '^': return Value(finite(std::pow(x, y)));
            }
        }
        if (a.isText() && b.isText() && (op == u'+' || op == u'-')) {
            if (op == u'+')
                return Value(checkedExpressionText(a.toText() + b.toText()));
            // Moves the left text's trailing blanks to the end: "ab  " - "cd" gives "abcd  ",
            // which has the same length as "ab  " + "cd".
            const QString left = a.toText(), trimmed = trimRight(left);
            return Value(checkedExpressionText(trimmed + b.toText() + QString(left.size() - trimmed.size(), u' ')));
        }
        // Days are truncated toward zero in shifted, so a date plus 1.9 moves the date by one day.
        if (a.isDate() && b.isNumber() && (op == u'+' || op == u'-'))
            return Value(shifted(a.toDate(), op == u'+' ? b.toNumber() : -b.toNumber()));
        if (a.isNumber() && b.isDate() && op == u'+')
            return Value(shifted(b.toDate(), a.toNumber()));
        // A difference of day numbers, so a later date minus an earlier one is positive.
        if (a.isDate() && b.isDate() && op == u'-')
            return Value(double(dayNumber(a.toDate()) - dayNumber(b.toDate())));
        throw ExpressionError{};
    }

    static QDate shifted(const QDate& date, double days)
    {
        // The bound keeps the day count small enough for qint64 and for QDate. An invalid date
        // cannot be shifted.
        if (!date.isValid() || std::abs(days) > 3'000'000)
            throw ExpressionError{};
        return date.addDays(qint64(std::trunc(days)));
    }

    bool compare(const QString& op, const Value& a, const Value& b) const
    {
        if (op == u"=" || op == u"==")
            return equal(a, b, op == u"==");
        if (op == u"!=" || op == u"<>" || op == u"#")
            return !equal(a, b, false);
        const int order = ordering(a, b);
        if (op == u"<")
            return order < 0;
        if (op == u"<=")
            return order <= 0;
        if (op == u">")
            return order > 0;
        // Only the parser builds operators, so any operator left over at this point is ">=".
        return order >= 0;  // ">="
    }

    bool equal(const Value& a, const Value& b, bool identical) const
    {
        // Nil equals only nil. Nil against any other value is false rather than an error.
        if (a.isNil() || b.isNil())
            return a.isNil() && b.isNil();
        if (a.type() != b.type())
            throw ExpressionError{};
        if (!a.isText() || identical)
            return a == b;
        const QString x = a.toText(), y = b.toText();
        if (exact_)
            return trimRight(x) == trimRight(y);
        // Prefix match: "abc" = "ab" holds, but "ab" = "abc" does not. An empty right text matches
        // every left text.
        return x.startsWith(y);
    }

    int ordering(const Value& a, const Value& b) const
    {
        if (a.type() != b.type() || a.isNil())
            throw ExpressionError{};
        if (a.isText()) {
            QString x = a.toText();
            const QString y = b.toText();
            // Left text cut to the right text's length: "abcd" < "abc" compares "abc" with "abc",
            // gives 0, and so is false.
            if (!exact_ && x.size() > y.size())
                x.truncate(y.size());
            return x.compare(y);
        }
        const double x = a.toNumber(), y = b.toNumber();  // numbers, dates as day numbers, logicals
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    const ExpressionNames& names_;
    const bool exact_;
    int steps_ = 0;
};

}  // namespace

QString checkedExpressionText(QString text)
{
    if (text.size() > ExpressionLimits::kMaxTextLength)
        throw ExpressionError{};
    return text;
}

Expression::Expression(std::unique_ptr<ExpressionNode> root) : root_(std::move(root)) {}
Expression::~Expression() = default;

std::shared_ptr<const Expression> Expression::parse(const QString& source)
{
    // Static and shared by all threads. The lock covers lookup, parsing and insertion alike.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Expression>> cache;
    QMutexLocker lock(&mutex);
    // A text that failed to parse is stored too, as null, so a bad field is not parsed again on
    // every row.
    if (auto found = cache.constFind(source); found != cache.constEnd())
        return *found;
    std::unique_ptr<ExpressionNode> root = parseExpressionTree(source);
    auto parsed = root ? std::make_shared<const Expression>(std::move(root)) : nullptr;
    if (source.size() <= kLongestCachedText) {
        // Clears the whole cache when it is full. Trees already handed out stay alive through
        // their shared pointers.
        if (cache.size() >= kCachedTrees)
            cache.clear();
        cache.insert(source, parsed);
    }
    return parsed;
}

Value Expression::evaluate(const ExpressionNames& names, bool exactComparison) const
{
    try {
        // Only ExpressionError is caught. Any other exception passes to the caller.
        return Run(names, exactComparison).eval(*root_);
    } catch (const ExpressionError&) {
        return {};
    }
}

Value evaluateExpression(const QString& source, const ExpressionNames& names, bool exactComparison)
{
    const std::shared_ptr<const Expression> parsed = Expression::parse(source);
    return parsed ? parsed->evaluate(names, exactComparison) : Value();
}

}  // namespace lodrix
