/*
 * Turns source text into an ExpressionNode tree. A Lexer yields one token at a time, and a
 * recursive-descent Parser reads them from lowest precedence (.OR.) to highest (literals, names,
 * calls, parentheses). A malformed token or rule throws SyntaxError, and parseExpressionTree turns
 * it into a null tree. Nesting bounds the parser's own recursion, while makeNode bounds the height
 * of the tree it builds. Both use the same limit.
 */
#include "platform/expression.h"
#include "platform/expressionnode.h"

#include <array>

namespace lodrix {

namespace {

// Literal tokens carry their value already converted. Names and operators carry their text.
struct Token {
    enum class Kind { End, Number, Text, Logical, Nil, Name, Operator, Open, Close, Comma };
    Kind kind = Kind::End;
    Value value;  // Number, Text, Logical
    QString text; // Name, Operator
};

struct SyntaxError {};

// The dotted words of the language; a name never runs into one of them, so
// "A.AND.B" is A, .AND., B while "t.campo" stays one name.
constexpr std::array<const char*, 7> kDotWords = {".AND.", ".OR.", ".NOT.", ".T.", ".F.", ".Y.", ".N."};

// Holds a reference to the source, so the source must outlive the lexer. Each next() skips
// whitespace and decides the token kind from its first character.
class Lexer {
public:
    explicit Lexer(const QString& source) : s_(source) {}

    Token next()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
        if (pos_ >= s_.size())
            return {};
        const QChar c = s_[pos_];
        // A number may start with a dot, as in ".5". A dot followed by anything else is read as a
        // dot word.
        if (c.isDigit() || (c == u'.' && peek(1).isDigit()))
            return number();
        if (c == u'"' || c == u'\'')
            return quoted(c);
        // Checked before names, so an "e" or "E" directly followed by a double quote always starts
        // escaped text and never a name.
        if ((c == u'e' || c == u'E') && peek(1) == u'"') {
            ++pos_;
            return escaped();
        }
        if (c == u'.')
            return dotWord();
        if (c.isLetter() || c == u'_')
            return name();
        return punctuation();
    }

private:
    // Returns a null QChar past the end. That character is neither a digit, a letter nor
    // punctuation, so scanning stops there.
    QChar peek(int ahead) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : QChar(); }

    int dotWordAt(int at) const
    {
        for (const char* word : kDotWords) {
            const QString w = QString::fromLatin1(word);
            // Compared without regard to case, so ".and." and ".T." are recognized as well.
            if (s_.mid(at, w.size()).compare(w, Qt::CaseInsensitive) == 0)
                return int(w.size());
        }
        return 0;
    }

    Token number()
    {
        const int start = pos_;
        while (peek(0).isDigit())
            ++pos_;
        // A fraction needs a digit after the dot. "12." gives 12, and its dot is then read as the
        // start of a dot word. There is no exponent form.
        if (peek(0) == u'.' && peek(1).isDigit()) {
            ++pos_;
            while (peek(0).isDigit())
                ++pos_;
        }
        bool ok = false;
        const double n = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            throw SyntaxError{};
        return {Token::Kind::Number, Value(n), {}};
    }

    Token quoted(QChar quote)
    {
        // Plain quotes have no escapes: the text runs to the next quote of the same kind, so 'a"b'
        // holds a double quote.
        const int end = s_.indexOf(quote, pos_ + 1);
        if (end < 0)
            throw SyntaxError{};
        Token t{Token::Kind::Text, Value(s_.mid(pos_ + 1, end - pos_ - 1)), {}};
        pos_ = end + 1;
        return t;
    }

    Token escaped()
    {
        QString text;
        ++pos_;  // the opening quote
        while (pos_ < s_.size() && s_[pos_] != u'"') {
            QChar c = s_[pos_++];
            // A backslash as the very last character leaves the loop without a closing quote, and
            // the missing quote is reported as an error.
            if (c == u'\\' && pos_ < s_.size())
                c = escapedChar();
            text += c;
        }
        if (pos_ >= s_.size())
            throw SyntaxError{};
        ++pos_;
        return {Token::Kind::Text, Value(text), {}};
    }

    QChar escapedChar()
    {
        const QChar e = s_[pos_++];
        switch (e.unicode()) {
        case 'n': return u'\n';
        case 'r': return u'\r';
        case 't': return u'\t';
        case 'x': {
            bool ok = false;
            // Exactly two hexadecimal digits follow "\x".
            const int code = s_.mid(pos_, 2).toInt(&ok, 16);
            if (!ok)
                throw SyntaxError{};
            pos_ += 2;
            return QChar(code);
        }
        default: return e;
        }
    }

