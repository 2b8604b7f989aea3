#pragma once
// A small expression language for texts that come from outside the program
// (the fields and conditions of print forms, which a user may replace with
// a file of their own). It can only compute: there are no assignments, no
// variables and no functions besides a fixed list of pure ones, and names
// are answered only by the caller's resolver, so a form can read the values
// it was given and nothing else.
//
// The language:
//   literals   12  12.5  .5  "text"  'text'  e"a\"b\n" (escapes \" \\ \' \n
//              \r \t \xHH)  .T. .F. .Y. .N.  NIL
//   names      letters, digits, "_" and inner "." ("Casilla01", "t.campo");
//              answered by the resolver, an unknown name is an error
//   operators  from lowest: .OR.  .AND.  .NOT. (also "!")
//              = == != <> # < <= > >= $     + -     * / %     ** ^
//              unary - +    (...)    function(args)
//   +          numbers add, texts join, a date plus days is a date
//   -          numbers, date minus days, date minus date (days), texts join
//              with the first one's trailing blanks moved to the end
//   / %        by zero give 0
//   =          texts: with exact comparison off, "abc" = "ab" holds (the
//              left text begins with the right one); on, trailing blanks
//              aside they must be equal; "==" is always exact
//   $          "b" $ "abc": the left text occurs in the right one
//   .AND. .OR. short-circuit; their operands must be logicals
//   functions  Iif (only the chosen branch is evaluated), Date, Ctod, Dtoc,
//              Dtos, Stod, Year, Month, Day, Dow, Str, StrZero, Val,
//              Transform, Upper, Lower, Trim, RTrim, LTrim, AllTrim, Left,
//              Right, SubStr, Len, At, StrTran, Space, Replicate, PadL, PadR,
//              PadC, Empty, Round, Int, Abs, Max, Min, Mod
// Anything else (a syntax error, a wrong type, an unknown name or function,
// a text longer than the limit, too deep nesting, too many steps) makes the
// whole evaluation give nil.

#include "platform/value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace lodrix {

// What a name stands for; none when the caller does not know it.
using ExpressionNames = std::function<std::optional<Value>(const QString& name)>;

struct ExpressionLimits {
    static constexpr int kMaxSourceLength = 1 << 20;
    static constexpr int kMaxHeight = 200;          // nesting of the tree
    static constexpr int kMaxTextLength = 1 << 20;  // characters of any text made
    static constexpr int kMaxSteps = 1'000'000;     // nodes evaluated in one run
};

struct ExpressionNode;

// A parsed expression: parse once, evaluate many times.
class Expression {
public:
    // Null when the text is not an expression of the language. Parsed trees
    // are kept per text, so the same field on every row is parsed once.
    static std::shared_ptr<const Expression> parse(const QString& source);

    // Nil on any error.
    Value evaluate(const ExpressionNames& names, bool exactComparison = false) const;

    explicit Expression(std::unique_ptr<ExpressionNode> root);
    ~Expression();

private:
    std::unique_ptr<ExpressionNode> root_;
};

// Parses (through the cache) and evaluates; nil on any error.
Value evaluateExpression(const QString& source, const ExpressionNames& names, bool exactComparison = false);

}  // namespace lodrix
