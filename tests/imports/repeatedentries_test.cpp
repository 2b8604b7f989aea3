// A journal file whose entries were posted before from another file (the
// same file corrected, saved again by an editor) asks once before it writes
// anything; answered no, those entries are left out with a row each.

#include "importfixture.h"

#include "bookguard.h"

#include "imports/dataimport.h"
#include "imports/importfile.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/workdir.h"

namespace lodrix::test {
namespace {

const QString kFirst = QStringLiteral("01/03/2024;1;5720000000;D;Cobro uno;10\r\n01/03/2024;1;4300000001;H;Cobro uno;10\r\n");
const QString kSecond = QStringLiteral("01/03/2024;2;5720000000;D;Cobro dos;20\r\n01/03/2024;2;4300000001;H;Cobro dos;%1\r\n");
const QString kThird = QStringLiteral("01/03/2024;3;5720000000;D;Cobro tres;30\r\n01/03/2024;3;4300000001;H;Cobro tres;30\r\n");

class RepeatedEntriesTest : public ImportFixture {
protected:
    void TearDown() override
    {
        setClockForTesting({});
        ImportFixture::TearDown();
    }

    // Imports the text as "diario.txt"; the questions asked are kept, the
    // first in `question`, and answered with `answer` (repeated entries),
    // `changed` (changed entries) and `again` (the file again); one left
    // unanswered ends the import.
    void import(const QString& text, std::optional<bool> answer = std::nullopt,
                std::optional<bool> changed = std::nullopt, std::optional<bool> again = std::nullopt)
    {
        ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")), toWindows1252(text)));
        ImportSettings s;
        s.journalFile = QStringLiteral("diario.txt");
        monitor = RecordingMonitor();
        DataImport data(*company, s, monitor);
        const QHash<QString, std::optional<bool>> given{
            {kRepeatedEntriesQuestion, answer}, {kChangedEntriesQuestion, changed}, {kFileAgainQuestion, again}};
        Answers answers;
        questions.clear();
        for (Outcome outcome = data.run(); outcome.asks(); outcome = data.run(answers)) {
            questions << outcome.text();
            ASSERT_TRUE(given.contains(outcome.key())) << outcome.key().toStdString();
            // Only the question of a file whose entries are all gone leans to yes.
            EXPECT_EQ(outcome.defaultYes(), outcome.key() == kFileAgainQuestion);
            if (!given.value(outcome.key()))
                break;
            answers.give(outcome.key(), *given.value(outcome.key()));
        }
        question = questions.value(0);
        errors = data.aError;
    }
    // "concept amount" of each debit line, in the journal's order.
    QStringList debits()
    {
        QStringList out;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Concepto,Debe FROM Diario WHERE DH='D' ORDER BY "
                                                           "Fecha,Asiento")))
            out << r.value(0).toText() + QLatin1Char(' ') + Amount::fromValue(r.value(1)).toFixed();
        return out;
    }

    QString question;
    QStringList questions;
};

// A file with one bad entry, corrected and imported again: the good entries
// are asked about and, answered no, posted once; answered yes, twice.
TEST_F(RepeatedEntriesTest, ACorrectedFileAsksBeforePostingItsGoodEntriesAgain)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    import(kFirst + kSecond.arg(QStringLiteral("2O")) + kThird);
    EXPECT_EQ(monitor.journal.last(), kImportedWithErrorsText);
    EXPECT_EQ(debits(), QStringList({"Cobro uno 10.00", "Cobro tres 30.00"}));

    setClockForTesting([] { return QDateTime(QDate(2024, 3, 6), QTime(9, 0)); });
    const QString corrected = kFirst + kSecond.arg(QStringLiteral("20")) + kThird;
    const QString before = contents();
    import(corrected);
    EXPECT_EQ(question, QStringLiteral("2 asientos de este fichero ya se importaron el 05/03/2024 desde diario.txt.\r\n\r\n"
                                       "¿Importarlos de nuevo?"));
    EXPECT_EQ(contents(), before);  // asked before anything was written

    import(corrected, false);
    EXPECT_EQ(debits(), QStringList({"Cobro uno 10.00", "Cobro tres 30.00", "Cobro dos 20.00"}));
    EXPECT_EQ(errorTexts(),
              QStringList({"1 Este asiento ya se importó el 05/03/2024 desde diario.txt. No se ha vuelto a importar. *",
                           "5 Este asiento ya se importó el 05/03/2024 desde diario.txt. No se ha vuelto a importar. *"}));
    EXPECT_EQ(monitor.journal.last(),
              kImportedText + QStringLiteral("\n2 asientos ya importados antes no se han vuelto a importar."));
    // The corrected entry is recorded too: the same file once more asks for all three.
    import(QString(corrected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), false);
    EXPECT_TRUE(question.startsWith(QStringLiteral("3 asientos de este fichero ya se importaron el 06/03/2024")))
        << question.toStdString();
    EXPECT_EQ(monitor.journal.last(),
              kNothingImportedText + QStringLiteral("\n3 asientos ya importados antes no se han vuelto a importar."));
    EXPECT_EQ(debits().size(), 3);

    import(corrected + QStringLiteral("\r\n"), true);
    EXPECT_EQ(monitor.journal.last(), kImportedText);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(debits().size(), 6);
}

