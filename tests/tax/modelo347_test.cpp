#include "taxprint.h"
#include "companyfixture.h"
#include "listing/recordinglistingsink.h"
#include "platform/codec.h"
#include "platform/progress.h"
#include "tax/modelo347.h"
#include "tax/taxfields.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace lodrix {
namespace {

// Positions as the agency's tables number them, 1-based and inclusive.
QString at(const QByteArray& record, int from, int to)
{
    return fromWindows1252(record.mid(from - 1, to - from + 1));
}

Declarant347 declarant(int year)
{
    Declarant347 d;
    d.year = year;
    d.nif = QStringLiteral("B-1234567-8");
    d.razonSocial = QStringLiteral("Peña y Cía, S.L.");
    d.telefono = QStringLiteral("91555");
    d.contacto = QStringLiteral("Ana Núñez");
    return d;
}

Row347 customer(qint64 cents = 1210000)
{
    Row347 r;
    r.clave = QStringLiteral("B");
    r.nif = QStringLiteral("12345678Z");
    r.cuenta = QStringLiteral("4300000001");
    r.titulo = QStringLiteral("Cliente Uno");
    r.cpostal = QStringLiteral("28001");
    r.importe = Amount::fromCents(cents);
    r.trimestre[1] = Amount::fromCents(cents);
    return r;
}

TEST(Modelo347, Year2015CustomerRecords)
{
    const QList<Row347> rows{customer()};
    const QByteArray one = record347Type1(declarant(2015), rows);
    const QByteArray two = record347Type2(declarant(2015), rows[0]);
    ASSERT_EQ(one.size(), 502);
    ASSERT_EQ(two.size(), 502);
    EXPECT_TRUE(one.endsWith("\r\n") && two.endsWith("\r\n"));

    EXPECT_EQ(at(one, 1, 17), QStringLiteral("13472015B12345678"));
    EXPECT_EQ(at(one, 18, 57), QStringLiteral("PEÑA Y CIA, S.L.").leftJustified(40));
    EXPECT_EQ(at(one, 58, 67), QStringLiteral("C915550000"));
    EXPECT_EQ(at(one, 68, 107), QStringLiteral("Ana Núñez").leftJustified(40));
    EXPECT_EQ(at(one, 108, 135), QStringLiteral("3470000000001  0000000000000"));
    EXPECT_EQ(at(one, 136, 144), QStringLiteral("000000001"));
    EXPECT_EQ(at(one, 145, 160), QStringLiteral(" 000000001210000"));
    EXPECT_EQ(at(one, 161, 169), QStringLiteral("000000000"));
    EXPECT_EQ(at(one, 170, 185), QStringLiteral(" 000000000000000"));
    EXPECT_EQ(at(one, 186, 500), QString(315, u' '));

    EXPECT_EQ(at(two, 1, 8), QStringLiteral("23472015"));
    EXPECT_EQ(at(two, 9, 35), QStringLiteral("B1234567812345678Z         "));
    EXPECT_EQ(at(two, 36, 76), QStringLiteral("CLIENTE UNO").leftJustified(40) + u'D');
    EXPECT_EQ(at(two, 77, 81), QStringLiteral("28   "));
    EXPECT_EQ(at(two, 82, 82), QStringLiteral("B"));
    EXPECT_EQ(at(two, 83, 98), QStringLiteral(" 000000001210000"));
    EXPECT_EQ(at(two, 99, 135), QStringLiteral("  ") + QString(15, u'0') + u' ' + QString(19, u'0'));
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(at(two, 136 + 32 * q, 167 + 32 * q),
                  (q == 1 ? QStringLiteral(" 000000001210000") : QStringLiteral(" 000000000000000")) + u' '
                      + QString(15, u'0'))
            << q;
    EXPECT_EQ(at(two, 264, 283), QString(20, u' '));
    EXPECT_EQ(at(two, 284, 299), QStringLiteral(" 000000000000000"));
    EXPECT_EQ(at(two, 300, 500), QString(201, u' '));
}

TEST(Modelo347, CountryLeaseAndCashBasis)
{
    Row347 r = customer();
    r.pais = QStringLiteral("FR");
    r.arrendamiento = Amount::fromCents(100);
    r.criterioCaja = Amount::fromCents(-50000);
    const QByteArray two = record347Type2(declarant(2016), r);
    EXPECT_EQ(at(two, 77, 81), QStringLiteral("99FR "));
    EXPECT_EQ(at(two, 100, 100), QStringLiteral("X"));
    EXPECT_EQ(at(two, 281, 281), QStringLiteral("X"));
    EXPECT_EQ(at(two, 284, 299), QStringLiteral("N000000000050000"));
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(at(two, 136 + 32 * q, 151 + 32 * q), QStringLiteral(" 000000000000000"));

    r.pais = QStringLiteral("ES");
    r.cpostal = QStringLiteral("8001");
    EXPECT_EQ(at(record347Type2(declarant(2016), r), 77, 81), QStringLiteral("80   "));
}

TEST(Modelo347, OlderLayoutsByYear)
{
    const QList<Row347> rows{customer(), customer(-400000)};
    struct Case {
        int year;
        int recordSize;
        bool lineEnds;
    } cases[] = {{2012, 500, true}, {2010, 500, true}, {2009, 500, false}, {2008, 500, false}, {2007, 250, true}};
    for (const Case& c : cases) {
        const Declarant347 d = declarant(c.year);
        QByteArray file = record347Type1(d, rows);
        for (const Row347& r : rows)
            file += record347Type2(d, r);
        const int stride = c.recordSize + (c.lineEnds ? 2 : 0);
        ASSERT_EQ(file.size(), 3 * stride) << c.year;
        EXPECT_EQ(file.contains('\r') || file.contains('\n'), c.lineEnds) << c.year;
        const QByteArray two = file.mid(2 * stride, c.recordSize);
        if (c.year >= 2011) {
            EXPECT_EQ(at(two, 83, 98), QStringLiteral("N000000000400000"));
            EXPECT_EQ(at(two, 264, 500), QString(237, u' '));
            continue;
        }
        // Before 2011 the amounts carry no sign: the absolute value.
        EXPECT_EQ(at(file, 145, 159), QStringLiteral("000000000810000")) << c.year;
        EXPECT_EQ(at(two, 83, 97), QStringLiteral("000000000400000")) << c.year;
        EXPECT_EQ(at(two, 98, 99), QStringLiteral("  "));
        if (c.year == 2010)
            EXPECT_EQ(at(two, 100, 500), QString(34, u'0') + QString(367, u' '));
        else if (c.year >= 2008)
            EXPECT_EQ(at(two, 100, 500), QString(30, u'0') + QString(371, u' '));
        else
            EXPECT_EQ(at(two, 100, 250), QString(151, u' '));
    }
}

TEST(Modelo347, IncompleteIdsAreNamed)
{
    Declarant347 d = declarant(2015);
    Row347 a = customer();
    Row347 b = customer();
    b.nif = QStringLiteral("123");
    b.titulo = QStringLiteral("Sin NIF completo");
    EXPECT_EQ(incompleteNifs347(d, {a, b}), QStringList{QStringLiteral("4300000001 Sin NIF completo: 123")});
    d.nif.clear();
    EXPECT_EQ(incompleteNifs347(d, {a}), QStringList{QStringLiteral("Empresa: (sin NIF)")});
}

class Export347 : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (HasFatalFailure())
            return;
        target = folder.file(QStringLiteral("out/Mod347_2024.txt"));
    }

    void third(const char* cuenta, const char* nif, const char* tipo, qint64 cents, int month = 5)
    {
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,CPostal,Ctrl347) VALUES(?,?,?,?,?,'S')"),
                     {Value(QString::fromLatin1(cuenta)), Value(QStringLiteral("Tercero ") + QString::fromLatin1(cuenta)),
                      Value(QString::fromLatin1(tipo)), Value(QString::fromLatin1(nif)), Value(QStringLiteral("28001"))});
        const bool debit = QString::fromLatin1(tipo) == u"D";
        db().Execute(QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Punteo)"
                                    " VALUES(?,'000001',?,?,?,'Factura',?,?,'S',' ')"),
                     {Value(QDate(2024, month, 10)), Value(QString::number(++apunte).rightJustified(6, u'0')),
                      Value(QString::fromLatin1(cuenta)), Value(QString::fromLatin1(debit ? "D" : "H")),
                      Amount::fromCents(debit ? cents : 0).toValue(), Amount::fromCents(debit ? 0 : cents).toValue()});
    }

    QList<Row347> rows(Amount threshold = kUmbral347)
    {
        TestProgressRunner runner;
        bool stopped = false;
        return read347Rows(db(), threshold, runner, stopped);
    }

    QString target;
    int apunte = 0;
};

