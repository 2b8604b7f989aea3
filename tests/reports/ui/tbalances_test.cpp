/*
 * Checks the TBalances window, which lists balance format files from the working folder and prints
 * the chosen one. A format is shown when its type names the company's plan tag or is empty, unless
 * all formats are asked for. A folder with no formats gets six standard statements written into
 * it. The printing tests answer the print dialog through setPrintDialogRunner and the stock dialog
 * through StockDialogAnswerer or whenModal, then read the PDF text back. The last test checks the
 * year-end lines that PIDEEXISTENCIAS builds from the stock dialog.
 */
#include "reportfixture.h"

#include "accounts/charts/chartfill.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listingfixture.h"
#include "platform/picture.h"
#include "platform/workdir.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"
#include "reports/ui/tbalances.h"
#include "reports/ui/texistencias.h"
#include "yeargen.h"
#include "whenmodal.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace lodrix::test {
namespace {

void writeFormat(const QString& file, const QString& name, const QString& tipo)
{
    // The file is a BALANCE element holding only NAME and TIPO.
    ASSERT_TRUE(writeBytes(workingFile(file), (QStringLiteral("<BALANCE><NAME>") + name + QStringLiteral("</NAME><TIPO>")
                                               + tipo + QStringLiteral("</TIPO></BALANCE>"))
                                                  .toUtf8()));
}

void copyFixture(const char* name)
{
    const QString target = workingFile(QString::fromLatin1(name));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/balances/") + QString::fromLatin1(name), target));
    // A file copied out of the Qt resource system keeps its read-only permissions, so the copy is
    // made readable and writable by its owner.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

// Accepts each stock dialog once it is the modal window (the progress
// window is modal under it), counting them.
class StockDialogAnswerer {
public:
    StockDialogAnswerer()
    {
        // Each timeout looks at the current modal widget. While the progress window is the modal
        // one the cast fails and nothing happens.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = dynamic_cast<TExistencias*>(QApplication::activeModalWidget())) {
                titles << dialog->windowTitle();
                // rows keeps the row count of the most recently answered dialog.
                rows = dialog->oBrowse->aData().size();
                dialog->accept();
            }
        });
        // The timer polls every 10 ms, but it only fires while an event loop runs, such as the
        // dialog's own modal loop.
        timer_.start(10);
    }
    QStringList titles;
    qsizetype rows = 0;

private:
    QTimer timer_;
};

using BalancesWindowTest = ReportFixture;

TEST_F(BalancesWindowTest, TheListShowsTheFormatsOfTheCompanysPlanUnlessAllAreAsked)
{
    // The types are: general PGC2008 only, pymes both tags, libre none, antiguo PGC1990 only.
    writeFormat(QStringLiteral("general.bal"), QStringLiteral("General"), QStringLiteral("PGC2008"));
    writeFormat(QStringLiteral("pymes.bal"), QStringLiteral("Pymes"), QStringLiteral("PGC2008 PYM2008"));
    writeFormat(QStringLiteral("libre.bal"), QStringLiteral("Libre"), QString());
    writeFormat(QStringLiteral("antiguo.bal"), QStringLiteral("Antiguo"), QStringLiteral("PGC1990"));
    TBalances window(nullptr, company);
    QStringList shown;
    for (const BalanceFormatEntry& f : window.shownFormats())
        shown << QFileInfo(f.fileName).fileName();
    // The company's tag is PYM2008, so general and antiguo are hidden and the other two come in
    // file-name order.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("libre.bal"), QStringLiteral("pymes.bal")}));
    // An item reads: the file name, a separator, the name padded to 150 characters, then the type.
    EXPECT_EQ(window.oLista->item(1)->text(),
              QStringLiteral("pymes.bal  -  ") + QStringLiteral("Pymes").leftJustified(150) + QStringLiteral("PGC2008 PYM2008"));
    window.oMostrarTodos->setChecked(true);
    // Showing all brings back all four files.
    EXPECT_EQ(window.oLista->count(), 4);
    EXPECT_TRUE(window.oBtnSeguir1->isEnabled());
    // One open company, no previous year: only "1 Empresa".
    EXPECT_FALSE(window.oDosEmpresas->isEnabled());
    EXPECT_FALSE(window.oAnterior->isEnabled());
    EXPECT_FALSE(window.oEmpresa2->isEnabled());
    EXPECT_EQ(window.oDesdeFecha->GetDate(), day(1, 1));
    EXPECT_EQ(window.oHastaFecha->GetDate(), day(12, 31));
    // Continuing moves the window to its second page.
    window.BtnSeguir1Click();
    EXPECT_EQ(window.oPages->currentIndex(), 1);

    EXPECT_EQ(companyPlanTag(*company), QStringLiteral("PYM2008"));
    // Setting Config.PGC2008 to 'G' and refreshing changes the tag to PGC2008.
    db().Execute(QStringLiteral("UPDATE Config SET PGC2008='G'"));
    company->configTable()->Refresh();
    EXPECT_EQ(companyPlanTag(*company), QStringLiteral("PGC2008"));
}

