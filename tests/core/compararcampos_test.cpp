/*
 * Checks that COMPARARCAMPOS and fieldValuesText report an edited NUMERIC column to the cent. A
 * Debe of 1000000.01 is replaced by an amount built from 123456789 cents and shows as 1234567.89,
 * with no float rounding. The row text writes each column as "name: value" and puts CRLF between
 * them.
 */
#include "bookguard.h"
#include "core/compararcampos.h"
#include "core/schema.h"
#include "core/tsqlitedatasource.h"
#include "platform/amount.h"
#include "platform/sqldataset.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(CompararCampos, AChangedAmountIsWrittenExactly)
{
    test::TestFolder folder;
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(folder.file(QStringLiteral("Conta001.db"))));
    db.Execute(QStringLiteral("CREATE TABLE Diario (Apunte TEXT, Debe NUMERIC)"));
    test::writeFixtureRows(db, QStringLiteral("INSERT INTO Diario VALUES('000001', 1000000.01)"));
    auto table = db.OPENTABLE(QStringLiteral("SELECT Apunte,Debe FROM Diario"));
    table->FastEdit();
    table->FieldPut("Debe", Amount::fromCents(123456789).toValue());
    EXPECT_EQ(COMPARARCAMPOS(*table), "Debe: 1000000.01 -> 1234567.89");
    EXPECT_EQ(fieldValuesText(*table), "Apunte: 000001\r\nDebe: 1234567.89");
}