TEST_F(Export347, ThresholdIsExceededInAbsoluteValue)
{
    third("4300000001", "11111111H", "D", 300506);
    third("4300000002", "22222222J", "D", 300507);
    third("4300000003", "33333333P", "D", -400000);
    third("4000000001", "44444444A", "H", 500000);
    const QList<Row347> selected = rows();
    QStringList cuentas;
    for (const Row347& r : selected)
        cuentas << r.cuenta;
    EXPECT_EQ(cuentas, (QStringList{QStringLiteral("4000000001"), QStringLiteral("4300000002"), QStringLiteral("4300000003")}));

    TestProgressRunner runner;
    const ExportOutcome out = export347(target, declarant347(*company), selected, runner);
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("Los datos han sido exportados correctamente."));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 4 * 502);
    EXPECT_EQ(at(bytes, 136, 144), QStringLiteral("000000003"));
    EXPECT_EQ(at(bytes, 145, 160), QStringLiteral(" 000000000400507"));
    EXPECT_EQ(at(bytes.mid(502), 82, 98), QStringLiteral("A 000000000500000"));
}

TEST_F(Export347, CheckListingGroupsByKey)
{
    third("4300000001", "11111111H", "D", 400000, 2);
    third("4300000002", "22222222J", "D", 500000, 11);
    third("4000000001", "44444444A", "H", 600000);
    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(write347Listing(sink, rows(), 2024, runner));
    QStringList titles;
    for (const ListingColumn& c : sink.columns())
        titles << c.title;
    EXPECT_EQ(titles.join(u','), QStringLiteral("Subcuenta,Nombre o Razón social,Nif,T1,T2,T3,T4,Total"));
    EXPECT_EQ(sink.groups(), (QList<QStringList>{{QStringLiteral("Clave: A  COMPRAS")}, {QStringLiteral("Clave: B  VENTAS")}}));
    ASSERT_EQ(sink.rows().size(), 3);
    EXPECT_TRUE(sink.rows()[1][4].isNil());  // a zero quarter is blank
    EXPECT_EQ(sink.rows()[1][3].toNumber(), 4000.0);
    const auto totals = sink.totals();
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[1].texts, QStringList{QStringLiteral("Total ventas")});
    EXPECT_EQ(totals[1].values[7].toNumber(), 9000.0);
    EXPECT_EQ(totals[2].texts, QStringList{QStringLiteral("Total listado")});
    EXPECT_EQ(totals[2].values[7].toNumber(), 15000.0);

    RecordingListingSink before2011;
    ASSERT_TRUE(write347Listing(before2011, rows(), 2010, runner));
    EXPECT_EQ(before2011.columns().size(), 4);
    EXPECT_EQ(before2011.columns().last().title, QStringLiteral("Importe"));
}

