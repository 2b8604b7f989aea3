// Reads any bytes as a balance format and evaluates everything in it, and
// the bytes themselves as one formula: no crash, no sanitizer report, no
// endless loop (libFuzzer's timeout catches one).

#include "reports/balanceformat.h"
#include "reports/balanceformula.h"
#include "reports/balancesheet.h"

#include <cstdint>

namespace {

// A fixed set of balances that every input's formulas evaluate against, so a run depends on the
// bytes alone.
lodrix::CompanyBalances someBalances()
{
    using lodrix::Amount;
    const QList<lodrix::SubaccountSums> sums = {
        {QStringLiteral("1290000000"), {}, Amount::fromCents(50000)},
        {QStringLiteral("3000000000"), Amount::fromCents(100000), {}},
        {QStringLiteral("5720000000"), Amount::fromCents(7000000), Amount::fromCents(12)},
    };
    // 5720000000 has sums but no entry here, while its account 57 is listed below.
    const QHash<QString, QString> subaccounts = {{QStringLiteral("1290000000"), QStringLiteral("H")},
                                                 {QStringLiteral("3000000000"), QStringLiteral("D")}};
    const QHash<QString, QString> accounts = {{QStringLiteral("1"), QStringLiteral("H")},
                                              {QStringLiteral("129"), QStringLiteral("H")},
                                              {QStringLiteral("3"), QStringLiteral("D")},
                                              {QStringLiteral("57"), QStringLiteral("D")}};
    return lodrix::CompanyBalances::build(sums, subaccounts, accounts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fromRawData wraps the fuzzer's buffer without copying; it stays valid for this call only.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    lodrix::BalanceFormulas f;
    f.aSaldos = someBalances();
    f.aSaldos2 = f.aSaldos;
    // The raw bytes as one formula, decoded as UTF-8, where bad sequences are replaced, and as
    // Latin-1, where each byte maps to one character.
    f.Calcula(QString::fromUtf8(bytes));
    f.Calcula(QString::fromLatin1(bytes), true);

    const lodrix::TBalance format = lodrix::readBalanceFormat(bytes);
    // Each formula line of the parsed format is evaluated under both values of the flag.
    for (const QString& line : format.formulaLines()) {
        f.Calcula(line, false);
        f.Calcula(line, true);
    }
    // Every item of each column is printed at that column's width into a row list that is then
    // dropped.
    for (const lodrix::TBalanceCol& col : format.aCols) {
        QList<lodrix::BalanceCell> rows;
        for (const lodrix::TBalanceItem& item : col.aItems)
            lodrix::ImprimirItem(f, item, rows, 0, col.nAncho1, true);
    }
    return 0;
}
