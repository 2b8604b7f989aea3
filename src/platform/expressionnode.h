#pragma once
// The syntax tree of the expression language (expression.h) and what the
// evaluation shares with the functions.

#include "platform/value.h"

#include <QString>
#include <memory>
#include <vector>

namespace lodrix {

struct ExpressionNode {
    enum class Kind { Literal, Name, Negate, Not, And, Or, Binary, Call };

    Kind kind = Kind::Literal;
    Value literal;  // Literal
    QString text;   // Name: the name; Binary: the operator; Call: the function in upper case
    std::vector<std::unique_ptr<ExpressionNode>> children;
    int height = 1;
};

// Thrown inside an evaluation that must give nil; never leaves expression.cpp.
struct ExpressionError {};

// The tree of a source text; null when it is not an expression of the
// language or breaks a limit.
std::unique_ptr<ExpressionNode> parseExpressionTree(const QString& source);

// Calls a function of the whitelist; Iif is the caller's (it is lazy).
// Throws ExpressionError for an unknown function or wrong arguments.
Value callExpressionFunction(const QString& upperName, const std::vector<Value>& args);

// The text without its trailing blanks.
QString trimRight(const QString& s);

// A text within the length limit, else ExpressionError.
QString checkedExpressionText(QString text);

}  // namespace lodrix