TEST_F(Export347, CancelOrFailureLeavesNoFileAndAnOldOneUntouched)
{
    db().Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 250; ++i)
        third(QStringLiteral("43%1").arg(i, 8, 10, QChar(u'0')).toLatin1().constData(),
              QStringLiteral("%1Z").arg(i, 8, 10, QChar(u'0')).toLatin1().constData(), "D", 400000);
    db().Execute(QStringLiteral("COMMIT"));
    const QList<Row347> selected = rows();
    ASSERT_EQ(selected.size(), 250);
    for (int check = 1; check <= 2; ++check) {
        TestProgressRunner runner;
        runner.cancelAtCheck = check;
        runner.run({}, {}, [&](Progress& p) {
            const ExportOutcome out = export347(target, declarant347(*company), selected, p);
            EXPECT_EQ(out.status, ExportOutcome::Cancelled);
            EXPECT_EQ(out.message, QStringLiteral("Exportación cancelada."));
        });
        EXPECT_FALSE(QFile::exists(target)) << check;
    }

    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file");
    }
    QList<Row347> tooWide = selected;
    tooWide[7].importe = Amount::fromCents(100000000000000000);
    TestProgressRunner runner;
    const ExportOutcome wide = export347(target, declarant347(*company), tooWide, runner);
    EXPECT_EQ(wide.status, ExportOutcome::Failed);
    EXPECT_TRUE(wide.message.contains(QStringLiteral("Importe de 4300000007 Tercero 4300000007"))) << wide.message.toStdString();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old file"));

    // A folder that cannot be made (a file stands at its name), and one
    // that cannot be written (not for root, who writes anywhere).
    const QString blocked = folder.file(QStringLiteral("blocked"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList targets{blocked + QStringLiteral("/Mod347_2024.txt")};
    const QString locked = folder.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() != 0)
        targets << locked + QStringLiteral("/Mod347_2024.txt");
    for (const QString& path : targets) {
        const ExportOutcome failed = export347(path, declarant347(*company), selected, runner);
        EXPECT_EQ(failed.status, ExportOutcome::Failed) << path.toStdString();
        EXPECT_TRUE(failed.message.startsWith(QStringLiteral("No se ha podido crear el fichero "))) << failed.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace lodrix
