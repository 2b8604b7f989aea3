/*
 * Helpers shared by the new-company tests. buildCompany runs buildNewCompany with a fields record
 * and a progress sink that only gathers text. CompanyConnection opens one company file by code and
 * reads single values or row counts through its TSQLITEDATASOURCE. makeSourceCompany creates a
 * test company and fills it with one SQL script. The only state these helpers share is the company
 * files on disk, located through companyFile(code), so a file must be built or created before a
 * CompanyConnection is opened on its code.
 */
#pragma once
// Company files for the new-company tests: a source company with masters of
// its own, and reading back a value of a company file.

#include "bookguard.h"
#include "core/companycodes.h"
#include "core/crearficheros.h"
#include "core/tsqlitedatasource.h"
#include "lifecycle/newcompany.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace lodrix::test {

// Gathers every piece the build writes into text rather than showing it, so a build can run
// without a window; buildCompany discards it when it returns.
struct SilentProgress : BuildProgress {
    void write(const QString& piece) override { text += piece; }
    QString text;
};

// A new company as the wizard's first page builds it.
inline bool buildCompany(const QString& code, int year, const QString& plan = QStringLiteral("S"))
{
    SilentProgress progress;
    // The fields are positional: the code, a name of "Nueva " plus the code (so "005" gives "Nueva
    // 005"), true, the year and false. The result is just whether buildNewCompany succeeded.
    return buildNewCompany(NewCompanyFields{code, QStringLiteral("Nueva ") + code, true, year, false}, plan, progress);
}

class CompanyConnection {
public:
    // Left unconnected; the Adaptation fixture connects db by hand once company 005 has been
    // built.
    CompanyConnection() = default;
    // EXPECT rather than ASSERT, so a failed connection marks the test failed with the code in the
    // message but does not abort the constructor.
    explicit CompanyConnection(const QString& code) { EXPECT_TRUE(db.CONNECT(companyFile(code))) << code.toStdString(); }
    QString text(const QString& sql, const ValueList& params = {}) { return db.QueryValue(sql, {}, params).toText(); }
    // The table name is pasted into the SQL as it stands, so it must be a bare table name; callers
    // pass fixed names such as "Diario".
    qint64 count(const QString& table) { return db.QueryValue(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
    TSQLITEDATASOURCE db;
};

// A company of the 1990 plan with one row in every master the copy takes
// and year-end state in its settings.
inline void makeSourceCompany(const QString& code, int year = 2011)
{
    // ASSERT in a void helper returns only from this function on failure, and the calling test
    // then goes on with whatever file exists.
    ASSERT_TRUE(createTestCompany(code, QStringLiteral("Origen ") + code, year, QString()));
    CompanyConnection c(code);
    // Kept alive on the same connection for the whole script that follows.
    const FixtureRows fixtureRows(c.db);
    // Sets year-end fields in Config and adds accounts 116, 111, 430 and 999 with subaccounts, a
    // concept, a state, one asset with one amortization row and one property. The adaptation tests
    // expect exactly these codes to be moved, marked or dropped.
    c.db.ExecuteScript(QStringLiteral(
        "UPDATE Config SET NIF='B12345678', TiposIva='99.00| 8.00| 4.00|     |     |     |     ', Anterior='000', "
        "Siguiente='002', FechaCierre=40000, AsientoAmort=1, AsientoRegul=2, AsientoPYG=3, AsientoCierre=4, Fuente='Tahoma';"
        "INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('116','Reservas estatutarias','H'),('111','Reservas de revalorización','H'),"
        "('430','Clientes','D'),('999','Cuenta propia','D');"
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,TipoNIF,Ctrl347,Avisar) VALUES('1160000123','Reserva uno','H','',NULL,NULL);"
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,TipoNIF,Ctrl347,Avisar,EMail,Web) VALUES"
        "('4300000001','Cliente Peña','D',2,'S','S','pena@example.com','www.example.com');"
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,TipoNIF,Ctrl347,Avisar) VALUES('1110000001','Revalorización','H',1,'',''),"
        "('9990000001','Propia','D',1,'',''),('2230000001','Maquinaria','D',1,'','');"
        "INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro');"
        "INSERT INTO Estados(Codigo,Descri) VALUES('P','Pendiente');"
        "INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion,ValorAdquisicion,Periodo) "
        "VALUES('2230000001','2820000001','6820000001','Torno',1000.00,12);"
        "INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota,Amortizado) "
        "VALUES('2230000001',1,40543,'000012','000002',100.00,100.00);"
        "INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES('01','Local','1234567AB1234C0001XY')"));
}

}  // namespace lodrix::test
