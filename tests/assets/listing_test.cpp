/*
 * Tests the asset listing, written into a recording sink, and the premises master listing and code
 * helpers. SetUp stores four assets: two with schedules, one without, and one in group 24, outside
 * the default range. list runs writeAssetListing into a fresh sink. column takes one cell from
 * each non-empty row, so separators drop out. The TestProgressRunner member records the maximum,
 * values and cancel checks the listing reports.
 */
#include "assetfixture.h"
#include "assets/assetlisting.h"
#include "assets/premises.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"

namespace lodrix::test {
namespace {

using Kind = RecordingListingSink::Kind;

class AssetListingTest : public AssetFixture {
protected:
    // Returns early when the base SetUp has already failed fatally, so no assets are added to a
    // fixture that did not set up.
    void SetUp() override
    {
        AssetFixture::SetUp();
        if (HasFatalFailure())
            return;
        addAsset(QStringLiteral("2160000001"), QStringLiteral("Armario"), QDate(2020, 5, 1),
                 *CalcularTabla({Amount::fromCents(40000), {}, 4, QDate(2021, 1, 1)}));
        addAsset(QStringLiteral("2130000001"), QStringLiteral("Prensa"), QDate(2021, 2, 1),
                 *CalcularTabla({Amount::fromCents(90000), {}, 3, QDate(2021, 1, 1)}));
        // No schedule is given, so this asset has no Amortizaciones rows.
        addAsset(QStringLiteral("2130000004"), QStringLiteral("Banco de trabajo"), QDate(2019, 9, 1));
        addAsset(QStringLiteral("2400000001"), QStringLiteral("Fuera del rango"), QDate(2019, 9, 1));
    }

    RecordingListingSink list(const AssetListingOptions& options)
    {
        RecordingListingSink sink;
        writeAssetListing(sink, *company, options);
        return sink;
    }

    static QStringList column(const RecordingListingSink& sink, int index)
    {
        QStringList texts;
        for (const ValueList& row : sink.rows())
            if (!row.isEmpty())
                texts << row.value(index).toText();
        return texts;
    }

