// Imports any bytes as a journal file (text in either layout, or JSON) into
// a small company, then checks the books' invariants: whatever the file
// holds, what is committed is sound. The company is emptied after each
// input.

#include "fuzzcompany.h"

#include "imports/dataimport.h"
#include "journal/invariants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

lodrix::TEMPRESA* company = nullptr;

void reset()
{
    lodrix::SqliteDataSource& db = *company->database();
    db.ExecuteScript(QStringLiteral(
        "DELETE FROM Diario; DELETE FROM LibroIva; DELETE FROM Subcuentas; DELETE FROM RegistroDatos; DELETE FROM Log;"
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES('4300000001','Cliente','D','S'),"
        "('4000000001','Proveedor','H','S'),('6000000000','Compras','D',''),('7000000000','Ventas','H',''),"
        "('5720000000','Bancos','D','');"
        "UPDATE Config SET IVASopor='4720000000',IVAReper='4770000000',IRPF='4751000000',"
        "Retenciones='4730000000',PartPend='5550000000';"));
    company->configTable()->Refresh();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    company = lodrix::fuzz::openFuzzCompany(argc, argv);
    reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    lodrix::ImportSettings settings;
    settings.format.layout = data[0] & 1 ? lodrix::ImportLayout::Quembra : lodrix::ImportLayout::Own;
    settings.format.dos = (data[0] & 2) != 0;
    lodrix::ImportMonitor monitor;
    lodrix::DataImport import(*company, settings, monitor);
    import.importJournal(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)),
                         QStringLiteral("fuzz"));
    const QStringList findings = lodrix::checkBookInvariants(*company->database());
    if (!findings.isEmpty()) {
        std::fprintf(stderr, "the books broke:\n%s\n", findings.join(QLatin1Char('\n')).toLocal8Bit().constData());
        std::abort();
    }
    reset();
    return 0;
}
