/*
 * Tests how an entry model numbers its lines and entries, and what saving writes to the journal,
 * the audit rows and the log. Each test loads an EntryModel for 1 March, adds or inserts lines
 * through the fixture helpers, saves with BtnSaveClick and reads numbers or rows back. Appended
 * lines step by two from 000002. An inserted line takes the number at its place and pushes only
 * the consecutive run after it. Repeated saves of one loaded entry must keep a single audit row
 * and delete a removed line only once.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "books/bookcodes.h"

namespace lodrix::test {
namespace {

class EntrySaveTest : public JournalFixture {};

TEST_F(EntrySaveTest, LineNumbersOnAppendAndInsert)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 100);
    addLine(m, "5720000000", "H", 60);
    addLine(m, "5720000000", "H", 40);
    EXPECT_EQ(numbers(m), (QStringList{"000002", "000004", "000006"}));
    // The insert takes 000004 and the old 000004 moves to 000005. 000006 is not consecutive with
    // 000004, so it stays.
    insertLine(m, 1, "6000000000", "D", 0);
    EXPECT_EQ(numbers(m), (QStringList{"000002", "000004", "000005", "000006"}));
    EXPECT_EQ(m.lines().at(1).Concepto, QStringLiteral("Insertada"));

    EntryModel gaps(*company);
    gaps.Load(day(3, 1), QStringLiteral("??????"));
    // The numbers are forced to 000002, 000004, 000005 and 000008, so that an insert at 1 pushes
    // the run 000004, 000005 to 000005, 000006 and leaves 000008 alone.
    for (const char* n : {"000002", "000004", "000005", "000008"}) {
        addLine(gaps, "6000000000", "D", 0);
        gaps.lines().last().Apunte = QString::fromLatin1(n);
    }
    insertLine(gaps, 1, "6000000000", "D", 0);
    EXPECT_EQ(numbers(gaps), (QStringList{"000002", "000004", "000005", "000006", "000008"}));
}

TEST_F(EntrySaveTest, InsertBeforeStoredLinesShiftsThemWithoutCollision)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 100);
    addLine(m, "5720000000", "H", 60);
    insertLine(m, 1, "5720000000", "H", 40);  // 000002, 000004, 000005
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    const QString asiento = m.state().asiento;
    EXPECT_EQ(storedNumbers(day(3, 1), asiento), (QStringList{"000002", "000004", "000005"}));

    // Before this save the stored lines are 000002, 000004 and 000005, and the save must move the
    // run up to 000005 and 000006 with no clash on the stored numbers.
    insertLine(m, 1, "6000000000", "D", 0);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(storedNumbers(day(3, 1), asiento), (QStringList{"000002", "000004", "000005", "000006"}));
    EXPECT_EQ(m.lines().at(1).Concepto, QStringLiteral("Insertada"));
    EXPECT_EQ(m.lines().at(2).Haber, eur(40));
    EXPECT_EQ(m.lines().at(3).Haber, eur(60));
    expectSoundBooks();
}

TEST_F(EntrySaveTest, NewEntryTakesTheDatesNextNumber)
{
    struct Case {
        QStringList existing;
        const char* expected;
    };
    // The next number follows the highest existing one, not the count: existing 000001 and 000041
    // give 000042, and a lone 000000 gives 000001.
    const QList<Case> cases = {{{}, "000001"}, {{"000000"}, "000001"}, {{"000001", "000041"}, "000042"}};
    int month = 1;
    for (const Case& c : cases) {
        // Each case uses the 10th of its own month, so one case's rows never reach another.
        const QDate date = day(++month, 10);
        for (const QString& n : c.existing)
            test::writeFixtureRows(db(),
                                   QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Debe,Haber) "
                                                  "VALUES(?,?,'000002','5720000000','D',0,0)"),
                                   {Value(date), Value(n)});
        EXPECT_EQ(saveSimpleEntry(date, 1000), QString::fromLatin1(c.expected));
    }
    expectSoundBooks();
}

TEST_F(EntrySaveTest, RefusesUnbalancedEntriesAndNumbersPast999999)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 10000);
    addLine(m, "5720000000", "H", 9999);
    // One cent off, 100.00 against 99.99, is refused.
    EXPECT_FALSE(showOutcome(m.BtnSaveClick()));
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("El asiento está descuadrado!"));

    m.lines().last().Haber = eur(10000);
    // The line is changed directly, so the totals are recomputed before the next check.
    m.recomputeTotals();
    m.lines().last().Apunte = QStringLiteral("999999");
    addLine(m, "6000000000", "D", 0);
    // Appending after 999999 adds two and gives seven digits. The save refuses it, the entry stays
    // modified and nothing is written.
    EXPECT_EQ(m.lines().last().Apunte, QStringLiteral("1000001"));
    EXPECT_FALSE(showOutcome(m.BtnSaveClick()));
    EXPECT_TRUE(m.lModificado());
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

TEST_F(EntrySaveTest, LoadingPastTheLastEntryShowsAnUnnumberedEntry)
{
    const QString first = saveSimpleEntry(day(3, 1), 500);
    EntryModel m(*company);
    // 000009 lies past the date's only entry, 000001, so the model shows an unnumbered entry.
    m.Load(day(3, 1), QStringLiteral("000009"));
    EXPECT_EQ(m.state().asiento, QStringLiteral("??????"));
    // Renumbering the stored entry to 000005 makes 000003 a free number below an existing one.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Asiento='000005'"));
    m.Load(day(3, 1), QStringLiteral("000003"));
    EXPECT_EQ(m.state().asiento, QStringLiteral("000003"));  // a free number below an existing one stays
    Q_UNUSED(first);
}

TEST_F(EntrySaveTest, SecondSaveUpdatesTheSameAuditRowWithEveryChangeSinceTheLoad)
{
    const QString asiento = saveSimpleEntry(day(3, 1), 10000);
    // The audit table is cleared so that the counts below reflect only this model's saves.
    db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    LineCells c = m.LineasEditing(0);
    c.concepto = QStringLiteral("Compra d'oficina");
    m.SaveLin(0, 0, c);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    EXPECT_EQ(count(QStringLiteral("RegistroDatos")), 1);

    addLine(m, "6000000000", "D", 250, "Portes");
    addLine(m, "5720000000", "H", 250, "Portes");
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    ScriptedForms forms;
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(1, forms, a); }).isDone());  // the original credit line
    addLine(m, "5720000000", "H", 10000, "Banco");
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));

    // The three saves leave one Upd row whose Info lists every change since Load, with the edit
    // shown before and after. Amounts are in plain units, so 250 cents show as 2.5.
    ASSERT_EQ(count(QStringLiteral("RegistroDatos")), 1);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Op FROM RegistroDatos")), QStringLiteral("Upd"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM RegistroDatos")), QStringLiteral("01/03/2024,") + asiento);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Info FROM RegistroDatos")),
              QStringLiteral("Modificado: 6000000000 D Línea 100 0\r\n"
                             "         -> 6000000000 D Compra d'oficina 100 0\r\n"
                             "Borrado: 5720000000 H Línea 0 100\r\n"
                             "Nuevo: 6000000000 D Portes 2.5 0\r\n"
                             "Nuevo: 5720000000 H Portes 0 2.5\r\n"
                             "Nuevo: 5720000000 H Banco 0 100"));
    expectSoundBooks();
}

TEST_F(EntrySaveTest, NewEntrySavedTwiceKeepsOneNewAuditRow)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 700);
    addLine(m, "5720000000", "H", 700);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    addLine(m, "6000000000", "D", 100);
    addLine(m, "5720000000", "H", 100);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    EXPECT_EQ(count(QStringLiteral("RegistroDatos")), 1);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Op FROM RegistroDatos")), QStringLiteral("New"));
    EXPECT_EQ(count(QStringLiteral("Diario")), 4);
    // The latest log row with an empty Tabla names the save with the entry's date and number.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Info FROM Log WHERE Tabla='' ORDER BY N DESC LIMIT 1")),
              QStringLiteral("Guardar asiento 01/03/2024 000001"));
    expectSoundBooks();
}

TEST_F(EntrySaveTest, SavingTwiceAfterRemovingALineDeletesItOnce)
{
    const QString asiento = saveSimpleEntry(day(3, 1), 10000);
    saveSimpleEntry(day(3, 1), 300);
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    ScriptedForms forms;
    addLine(m, "5720000000", "H", 10000, "Nueva");
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(1, forms, a); }).isDone());
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    addLine(m, "6000000000", "D", 100);
    addLine(m, "5720000000", "H", 100);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    // The two stored entries have two lines each, and the two added lines make 6.
    EXPECT_EQ(count(QStringLiteral("Diario")), 6);
    // The removal is deleted by the first save only, so the second save adds no Del row.
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Op='Del' AND Tabla='Diario'")), 1);
    expectSoundBooks();
}

}  // namespace
}  // namespace lodrix::test