    Token dotWord()
    {
        const int length = dotWordAt(pos_);
        if (length == 0)
            throw SyntaxError{};
        const QString word = s_.mid(pos_, length).toUpper();
        pos_ += length;
        if (word == u".T." || word == u".Y.")
            return {Token::Kind::Logical, Value(true), {}};
        if (word == u".F." || word == u".N.")
            return {Token::Kind::Logical, Value(false), {}};
        return {Token::Kind::Operator, {}, word};
    }

    Token name()
    {
        const int start = pos_;
        for (;;) {
            while (peek(0).isLetterOrNumber() || peek(0) == u'_')
                ++pos_;
            // A dot continues a name only when a letter or underscore follows and no dot word
            // starts there: "t.campo" is one name, while "A.AND.B" stops at "A".
            if (peek(0) == u'.' && (peek(1).isLetter() || peek(1) == u'_') && dotWordAt(pos_) == 0)
                ++pos_;
            else
                break;
        }
        const QString word = s_.mid(start, pos_ - start);
        // NIL in any case is the nil literal rather than a name.
        if (word.compare(u"NIL", Qt::CaseInsensitive) == 0)
            return {Token::Kind::Nil, {}, {}};
        return {Token::Kind::Name, {}, word};
    }

    Token punctuation()
    {
        // Two-character operators are tried first, so "<=" is never split into "<" and "=", and
        // "!=" is not read as .NOT.
        static const char* const kTwo[] = {"==", "!=", "<>", "<=", ">=", "**"};
        for (const char* op : kTwo) {
            if (s_.mid(pos_, 2) == QLatin1String(op)) {
                pos_ += 2;
                return {Token::Kind::Operator, {}, QString::fromLatin1(op)};
            }
        }
        const QChar c = s_[pos_++];
        switch (c.unicode()) {
        case '(': return {Token::Kind::Open, {}, {}};
        case ')': return {Token::Kind::Close, {}, {}};
        case ',': return {Token::Kind::Comma, {}, {}};
        // "!" is turned into the same operator text as .NOT., so the parser only has to know one
        // form.
        case '!': return {Token::Kind::Operator, {}, QStringLiteral(".NOT.")};
        case '=': case '<': case '>': case '#': case '$':
        case '+': case '-': case '*': case '/': case '%': case '^':
            return {Token::Kind::Operator, {}, QString(c)};
        default: throw SyntaxError{};
        }
    }

    const QString& s_;
    int pos_ = 0;
};

using NodePtr = std::unique_ptr<ExpressionNode>;

// The height is computed before the children are moved in and is checked at every node. A tree
// deeper than the limit is therefore rejected while it is being built.
NodePtr makeNode(ExpressionNode::Kind kind, std::vector<NodePtr> children, QString text = {})
{
    auto node = std::make_unique<ExpressionNode>();
    node->kind = kind;
    node->text = std::move(text);
    for (const NodePtr& child : children)
        node->height = std::max(node->height, child->height + 1);
    if (node->height > ExpressionLimits::kMaxHeight)
        throw SyntaxError{};
    node->children = std::move(children);
    return node;
}

std::vector<NodePtr> pair(NodePtr a, NodePtr b)
{
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
}

std::vector<NodePtr> single(NodePtr a)
{
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    return v;
}

class Parser {
public:
    // Reads the first token at once, so token_ always holds the current token for every rule.
    explicit Parser(const QString& source) : lexer_(source) { advance(); }

    NodePtr parseAll()
    {
        NodePtr root = expression();
        if (token_.kind != Token::Kind::End)
            throw SyntaxError{};
        return root;
    }

private:
    // Every way into deeper nesting passes here, so the parser's own stack
    // stays bounded whatever the text.
    struct Nesting {
        // Placed in expression, negation and unary. Each deeper recursion passes through one of
        // them, because parentheses and call arguments go back through expression.
        explicit Nesting(int& depth) : depth_(depth)
        {
            if (++depth_ > ExpressionLimits::kMaxHeight)
                throw SyntaxError{};
        }
        ~Nesting() { --depth_; }
        int& depth_;
    };

    void advance() { token_ = lexer_.next(); }
    bool isOperator(const char* op) const
    {
        return token_.kind == Token::Kind::Operator && token_.text == QLatin1String(op);
    }
    template <typename... Ops>
    bool isAnyOf(Ops... ops) const { return (isOperator(ops) || ...); }

    NodePtr expression()
    {
        Nesting nesting(depth_);
        NodePtr left = conjunction();
        // Each loop in the binary levels folds to the left: "a .OR. b .OR. c" becomes (a .OR. b)
        // .OR. c.
        while (isOperator(".OR.")) {
            advance();
            left = makeNode(ExpressionNode::Kind::Or, pair(std::move(left), conjunction()));
        }
        return left;
    }

