// Every file the program writes holds the books' data, so each gets the
// company files' mode whatever the umask: owner-only, with the group's
// rights in a folder an office's group shares (set-group-ID and
// group-writable).
#include "bookguard.h"
#include "core/companycodes.h"
#include "core/empresas.h"
#include "core/tsqlitedatasource.h"
#include "lifecycle/backupwriter.h"
#include "listing/listingsettings.h"
#include "listing/ui/spreadsheetlisting.h"
#include "platform/progress.h"
#include "printforms/printcanvas.h"
#include "printing/pagepicture.h"
#include "printing/printjob.h"
#include "printing/tprinter.h"
#include "tax/modelo340.h"
#include "tax/modelo347.h"
#include "tax/sii.h"
#include "fakeprinterbackend.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>

using namespace lodrix;

namespace {

// An issued invoice with every datum the immediate-supply request needs.
TaxInvoice siiInvoice()
{
    // One rate line on a base of 100000 cents. The line's tax, the invoice's iva and totalFact all
    // derive from the same base.percent(21), so the line and the totals agree with each other.
    TaxInvoice t;
    t.invoice.tipo = QStringLiteral("R");
    t.invoice.libro = QStringLiteral("E");
    t.invoice.fAsiento = QDate(2024, 10, 7);
    t.invoice.fecha = QDate(2024, 10, 5);
    t.invoice.numDoc = QStringLiteral("F-1");
    t.invoice.claveFactura = QStringLiteral("F1");
    t.invoice.claveRegimen = QStringLiteral("01");
    t.invoice.concepto = QStringLiteral("Mercaderías");
    const Amount base = Amount::fromCents(100000);
    t.invoice.rates[0] = {base, Amount::fromCents(2100), {}, base.percent(21), {}};
    t.invoice.base = base;
    t.invoice.iva = base.percent(21);
    t.invoice.totalFact = t.invoice.base + t.invoice.iva;
    t.nif = QStringLiteral("A11111111");
    t.titulo = QStringLiteral("Parte");
    t.razonSocial = QStringLiteral("Parte, S.A.");
    t.pais = QStringLiteral("ES");
    return t;
}

// A BackupProgress that ignores every progress report and never asks to cancel, so
// BackupWriter::run goes to its end without anyone answering.
class Quiet : public BackupProgress {
public:
    void progress(int) override {}
    bool cancelled() override { return false; }
};

// Pairs a label, printed with every failed assertion, with a lambda that writes one kind of file
// into the folder it is given.
struct Writer {
    const char* what;
    // Writes its file into the folder; the file's name, or empty on failure.
    std::function<QString(const QString& folder)> write;
};

// Built afresh on each call and run in list order. The "empresa" writer comes first because the
// backup and modelo 340 writers reuse the company file M01 that it creates.
QList<Writer> writers()
{
    return {
        {"empresa",
         [](const QString& folder) {
             // The file's path comes from companyFile for code M01 in the given folder, and only
             // when the creation reports isDone. Any other result gives an empty string, which the
             // caller treats as a failure to write.
             return createCompanyFile(QStringLiteral("M01"), QStringLiteral("Modos"), 2024, QStringLiteral("S")).isDone()
                        ? companyFile(QStringLiteral("M01"), folder)
                        : QString();
         }},
        {"copia de seguridad",
         [](const QString& folder) {
             // The archive path is built here so that the lambda can return it once the run ends
             // with BackupOutcome::Done.
             const QString zip = folder + QStringLiteral("/Lodrix.zip");
             Quiet quiet;
             // The company file is the only member of the backup; any outcome other than Done
             // returns empty.
             return BackupWriter(zip, {companyFile(QStringLiteral("M01"), folder)}).run(quiet).outcome
                            == BackupOutcome::Done
                        ? zip
                        : QString();
         }},
        {"modelo 347",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/Mod347_2024.txt");
             Declarant347 d;
             d.year = 2024;
             d.nif = QStringLiteral("B12345678");
             d.razonSocial = QStringLiteral("Modos SL");
             // One customer row is enough for export347 to write a file whose mode can be checked.
             Row347 row;
             row.clave = QStringLiteral("B");
             row.nif = QStringLiteral("12345678Z");
             row.cuenta = QStringLiteral("4300000001");
             row.razonSocial = QStringLiteral("Cliente");
             TestProgressRunner runner;
             return export347(path, d, {row}, runner).written() ? path : QString();
         }},
        {"modelo 340",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/B12345678_2024_2T.340");
             // Opens the company file that the "empresa" writer left in this folder; a failed
             // CONNECT counts as a write failure.
             TSQLITEDATASOURCE db;
             if (!db.CONNECT(companyFile(QStringLiteral("M01"), folder)))
                 return QString();
             // One issued-invoice row goes into LibroIva so that export340 has a record to put in
             // the file.
             test::writeFixtureRows(
                 db,
                 QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,Base1,TipoIva1,"
                                "Iva1,Base,IVA,TotalFact) VALUES('R',?,'E1','000001','E',?,100,21,21,100,21,121)"),
                 {Value(QDate(2024, 4, 2)), Value(QDate(2024, 4, 2))});
             Declarant340 d;
             d.year = 2024;
             d.nif = QStringLiteral("B12345678");
             d.razonSocial = QStringLiteral("Modos SL");
             TestProgressRunner runner;
             return export340(db, path, d, {false, 2}, runner).written() ? path : QString();
         }},
        {"suministro inmediato",
         [](const QString& folder) {
             // The path lies in a SII subfolder of the working folder, not in the folder itself.
             const QString path = folder + QStringLiteral("/SII/emitidas.xml");
             TestProgressRunner runner;
             return exportSii(path, {QStringLiteral("B12345678"), QStringLiteral("Modos SL")}, {siiInvoice()},
                              {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, runner)
                            .written()
                        ? path
                        : QString();
         }},
        {"listado en PDF",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/Listado.pdf");
             QString error;
             // toPdfFile returns an empty job and fills error when it cannot start; that case also
             // returns an empty path.
             auto job = PrintJob::toPdfFile(path, QStringLiteral("Listado"), PrinterSettings{}, &error, true);
             if (!job)
                 return QString();
             // A single page with PageFormat defaults gives endPage and finish a page to close and
             // write.
             job->beginPage(PageFormat{});
             return job->endPage() && job->finish() ? path : QString();
         }},
        {"listado impreso desde su vista previa",
         [](const QString& folder) {
             // The fake backend works in the test's folder. The preview presenter keeps the
             // finished document instead of showing it, so it can be printed from the preview
             // afterwards.
             TPrinter printer(std::make_unique<test::FakePrinterBackend>(QStringList{}, folder));
             DocumentPtr shown;
             printer.setPreviewPresenter([&shown](DocumentPtr document, TPrinter&) { shown = document; });
             // With lPreview set, EndDoc hands the document to the presenter above; a document
             // that never arrives fails the writer.
             printer.lPreview = true;
             if (!printer.StartDoc(QStringLiteral("Listado")) || !printer.StartPage())
                 return QString();
             printer.oCanvas()->drawText(100, 100, QStringLiteral("Listado"));
             if (!printer.EndDoc(true) || !shown)
                 return QString();
             const QString path = folder + QStringLiteral("/Vista previa.pdf");
             // The chooser returns the fixed path without a dialog, so printing the previewed
             // document writes the PDF exactly there.
             printer.pdfFileChooser = [&path](QWidget*, const QString&) { return path; };
             return printer.printDocument(*shown) ? path : QString();
         }},
        {"listado en hoja de cálculo",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/Listado.xlsx");
             ListingSettings settings;
             settings.cTitle = QStringLiteral("Listado");
             // An empty sheet with just a title: open followed by finish is enough to produce the
             // file.
             SpreadsheetListing sheet(settings);
             QString error;
             return sheet.open(path, &error) && sheet.finish(&error) ? path : QString();
         }},
        {"impreso en PDF",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/Impreso.pdf");
             // The canvas page is 210 by 297 (A4 proportions). The file exists only once finish
             // succeeds.
             PdfPrintCanvas canvas(path, QStringLiteral("Impreso"));
             if (!canvas.begin(QSizeF(210, 297), false))
                 return QString();
             canvas.endPage();
             return canvas.finish() ? path : QString();
         }},
    };
}

// Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type bits; a
// regular file with st_mode 0100600 gives 0600. A failed stat gives 07777, which matches no
// expected mode, so a missing file fails the comparison.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 07777u;
}

class FileModes : public ::testing::Test {
protected:
    // With umask 022 a file created with mode 0666 would come out 0644. Getting 0600 therefore
    // shows the program sets the mode itself. TearDown restores the process's previous mask.
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }

    // ASSERT stops at the first writer that produced no file. EXPECT reports every wrong mode,
    // printed in octal after the writer's label.
    void expectEveryWriterGives(unsigned mode)
    {
        for (const Writer& w : writers()) {
            const QString path = w.write(folder.path());
            ASSERT_FALSE(path.isEmpty()) << w.what;
            EXPECT_EQ(modeOf(path), mode) << w.what << ": " << std::oct << modeOf(path);
        }
    }

    test::WorkingFolder folder;
    mode_t oldMask_ = 0;
};

}  // namespace

TEST_F(FileModes, EveryFileTheProgramWritesIsTheOwnersOnly)
{
    // Under the plain working folder, every writer's file must be read-write for the owner alone.
    expectEveryWriterGives(0600);
}

TEST_F(FileModes, InAFolderSharedByAGroupTheGroupMayReadAndWriteThemToo)
{
    // 02770 sets set-group-ID and gives the group full rights on the folder. The same writers must
    // then also let the group read and write, giving 0660.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 02770), 0);
    expectEveryWriterGives(0660);
}
