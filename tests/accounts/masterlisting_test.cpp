#include "accounts/lstdialogs.h"
#include "accounts/lstmaestros.h"
#include "accounts/masterlisting.h"
#include "companyfixture.h"
#include "core/ui/tcontrols.h"
#include "listing/recordinglistingsink.h"
#include "listingfixture.h"
#include "platform/progress.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

using Kind = RecordingListingSink::Kind;

QStringList texts(const ValueList& values)
{
    QStringList result;
    for (const Value& v : values)
        result << v.toText().trimmed();
    return result;
}

QStringList codes(const RecordingListingSink& sink)
{
    QStringList result;
    for (const ValueList& row : sink.rows())
        result << row.value(0).toText().trimmed();
    return result;
}

// --- the statement ----------------------------------------------------------

struct StatementCase {
    const MasterListingKind& kind;
    MasterListingOptions options;
    QString sql;
    QStringList params;
};

TEST(MasterListingStatement, BoundsAndLevelAreBoundParameters)
{
    const QList<StatementCase> cases = {
        {cuentasListing(), {{}, QStringLiteral("999999"), QStringLiteral("4"), 0},
         QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Codigo <= ? AND length( Codigo ) <= ? ORDER BY Codigo"),
         {QStringLiteral("999999"), QStringLiteral("4")}},
        {cuentasListing(), {QStringLiteral(" 43 "), QStringLiteral("5 "), QStringLiteral("6"), 1},
         QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Codigo >= ? AND Codigo <= ? ORDER BY Titulo"),
         {QStringLiteral("43"), QStringLiteral("5")}},
        {subcuentasListing(), {{}, {}, {}, 1}, QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Subcuentas ORDER BY Titulo"), {}},
        {conceptosListing(), {QStringLiteral("3"), QStringLiteral("7"), {}, 1},
         QStringLiteral("SELECT Codigo,Descri FROM Conceptos WHERE Codigo >= ? AND Codigo <= ? ORDER BY Descri"),
         {QStringLiteral("03"), QStringLiteral("07")}},
        {estadosListing(), {QStringLiteral("1"), QStringLiteral("99"), {}, 0},
         QStringLiteral("SELECT Codigo,Descri FROM Estados WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
         {QStringLiteral("01"), QStringLiteral("99")}},
        {subcuentasListing(), {QStringLiteral("1' OR '1'='1"), QStringLiteral("9999999999"), {}, 0},
         QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Subcuentas WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
         {QStringLiteral("1' OR '1'='1"), QStringLiteral("9999999999")}},
    };
    for (const StatementCase& c : cases) {
        const BoundStatement statement = masterListingStatement(c.kind, c.options);
        EXPECT_EQ(statement.sql, c.sql);
        EXPECT_EQ(texts(statement.params), c.params) << c.sql.toStdString();
        const BoundStatement count = masterListingCount(c.kind, c.options);
        EXPECT_TRUE(count.sql.startsWith(QStringLiteral("SELECT count(*) FROM ") + c.kind.table)) << count.sql.toStdString();
        EXPECT_EQ(texts(count.params), c.params);
    }
}

// --- the rows of a small company ---------------------------------------------

class MasterListingTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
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

    RecordingListingSink list(const MasterListingKind& kind, const MasterListingOptions& options)
    {
        RecordingListingSink sink;
        writeMasterListing(sink, *company, kind, options);
        return sink;
    }

    TestProgressRunner progress;
};

TEST_F(MasterListingTest, ChartListsItsColumnsAndRowsAndEndsWithTheColumnHeader)
{
    const RecordingListingSink sink = list(cuentasListing(), {{}, QStringLiteral("999999"), QStringLiteral("6"), 0});
    EXPECT_EQ(sink.heading.title, company->LSTCABECERA().title);
    const QList<ListingColumn> columns = sink.columns();
    ASSERT_EQ(columns.size(), 3);
    const QList<std::tuple<QString, int, ColumnAlign>> expected = {
        {QStringLiteral("Código"), 6, ColumnAlign::Left},
        {QStringLiteral("Título"), 65, ColumnAlign::Left},
        {QStringLiteral("Tipo"), 4, ColumnAlign::Centre}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(columns[i].title, std::get<0>(expected[i]));
        EXPECT_EQ(columns[i].type, u'C');
        EXPECT_EQ(columns[i].width, std::get<1>(expected[i]));
        EXPECT_EQ(columns[i].align, std::get<2>(expected[i]));
    }
    EXPECT_EQ(codes(sink), QStringList({"1", "10", "100", "1000", "430000", "5", "50", "57", "570"}));
    EXPECT_EQ(texts(sink.rows().first()), QStringList({"1", "Financiación básica", "H"}));
    EXPECT_TRUE(sink.groups().isEmpty());
    EXPECT_TRUE(sink.totals().isEmpty());
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);
    EXPECT_FALSE(sink.ended());  // the caller ends it
    EXPECT_EQ(progress.maximum, 9);
}