// Formats of another plan only: nothing to continue with, and the window
// says where the formats live.
TEST_F(BalancesWindowTest, WithoutFormatsOfThePlanThereIsNothingToContinueWithAndTheFolderIsNamed)
{
    writeFormat(QStringLiteral("antiguo.bal"), QStringLiteral("Antiguo"), QStringLiteral("PGC1990"));
    TBalances window(nullptr, company);
    // The folder already holds a format, so no standard statements are written, and the only
    // format belongs to another plan.
    EXPECT_EQ(window.oLista->count(), 0);
    EXPECT_FALSE(window.oBtnSeguir1->isEnabled());
    EXPECT_FALSE(window.oVacia->isHidden());
    // The notice names the working folder with native separators.
    EXPECT_TRUE(window.oVacia->text().contains(QDir::toNativeSeparators(workingFolder()))) << window.oVacia->text().toStdString();
    window.oMostrarTodos->setChecked(true);
    EXPECT_EQ(window.oLista->count(), 1);
    // Once a format is listed, the notice is hidden.
    EXPECT_TRUE(window.oVacia->isHidden());
}

// A working folder without formats gets the standard statements of the
// 2008 plan; one the user deleted is not written again while another
// remains, and every one of them reads to its end.
TEST_F(BalancesWindowTest, AFreshFolderGetsTheStandardStatementsOnce)
{
    // The names are in alphabetical order, which matches the name order QDir::entryList returns by
    // default.
    const QStringList all = {QStringLiteral("balance-abreviado.bal"), QStringLiteral("balance-normal.bal"),
                             QStringLiteral("balance-pymes.bal"), QStringLiteral("perdidas-ganancias-abreviado.bal"),
                             QStringLiteral("perdidas-ganancias-normal.bal"), QStringLiteral("perdidas-ganancias-pymes.bal")};
    const QDir formats(workingFolder());
    {
        TBalances window(nullptr, company);
        EXPECT_EQ(formats.entryList({QStringLiteral("*.bal")}, QDir::Files), all);
        QStringList shown;
        for (const BalanceFormatEntry& f : window.shownFormats())
            shown << QFileInfo(f.fileName).fileName();
        // Of the six statements, only the two pymes ones carry the company's PYM2008 tag.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("balance-pymes.bal"), QStringLiteral("perdidas-ganancias-pymes.bal")}));
        window.oMostrarTodos->setChecked(true);
        EXPECT_EQ(window.oLista->count(), 6);
        EXPECT_TRUE(window.oVacia->isHidden());
    }
    for (const QString& name : all) {
        SCOPED_TRACE(name.toStdString());
        // Messages are cleared before each file so that each reading is checked on its own.
        prompts.messages.clear();
        Outcome read;
        const TBalance format = LEERBALANCE(formats.filePath(name), read);
        showOutcome(read);
        // Any message showOutcome gives for read would land in prompts.messages.
        EXPECT_TRUE(prompts.messages.isEmpty());
        EXPECT_FALSE(format.cName.isEmpty());
        EXPECT_TRUE(format.cTipo == u"PGC2008" || format.cTipo == u"PYM2008");
        // Each standard statement opens with the EXISTENCIAS formula line.
        EXPECT_EQ(format.formulaLines().value(0), QStringLiteral("EXISTENCIAS"));
    }
    ASSERT_TRUE(QFile::remove(formats.filePath(QStringLiteral("balance-normal.bal"))));
    {
        TBalances window(nullptr, company);
        // Five statements remain, so the deleted one is not written back.
        EXPECT_FALSE(QFile::exists(formats.filePath(QStringLiteral("balance-normal.bal"))));
    }
    for (const QString& name : all)
        QFile::remove(formats.filePath(name));
    // With the folder emptied, the window writes all six again.
    TBalances window(nullptr, company);
    EXPECT_EQ(formats.entryList({QStringLiteral("*.bal")}, QDir::Files), all);
}

