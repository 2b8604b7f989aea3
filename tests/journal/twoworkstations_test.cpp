#include "bookguard.h"
#include "journalfixture.h"

#include "core/transactionguard.h"
#include "journal/cartera.h"
#include "journal/libroiva.h"
#include "journal/vatinvoicecalc.h"
#include "journal/vatinvoicesave.h"
#include "journal/vatregister.h"
#include "platform/databasewords.h"
#include "platform/error.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace lodrix::test {
namespace {

// Two workstations on one company: this test's company is the one whose
// window read something; `other` is another workstation's program on the
// same file, which changes it meanwhile.
class TwoWorkstationsTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenDecisions forced;
        forced.force = true;
        ASSERT_TRUE(other.open(company->code(), forced).opened);
    }
    void TearDown() override
    {
        other.CLOSE();
        JournalFixture::TearDown();
    }

    static const QDate& entryDay()
    {
        static const QDate day(2024, 12, 30);
        return day;
    }
    // A two-line entry of 30 December saved by `at`; its number.
    static QString twoLines(TEMPRESA& at, const QDate& date, qint64 cents)
    {
        EntryModel m(at);
        m.Load(date, QStringLiteral("??????"));
        addLine(m, "6000000000", "D", cents);
        addLine(m, "5720000000", "H", cents);
        EXPECT_TRUE(showOutcome(m.BtnSaveClick()));
        return m.state().asiento;
    }
    // A received invoice of 500.00 at 21 %, saved by `at` as a new entry.
    static books::Invoice savedInvoice(TEMPRESA& at, const char* numDoc)
    {
        books::Invoice r = invoice("S", numDoc, 50000, 0, 0);
        r.fAsiento = day(3, 1);
        r.asiento = QStringLiteral("??????");
        VatAmounts a = amountsOf(r);
        Calcular(a, {VatField::Base, 0}, Amount(), false, {});
        putAmounts(r, a);
        EXPECT_TRUE(runAsking([&](const Answers& answers) { return VatInvoiceSave(at).Save(r, answers); }).isDone());
        return r;
    }
    void otherDeletesEntry(const QDate& date, const QString& asiento)
    {
        EntryModel m(other);
        m.Load(date, asiento);
        ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    }
    void otherChangesFirstLine(const QDate& date, const QString& asiento)
    {
        EntryModel m(other);
        m.Load(date, asiento);
        LineCells c = m.LineasEditing(0);
        c.concepto = QStringLiteral("Cambiado en el otro puesto");
        m.SaveLin(0, 0, c);
        ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    }
    void otherChangesInvoice(const books::Invoice& f)
    {
        books::Invoice changed = f;
        changed.concepto = QStringLiteral("Cambiada en el otro puesto");
        const books::ReadVersion read = books::invoiceVersion(*other.database(), f.rowId);
        ASSERT_TRUE(runAsking([&](const Answers& a) { return VatInvoiceSave(other, read).Save(changed, a); }).isDone());
    }
    qint64 audited(const char* op, const QString& key)
    {
        return count(QStringLiteral("RegistroDatos"),
                     QStringLiteral("Op='") + QString::fromLatin1(op) + QStringLiteral("' AND Registro='") + key
                         + QLatin1Char('\''));
    }

    TEMPRESA other;
};