TEST_F(MasterListingTest, ChartLevelsAndTextualBounds)
{
    const struct {
        MasterListingOptions options;
        QStringList codes;
    } cases[] = {
        {{{}, QStringLiteral("999999"), QStringLiteral("3"), 0}, {"1", "10", "100", "5", "50", "57", "570"}},
        {{{}, QStringLiteral("999999"), QStringLiteral("1"), 0}, {"1", "5"}},
        {{{}, QStringLiteral("5"), QStringLiteral("6"), 0}, {"1", "10", "100", "1000", "430000", "5"}},
        {{QStringLiteral("43"), QStringLiteral("999999"), QStringLiteral("4"), 0}, {"5", "50", "57", "570"}},
        {{{}, QStringLiteral("999999"), QStringLiteral("2"), 1}, {"10", "5", "50", "1", "57"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(list(cuentasListing(), c.options)), c.codes) << c.options.to.toStdString();
}

TEST_F(MasterListingTest, EmptySelectionHasOnlyTheColumnHeader)
{
    const RecordingListingSink sink = list(cuentasListing(), {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("6"), 0});
    EXPECT_EQ(sink.count(Kind::Column), 3);
    EXPECT_EQ(sink.count(Kind::DataRow), 0);
    EXPECT_EQ(sink.count(Kind::Header), 1);
}

TEST_F(MasterListingTest, SubaccountsByCodeOrTitle)
{
    RecordingListingSink sink = list(subcuentasListing(), {{}, QStringLiteral("9999999999"), {}, 1});
    EXPECT_EQ(codes(sink), QStringList({"4300000002", "5700000001", "4300000001"}));
    EXPECT_EQ(texts(sink.rows().first()), QStringList({"4300000002", "Alfa, S.L.", "D"}));
    EXPECT_EQ(sink.columns().first().width, 10);
    EXPECT_EQ(sink.columns().first().align, ColumnAlign::Centre);

    sink = list(subcuentasListing(), {QStringLiteral("43"), QStringLiteral("5"), {}, 0});
    EXPECT_EQ(codes(sink), QStringList({"4300000001", "4300000002"}));
}

TEST_F(MasterListingTest, ConceptsAndStatesWithZeroFilledBounds)
{
    RecordingListingSink sink = list(conceptosListing(), {QStringLiteral("1"), QStringLiteral("2"), {}, 0});
    EXPECT_EQ(sink.rows(), QList<ValueList>({{"01", "Cobro de factura"}, {"02", "Pago a proveedor"}}));
    const QList<ListingColumn> columns = sink.columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].title, QStringLiteral("Código"));
    EXPECT_EQ(columns[0].width, 6);
    EXPECT_EQ(columns[0].align, ColumnAlign::Centre);
    EXPECT_EQ(columns[1].title, QStringLiteral("Texto"));
    EXPECT_EQ(columns[1].width, 50);

    sink = list(conceptosListing(), {{}, QStringLiteral("99"), {}, 1});
    EXPECT_EQ(codes(sink), QStringList({"01", "10", "02"}));

    sink = list(estadosListing(), {{}, QStringLiteral("99"), {}, 1});
    EXPECT_EQ(sink.rows(), QList<ValueList>({{"02", "Cobrado"}, {"01", "Pendiente"}}));
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);
}

