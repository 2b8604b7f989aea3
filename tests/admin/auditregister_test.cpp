/*
 * Tests AuditRegister, which reads RegistroDatos and gives its rows sorted by time stamp, each
 * with a numeric operation code and its change text through info. Rows are added with a fixed
 * user, device, origin and table, so only the stamp, operation, key and info vary. The cases cover
 * ordering and operation codes, empty and out-of-range access, reading a large register in blocks,
 * stamps of mixed form, an unchanged cache size and the display helpers.
 */
#include "admin/auditregister.h"

#include "companyfixture.h"
#include "core/transactionguard.h"

namespace lodrix {
namespace {

using test::CompanyFixture;

class AuditRegisterTest : public CompanyFixture {
protected:
    void add(const QString& fecha, const QString& op, const QString& registro, const QString& info = {})
    {
        db().Execute(QStringLiteral("INSERT INTO RegistroDatos(Fecha,Usuario,Dispositivo,Origen,Op,Tabla,Registro,Info) "
                                    "VALUES(?,'ana','PC-1','10.0.0.1',?,'Subcuentas',?,?)"),
                     {Value(fecha), Value(op), Value(registro), Value(info)});
    }
};

TEST_F(AuditRegisterTest, RowsComeOldestFirstWithTheirOperationCode)
{
    // Rows are added out of time order, so the checks below show that the register sorts by stamp
    // and not by insertion.
    add(QStringLiteral("2024-03-01 10:00:00.000"), QStringLiteral("Upd"), QStringLiteral("B"), QStringLiteral("Titulo: a -> b\r\nNIF: 1 -> 2"));
    add(QStringLiteral("2024-01-15 09:30:00.123"), QStringLiteral("New"), QStringLiteral("A"));
    add(QStringLiteral("2024-05-20 18:00:00.000"), QStringLiteral("Del"), QStringLiteral("C"));
    add(QStringLiteral("2024-06-01 08:00:00.000"), QStringLiteral("Xyz"), QStringLiteral("D"));
    AuditRegister reg(db());
    ASSERT_EQ(reg.size(), 4);
    QStringList keys;
    QList<qint64> ops;
    for (int i = 0; i < reg.size(); ++i) {
        keys << reg.row(i)[kAuditRegistro].toText();
        ops << reg.row(i)[kAuditOp].toInt();
    }
    EXPECT_EQ(keys, (QStringList{"A", "B", "C", "D"}));
    // New, Upd and Del map to 1, 2 and 3, and an unknown operation such as Xyz maps to 0.
    EXPECT_EQ(ops, (QList<qint64>{1, 2, 3, 0}));
    EXPECT_EQ(reg.row(0)[kAuditFecha].toText(), QStringLiteral("2024-01-15 09:30:00.123"));
    EXPECT_EQ(reg.row(0)[kAuditUsuario].toText(), QStringLiteral("ana"));
    EXPECT_EQ(reg.row(0)[kAuditDispositivo].toText(), QStringLiteral("PC-1"));
    EXPECT_EQ(reg.row(0)[kAuditOrigen].toText(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(reg.row(0)[kAuditTabla].toText(), QStringLiteral("Subcuentas"));
    // Index 1 is record B once sorted; A was written with no info and gives an empty string.
    EXPECT_EQ(reg.info(1), QStringLiteral("Titulo: a -> b\r\nNIF: 1 -> 2"));
    EXPECT_EQ(reg.info(0), QString());
}

TEST_F(AuditRegisterTest, AnEmptyRegisterHasNoRowsAndOutOfRangeRowsAreEmpty)
{
    AuditRegister reg(db());
    EXPECT_EQ(reg.size(), 0);
    // Reading past the end gives an empty row and empty info instead of failing.
    EXPECT_EQ(reg.row(0)[kAuditFecha].toText(), QString());
    EXPECT_EQ(reg.info(0), QString());
}

// More rows than the blocks kept: every row is still read right, in order,
// going forward and back.
TEST_F(AuditRegisterTest, RowsAreReadInBlocksAsTheyAreShown)
{
    // Two blocks more than are kept, plus five rows, so the last block is partial and the register
    // cannot hold every block at once.
    const int n = AuditRegister::kBlockRows * (AuditRegister::kBlocksKept + 2) + 5;
    {
        TransactionGuard t(db());
        // Rows are written newest first, so insertion order is the reverse of stamp order. The
        // fraction is padded to six digits, so i=5 is stamped 00:00:00.000005, text order equals
        // numeric order, and row i lands at position i.
        for (int i = n - 1; i >= 0; --i)
            add(QStringLiteral("2024-01-01 00:00:00.%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("New"),
                QString::number(i));
        t.commit();
    }
    AuditRegister reg(db());
    ASSERT_EQ(reg.size(), n);
    // Reads jump to the far end, back to the start and across the middle before the full forward
    // pass.
    for (int i : {0, n - 1, 1, AuditRegister::kBlockRows, n / 2, 0, n - 2})
        EXPECT_EQ(reg.row(i)[kAuditRegistro].toText(), QString::number(i)) << i;
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(reg.row(i)[kAuditRegistro].toText(), QString::number(i));
}

// The order comes from the stamps read in one pass, or from the database
// when a stamp has another form: either way it is the database's own
// order of the texts, equal stamps in the order they were written.
TEST_F(AuditRegisterTest, TheOrderIsTheTextOrderOfTheStampsWhateverTheirForm)
{
    // The first register has stamps of one form, including a repeated value; the second mixes
    // short, empty and suffixed forms.
    const QList<QStringList> registers = {
        {"2024-03-01 10:00:00.000", "2024-03-01 10:00:00", "2024-01-01 10:00:00.999", "2024-03-01 10:00:00.000",
         "2023-12-31 23:59:59.001", "2024-03-01 09:59:59"},
        {"2024-03-01 10:00:00.000", "2024-3-1 10:00", "", "2024-03-01 10:00:00.000Z", "2024-01-01 00:00:00"},
    };
    for (const QStringList& stamps : registers) {
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
        for (int i = 0; i < stamps.size(); ++i)
            add(stamps[i], QStringLiteral("New"), QString::number(i));
        QStringList expected;
        // The expected order is the database's own: Fecha compared as text, with ties broken by
        // rowid, which is insertion order.
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Registro FROM RegistroDatos ORDER BY Fecha, rowid")))
            expected << r.value(0).toText();
        AuditRegister reg(db());
        QStringList got;
        for (int i = 0; i < reg.size(); ++i)
            got << reg.row(i)[kAuditRegistro].toText();
        EXPECT_EQ(got, expected) << stamps.join(u'|').toStdString();
    }
}

TEST_F(AuditRegisterTest, ReadingTheOrderLeavesTheConnectionsCacheSizeAsItWas)
{
    // Whatever the register does while reading, the connection's cache_size must read the same
    // afterwards.
    const qint64 before = db().QueryValue(QStringLiteral("PRAGMA cache_size")).toInt();
    AuditRegister reg(db());
    EXPECT_EQ(db().QueryValue(QStringLiteral("PRAGMA cache_size")).toInt(), before);
}

TEST(AuditTexts, OperationsAndTimeStamps)
{
    // Code 2 has both a text and an image name; 0 and the out-of-range 9 give empty strings.
    EXPECT_EQ(auditOperationText(2), QStringLiteral("Modificación de registro"));
    EXPECT_EQ(auditOperationImage(2), QStringLiteral("XA_BMP_EDIT"));
    EXPECT_EQ(auditOperationText(0), QString());
    EXPECT_EQ(auditOperationImage(0), QString());
    EXPECT_EQ(auditOperationText(9), QString());
    // Milliseconds are dropped for display, and a stamp without a time is shown as given.
    EXPECT_EQ(auditTimeShown(QStringLiteral("2024-01-15 09:30:00.123")), QStringLiteral("2024-01-15 09:30:00"));
    EXPECT_EQ(auditTimeShown(QStringLiteral("2024-01-15")), QStringLiteral("2024-01-15"));
}

}  // namespace
}  // namespace lodrix