// The journal window of this workstation holds the entry it loaded, its two
// lines removed and two new ones typed, while the other workstation deletes
// it, changes it, or deletes it and saves a new entry of another day whose
// lines take the row ids the deleted ones had. The stale save is refused
// with the words, writes nothing, and the window keeps what was typed.
TEST_F(TwoWorkstationsTest, AStaleJournalWindowSavesNothing)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> meanwhile;
    } cases[] = {
        {"deleted", [this](const QString& a) { otherDeletesEntry(entryDay(), a); }},
        {"changed", [this](const QString& a) { otherChangesFirstLine(entryDay(), a); }},
        {"deleted and another entry saved on its row ids",
         [this](const QString& a) {
             otherDeletesEntry(entryDay(), a);
             twoLines(other, entryDay().addDays(-1), 777);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
        const QString asiento = twoLines(*company, entryDay(), 5000);
        const QList<qint64> rowIds = {db().QueryValue(QStringLiteral("SELECT Min(rowid) FROM Diario")).toInt(),
                                      db().QueryValue(QStringLiteral("SELECT Max(rowid) FROM Diario")).toInt()};
        EntryModel m(*company);
        m.Load(entryDay(), asiento);
        ScriptedForms forms;
        for (int row = 1; row >= 0; --row) {
            prompts.answers << 0;
            ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(row, forms, a); }).isDone());
        }
        addLine(m, "6000000000", "D", 9900, "Tecleado aquí");
        addLine(m, "5720000000", "H", 9900, "Tecleado aquí");

        c.meanwhile(asiento);
        const QString theirs = contents();
        const Outcome saved = m.BtnSaveClick();
        EXPECT_FALSE(saved.isDone());
        EXPECT_TRUE(saved.text().contains(QStringLiteral("otro usuario ha modificado el asiento 30/12/2024 ") + asiento))
            << saved.text().toStdString();
        EXPECT_EQ(contents(), theirs);
        expectSoundBooks();
        EXPECT_TRUE(m.lModificado());
        ASSERT_EQ(m.lineCount(), 2);
        EXPECT_EQ(m.lines().at(0).Concepto, QStringLiteral("Tecleado aquí"));
        EXPECT_EQ(m.nDebe(), eur(9900));
        if (QString(QString::fromLatin1(c.name)).startsWith(QLatin1String("deleted"))) {
            EXPECT_EQ(audited("Del", QStringLiteral("30/12/2024,") + asiento), 1);
            EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Debe=99 OR Haber=99")), 0);
        }
        if (QString(QString::fromLatin1(c.name)).contains(QLatin1String("row ids"))) {
            EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT group_concat(rowid) FROM (SELECT rowid FROM Diario "
                                                     "WHERE Fecha=? ORDER BY rowid)"),
                                      {}, {Value(entryDay().addDays(-1))})
                          .toText(),
                      QString::number(rowIds.at(0)) + QLatin1Char(',') + QString::number(rowIds.at(1)))
                << "the other entry took the row ids";
        }
    }
}

// Deleting the entry shown, after the other workstation changed it, is
// refused the same way; the window keeps the entry.
TEST_F(TwoWorkstationsTest, AStaleDeletionOfAnEntryDeletesNothing)
{
    const QString asiento = twoLines(*company, entryDay(), 5000);
    EntryModel m(*company);
    m.Load(entryDay(), asiento);
    otherChangesFirstLine(entryDay(), asiento);
    const QString theirs = contents();
    const Outcome deleted = runAsking([&](const Answers& a) { return m.Borrar(a); });
    EXPECT_FALSE(deleted.isDone());
    EXPECT_TRUE(deleted.text().contains(QStringLiteral("otro usuario ha modificado el asiento"))) << deleted.text().toStdString();
    EXPECT_EQ(contents(), theirs);
    EXPECT_EQ(m.state().asiento, asiento);
}

