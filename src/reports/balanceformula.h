#pragma once
// The balance formula language: amounts of accounts and subaccounts,
// numbers, texts, variables, the four operations left to right, assignments
// and conditionals. One interpreter evaluates for the first company column
// or for the comparison column, each with its own balances and values.

#include "platform/amount.h"
#include "reports/journalsums.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace lodrix {

class SqliteDataSource;

// A number (two-decimal amount) or a text.
struct FormulaValue {
    bool isText = false;
    Amount number;
    QString text;

    static FormulaValue of(Amount amount) { return {false, amount, {}}; }
    static FormulaValue of(const QString& text) { return {true, {}, text}; }
    static FormulaValue error();
    bool isError() const;
    bool operator==(const FormulaValue& other) const = default;
};

inline const QString kFormulaError = QStringLiteral(" *** ERROR ***");

// Debit, credit and nature of a subaccount or an account in a period.
struct PeriodSums {
    Amount debe;
    Amount haber;
    QString tipo;
};

// One company's period balances: per subaccount (`Saldos`) and per code of
// 6, 4, 3, 2 and 1 digits that begins any of them (`aSaldos`), whether the
// chart holds that account or not.
struct CompanyBalances {
    QHash<QString, PeriodSums> saldos;
    QHash<QString, PeriodSums> cuentas;

    // "D": debit - credit, else credit - debit; 0 without movement.
    Amount subaccountBalance(const QString& code) const;
    // "H": credit - debit, else debit - credit; 0 when not listed.
    Amount accountBalance(const QString& code) const;
    const PeriodSums* account(const QString& code) const;

    // From the sums per subaccount, the subaccounts' natures and the
    // chart's accounts' (code -> nature; other lengths are ignored).
    static CompanyBalances build(const QList<SubaccountSums>& sums, const QHash<QString, QString>& subaccountTipos,
                                 const QHash<QString, QString>& accountTipos);
    // The lines under the condition, summed, with the natures of the file.
    static CompanyBalances read(SqliteDataSource& db, const LineCondition& condition);
};

// Nested parentheses and conditionals deeper than this end the evaluation
// with the error value.
constexpr int kMaxFormulaDepth = 64;
// A text value longer than this is the error value.
constexpr qsizetype kMaxFormulaText = 64 * 1024;

class BalanceFormulas {
public:
    QStringList aVars;
    QList<FormulaValue> aValores;   // the first company's values
    QList<FormulaValue> aValores2;  // the comparison column's
    CompanyBalances aSaldos;
    CompanyBalances aSaldos2;
    // Runs the stock regularization when a formula is "EXISTENCIAS".
    std::function<void()> onExistencias;

    // A formula's value for the first company or for the second.
    FormulaValue Calcula(const QString& formula, bool second = false);

    // The index of a variable, or -1.
    int variable(const QString& name) const;
    // The variable's index, created with 0 for both companies if missing.
    int addVariable(const QString& name);
    // Sets a variable for both companies (creating it).
    void setVariable(const QString& name, const FormulaValue& value);
    FormulaValue& value(int index, bool second) { return second ? aValores2[index] : aValores[index]; }
    const FormulaValue* find(const QString& name, bool second) const;
    const CompanyBalances& balances(bool second) const { return second ? aSaldos2 : aSaldos; }

private:
    struct Cursor;
    FormulaValue _Calcula(Cursor& c, QString* comparison = nullptr);
    FormulaValue Valor(Cursor& c, int* var);
    FormulaValue Pregunta(Cursor& c);
    FormulaValue token(const QString& name, bool second, int* var);
    FormulaValue assign(int var, const QString& op, const FormulaValue& right, bool second);

    QHash<QString, int> index_;
};

// The four operations of the language on two values: "+" of two texts
// joins them; other mixes of types, and results too large, are the error
// value; a division by zero is 0.
FormulaValue combineFormulaValues(const FormulaValue& left, QChar op, const FormulaValue& right);

}  // namespace lodrix
