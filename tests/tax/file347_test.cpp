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

// Per third party over the threshold, from the journal lines and their
// invoices, not from the view: lines of intra-EU invoices left out, the
// signed total, the quarters of the lines of other than cash-basis
// invoices by the month of the line, the cash-basis share, the leases.
const char* const kSums =
    "SELECT CASE WHEN S.Tipo='H' THEN 'A' ELSE 'B' END AS Clave, D.Cuenta, S.Titulo, S.RazonSocial, S.NIF, S.CPostal, "
    "S.Pais, Round(Sum(CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE D.Debe-D.Haber END)*100) AS Importe, %1, "
    "Round(Sum(CASE WHEN L.CriterioCaja='S' THEN (CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE D.Debe-D.Haber END) "
    "ELSE 0 END)*100), Round(Sum(CASE WHEN L.ClaveOper='R' THEN (CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE "
    "D.Debe-D.Haber END) ELSE 0 END)*100) "
    "FROM Diario D JOIN Subcuentas S ON S.Codigo=D.Cuenta LEFT JOIN LibroIva L ON L.Tipo=substr(D.Enlace,3,1) "
    "AND L.FAsiento=D.Fecha AND L.Asiento=D.Asiento AND L.NumDoc=D.NumDoc "
    "WHERE D.Ctrl347='S' AND NOT (L.Intracomun IS 'S' OR (L.Tipo IS 'S' AND L.ClaveRegimen IS '09')) "
    "GROUP BY Clave, D.Cuenta HAVING Abs(Importe)>300506 ORDER BY Clave, D.Cuenta";

QString quarterSums()
{
    QStringList q;
    for (int i = 0; i < 4; ++i)
        q << QStringLiteral("Round(Sum(CASE WHEN (CAST(strftime('%m', D.Fecha+2415018.5) AS INTEGER)+2)/3=%1 "
                            "AND L.CriterioCaja IS NOT 'S' THEN "
                            "(CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE D.Debe-D.Haber END) ELSE 0 END)*100)")
                 .arg(i + 1);
    return q.join(u',');
}

// Per subaccount, the payments of its cash-basis invoices (not intra-EU)
// dated in 2024.
const char* const kCollected =
    "SELECT L.CliProv, Round(Sum(P.Importe)*100) FROM PagosIva P JOIN LibroIva L ON L.Tipo=P.Tipo AND L.Fecha=P.Fecha "
    "AND L.NumDoc=P.NumDoc AND L.Registro=P.Registro WHERE L.CriterioCaja='S' AND L.Intracomun IS NOT 'S' "
    "AND NOT (L.Tipo='S' AND L.ClaveRegimen IS '09') AND P.FechaPago>=? AND P.FechaPago<=? GROUP BY L.CliProv";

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
    QHash<QString, qint64> collected;
    for (const Row& r : db().QueryArray(QString::fromLatin1(kCollected), {Value(QDate(2024, 1, 1)), Value(QDate(2024, 12, 31))}))
        collected[r[0].toText()] = r[1].toInt();
    int mixed = 0;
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
        o[QStringLiteral("criterioCaja")] = r[12].toInt();
        o[QStringLiteral("arrendamiento")] = r[13].toInt();
        o[QStringLiteral("cobrado")] = collected.value(r[1].toText());
        if (r[12].toInt() != 0 && r[12].toInt() != r[7].toInt())
            ++mixed;
        expectedRows << o;
    }
    ASSERT_GT(expectedRows.size(), 5);
    ASSERT_GT(mixed, 0);  // some parties get a cash-basis record beside their other one

    TestProgressRunner runner;
    bool stopped = false;
    const QList<Row347> rows = read347Rows(db(), kUmbral347, 2024, runner, stopped);
    ASSERT_EQ(rows.size(), expectedRows.size());
    for (int year : {2007, 2009, 2010, 2012, 2024}) {
        Declarant347 d;
        d.year = year;
        d.nif = QStringLiteral("B1234567-8");
        d.razonSocial = QStringLiteral("Distribuciones Ñandú, S.A.");
        d.telefono = QStringLiteral("91 2-3");
        d.contacto = QStringLiteral("José Peña (contabilidad)");
        d.numero = year % 100;
        const QString file = folder.file(QStringLiteral("Mod347_%1.txt").arg(year));
        ASSERT_TRUE(export347(file, d, rows, runner).written());

        QJsonObject expected{{QStringLiteral("year"), year},
                             {QStringLiteral("declarant"), QJsonObject{{QStringLiteral("nif"), d.nif},
                                                                       {QStringLiteral("razonSocial"), d.razonSocial},
                                                                       {QStringLiteral("nombre"), d.nombre},
                                                                       {QStringLiteral("telefono"), d.telefono},
                                                                       {QStringLiteral("contacto"), d.contacto},
                                                                       {QStringLiteral("numero"), d.numero}}},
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