// The VAT invoice form of this workstation shows invoice F-1 while the other
// workstation deletes it, changes it, or deletes it and saves invoice Y-1
// (VAT 105.00), which takes F-1's row id. Saving or deleting from the stale
// form is refused, writes nothing, and the VAT books and the journal agree.
TEST_F(TwoWorkstationsTest, AStaleVatInvoiceFormSavesNothing)
{
    const struct {
        const char* name;
        std::function<void(const books::Invoice&)> meanwhile;
    } cases[] = {
        {"deleted",
         [this](const books::Invoice& f) {
             ASSERT_EQ(Borrar(other, f, books::invoiceVersion(*other.database(), f.rowId)), BorrarResult::Done);
         }},
        {"changed",
         [this](const books::Invoice& f) { otherChangesInvoice(f); }},
        {"deleted and Y-1 saved on its row id",
         [this](const books::Invoice& f) {
             ASSERT_EQ(Borrar(other, f, books::invoiceVersion(*other.database(), f.rowId)), BorrarResult::Done);
             const books::Invoice y = savedInvoice(other, "Y-1");
             ASSERT_EQ(y.rowId, f.rowId);
             ASSERT_EQ(y.iva, eur(10500));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const books::Invoice f = savedInvoice(*company, "F-1");
        const books::ReadVersion read = books::invoiceVersion(db(), f.rowId);
        books::Invoice typed = f;
        typed.concepto = QStringLiteral("Tecleado aquí");

        c.meanwhile(f);
        const QString theirs = contents();
        const Outcome saved = runAsking([&](const Answers& a) { return VatInvoiceSave(*company, read).Save(typed, a); });
        EXPECT_FALSE(saved.isDone());
        EXPECT_TRUE(saved.text().contains(QStringLiteral("otro usuario ha modificado la factura F-1"))) << saved.text().toStdString();
        EXPECT_EQ(typed.concepto, QStringLiteral("Tecleado aquí"));
        EXPECT_EQ(Borrar(*company, f, read), BorrarResult::Failed);
        EXPECT_EQ(contents(), theirs);
        expectSoundBooks();

        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM LibroIva"));
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM PagosIva"));
    }
}

// The VAT form of this workstation shows received invoice F-1 (register
// 000001) while the other workstation changes it, or deletes it and saves
// G-1, which takes its number. "Cambiar Nº Registro" from the stale form
// is refused whole: no invoice gets another number.
TEST_F(TwoWorkstationsTest, AStaleFormRenumbersNoInvoice)
{
    const struct {
        const char* name;
        std::function<void(const books::Invoice&)> meanwhile;
    } cases[] = {
        {"changed",
         [this](const books::Invoice& f) { otherChangesInvoice(f); }},
        {"deleted and G-1 saved under its number",
         [this](const books::Invoice& f) {
             ASSERT_EQ(Borrar(other, f, books::invoiceVersion(*other.database(), f.rowId)), BorrarResult::Done);
             ASSERT_EQ(savedInvoice(other, "G-1").registro, f.registro);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const books::Invoice f = savedInvoice(*company, "F-1");
        ASSERT_EQ(f.registro, QStringLiteral("000001"));
        WindowRead shown{[rowId = f.rowId](SqliteDataSource& at) { return books::invoiceVersion(at, rowId); },
                         books::invoiceVersion(db(), f.rowId)};

        c.meanwhile(f);
        const QString theirs = contents();
        EXPECT_EQ(CambiarRegistro(*company, f.registro, QStringLiteral("000002"), &shown),
                  RegistroChange::ChangedElsewhere);
        EXPECT_EQ(contents(), theirs);
        expectSoundBooks();

        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM LibroIva"));
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM PagosIva"));
    }
}

// The portfolio of this workstation lists bill L-1 while the other
// workstation pays it, deletes it, or deletes it and stores another bill on
// its row id: paying or deleting the listed bill is refused, nothing written.
TEST_F(TwoWorkstationsTest, AStaleBillIsNeitherPaidNorDeleted)
{
    const auto addBill = [&](const char* numDoc) {
        test::writeFixtureRows(db(), QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Sujeto,Banco,"
                                                    "Importe) VALUES('C',?,?,'1','4300000001','5720000000',100)"),
                               {Value(day(3, 1)), Value(QString::fromLatin1(numDoc))});
        return db().LastInsertRowId();
    };
    const struct {
        const char* name;
        std::function<void(qint64)> meanwhile;
    } cases[] = {
        {"paid",
         [this](qint64 rowId) {
             inWriteTransaction(*other.database(), [&] { books::Books(other).setBillPaid(rowId, true); });
         }},
        {"deleted",
         [this](qint64 rowId) {
             ASSERT_TRUE(deleteBillFromPortfolio(other, rowId, books::billVersion(*other.database(), rowId)));
         }},
        {"deleted and another bill on its row id",
         [&, this](qint64 rowId) {
             ASSERT_TRUE(deleteBillFromPortfolio(other, rowId, books::billVersion(*other.database(), rowId)));
             ASSERT_EQ(addBill("M-7"), rowId);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Cartera"));
        const qint64 rowId = addBill("L-1");
        const books::ReadVersion read = books::billVersion(db(), rowId);
        c.meanwhile(rowId);
        const QString theirs = contents();
        Outcome paid;
        EXPECT_FALSE(PagarEfecto(*company, {rowId, day(3, 5), QStringLiteral("??????"), QStringLiteral("5720000000"), read},
                                 paid)
                         .has_value());
        EXPECT_TRUE(paid.text().contains(QStringLiteral("otro usuario ha modificado el efecto"))) << paid.text().toStdString();
        EXPECT_FALSE(deleteBillFromPortfolio(*company, rowId, read));
        EXPECT_EQ(contents(), theirs);
        expectSoundBooks();
    }
}

// Another program on the same file writes one row a transaction, holding
// the file most of each 10 ms, as an import at another desk does.
class BusyFileTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        db().Execute(QStringLiteral("CREATE TABLE Relleno(b TEXT)"));
    }
    void TearDown() override
    {
        stopWriting();
        JournalFixture::TearDown();
    }
    // `holdMs` of every 10 ms, or the whole time with 10.
    void startWriting(int holdMs)
    {
        writer_ = std::thread([this, holdMs, file = db().CDATABASE()] {
            TSQLITEDATASOURCE other;
            if (!other.CONNECT(file))
                return;
            while (!stop_) {
                try {
                    other.BeginImmediate();
                    other.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('ajena')"));
                    started_ = true;
                    do
                        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                    while (holdMs >= 10 && !stop_);
                    other.CommitTrans();
                    ++committed_;
                } catch (const Error&) {
                    other.RollBackTrans();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10 - std::min(holdMs, 9)));
            }
        });
        while (!started_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stopWriting()
    {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
    }

    std::thread writer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> started_{false};
    std::atomic<int> committed_{0};
};

TEST_F(BusyFileTest, SavesWaitForTheGapsOfAProgramThatKeepsWriting)
{
    startWriting(8);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EntryModel m(*company);
        m.Load(day(3, 1), QStringLiteral("??????"));
        addLine(m, "6000000000", "D", 1000 + i);
        addLine(m, "5720000000", "H", 1000 + i);
        EXPECT_TRUE(showOutcome(m.BtnSaveClick(true)));
        EXPECT_EQ(m.lineCount(), 2);
        EXPECT_FALSE(m.lModificado());
    }
    stopWriting();
    EXPECT_EQ(count(QStringLiteral("Diario")), 10);
    EXPECT_GT(committed_, 0);
    expectSoundBooks();
}

// Another program reads the file for a while (a long listing at another
// desk): this save's commit waits for the read to end and goes through; a
// read that outlasts the wait gives the save up in Spanish, nothing written.
TEST_F(BusyFileTest, ASaveWaitsForAReaderToFinish)
{
    const int limit = writeWaitLimitMs();
    const struct {
        int readMs;
        bool saved;
    } cases[] = {{2500, true}, {3000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readMs);
        setWriteWaitLimitMs(c.saved ? limit : 1200);
        const QString before = contents();
        std::atomic<bool> reading{false};
        std::thread reader([&, file = db().CDATABASE()] {
            TSQLITEDATASOURCE other;
            ASSERT_TRUE(other.CONNECT(file));
            other.BeginTrans();
            other.QueryValue(QStringLiteral("SELECT Count(*) FROM Diario"));
            reading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.readMs));
            other.RollBackTrans();
        });
        while (!reading)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EntryModel m(*company);
        m.Load(day(3, 1), QStringLiteral("??????"));
        addLine(m, "6000000000", "D", 1000);
        addLine(m, "5720000000", "H", 1000);
        const Outcome saved = m.BtnSaveClick(true);
        reader.join();
        setWriteWaitLimitMs(limit);
        EXPECT_EQ(saved.isDone(), c.saved) << saved.text().toStdString();
        if (c.saved) {
            EXPECT_EQ(count(QStringLiteral("Diario")), 2);
        } else {
            EXPECT_TRUE(saved.text().startsWith(QStringLiteral("No se ha guardado nada: el fichero de la empresa está "
                                                               "ocupado por otro programa")))
                << saved.text().toStdString();
            EXPECT_EQ(contents(), before);
            EXPECT_TRUE(m.lModificado());
        }
        expectSoundBooks();
    }
}

// A program that never lets go: the save gives up in Spanish, writes
// nothing, and the window keeps the entry typed.
TEST_F(BusyFileTest, ASaveThatGivesUpSaysSoAndWritesNothing)
{
    const QString before = contents();
    startWriting(10);
    const int limit = writeWaitLimitMs();
    setWriteWaitLimitMs(1200);
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 1000);
    addLine(m, "5720000000", "H", 1000);
    const Outcome saved = m.BtnSaveClick(true);
    setWriteWaitLimitMs(limit);
    stopWriting();
    EXPECT_FALSE(saved.isDone());
    EXPECT_EQ(saved.text(), QStringLiteral("No se ha guardado nada: el fichero de la empresa está ocupado por otro "
                                           "programa, que no lo ha dejado libre en 2 segundos. Vuelva a intentarlo "
                                           "cuando termine."));
    EXPECT_EQ(m.lineCount(), 2);
    EXPECT_TRUE(m.lModificado());
    db().Execute(QStringLiteral("DELETE FROM Relleno"));
    EXPECT_EQ(contents(), before);
}