// The small-company balance sheet of a generated year, printed to PDF and
// read back: assets equal equity plus liabilities.
TEST_F(BalancesWindowTest, TheBalanceSheetOfAGeneratedYearPrintsBalanced)
{
    db().Execute(QStringLiteral("DELETE FROM Cuentas"));
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    // The test's chart gives way to the one fillChartFrom2008 fills, before about 1500 lines are
    // generated.
    fillChartFrom2008(db(), true);
    YearOptions year;
    year.lines = 1500;
    year.bulkFrom = 0;
    generateYear(*company, year);
    // This is the only format in the folder, so the list holds one entry.
    copyFixture("balance-pymes.bal");
    PdfListingPrinter pdf;
    pdf.printer->cPdfDestination = pdf.pdfFile();
    // The print dialog is answered by choosing the printer destination and accepting. The
    // printer's cPdfDestination sends that output to the PDF file.
    setPrintDialogRunner([](TImprimir& dialog) {
        dialog.state().setDestination(PrintDestination::Impresora);
        return dialog.state().accept({});
    });
    TBalances window(nullptr, company);
    ASSERT_EQ(window.oLista->count(), 1);
    window.BtnSeguir1Click();
    // The answerer must exist before Balance(), which opens the stock dialog while it runs.
    StockDialogAnswerer stock;
    window.Balance();
    // The runner is cleared so that no later test gets this answer.
    setPrintDialogRunner({});
    EXPECT_EQ(stock.titles, QStringList{QStringLiteral("Existencias")});
    // For the generated year the stock dialog offered more than ten rows.
    EXPECT_GT(stock.rows, 10);
    const QString text = pdf.pdfPages().join(u'\f');
    EXPECT_TRUE(text.contains(QStringLiteral("Balance de PYMES al 31/12/2024"))) << text.left(400).toStdString();
    QString activo, pasivo;
    for (const QString& line : text.split(u'\n')) {
        const QString simple = line.simplified();
        // In the simplified line the amount is the sixth word, after TOTAL, ACTIVO, (A, + and B).
        // The liabilities total is the line's last word.
        if (simple.contains(QStringLiteral("TOTAL ACTIVO (A + B)")))
            activo = simple.section(u' ', 5, 5);
        if (simple.contains(QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)")))
            pasivo = simple.section(u' ', -1);
    }
    EXPECT_FALSE(activo.isEmpty()) << text.toStdString();
    EXPECT_EQ(activo, pasivo) << text.toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
}

// The small-company profit and loss account of a generated year, printed
// to PDF and read back: it ends on the year's result.
TEST_F(BalancesWindowTest, TheProfitAndLossOfAGeneratedYearPrintsTheYearsResult)
{
    db().Execute(QStringLiteral("DELETE FROM Cuentas"));
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    fillChartFrom2008(db(), true);
    YearOptions year;
    year.lines = 1500;
    year.bulkFrom = 0;
    generateYear(*company, year);
    // The year's result is income minus expenses over the subaccounts from '6' up to, but not
    // including, '8'.
    const Value result = db().QueryValue(
        QStringLiteral("SELECT Sum(Haber)-Sum(Debe) FROM Diario WHERE Cuenta>='6' AND Cuenta<'8'"));
    copyFixture("perdidas-ganancias-pymes.bal");
    PdfListingPrinter pdf;
    pdf.printer->cPdfDestination = pdf.pdfFile();
    setPrintDialogRunner([](TImprimir& dialog) {
        dialog.state().setDestination(PrintDestination::Impresora);
        return dialog.state().accept({});
    });
    TBalances window(nullptr, company);
    ASSERT_EQ(window.oLista->count(), 1);
    window.BtnSeguir1Click();
    StockDialogAnswerer stock;
    window.Balance();
    setPrintDialogRunner({});
    const QString text = pdf.pdfPages().join(u'\f');
    QString printed;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(QStringLiteral("D) RESULTADO DEL EJERCICIO (C + 19)")))
            printed = line.simplified().section(u' ', -1);
    // Both sides are compared as printed text, with the result formatted through TRANSFORM and the
    // same picture.
    EXPECT_EQ(printed, TRANSFORM(Value(Amount::fromValue(result).toDouble()), QStringLiteral("@E 999,999,999.99")).trimmed())
        << text.toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
}

