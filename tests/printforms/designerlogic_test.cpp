/*
 * Tests the designer's helper logic and QVImpreso's edit, save-as, select and run flows. Form
 * numbers are proposed and checked against files in a temporary folder, while field pictures, font
 * texts and the colour list are checked as plain functions. EditTest saves form X_0001 with a
 * memory table and a field into a working folder, then replaces the static hooks with lambdas.
 * TearDown resets the designer and save-as hooks, and the run test resets the selector and printer
 * hooks itself.
 */
#include "printforms/colorlist.h"
#include "printforms/fieldpicture.h"
#include "printforms/formnumbers.h"
#include "printforms/impreso.h"
#include "printforms/itemfont.h"
#include "printforms/tablas.h"
#include "testfolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

using test::writeBytes;

const QString kExt = QStringLiteral("qvfto");

// An ASSERT inside a void helper only returns from the helper, so the test goes on after a failed
// write.
void touch(const QString& folder, const QString& name) { ASSERT_TRUE(writeBytes(folder + u'/' + name, "x")); }

TEST(FormNumberTest, TheProposalFollowsTheHighestNumberOfTheFamily)
{
    struct Case {
        QStringList files;
        const char* expected;
    };
    // Only family X files with the form extension count, in any letter case. X_0030.txt and Y_0020
    // are skipped, so 0007 leads to 0008, and an empty folder gives 0001.
    const Case cases[] = {
        {{}, "0001"},
        {{"X_0001.qvfto", "X_0007.qvfto", "Y_0020.qvfto", "X_0030.txt"}, "0008"},
        {{"X_0009.qvfto"}, "0010"},
        {{"x_0004.QVFTO"}, "0005"},
    };
    for (const Case& c : cases) {
        test::TestFolder folder;
        for (const QString& f : c.files)
            touch(folder.path(), f);
        EXPECT_EQ(proposeFormNumber(folder.path(), QStringLiteral("X"), kExt), QString::fromLatin1(c.expected))
            << c.files.join(u' ').toStdString();
    }
}

TEST(FormNumberTest, OnlyAFreeNonZeroNumberIsAccepted)
{
    test::TestFolder folder;
    touch(folder.path(), QStringLiteral("X_0001.qvfto"));
    const auto acceptable = [&](const QString& typed) {
        return formNumberAcceptable(folder.path(), QStringLiteral("X"), kExt, typedFormNumber(typed));
    };
    // Refused: empty text, zero, non-digits, a number already on disk whether typed padded or not,
    // and a space.
    for (const char* refused : {"", "0000", "12a", "0001", "1", " "})
        EXPECT_FALSE(acceptable(QString::fromLatin1(refused))) << refused;
    EXPECT_TRUE(acceptable(QStringLiteral("0002")));
    EXPECT_TRUE(acceptable(QStringLiteral("2")));
    // Typed numbers are padded to four digits.
    EXPECT_EQ(typedFormNumber(QStringLiteral("2")), QStringLiteral("0002"));
}

TEST(FieldPictureTest, ThePictureFollowsTheFieldsType)
{
    // A numeric field gets @E and grouped nines for its width less its decimals: 12,2 gives ten
    // digits, 40 stops at eighteen, and 1,2 gives none before the point. Dates, logicals and
    // character fields get fixed pictures or none.
    EXPECT_EQ(proposedFieldPicture("N", 12, 2), QStringLiteral("@E 9,999,999,999.99"));
    EXPECT_EQ(proposedFieldPicture("N", 5, 0), QStringLiteral("@E 99,999"));
    EXPECT_EQ(proposedFieldPicture("N", 40, 0), QStringLiteral("@E 999,999,999,999,999,999"));
    EXPECT_EQ(proposedFieldPicture("N", 1, 2), QStringLiteral("@E .99"));
    EXPECT_EQ(proposedFieldPicture("D", 8, 0), QStringLiteral("99/99/9999"));
    EXPECT_EQ(proposedFieldPicture("L", 1, 0), QStringLiteral("Y"));
    EXPECT_EQ(proposedFieldPicture("C", 30, 0), QString());
}

TEST(FontTextTest, FlagsAreWrittenInOneOrderAndTheAngleIsKept)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Arial,12,IB", "Arial, 12, NI"},
        {"Arial,9,C,90", "Arial, 9, I, 90"},
        {"Courier New, 10, us", "Courier New, 10, S"},
        {"Arial,9", "Arial, 9"},
        {"Arial,9,,900", "Arial, 9, , 900"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(formatFontText(parseFontText(QString::fromLatin1(text))), QString::fromLatin1(written)) << text;
    FontText bold{QStringLiteral("Arial"), 12, true, true, false, {}};
    // A FontText built directly formats the same way as a parsed one.
    EXPECT_EQ(formatFontText(bold), QStringLiteral("Arial, 12, NI"));
}

TEST(ColorListTest, AColourNotInTheListIsTheCustomOne)
{
    ASSERT_EQ(namedColors().size(), 17);
    EXPECT_EQ(namedColors()[namedColorIndex(16711680)].name, QStringLiteral("Azul"));
    EXPECT_EQ(namedColors()[namedColorIndex(-1)].name, QStringLiteral("Transparente"));
    // A colour not in the list gives index 17, one past the last of the 17 entries.
    EXPECT_EQ(namedColorIndex(1234567), 17);
}