// A save that meets a full disk writes nothing, keeps the entry, and what
// the user is shown of the error is the program's words; SQLite's message
// and the statement stay in the error for the log.
TEST_F(BusyFileTest, ASaveMeetingAFullDiskIsToldInWords)
{
    const QString before = contents();
    const qint64 pages = db().QueryValue(QStringLiteral("PRAGMA page_count")).toInt();
    db().Execute(QStringLiteral("PRAGMA max_page_count = ") + QString::number(pages));
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    for (int i = 0; i < 200; ++i)
        addLine(m, i % 2 ? "5720000000" : "6000000000", i % 2 ? "H" : "D", 1000,
                "Un concepto largo que llena las páginas del fichero");
    OSQLERROR().reset();
    const Outcome saved = m.BtnSaveClick(true);
    db().Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    EXPECT_EQ(saved.text(), QStringLiteral("El asiento no ha sido guardado."));
    ASSERT_TRUE(OSQLERROR().has_value());
    EXPECT_EQ(databaseErrorText(*OSQLERROR()),
              QStringLiteral("El disco donde está el fichero de la empresa está lleno. Libere espacio y vuelva a "
                             "intentarlo."));
    EXPECT_FALSE(OSQLERROR()->statement().isEmpty());
    EXPECT_EQ(m.lineCount(), 200);
    EXPECT_TRUE(m.lModificado());
    EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace lodrix::test
