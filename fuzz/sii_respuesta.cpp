// Reads any bytes as the agency's answer to an immediate-supply submission
// (the first byte chooses test mode and the quoted form a script returns)
// and stores its receipt codes in a small company: whatever the text, the
// reading ends, and no more invoices get a code than lines were accepted.
// The codes are cleared after each input.

#include "fuzzcompany.h"

#include "tax/siirespuesta.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>

using lodrix::fuzz::fail;

namespace {

lodrix::TEMPRESA* company = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    company = lodrix::fuzz::openFuzzCompany(argc, argv);
    lodrix::SqliteDataSource& db = *company->database();
    db.ExecuteScript(QStringLiteral(
        "DELETE FROM LibroIva; DELETE FROM Subcuentas;"
        "UPDATE Config SET NIF='B12345678';"
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF) VALUES('4000000001','Uno','H','A11111111'),"
        "('4000000002','Dos','H','A22222222');"));
    // Issued F-1..F-3 and received 7 (twice, two suppliers) and 8, of 2 January 2024.
    int registro = 0;
    for (const auto& [tipo, numero, cliProv] : {std::tuple{"R", "F-1", ""}, {"R", "F-2", ""}, {"R", "F-3", ""},
                                                {"S", "7", "4000000001"}, {"S", "7", "4000000002"}, {"S", "8", "4000000001"}})
        db.Execute(QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,CliProv) VALUES(?,?,?,?,?,?,?)"),
                   {lodrix::Value(QString::fromLatin1(tipo)), lodrix::Value(QDate(2024, 1, 2)),
                    lodrix::Value(QString::fromLatin1(numero)), lodrix::Value(QString::number(++registro)),
                    lodrix::Value(QStringLiteral("E")), lodrix::Value(QDate(2024, 1, 2)),
                    lodrix::Value(QString::fromLatin1(cliProv))});
    company->configTable()->Refresh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool pruebas = (data[0] & 1) != 0;
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 2) {
        const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        text = QString::fromUtf8(json.mid(1, json.size() - 2));
    }
    std::optional<lodrix::SiiRespuesta> r = lodrix::leerRespuestaSii(text, pruebas);
    if (!r)
        return 0;
    if (!r->leida && (!r->correctos.isEmpty() || !r->errores.isEmpty()))
        fail("an unreadable answer has lines");
    const qsizetype accepted = r->correctos.size();
    lodrix::SqliteDataSource& db = *company->database();
    if (r->leida)
        lodrix::guardarCsvSii(db, *r, company->config(QStringLiteral("NIF")).toText());
    const qint64 stored = db.QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva WHERE Ifnull(CSV,'')<>''")).toInt();
    if (stored > r->guardados || r->guardados > accepted)
        fail("more invoices got a code than lines were accepted");
    if (pruebas && db.QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva WHERE Ifnull(CSV,'')<>'' AND CSV NOT LIKE '**%**'")).toInt() != 0)
        fail("a code stored in test mode is not framed");
    db.Execute(QStringLiteral("UPDATE LibroIva SET CSV=''"));
    return 0;
}
