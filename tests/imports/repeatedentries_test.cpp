// A journal file whose entries were posted before from another file (the
// same file corrected, saved again by an editor) asks once before it writes
// anything; answered no, those entries are left out with a row each.

#include "importfixture.h"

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

    // Imports the text as "diario.txt"; the question asked, if any, is kept
    // and answered with `answer` (none: left unanswered).
    void import(const QString& text, std::optional<bool> answer = std::nullopt)
    {
        ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")), toWindows1252(text)));
        ImportSettings s;
        s.journalFile = QStringLiteral("diario.txt");
        monitor = RecordingMonitor();
        DataImport data(*company, s, monitor);
        Outcome outcome = data.run();
        question.clear();
        if (outcome.asks()) {
            question = outcome.text();
            EXPECT_EQ(outcome.key(), kRepeatedEntriesQuestion);
            EXPECT_FALSE(outcome.defaultYes());
            if (answer) {
                Answers answers;
                answers.give(outcome.key(), *answer);
                outcome = data.run(answers);
                EXPECT_FALSE(outcome.asks());
            }
        }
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
        import(c.text, false);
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

}  // namespace
}  // namespace lodrix::test
