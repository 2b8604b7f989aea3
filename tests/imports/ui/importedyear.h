#pragma once
// What a foreign-company import must leave behind: the new company, active,
// takes the entries of its imported fiscal year at once, through the
// external-data import and through the journal.

#include "core/empresas.h"
#include "imports/dataimport.h"
#include "journal/entrymodel.h"
#include "journal/invariants.h"
#include "platform/prompter.h"

#include <gtest/gtest.h>

namespace lodrix::test {

inline void expectImportedYearTakesEntries(int year)
{
    TEMPRESA* company = OEMPRE();
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->firstDay(), QDate(year, 1, 1));

    SqliteDataSource& db = *company->database();
    const int before = db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt();
    ImportMonitor monitor;
    // The file in the program's own layout, whatever the import set.
    ImportSettings settings = readImportSettings(*company);
    settings.format = TextFormat{};
    DataImport data(*company, settings, monitor);
    const QString day = QStringLiteral("01/03/%1").arg(year);
    const QByteArray lines = (day + QStringLiteral(";1;5720000000;D;Cobro;100\r\n") + day
                              + QStringLiteral(";1;7000000000;H;Cobro;100\r\n"))
                                 .toLatin1();
    data.importJournal(lines, QStringLiteral("diario.txt"));
    EXPECT_GT(data.postedEntries(), 0);
    for (const ImportErrorRow& row : std::as_const(data.aError))
        EXPECT_FALSE(row.text.contains(QStringLiteral("fuera del ejercicio"))) << row.text.toStdString();

    EntryModel entry(*company);
    entry.Load(QDate(year, 3, 2), QStringLiteral("??????"));
    for (const auto& [cuenta, dh] : {std::pair{"5720000000", "D"}, std::pair{"7000000000", "H"}}) {
        LineCells c;
        c.cuenta = QString::fromLatin1(cuenta);
        c.dh = QString::fromLatin1(dh);
        c.concepto = QStringLiteral("Venta");
        (c.dh == QLatin1String("D") ? c.debe : c.haber) = Amount::fromCents(5000);
        entry.SaveLin(entry.lineCount(), 1, c);
    }
    EXPECT_TRUE(showOutcome(entry.BtnSaveClick()));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), before + 4);
    const QStringList findings = checkBookInvariants(db);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace lodrix::test