    NodePtr conjunction()
    {
        NodePtr left = negation();
        while (isOperator(".AND.")) {
            advance();
            left = makeNode(ExpressionNode::Kind::And, pair(std::move(left), negation()));
        }
        return left;
    }

    NodePtr negation()
    {
        // .NOT. binds more loosely than comparison: ".NOT. a = b" negates the whole comparison.
        if (!isOperator(".NOT."))
            return comparison();
        Nesting nesting(depth_);
        advance();
        return makeNode(ExpressionNode::Kind::Not, single(negation()));
    }

    NodePtr comparison()
    {
        NodePtr left = sum();
        // Comparisons chain to the left as well: "a = b = c" compares the logical result of a = b
        // with c.
        while (isAnyOf("=", "==", "!=", "<>", "#", "<", "<=", ">", ">=", "$")) {
            const QString op = token_.text;
            advance();
            left = makeNode(ExpressionNode::Kind::Binary, pair(std::move(left), sum()), op);
        }
        return left;
    }

    NodePtr sum()
    {
        NodePtr left = product();
        while (isAnyOf("+", "-")) {
            const QString op = token_.text;
            advance();
            left = makeNode(ExpressionNode::Kind::Binary, pair(std::move(left), product()), op);
        }
        return left;
    }

    NodePtr product()
    {
        NodePtr left = power();
        while (isAnyOf("*", "/", "%")) {
            const QString op = token_.text;
            advance();
            left = makeNode(ExpressionNode::Kind::Binary, pair(std::move(left), power()), op);
        }
        return left;
    }

    NodePtr power()
    {
        NodePtr left = unary();
        // "**" is stored as "^", so the evaluator sees one operator. Power folds to the left:
        // 2^3^2 gives (2^3)^2 = 64.
        while (isAnyOf("**", "^")) {
            advance();
            left = makeNode(ExpressionNode::Kind::Binary, pair(std::move(left), unary()), QStringLiteral("^"));
        }
        return left;
    }

    NodePtr unary()
    {
        // Unary signs sit below power, so "-2^2" parses as (-2)^2 and gives 4.
        if (!isAnyOf("-", "+"))
            return primary();
        Nesting nesting(depth_);
        const bool negate = isOperator("-");
        advance();
        NodePtr operand = unary();
        // A unary plus adds no node. A minus wraps its operand, so "--x" becomes two nested Negate
        // nodes.
        return negate ? makeNode(ExpressionNode::Kind::Negate, single(std::move(operand))) : std::move(operand);
    }

    NodePtr primary()
    {
        Token t = token_;
        switch (t.kind) {
        case Token::Kind::Number:
        case Token::Kind::Text:
        case Token::Kind::Logical:
        // A Nil token carries an empty Value, and that value is copied into the literal node.
        case Token::Kind::Nil: {
            advance();
            auto node = makeNode(ExpressionNode::Kind::Literal, {});
            node->literal = t.value;
            return node;
        }
        case Token::Kind::Open: {
            advance();
            NodePtr inner = expression();
            expect(Token::Kind::Close);
            return inner;
        }
        case Token::Kind::Name:
            advance();
            // A name directly followed by "(" is a call. Any other name is left for the resolver.
            if (token_.kind == Token::Kind::Open)
                return call(t.text);
            return makeNode(ExpressionNode::Kind::Name, {}, t.text);
        default: throw SyntaxError{};
        }
    }

    NodePtr call(const QString& function)
    {
        advance();  // "("
        std::vector<NodePtr> args;
        if (token_.kind != Token::Kind::Close) {
            args.push_back(expression());
            while (token_.kind == Token::Kind::Comma) {
                advance();
                args.push_back(expression());
            }
        }
        expect(Token::Kind::Close);
        // The function name is upper-cased here, so calls match the table keys whatever case the
        // source uses. An unknown name is only rejected when the tree is evaluated.
        return makeNode(ExpressionNode::Kind::Call, std::move(args), function.toUpper());
    }

    void expect(Token::Kind kind)
    {
        if (token_.kind != kind)
            throw SyntaxError{};
        advance();
    }

    Lexer lexer_;
    Token token_;
    int depth_ = 0;
};

}  // namespace

std::unique_ptr<ExpressionNode> parseExpressionTree(const QString& source)
{
    // Overlong sources are rejected before lexing starts.
    if (source.size() > ExpressionLimits::kMaxSourceLength)
        return nullptr;
    try {
        return Parser(source).parseAll();
    } catch (const SyntaxError&) {
        return nullptr;
    }
}

}  // namespace lodrix