    TestProgressRunner progress;
};

// By code the group-24 asset is left out. By description the order is alphabetical, and by
// acquisition date it runs 2019, 2020, 2021. Clearing the upper bound brings in 2400000001, giving
// four rows in five columns with no separators.
TEST_F(AssetListingTest, DefaultRangeCoversGroups20To22InTheOrderChosen)
{
    AssetListingOptions options;
    EXPECT_EQ(column(list(options), 0),
              (QStringList{QStringLiteral("2130000001"), QStringLiteral("2130000004"), QStringLiteral("2160000001")}));
    options.order = AssetOrder::Description;
    EXPECT_EQ(column(list(options), 1),
              (QStringList{QStringLiteral("Armario"), QStringLiteral("Banco de trabajo"), QStringLiteral("Prensa")}));
    options.order = AssetOrder::AcquisitionDate;
    EXPECT_EQ(column(list(options), 1),
              (QStringList{QStringLiteral("Banco de trabajo"), QStringLiteral("Armario"), QStringLiteral("Prensa")}));
    options.to.clear();
    EXPECT_EQ(column(list(options), 0).size(), 4);
    const RecordingListingSink sink = list(options);
    EXPECT_EQ(sink.columns().size(), 5);
    EXPECT_EQ(sink.count(Kind::Separator), 0);
}

// The schedule adds three columns, with the period at index 5. Each asset's first period shares a
// row with its code, and later periods leave the asset cells nil. 900.00 over 3 gives 300 in
// column 7 of the second row. The order option is ignored: Prensa, under 213, comes before
// Armario, under 216. One separator is written.
TEST_F(AssetListingTest, WithTheScheduleEachAssetPrintsOneFullRowThenItsPeriods)
{
    AssetListingOptions options;
    options.withSchedule = true;
    options.order = AssetOrder::Description;  // does not apply
    const RecordingListingSink sink = list(options);
    ASSERT_EQ(sink.columns().size(), 8);
    EXPECT_EQ(sink.columns()[5].title, QStringLiteral("Per."));
    // The asset without schedule rows is not listed in this mode.
    EXPECT_EQ(column(sink, 0), (QStringList{QStringLiteral("2130000001"), {}, {}, QStringLiteral("2160000001"), {},
                                            {}, {}}));
    EXPECT_EQ(column(sink, 5), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4")}));
    EXPECT_EQ(sink.rows()[1].value(7).toNumber(), 300.0);
    EXPECT_TRUE(sink.rows()[1].value(1).isNil());
    EXPECT_EQ(sink.count(Kind::Separator), 1);
}

// Two 99-year assets starting on 1 January add 198 period rows to the other 7, 205 in all. That
// total is the progress maximum, and the value is reported at 100 and 200. Cancelling at the
// second check stops the rows early, and the sink then holds three separators.
TEST_F(AssetListingTest, TheProgressMovesEveryHundredRowsAndACancelStopsTheRows)
{
    addAsset(QStringLiteral("2170000001"), QStringLiteral("Edificio"), QDate(2000, 1, 1),
             *CalcularTabla({Amount::fromCents(9900000), {}, 99, QDate(2000, 1, 1)}));
    addAsset(QStringLiteral("2170000002"), QStringLiteral("Solar"), QDate(2000, 1, 1),
             *CalcularTabla({Amount::fromCents(9900000), {}, 99, QDate(2000, 1, 1)}));
    AssetListingOptions options;
    options.withSchedule = true;
    EXPECT_EQ(column(list(options), 5).size(), 7 + 198);
    EXPECT_EQ(progress.maximum, 205);
    EXPECT_EQ(progress.values, (QList<qint64>{100, 200}));

    progress.values.clear();
    progress.checks = 0;
    progress.cancelAtCheck = 2;
    const RecordingListingSink cancelled = list(options);
    EXPECT_EQ(column(cancelled, 5).size(), 199);
    EXPECT_EQ(cancelled.count(Kind::Separator), 3);
}

// The range "2" to "9999" is zero-filled to 0002–9999, so 0001 falls outside. 0002 and 0010 are
// listed, each with code, description and cadastral reference.
TEST_F(AssetListingTest, PremisesListingSelectsCodesZeroFilledWithTheirCadastralReference)
{
    for (const char* code : {"0001", "0002", "0010"})
        db().Execute(QStringLiteral("INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES(?,?,?)"),
                     {Value(QString::fromLatin1(code)), Value(QStringLiteral("Local ") + QString::fromLatin1(code)),
                      Value(QStringLiteral("REF") + QString::fromLatin1(code))});
    RecordingListingSink sink;
    writeMasterListing(sink, *company, inmueblesListing(), {QStringLiteral("2"), QStringLiteral("9999"), {}, 0});
    ASSERT_EQ(sink.rows().size(), 2);
    EXPECT_EQ(sink.rows()[0], (ValueList{Value(QStringLiteral("0002")), Value(QStringLiteral("Local 0002")),
                                         Value(QStringLiteral("REF0002"))}));
    EXPECT_EQ(sink.columns().size(), 3);
}

// Situation code "2" sits at index 1, and an empty code maps to index 0. Provinces are found by
// the code before " - ", with -1 for an empty or unknown code, and provinceCode reads that code
// back. premisesCode pads to four digits and turns a blank code into an empty string.
TEST(PremisesTest, SituationsAndProvincesRoundTrip)
{
    EXPECT_EQ(situationCode(premisesSituations().indexOf(QStringLiteral("Inmueble situado en el extranjero"))),
              QStringLiteral("4"));
    EXPECT_EQ(situationIndex(QStringLiteral("2")), 1);
    EXPECT_EQ(situationIndex(QString()), 0);
    const QStringList provinces = {QStringLiteral("27 - Lugo"), QStringLiteral("28 - Madrid"),
                                   QStringLiteral("29 - Málaga")};
    EXPECT_EQ(provinceIndex(provinces, QStringLiteral("28")), 1);
    EXPECT_EQ(provinceCode(provinces[provinceIndex(provinces, QStringLiteral("28"))]), QStringLiteral("28"));
    EXPECT_EQ(provinceIndex(provinces, QString()), -1);
    EXPECT_EQ(provinceIndex(provinces, QStringLiteral("99")), -1);
    EXPECT_EQ(provinceCode(QString()), QString());
    EXPECT_EQ(premisesCode(QStringLiteral("7")), QStringLiteral("0007"));
    EXPECT_EQ(premisesCode(QStringLiteral(" ")), QString());
}

}  // namespace
}  // namespace lodrix::test
