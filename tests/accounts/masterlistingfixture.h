/*
 * Fixture for the master listing tests. On top of CompanyFixture it inserts nine accounts, three
 * subaccounts, three concepts and two states. list() writes one listing of the company into a new
 * recording sink and returns it. progress lasts as long as the test, which sets cancelAtCheck on
 * it and reads maximum and values after list() returns.
 */
#pragma once
// A small company with rows in every master table, and its listings written
// into a recording sink.

#include "accounts/masterlisting.h"
#include "companyfixture.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"

namespace lodrix::test {

class MasterListingTest : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Rows are inserted out of code and title order, so every expected order must come from
        // the listing's ORDER BY and not from insertion.
        db().Execute(QStringLiteral(
            "INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('5','Cuentas financieras','D'),"
            "('57','Tesorería','D'),('570','Caja, euros','D'),('1','Financiación básica','H'),"
            "('10','Capital','H'),('100','Capital social','H'),('1000','Capital ordinario','H'),"
            "('430000','Clientes, euros','D'),('50','Empréstitos','H')"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES"
                                    "('5700000001','Caja central','D'),('4300000002','Alfa, S.L.','D'),"
                                    "('4300000001','Zeta, S.A.','D')"));
        db().Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('02','Pago a proveedor'),"
                                    "('01','Cobro de factura'),('10','Nómina')"));
        db().Execute(QStringLiteral("INSERT INTO Estados(Codigo,Descri) VALUES('01','Pendiente'),('02','Cobrado')"));
    }

    // A new sink per call, returned by value, so each listing is recorded alone.
    RecordingListingSink list(const MasterListingKind& kind, const MasterListingOptions& options)
    {
        RecordingListingSink sink;
        writeMasterListing(sink, *company, kind, options);
        return sink;
    }

    TestProgressRunner progress;
};

}  // namespace lodrix::test
