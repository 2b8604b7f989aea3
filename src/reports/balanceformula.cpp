/*
 * Evaluates balance formulas over debit and credit sums. CompanyBalances groups journal sums per
 * subaccount and per account prefix, each with a nature. BalanceFormulas interprets a formula left
 * to right through one Cursor: _Calcula folds operands and operators, Valor reads one operand,
 * token resolves a name to a variable, a # number or a balance, and Pregunta evaluates ¿
 * conditionals. Amounts are whole cents and arithmetic runs through 128-bit intermediates, so a
 * result outside 64 bits becomes the error value. The second flag selects each variable's second
 * value set and the balances(second) sums.
 */
#include "reports/balanceformula.h"

#include "platform/sqlitedatasource.h"

#include <limits>
#include <optional>

namespace lodrix {

namespace {

// Products of two amounts in cents need more than 64 bits before rounding.
__extension__ typedef __int128 Wide;

// The account code lengths read from Cuentas; they match isAccountLength and the lengths build
// loops over.
const QString kCodeLengths = QStringLiteral("1,2,3,4,6");

bool isOperatorChar(QChar c)
{
    return QStringView(u"+-*/=<>!").contains(c);
}

bool isEndChar(QChar c)
{
    return c == u')' || c == u',' || c == u'?';
}

bool isTokenChar(QChar c)
{
    // Only digits, upper-case letters, Ñ, _ and #; a lower-case letter ends a token.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'Ñ' || c == u'_' || c == u'#';
}

bool isAccountLength(qsizetype length)
{
    return length == 1 || length == 2 || length == 3 || length == 4 || length == 6;
}

std::optional<Amount> fromWide(Wide cents)
{
    if (cents > std::numeric_limits<qint64>::max() || cents < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Amount::fromCents(qint64(cents));
}

// q = n / d rounded half away from zero.
Wide roundedQuotient(Wide n, Wide d)
{
    // C++ division truncates toward zero and the remainder takes the sign of n: -250/100 gives q
    // -2 and r -50, and since 2·50 ≥ 100 the result is -3; 249/100 stays 2.
    Wide q = n / d;
    const Wide r = n % d;
    const Wide absR = r < 0 ? -r : r;
    const Wide absD = d < 0 ? -d : d;
    if (2 * absR >= absD)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

std::optional<Amount> arithmetic(Amount a, QChar op, Amount b)
{
    const Wide x = a.cents();
    const Wide y = b.cents();
    switch (op.unicode()) {
    case u'+':
        return fromWide(x + y);
    case u'-':
        return fromWide(x - y);
    case u'*':
        // Cents times cents is in ten-thousandths, so dividing by 100 returns to cents: 1.50 ·
        // 2.00 is 150 · 200 = 30000, then 300, which is 3.00.
        return fromWide(roundedQuotient(x * y, 100));
    default:
        // Division: 3.00 / 2.00 is 300 · 100 / 200 = 150, which is 1.50; dividing by zero yields a
        // zero amount, not the error value.
        return y == 0 ? Amount() : fromWide(roundedQuotient(x * 100, y));
    }
}

// "#100" is one hundred: the digits after the hash, up to any other
// character; none is 0.
std::optional<Amount> hashNumber(const QString& token)
{
    Wide n = 0;
    // "#12A" gives 12 and "#" alone gives 0; the check stops before the cent value leaves the
    // qint64 range.
    for (qsizetype i = 1; i < token.size() && token.at(i).isDigit(); ++i) {
        n = n * 10 + (token.at(i).unicode() - u'0');
        if (n * 100 > std::numeric_limits<qint64>::max())
            return std::nullopt;
    }
    return Amount::fromCents(qint64(n * 100));
}

bool compareValues(const FormulaValue& l, const QString& op, const FormulaValue& r)
{
    // Texts compare case-sensitively by UTF-16 code units, numbers by their cents; Pregunta has
    // already refused mixed kinds.
    const int order = l.isText ? QString::compare(l.text, r.text) : (l.number < r.number ? -1 : l.number > r.number ? 1 : 0);
    if (op == u"=")
        return order == 0;
    if (op == u"<>")
        return order != 0;
    if (op == u">=")
        return order >= 0;
    if (op == u"<=")
        return order <= 0;
    if (op == u">")
        return order > 0;
    if (op == u"<")
        return order < 0;
    return false;  // "==", "!=", "!", "=<", "=>": no defined result, the else-value
}

}  // namespace

FormulaValue FormulaValue::error()
{
    return of(kFormulaError);
}

bool FormulaValue::isError() const
{
    // An error is a text value, so a quoted literal equal to kFormulaError also counts as an
    // error.
    return isText && text == kFormulaError;
}

FormulaValue combineFormulaValues(const FormulaValue& left, QChar op, const FormulaValue& right)
{
    // Text against number is an error; texts only join with '+', and a join longer than
    // kMaxFormulaText is an error too.
    if (left.isText != right.isText)
        return FormulaValue::error();
    if (left.isText) {
        if (op != u'+' || left.text.size() + right.text.size() > kMaxFormulaText)
            return FormulaValue::error();
        return FormulaValue::of(left.text + right.text);
    }
    const std::optional<Amount> result = arithmetic(left.number, op, right.number);
    return result ? FormulaValue::of(*result) : FormulaValue::error();
}

// --- balances ----------------------------------------------------------

Amount CompanyBalances::subaccountBalance(const QString& code) const
{
    const auto it = saldos.constFind(code);
    if (it == saldos.constEnd())
        return {};
    // A code missing from saldos is zero; any nature other than "D" counts as credit here, whereas
    // accountBalance treats anything but "H" as debit.
    return it->tipo == u"D" ? it->debe - it->haber : it->haber - it->debe;
}

const PeriodSums* CompanyBalances::account(const QString& code) const
{
    const auto it = cuentas.constFind(code);
    return it == cuentas.constEnd() ? nullptr : &it.value();
}

Amount CompanyBalances::accountBalance(const QString& code) const
{
    const PeriodSums* sums = account(code);
    if (!sums)
        return {};
    return sums->tipo == u"H" ? sums->haber - sums->debe : sums->debe - sums->haber;
}

CompanyBalances CompanyBalances::build(const QList<SubaccountSums>& sums, const QHash<QString, QString>& subaccountTipos,
                                       const QHash<QString, QString>& accountTipos)
{
    CompanyBalances b;
    for (const SubaccountSums& s : sums) {
        QString tipo = subaccountTipos.value(s.cuenta);
        // A subaccount absent from the chart gets an empty nature.
        b.saldos.insert(s.cuenta, {s.debe, s.haber, tipo});
        // Every account above a subaccount sums it, whether the chart holds
        // the account or not, so that no line loses a subaccount to an
        // account nobody opened; one the chart lacks takes the nature of the
        // nearest account above it, else the subaccount's own.
        for (int length : {1, 2, 3, 4, 6}) {
            const QString prefix = s.cuenta.left(length);
            // A code shorter than a length has no prefix of that length, so "430" feeds only "4",
            // "43" and "430".
            if (prefix.size() != length)
                continue;
            // tipo carries down the lengths: for "4300000001", with "43" in the chart as "D" and
            // no "430", the account "430" takes "D". The last subaccount summed sets the nature of
            // an account the chart lacks.
            tipo = accountTipos.value(prefix, tipo);
            PeriodSums& account = b.cuentas[prefix];
            account.debe += s.debe;
            account.haber += s.haber;
            account.tipo = tipo;
        }
    }
    return b;
}

CompanyBalances CompanyBalances::read(SqliteDataSource& db, const LineCondition& condition)
{
    const QList<SubaccountSums> sums = sumsPerSubaccount(db, condition);
    QHash<QString, QString> subaccounts;
    for (const Row& row : db.QueryArray(QStringLiteral("SELECT Codigo,Tipo FROM Subcuentas")))
        subaccounts.insert(row.value(0).toText().trimmed(), row.value(1).toText().trimmed());
    QHash<QString, QString> accounts;
    for (const Row& row : db.QueryArray(QStringLiteral("SELECT Codigo,Tipo FROM Cuentas WHERE Length(Codigo) IN (")
                                        + kCodeLengths + u')'))
        accounts.insert(row.value(0).toText().trimmed(), row.value(1).toText().trimmed());
    return build(sums, subaccounts, accounts);
}

// --- variables ----------------------------------------------------------

int BalanceFormulas::variable(const QString& name) const
{
    return index_.value(name, -1);
}

int BalanceFormulas::addVariable(const QString& name)
{
    // An existing name keeps its index and values. A new one starts at zero in both sets, at the
    // same index in aVars, aValores and aValores2.
    int i = variable(name);
    if (i >= 0)
        return i;
    i = int(aVars.size());
    aVars << name;
    aValores << FormulaValue::of(Amount());
    aValores2 << FormulaValue::of(Amount());
    index_.insert(name, i);
    return i;
}

void BalanceFormulas::setVariable(const QString& name, const FormulaValue& v)
{
    const int i = addVariable(name);
    aValores[i] = v;
    // Writes both value sets, so the name reads the same in either pass.
    aValores2[i] = v;
}

const FormulaValue* BalanceFormulas::find(const QString& name, bool second) const
{
    const int i = variable(name);
    if (i < 0)
        return nullptr;
    return second ? &aValores2.at(i) : &aValores.at(i);
}

// --- the interpreter ----------------------------------------------------

struct BalanceFormulas::Cursor {
    // Refers to the trimmed copy owned by Calcula, which outlives the cursor.
    const QString& text;
    bool second;
    qsizetype pos = 0;
    // Nesting count of _Calcula calls, checked against kMaxFormulaDepth.
    int depth = 0;
    // A character outside the language, or nesting too deep: the whole
    // evaluation ends with the error value. Every loop checks it, so each
    // step either consumes a character or ends.
    bool aborted = false;

    bool atEnd() const { return aborted || pos >= text.size(); }
    // Only called after atEnd has been checked.
    QChar peek() const { return text.at(pos); }
    void skipBlanks()
    {
        // Only spaces are blanks; a tab stops the skip and then aborts in Valor.
        while (pos < text.size() && text.at(pos) == u' ')
            ++pos;
    }
};

FormulaValue BalanceFormulas::Calcula(const QString& formula, bool second)
{
    const QString text = formula.trimmed();
    // The whole formula EXISTENCIAS, in any case, runs the callback only in the first pass and
    // yields zero.
    if (text.compare(QStringLiteral("EXISTENCIAS"), Qt::CaseInsensitive) == 0) {
        if (!second && onExistencias)
            onExistencias();
        return FormulaValue::of(Amount());
    }
    Cursor c{text, second};
    const FormulaValue v = _Calcula(c);
    // Any abort discards the partial value.
    return c.aborted ? FormulaValue::error() : v;
}

FormulaValue BalanceFormulas::_Calcula(Cursor& c, QString* comparison)
{
    if (++c.depth > kMaxFormulaDepth) {
        c.aborted = true;
        return FormulaValue::error();
    }
    // running starts at zero, so a leading operator applies to it: "-5" gives 0 - 5.
    FormulaValue running = FormulaValue::of(Amount());
    QString op;
    int var = -1;
    while (!c.atEnd()) {
        const QChar ch = c.peek();
        // Operator characters gather into op until it is exactly "=", so "+=", "<>" and ">="
        // arrive whole.
        if (isOperatorChar(ch) && op != u"=") {
            op += ch;
            ++c.pos;
            c.skipBlanks();
            continue;
        }
        if (isEndChar(ch)) {
            // The end character is consumed: it closes this level's parenthesis or separates a
            // conditional's parts.
            ++c.pos;
            break;
        }
        // Inside a conditional's left side, an operator found in "!<=>=<>" ends that side; the
        // operand after it is left for Pregunta.
        if (comparison && !op.isEmpty() && QStringView(u"!<=>=<>").contains(op)) {
            *comparison = op;
            break;
        }
        // Any op holding "=", plain or compound, assigns to the last operand's variable.
        if (op.contains(u'=')) {
            // The rest of the expression, its end included, is the value.
            const FormulaValue right = _Calcula(c);
            running = assign(var, op, right, c.second);
            break;
        }
        int operandVar = -1;
        const FormulaValue operand = Valor(c, &operandVar);
        // var follows every operand, so in "A+B=1" the target is B.
        var = operandVar;
        if (op.isEmpty())
            running = operand;
        else if (op.size() == 1 && QStringView(u"+-*/").contains(op.at(0)))
            running = combineFormulaValues(running, op.at(0), operand);
        op.clear();
    }
    --c.depth;
    return running;
}

FormulaValue BalanceFormulas::assign(int var, const QString& op, const FormulaValue& right, bool second)
{
    // Without a variable on the left, as in "5=3", nothing is stored and the right value is
    // returned.
    if (var < 0)
        return right;
    FormulaValue& target = value(var, second);
    if (op == u"=") {
        target = right;
        return right;
    }
    // A compound assignment stores the combined value but returns the right value: with A at 2,
    // "A+=5" stores 7 and yields 5; mixed kinds store nothing.
    if (op.size() == 2 && op.at(1) == u'=' && QStringView(u"+-*/").contains(op.at(0))) {
        if (target.isText != right.isText)
            return FormulaValue::error();
        target = combineFormulaValues(target, op.at(0), right);
    }
    return right;
}

FormulaValue BalanceFormulas::Valor(Cursor& c, int* var)
{
    *var = -1;
    c.skipBlanks();
    if (c.atEnd())
        return FormulaValue::of(Amount());
    FormulaValue result;
    const QChar ch = c.peek();
    if (ch == u'"') {
        // A missing closing quote takes the text to the end of the formula.
        const qsizetype close = c.text.indexOf(u'"', c.pos + 1);
        const qsizetype end = close < 0 ? c.text.size() : close;
        result = FormulaValue::of(c.text.mid(c.pos + 1, end - c.pos - 1));
        c.pos = close < 0 ? end : end + 1;
    } else if (ch == u'(') {
        ++c.pos;
        // The nested call consumes up to and including the closing parenthesis.
        result = _Calcula(c);
    } else if (ch == u'¿') {
        ++c.pos;
        // In "¿A>#0?#1,#2)" Pregunta reads the comparison, the value after it up to '?', the value
        // up to ',' and the else-value up to ')'.
        result = Pregunta(c);
    } else {
        QString name;
        // Spaces inside a token are skipped, so "43 0" reads as "430".
        for (; c.pos < c.text.size(); ++c.pos) {
            const QChar t = c.peek();
            if (isTokenChar(t))
                name += t;
            else if (t != u' ')
                break;
        }
        if (name.isEmpty()) {
            // Nothing of the language here: a lower-case letter, a decimal
            // point, a line break, a stray "¡"...
            c.aborted = true;
            return FormulaValue::error();
        }
        result = token(name, c.second, var);
    }
    c.skipBlanks();
    return result;
}

FormulaValue BalanceFormulas::token(const QString& name, bool second, int* var)
{
    // Checked first, so a name already set, for example by setVariable, wins over the rules below.
    const int existing = variable(name);
    if (existing >= 0) {
        *var = existing;
        return value(existing, second);
    }
    const QChar first = name.at(0);
    // A name starting with a letter, Ñ or _ becomes a variable on first use, at zero.
    if ((first >= u'A' && first <= u'Z') || first == u'Ñ' || first == u'_') {
        *var = addVariable(name);
        return value(*var, second);
    }
    if (first == u'#') {
        const std::optional<Amount> n = hashNumber(name);
        return n ? FormulaValue::of(*n) : FormulaValue::error();
    }
    // Ten characters name a subaccount, and 1, 2, 3, 4 or 6 name an account; any other length,
    // such as 5, gives zero.
    if (name.size() == 10)
        return FormulaValue::of(balances(second).subaccountBalance(name));
    if (isAccountLength(name.size()))
        return FormulaValue::of(balances(second).accountBalance(name));
    return FormulaValue::of(Amount());
}

FormulaValue BalanceFormulas::Pregunta(Cursor& c)
{
    QString comparison;
    const FormulaValue left = _Calcula(c, &comparison);
    const FormulaValue right = _Calcula(c);
    const FormulaValue ifValue = _Calcula(c);
    const FormulaValue elseValue = _Calcula(c);
    // All four parts are read before this check, so the cursor ends past the whole conditional
    // even when the result is an error.
    if (c.aborted || ifValue.isText != elseValue.isText || left.isText != right.isText)
        return FormulaValue::error();
    return compareValues(left, comparison, right) ? ifValue : elseValue;
}

}  // namespace lodrix
