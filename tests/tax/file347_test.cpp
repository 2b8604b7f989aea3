// The 347 files of a generated company, one fiscal-year layout each, read
// back by a reader written from the record tables (read347.py) and checked
// against sums the test takes from the journal itself.
#include "companyfixture.h"
#include "platform/progress.h"
#include "tax/modelo347.h"
#include "yeargen.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace lodrix {
namespace {

class File347 : public test::CompanyFixture {};

// Per third party over the threshold, from the journal lines, not from the
// view: the signed total and the quarters by the month of the line.
const char* const kSums =
    "SELECT CASE WHEN S.Tipo='H' THEN 'A' ELSE 'B' END AS Clave, D.Cuenta, S.Titulo, S.RazonSocial, S.NIF, S.CPostal, "
    "S.Pais, Round(Sum(CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE D.Debe-D.Haber END)*100) AS Importe, %1 "
    "FROM Diario D JOIN Subcuentas S ON S.Codigo=D.Cuenta WHERE D.Ctrl347='S' GROUP BY Clave, D.Cuenta "
    "HAVING Abs(Importe)>300506 ORDER BY Clave, D.Cuenta";

QString quarterSums()
{
    QStringList q;
    for (int i = 0; i < 4; ++i)
        q << QStringLiteral("Round(Sum(CASE WHEN (CAST(strftime('%m', D.Fecha+2415018.5) AS INTEGER)+2)/3=%1 THEN "
                            "(CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE D.Debe-D.Haber END) ELSE 0 END)*100)")
                 .arg(i + 1);
    return q.join(u',');
}

TEST_F(File347, EveryLayoutReadsBackAsTheJournalSums)
{
    YearOptions options;
    options.lines = 4000;
    options.bulkFrom = 0;
    generateYear(*company, options);
    // Some third parties with ids (each its own: the view groups by id) and
    // addresses, some abroad, some whose names need the agency's alphabet.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET NIF=printf('%07d-z', rowid), CPostal='28001' WHERE rowid % 3 = 0"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET NIF='FR' || rowid, Pais='FR' WHERE rowid % 7 = 0"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET RazonSocial='Peña (Cía) nº1' WHERE rowid % 5 = 0"));

    QJsonArray expectedRows;
    QHash<QString, qint64> cash;
    QHash<QString, qint64> lease;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Cuenta, Round(CriterioCaja*100), Round(Arrendamiento*100) FROM Listado347"))) {
        cash[r[0].toText()] = r[1].toInt();
        lease[r[0].toText()] = r[2].toInt();
    }
    for (const Row& r : db().QueryArray(QString::fromLatin1(kSums).arg(quarterSums()))) {
        QJsonObject o;
        const char* names[] = {"clave", "cuenta", "titulo", "razonSocial", "nif", "cpostal", "pais"};
        for (int i = 0; i < 7; ++i)
            o[QLatin1String(names[i])] = r[i].toText();
        o[QStringLiteral("importe")] = r[7].toInt();
        QJsonArray q;
        for (int i = 0; i < 4; ++i)
            q << r[8 + i].toInt();
        o[QStringLiteral("trimestres")] = q;
        o[QStringLiteral("criterioCaja")] = cash.value(r[1].toText());
        o[QStringLiteral("arrendamiento")] = lease.value(r[1].toText());
        expectedRows << o;
    }
    ASSERT_GT(expectedRows.size(), 5);

    TestProgressRunner runner;
    bool stopped = false;
    const QList<Row347> rows = read347Rows(db(), kUmbral347, runner, stopped);
    ASSERT_EQ(rows.size(), expectedRows.size());
    for (int year : {2007, 2009, 2010, 2012, 2024}) {
        Declarant347 d;
        d.year = year;
        d.nif = QStringLiteral("B1234567-8");
        d.razonSocial = QStringLiteral("Distribuciones Ñandú, S.A.");
        d.telefono = QStringLiteral("912");
        d.contacto = QStringLiteral("José Peña");
        const QString file = folder.file(QStringLiteral("Mod347_%1.txt").arg(year));
        ASSERT_TRUE(export347(file, d, rows, runner).written());

        QJsonObject expected{{QStringLiteral("year"), year},
                             {QStringLiteral("declarant"), QJsonObject{{QStringLiteral("nif"), d.nif},
                                                                       {QStringLiteral("razonSocial"), d.razonSocial},
                                                                       {QStringLiteral("nombre"), d.nombre},
                                                                       {QStringLiteral("telefono"), d.telefono},
                                                                       {QStringLiteral("contacto"), d.contacto}}},
                             {QStringLiteral("rows"), expectedRows}};
        const QString json = folder.file(QStringLiteral("expected%1.json").arg(year));
        ASSERT_TRUE(test::writeBytes(json, QJsonDocument(expected).toJson()));
        QProcess reader;
        reader.start(QStringLiteral("python3"), {QStringLiteral(TAX_TEST_DATA "/../read347.py"), file, json});
        ASSERT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << year << "\n" << reader.readAllStandardOutput().toStdString()
                                        << reader.readAllStandardError().toStdString();
    }
}

}  // namespace
}  // namespace lodrix