TEST_F(MasterListingTest, CancellingKeepsTheRowsWrittenSoFar)
{
    // Concepts and states check the progress window at every row.
    progress.cancelAtCheck = 2;
    RecordingListingSink sink = list(conceptosListing(), {{}, QStringLiteral("99"), {}, 0});
    EXPECT_EQ(codes(sink), QStringList({"01"}));
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);

    // The chart and the subaccounts every 100 rows.
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    for (int i = 1; i <= 150; ++i)
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,'D')"),
                     {Value(QStringLiteral("43%1").arg(i, 8, 10, QChar(u'0'))), Value(QStringLiteral("Cliente"))});
    progress.cancelAtCheck = 1;
    sink = list(subcuentasListing(), {{}, QStringLiteral("9999999999"), {}, 0});
    EXPECT_EQ(sink.count(Kind::DataRow), 99);
    EXPECT_EQ(progress.maximum, 150);
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);

    progress.cancelAtCheck = 0;
    progress.values.clear();
    sink = list(subcuentasListing(), {{}, QStringLiteral("9999999999"), {}, 0});
    EXPECT_EQ(sink.count(Kind::DataRow), 150);
    EXPECT_EQ(progress.values, QList<qint64>({100}));
}

// --- printed ------------------------------------------------------------------

class PrintedMasterListingTest : public MasterListingTest {
protected:
    PrintedMasterListingTest()
    {
        setPrintDialogRunner([](TImprimir& dialog) {
            dialog.state().setDestination(PrintDestination::Impresora);
            return dialog.state().accept({});
        });
    }
    ~PrintedMasterListingTest() override { setPrintDialogRunner({}); }

    QString pdfText() const { return pdf.pdfPages().join(u'\f'); }
    // Whether a printed line holds the row's cells in order, one blank apart
    // once runs of blanks are collapsed.
    bool printsRow(const QStringList& cells) const
    {
        const QString row = cells.join(u' ');
        for (const QString& line : pdfText().split(u'\n'))
            if (line.simplified().startsWith(row))
                return true;
        return false;
    }

    test::PdfListingPrinter pdf;
};

TEST_F(PrintedMasterListingTest, EachListingPrintsItsTitleAndFirstRow)
{
    const struct {
        const MasterListingKind& kind;
        QString title;
        QStringList firstRow;
    } cases[] = {
        {cuentasListing(), QStringLiteral("Plan Contable"), {"1", "Financiación básica"}},
        {subcuentasListing(), QStringLiteral("Listado de Subcuentas"), {"4300000001", "Zeta, S.A."}},
        {conceptosListing(), QStringLiteral("Listado de conceptos"), {"01", "Cobro de factura"}},
        {estadosListing(), QStringLiteral("Listado de estados"), {"01", "Pendiente"}},
    };
    for (const auto& c : cases) {
        QFile::remove(pdf.pdfFile());
        pdf.printer->cPdfDestination = pdf.pdfFile();  // each print job takes it once
        MasterListingOptions options;
        options.to = c.kind.defaultTo;
        printMasterListing(*company, c.kind, options);
        const QString text = pdfText();
        EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
        EXPECT_TRUE(printsRow(c.firstRow)) << text.toStdString();
    }
}

TEST_F(PrintedMasterListingTest, CancelledPrintDialogWritesNothing)
{
    setPrintDialogRunner([](TImprimir&) { return false; });
    printMasterListing(*company, estadosListing(), {{}, QStringLiteral("99"), {}, 0});
    EXPECT_FALSE(QFile::exists(pdf.pdfFile()));
    EXPECT_EQ(progress.runs, 0);
}

// --- the dialogs ---------------------------------------------------------------