// What an editor changes without changing an entry makes no new entries:
// the line ends, an empty line, another line's text.
TEST_F(RepeatedEntriesTest, AnEditorsSaveIsTheSameEntries)
{
    const QString file = kFirst + kSecond.arg(QStringLiteral("20")) + kThird;
    import(file);
    ASSERT_EQ(debits().size(), 3);
    struct Case {
        const char* name;
        QString text;
        int repeated;
    };
    const QList<Case> cases{
        {"LF", QString(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), 3},
        {"an empty line added", file + QStringLiteral("\r\n"), 3},
        {"one character changed", QString(file).replace(QStringLiteral("Cobro dos"), QStringLiteral("Cobro 2")), 2},
        {"the entry numbers changed", QString(file).replace(QStringLiteral(";3;"), QStringLiteral(";7;")), 3},
    };
    qsizetype posted = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changed entry is added beside the one it changes.
        import(c.text, false, true);
        EXPECT_TRUE(question.startsWith(QString::number(c.repeated) + QStringLiteral(" asientos de este fichero ya se ")))
            << question.toStdString();
        posted += 3 - c.repeated;
        EXPECT_EQ(debits().size(), posted);
    }
    EXPECT_EQ(debits().last(), QStringLiteral("Cobro 2 20.00"));
}

// Two like entries of one file are both the file's own; imported again,
// both are asked about, and a third like one is new.
TEST_F(RepeatedEntriesTest, LikeEntriesOfOneFileAreBothPosted)
{
    const QString twice = kFirst + QString(kFirst).replace(QStringLiteral(";1;"), QStringLiteral(";2;"));
    import(twice);
    EXPECT_TRUE(question.isEmpty());
    EXPECT_EQ(debits(), QStringList({"Cobro uno 10.00", "Cobro uno 10.00"}));
    import(twice + QString(kFirst).replace(QStringLiteral(";1;"), QStringLiteral(";3;")), false);
    EXPECT_TRUE(question.startsWith(QStringLiteral("2 asientos de este fichero"))) << question.toStdString();
    EXPECT_EQ(debits().size(), 3);
}

// Three entries, then the same file with the second entry's debit on
// another account: that entry is a change of the one posted, named in its
// own question; answered no, nothing of it is posted; answered yes, it is
// added and the old one, still in the journal, is named.
TEST_F(RepeatedEntriesTest, AChangedEntryIsAskedAboutAndAddedOnlyWhenChosen)
{
    const auto entry = [](int n, const char* debit) {
        return QStringLiteral("01/03/2024;%1;%2;D;Gasto %1;%3\r\n01/03/2024;%1;5720000000;H;Gasto %1;%3\r\n")
            .arg(n)
            .arg(QString::fromLatin1(debit))
            .arg(n * 100);
    };
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('6290000000','Otros servicios','D')"));
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    import(entry(1, "6000000000") + entry(2, "6000000000") + entry(3, "6000000000"));
    ASSERT_EQ(monitor.journal.last(), kImportedText);
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 6), QTime(9, 0)); });
    const QString corrected = entry(1, "6000000000") + entry(2, "6290000000") + entry(3, "6000000000");
    const QString before = contents();
    const QString changedQuestion = QStringLiteral("1 asiento cambió desde la importación del 05/03/2024 de "
                                                   "diario.txt.\r\n\r\n¿Añadirlo sin quitar el anterior?");
    import(corrected, false);
    EXPECT_EQ(questions, QStringList({"2 asientos de este fichero ya se importaron el 05/03/2024 desde diario.txt.\r\n"
                                      "\r\n¿Importarlos de nuevo?",
                                      changedQuestion}));
    EXPECT_EQ(contents(), before);  // asked before anything was written

    import(corrected, false, false);
    EXPECT_EQ(count(QStringLiteral("Diario")), 6);
    EXPECT_EQ(errorTexts(),
              QStringList({"1 Este asiento ya se importó el 05/03/2024 desde diario.txt. No se ha vuelto a importar. *",
                           "3 Este asiento cambió desde la importación del 05/03/2024 de diario.txt, que lo contabilizó "
                           "como el asiento 01/03/2024 000002. No se ha importado. *",
                           "5 Este asiento ya se importó el 05/03/2024 desde diario.txt. No se ha vuelto a importar. *"}));
    EXPECT_EQ(monitor.journal.last(),
              kNothingImportedText + QStringLiteral("\n2 asientos ya importados antes no se han vuelto a importar.\n1 "
                                                    "asiento cambiado desde una importación anterior no se ha "
                                                    "importado."));

    import(corrected, false, true);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Asiento||' '||Cuenta,'|') FROM Diario WHERE DH='D'")),
              QStringLiteral("000001 6000000000|000002 6000000000|000003 6000000000|000004 6290000000"));
    EXPECT_EQ(errorTexts(),
              QStringList({"1 Este asiento ya se importó el 05/03/2024 desde diario.txt. No se ha vuelto a importar. *",
                           "3 Este asiento cambió desde la importación del 05/03/2024 de diario.txt: se ha añadido como "
                           "el asiento 01/03/2024 000004 y el anterior, el asiento 01/03/2024 000002, sigue en el "
                           "diario. *",
                           "5 Este asiento ya se importó el 05/03/2024 desde diario.txt. No se ha vuelto a importar. *"}));
    EXPECT_EQ(monitor.journal.last(),
              kImportedText + QStringLiteral("\n2 asientos ya importados antes no se han vuelto a importar.\n1 asiento "
                                             "cambiado se ha añadido y el anterior sigue en el diario: bórrelo si ya "
                                             "no vale."));

    // With the old entry deleted, the change is an entry like any other.
    writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario WHERE Asiento IN ('000002','000004')"));
    import(corrected + QStringLiteral("\r\n"), false);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Asiento||' '||Cuenta,'|') FROM Diario WHERE DH='D'")),
              QStringLiteral("000001 6000000000|000003 6000000000|000004 6290000000"));
}

