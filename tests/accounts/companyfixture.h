/*
 * Base fixture for the account tests. SetUp creates company "001" for 2024, opens it, keeps the
 * company pointer and deletes every row of seven tables, so each test adds only the rows it needs.
 * count and valueOf run single-value queries on that company's database, and TearDown closes all
 * companies.
 */
#pragma once
// A company of the test's own, open and active, with empty master tables.

#include "core/empresa.h"
#include "core/empresas.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace lodrix::test {

class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lodrix::test::createTestCompany(QStringLiteral("001"), QStringLiteral("Peña y Cía"), 2024, QStringLiteral("S")));
        EMPABRIR(QStringLiteral("001"));
        company = OEMPRE();
        // A fatal failure here stops SetUp, and gtest then skips the test body, so db() is not
        // reached with a null company.
        ASSERT_NE(company, nullptr);
        for (const char* table : {"Cuentas", "Subcuentas", "Conceptos", "Estados", "Inmuebles", "Log", "RegistroDatos"})
            db().Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    void TearDown() override
    {
        closeAllCompanies();
    }

    TSQLITEDATASOURCE& db() { return *company->database(); }
    // With an empty where there is no WHERE clause, e.g. count("Cuentas") runs "SELECT count(*)
    // FROM Cuentas". The where text is pasted into the SQL, not bound.
    qint64 count(const QString& table, const QString& where = {})
    {
        return db()
            .QueryValue(QStringLiteral("SELECT count(*) FROM ") + table
                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    QString valueOf(const QString& sql) { return db().QueryValue(sql).toText(); }

    // folder and prompts are members, so they exist before SetUp creates the company and outlive
    // TearDown's closing of it.
    WorkingFolder folder;
    RecordingPrompter prompts;
    TEMPRESA* company = nullptr;
};

}  // namespace lodrix::test