// The previous year beside the current one: its stock is not asked for,
// its column is headed by its year, and "2 empresas" needs another open
// company.
TEST_F(BalancesWindowTest, ThePreviousYearIsComparedWithoutAskingForItsStock)
{
    // Company 002, for 2023 and named as Anterior in Config, makes the previous-year option
    // available.
    ASSERT_TRUE(createTestCompany(QStringLiteral("002"), QStringLiteral("Anterior"), 2023, QStringLiteral("S")));
    db().Execute(QStringLiteral("UPDATE Config SET Anterior='002'"));
    company->configTable()->Refresh();
    line(day(5, 1), "000001", "000002", "5720000000", 2500, 0);
    line(day(5, 1), "000001", "000004", "7000000000", 0, 2500);
    // The format asks for stock first, then has one column with a single line for account 70.
    ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("ventas.bal")),
                           "<BALANCE><TITULO>Ventas</TITULO><FORMULA>EXISTENCIAS</FORMULA><COLUMNA><LINEA>"
                           "<TITULO>Ventas del año</TITULO><FORMULA>70</FORMULA></LINEA></COLUMNA></BALANCE>"));
    PdfListingPrinter pdf;
    pdf.printer->cPdfDestination = pdf.pdfFile();
    setPrintDialogRunner([](TImprimir& dialog) {
        dialog.state().setDestination(PrintDestination::Impresora);
        return dialog.state().accept({});
    });
    TBalances window(nullptr, company);
    EXPECT_TRUE(window.oAnterior->isEnabled());
    // 002 is not open yet, so the two-company option stays off.
    EXPECT_FALSE(window.oDosEmpresas->isEnabled());
    window.BtnSeguir1Click();
    window.oAnterior->setChecked(true);
    StockDialogAnswerer stock;
    window.Balance();
    setPrintDialogRunner({});
    // The stock dialog appears only once, for the current year.
    EXPECT_EQ(stock.titles, QStringList{QStringLiteral("Existencias")});
    const QString text = pdf.pdfPages().join(u'\f');
    EXPECT_TRUE(text.contains(QStringLiteral("2023"))) << text.toStdString();
    // Sales are 25.00 this year against 0.00 in the empty previous year.
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Ventas del año 25,00 0,00"))) << text.toStdString();

    // Opening 002 gives a second open company, which enables the two-company option. The company
    // list only becomes enabled once that option is checked.
    EMPABRIR(QStringLiteral("002"));
    TBalances withTwo(nullptr, company);
    EXPECT_TRUE(withTwo.oDosEmpresas->isEnabled());
    EXPECT_FALSE(withTwo.oEmpresa2->isEnabled());
    withTwo.oDosEmpresas->setChecked(true);
    EXPECT_TRUE(withTwo.oEmpresa2->isEnabled());
    EXPECT_EQ(withTwo.oEmpresa2->count(), 1);
}

// Year-end mode: the lines of the entry for what the user changed.
TEST_F(BalancesWindowTest, TheStockDialogGivesTheYearEndLinesOfWhatChanged)
{
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('3000000000','Mercaderías','D')"));
    // The opening stock of 1,000.00 is on 3000000000, against 129.
    line(day(1, 1), "000000", "000002", "3000000000", 100000, 0);
    line(day(1, 1), "000000", "000004", "1290000000", 0, 100000);
    whenModal<TExistencias>([](TExistencias& dialog) { dialog.accept(); });
    // Accepting without changing anything gives no lines.
    EXPECT_TRUE(PIDEEXISTENCIAS(nullptr, *company).isEmpty());
    whenModal<TExistencias>([](TExistencias& dialog) {
        // The first row's column 1 gets the closing stock of 1,200.00.
        dialog.oBrowse->aData()[0].cells()[1] = Value(1200.0);
        dialog.accept();
    });
    const QList<StockEntryLine> lines = PIDEEXISTENCIAS(nullptr, *company);
    // The changed row gives two pairs. First, 1,000.00 moves out of 3000000000 into 6100000000.
    // Then 1,200.00 is debited and the same amount credited to 6100000000.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0).cuenta, QStringLiteral("3000000000"));
    EXPECT_EQ(lines.at(0).haber, cents(100000));
    EXPECT_EQ(lines.at(1).cuenta, QStringLiteral("6100000000"));
    EXPECT_EQ(lines.at(1).debe, cents(100000));
    EXPECT_EQ(lines.at(2).debe, cents(120000));
    EXPECT_EQ(lines.at(3).cuenta, QStringLiteral("6100000000"));
    EXPECT_EQ(lines.at(3).haber, cents(120000));

    // Without the closing stock's account the entry is not made, and the
    // user is told why.
    db().Execute(QStringLiteral("UPDATE Config SET CtaFin30=''"));
    company->configTable()->Refresh();
    whenModal<TExistencias>([](TExistencias& dialog) {
        dialog.oBrowse->aData()[0].cells()[1] = Value(1200.0);
        dialog.accept();
    });
    // With CtaFin30 empty no lines are made, and the single message names the setting in
    // parentheses.
    EXPECT_TRUE(PIDEEXISTENCIAS(nullptr, *company).isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.at(0).contains(QStringLiteral("(CtaFin30)"))) << prompts.messages.at(0).toStdString();
}

}  // namespace
}  // namespace lodrix::test