// A corrected file of one entry shares nothing with the first: its entry is
// still the one posted under its date and number, and asked about.
TEST_F(RepeatedEntriesTest, AnEntryIsKnownByItsDateAndNumberWhateverElseTheFileHolds)
{
    const auto file = [](const char* amount) {
        return QStringLiteral("01/03/2024;1;6000000000;D;Compra;%1\r\n01/03/2024;1;4000000001;H;Compra;%1\r\n")
            .arg(QString::fromLatin1(amount));
    };
    const QString sums = QStringLiteral("SELECT printf('%.2f %.2f',Sum(Debe),Sum(Haber)) FROM Diario");
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    import(file("1000,00"));
    ASSERT_EQ(valueOf(sums), QStringLiteral("1000.00 1000.00"));

    setClockForTesting([] { return QDateTime(QDate(2024, 3, 6), QTime(9, 0)); });
    import(file("1200,00"), std::nullopt, false);
    EXPECT_EQ(questions, QStringList{QStringLiteral("1 asiento cambió desde la importación del 05/03/2024 de "
                                                    "diario.txt.\r\n\r\n¿Añadirlo sin quitar el anterior?")});
    EXPECT_EQ(valueOf(sums), QStringLiteral("1000.00 1000.00"));
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("1 Este asiento cambió desde la importación del 05/03/2024 de "
                                                       "diario.txt, que lo contabilizó como el asiento 01/03/2024 "
                                                       "000001. No se ha importado. *")});

    import(file("1200,00"), std::nullopt, true);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Asiento||' '||Debe,'|') FROM Diario WHERE DH='D'")),
              QStringLiteral("000001 1000|000002 1200"));
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 0);
    // Another entry of that date under another number is no change.
    import(QString(file("50,00")).replace(QStringLiteral(";1;"), QStringLiteral(";2;")));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(valueOf(sums), QStringLiteral("2250.00 2250.00"));
}

// A file whose entries were all deleted can be imported again, as asked
// (yes by default); the entries of one deleted count no more as posted.
TEST_F(RepeatedEntriesTest, AFileWhoseEntriesWereDeletedCanComeBack)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    const QString file = kFirst + kSecond.arg(QStringLiteral("20"));
    import(file);
    ASSERT_EQ(debits().size(), 2);

    // One entry still in the journal: the file is refused as before.
    writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario WHERE Asiento='000001'"));
    import(file);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(monitor.journal.last(),
              QStringLiteral("Este fichero ya se importó el 05/03/2024 a las 09:30. No se ha vuelto a importar."));
    // The other file holding both entries is asked about the one still there.
    import(file + kThird, false);
    EXPECT_TRUE(question.startsWith(QStringLiteral("1 asiento de este fichero ya se importó el 05/03/2024")))
        << question.toStdString();
    EXPECT_EQ(debits(), QStringList({"Cobro dos 20.00", "Cobro uno 10.00", "Cobro tres 30.00"}));

    writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
    const QString againQuestion = QStringLiteral("Este fichero ya se importó el 05/03/2024 a las 09:30 y ninguno de sus "
                                            "asientos sigue en el diario.\r\n\r\n¿Importarlo de nuevo?");
    import(file, std::nullopt, std::nullopt, false);
    EXPECT_EQ(questions, QStringList{againQuestion});
    EXPECT_EQ(monitor.journal.last(),
              QStringLiteral("Este fichero ya se importó el 05/03/2024 a las 09:30. No se ha vuelto a importar."));
    EXPECT_TRUE(debits().isEmpty());

    import(file, std::nullopt, std::nullopt, true);
    EXPECT_EQ(questions, QStringList{againQuestion});
    EXPECT_EQ(monitor.journal.last(), kImportedText);
    EXPECT_EQ(debits(), QStringList({"Cobro uno 10.00", "Cobro dos 20.00"}));
    // Imported again, it is recorded again: refused while its entries stand.
    import(file);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(monitor.journal.last().startsWith(QStringLiteral("Este fichero ya se importó el ")));
    EXPECT_EQ(debits().size(), 2);
}

}  // namespace
}  // namespace lodrix::test