TEST_F(PrintedMasterListingTest, ChartDialogDefaultsAndChoices)
{
    TLstCuentas dialog(nullptr, company);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Listado del Plan Contable"));
    EXPECT_EQ(dialog.HelpTopic(), QStringLiteral("lstcuentas"));
    EXPECT_EQ(dialog.oSeleccion->title(), QStringLiteral("Selección"));
    EXPECT_EQ(dialog.oOpciones->title(), QStringLiteral("Opciones"));
    ASSERT_NE(dialog.oNivel, nullptr);
    EXPECT_EQ(dialog.oNivel->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dialog.oNivel->count(), 5);
    EXPECT_EQ(dialog.oOrden->itemText(1), QStringLiteral("Título"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Desde cuenta")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Hasta cuenta")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Ordenar por")));
    EXPECT_NE(dynamic_cast<TEditBtn*>(dialog.oDesde), nullptr);

    dialog.oDesde->SetValue(Value(QStringLiteral("43")));
    dialog.oNivel->setCurrentText(QStringLiteral("6"));
    dialog.oOrden->setCurrentIndex(1);
    const MasterListingOptions options = dialog.options();
    EXPECT_EQ(options.from.trimmed(), QStringLiteral("43"));
    EXPECT_EQ(options.to.trimmed(), QStringLiteral("999999"));
    EXPECT_EQ(options.level, QStringLiteral("6"));
    EXPECT_EQ(options.order, 1);

    TLstEstados states(nullptr, company);
    EXPECT_EQ(states.oNivel, nullptr);
    EXPECT_EQ(states.oHasta->GetValue().toText().trimmed(), QStringLiteral("99"));
    EXPECT_EQ(states.oOrden->itemText(1), QStringLiteral("Descripción"));
    EXPECT_EQ(dynamic_cast<TEditBtn*>(states.oDesde), nullptr);
}

TEST_F(PrintedMasterListingTest, SubaccountBoundTypedShortIsExpandedBeforeItIsUsed)
{
    TLstSubcuentas dialog(nullptr, company);
    EXPECT_TRUE(dialog.DeCuentaExit(*dialog.oDesde));  // empty
    dialog.oHasta->SetValue(Value(QStringLiteral("43.1")));
    EXPECT_FALSE(dialog.DeCuentaExit(*dialog.oHasta));
    EXPECT_EQ(dialog.oHasta->GetValue().toText().trimmed(), QStringLiteral("4300000001"));
    EXPECT_TRUE(dialog.DeCuentaExit(*dialog.oHasta));

    // Leaving the field for the other one runs the check.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.oHasta->setFocus();
    dialog.oHasta->SetValue(Value(QStringLiteral("43.2")));
    dialog.oDesde->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.oHasta->GetValue().toText().trimmed(), QStringLiteral("4300000002"));
    EXPECT_TRUE(dialog.oHasta->hasFocus());

    // Aceptar runs the check too: the first press shows the expanded code.
    dialog.oHasta->SetValue(Value(QStringLiteral("57.1")));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.oHasta->GetValue().toText().trimmed(), QStringLiteral("5700000001"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PrintedMasterListingTest, ListingFromTheDialogToPaper)
{
    test::whenModal<TLstConceptos>([](TLstConceptos& dialog) {
        dialog.oDesde->SetValue(Value(QStringLiteral("2")));
        dialog.oAceptar->click();
    });
    LSTCONCEPTOS(company);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Listado de conceptos")));
    EXPECT_TRUE(printsRow({"02", "Pago a proveedor"})) << text.toStdString();
    EXPECT_TRUE(printsRow({"10", "Nómina"}));
    EXPECT_FALSE(text.contains(QStringLiteral("Cobro de factura")));
}

TEST_F(PrintedMasterListingTest, CancelledDialogPrintsNothing)
{
    bool printDialogShown = false;
    setPrintDialogRunner([&printDialogShown](TImprimir&) {
        printDialogShown = true;
        return false;
    });
    test::whenModal<TLstCuentas>([](TLstCuentas& dialog) { dialog.oCancelar->click(); });
    LSTCUENTAS();
    EXPECT_FALSE(printDialogShown);
    EXPECT_EQ(progress.runs, 0);
}

}  // namespace
}  // namespace lodrix