struct EditTest : ::testing::Test {
    test::WorkingFolder work;
    QVImpreso form;
    // The table is shared, so the test can check that the designer's copy holds the very same
    // object.
    std::shared_ptr<QVImpresoTablaMemoria> table = std::make_shared<QVImpresoTablaMemoria>(
        QList<QVImpresoCampo>{{QStringLiteral("Facturas.Total"), QStringLiteral("N"), 12, 2}}, QList<Row>{});

    void SetUp() override
    {
        form.New(QStringLiteral("X"));
        form.Tablas.insert(QStringLiteral("Facturas"), table);
        form.Campos.insert(QStringLiteral("Casilla01"), Value(12.5));
        form.Descripcion = QStringLiteral("Primero");
        // Saved as number 0001 of family X in the working folder.
        ASSERT_TRUE(form.Save(QStringLiteral("X_0001.qvfto")));
    }
    void TearDown() override
    {
        QVImpreso::designer() = nullptr;
        QVImpreso::saveAsChooser() = nullptr;
    }
};

TEST_F(EditTest, TheDesignersCopySharesTheDataAndTheFormTakesWhatWasSaved)
{
    bool sawOpenTable = false;
    QVImpreso::designer() = [&](QVImpreso& copy) {
        EXPECT_NE(&copy, &form);
        EXPECT_EQ(copy.Tablas.value(QStringLiteral("Facturas")), table.get());
        EXPECT_TRUE(copy.Campos.value(QStringLiteral("Casilla01")) == Value(12.5));
        EXPECT_EQ(copy.cBasename, QStringLiteral("X"));
        EXPECT_EQ(copy.cDir(), form.cDir());
        EXPECT_EQ(copy.Descripcion, QStringLiteral("Primero"));
        // The table is open while the designer runs and closed again once Edit returns.
        sawOpenTable = table->lOpen();
        copy.Descripcion = QStringLiteral("Segundo");
        ASSERT_TRUE(copy.Save(QStringLiteral("X_0002.qvfto")));
        // A change made after the last save must not reach the form.
        copy.Descripcion = QStringLiteral("sin guardar");
    };
    form.Edit();
    EXPECT_TRUE(sawOpenTable);
    EXPECT_FALSE(table->lOpen());
    // The form takes the file that the designer saved last.
    EXPECT_EQ(form.cFile, QStringLiteral("X_0002.qvfto"));
    EXPECT_EQ(form.Descripcion, QStringLiteral("Segundo"));
}

TEST_F(EditTest, UnsavedChangesAreDropped)
{
    QVImpreso::designer() = [](QVImpreso& copy) { copy.Descripcion = QStringLiteral("sin guardar"); };
    form.Descripcion = QStringLiteral("en memoria");
    form.Edit();
    // Edit drops even the form's own in-memory change and reverts to the saved file.
    EXPECT_EQ(form.Descripcion, QStringLiteral("Primero"));
}

TEST_F(EditTest, AFormWithoutFamilyIsSavedUnderTheFileNameTheDialogGives)
{
    QVImpreso bare;
    bare.cSaveAsName = QStringLiteral("Modelo303.qvfto");
    bare.Load(QStringLiteral("MODELO303"));
    // The chooser supplies the file name that SaveAs writes to.
    QVImpreso::saveAsChooser() = [](QVImpreso& f) -> std::optional<QString> { return f.cSaveAsName; };
    ASSERT_TRUE(bare.SaveAs());
    EXPECT_TRUE(QFileInfo::exists(work.file(QStringLiteral("Modelo303.qvfto"))));
    EXPECT_EQ(bare.cFile, QStringLiteral("Modelo303.qvfto"));
}

TEST_F(EditTest, SelectTakesTheFamilyAndRunPrintsOnlyWhatWasChosen)
{
    int printed = 0;
    // The comma expression counts the print and then returns true.
    QVImpreso::printer() = [&](QVImpreso&, const QString&, bool, const QString&) { return ++printed, true; };
    bool choose = false;
    QVImpreso::selector() = [&](QVImpreso& f, bool contextMenu) {
        EXPECT_EQ(f.cBasename, QStringLiteral("Y"));
        EXPECT_TRUE(contextMenu);
        return choose;
    };
    form.cBasename = QStringLiteral("Y");
    // Run prints only when the selector returns true, and it calls the selector with contextMenu
    // set.
    EXPECT_FALSE(form.Run());
    choose = true;
    EXPECT_TRUE(form.Run());
    EXPECT_EQ(printed, 1);
    QVImpreso::selector() = nullptr;
    QVImpreso::printer() = nullptr;
    // With no selector hook, Select returns false but still takes the new family.
    EXPECT_FALSE(form.Select(QStringLiteral("Z")));
    EXPECT_EQ(form.cBasename, QStringLiteral("Z"));
}

}  // namespace
}  // namespace lodrix
