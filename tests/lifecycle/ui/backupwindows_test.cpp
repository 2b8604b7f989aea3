/*
 * GUI tests of the backup wizard TCopias and the compaction window TCompactar. The BackupWindow
 * fixture fixes the clock, creates companies 001 and 002, and points COPIAS/Dir in the program ini
 * at a copias folder, so the proposed destinations and the UltimaCopia stamp are predictable.
 * Tests click the windows' buttons and then check the page number, labels, recorded prompter
 * messages, the archive on disk and the ini. A QTimer::singleShot(0) callback runs when the busy
 * window lets pending events through, which is how a test acts in the middle of a copy.
 */
#include "lifecycle/ui/tcompactar.h"
#include "lifecycle/ui/tcopias.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/tcontrols.h"
#include "core/tparametros.h"
#include "core/tsqlitedatasource.h"
#include "core/vacuumworker.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/workdir.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// Reads one key of the COPIAS section of the program ini, where the backup keeps its folder and
// its last-copy stamp.
QString ini(const QString& key)
{
    return IniFile::program().readString(QStringLiteral("COPIAS"), key);
}

class BackupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is pinned to 14/12/2025 18:30, so UltimaCopia reads "14/12/2025 18:30" and a
        // dated archive name ends in _20251214.
        setClockForTesting([] { return QDateTime(QDate(2025, 12, 14), QTime(18, 30)); });
        for (const char* code : {"001", "002"})
            ASSERT_TRUE(lodrix::test::createTestCompany(QString::fromLatin1(code), QStringLiteral("Empresa ") + code,
                                                        2025));
        QDir(folder.path()).mkpath(QStringLiteral("copias"));
        // Every proposed destination is built inside this folder, e.g. copias/Lodrix001.zip.
        IniFile::program().writeString(QStringLiteral("COPIAS"), QStringLiteral("Dir"), folder.file("copias"));
    }
    void TearDown() override
    {
        setClockForTesting({});
        // OPARAMETROS is global; resetting it keeps the DestinoCopia and FecharCopia set by the
        // automatic-backup test from reaching later tests.
        OPARAMETROS() = TParametros();
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
};

}  // namespace

TEST_F(BackupWindow, EachPageAsksForWhatItNeedsBeforeMovingOn)
{
    TCopias window;
    window.show();
    ASSERT_EQ(window.page(), 1);
    ASSERT_EQ(window.oEmpresas->topLevelItemCount(), 2);
    // Each list entry is two spaces, the code, " - " and the company name.
    EXPECT_EQ(window.oEmpresas->topLevelItem(0)->text(0), "  001 - Empresa 001");
    EXPECT_EQ(window.oButton1->text(), "Selecionar todas");

    // With nothing checked, the next button shows one message and stays on page 1.
    QTest::mouseClick(window.oBtnBmp1, Qt::LeftButton);
    EXPECT_EQ(prompts.messages, QStringList{"Debe seleccionar al menos una empresa para la Copia de Seguridad."});
    EXPECT_EQ(window.page(), 1);

    window.oEmpresas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(window.oBtnBmp1, Qt::LeftButton);
    ASSERT_EQ(window.page(), 2);
    // With one company checked, the proposal is Lodrix plus its code (Lodrix001.zip); with every
    // company selected, as in the Esc test, it is plain Lodrix.zip.
    EXPECT_EQ(window.oDestino->text(), folder.file("copias/Lodrix001.zip"));

    window.oDestino->clear();
    QTest::mouseClick(window.oBtnBmp3, Qt::LeftButton);
    // value(1) is the second message, since the first one is still in the list.
    EXPECT_EQ(prompts.messages.value(1), "Debe indicar el destino de la Copia de Seguridad.");
    EXPECT_EQ(window.page(), 2);

    // Replacing chooseArchive avoids a file dialog; it receives the field's current text, which is
    // empty after clear().
    window.chooseArchive = [&](QWidget*, const QString& current) {
        EXPECT_TRUE(current.isEmpty());
        return folder.file("copias/Elegida.zip");
    };
    window.DestinoBtnClick();
    QTest::mouseClick(window.oBtnBmp3, Qt::LeftButton);
    // The copy runs inside the click, so page 3 is already passed and the result page 4 is showing
    // when the click returns.
    EXPECT_EQ(window.page(), 4);
    EXPECT_EQ(window.oLabel4->text(), "La Copia de Seguridad ha sido realizada con éxito.");
    EXPECT_TRUE(QFile::exists(folder.file("copias/Elegida.zip")));
    EXPECT_EQ(ini(QStringLiteral("UltimaCopia")), "14/12/2025 18:30");
    QTest::mouseClick(window.oBtnBmp6, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The proposed and the chosen destination stay in the field when it gets
// the focus, and the copy goes where the field says.
TEST_F(BackupWindow, TheDestinationKeepsItsProposalAndTheChosenFileThroughTheFocus)
{
    TCopias window;
    window.show();
    // Focus only lands if the window is exposed and active, which the hasFocus check below relies
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    window.oEmpresas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(window.oBtnBmp1, Qt::LeftButton);
    ASSERT_EQ(window.page(), 2);
    window.oDestino->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(window.oDestino->hasFocus());
    EXPECT_EQ(window.oDestino->text(), folder.file("copias/Lodrix001.zip"));

    window.chooseArchive = [&](QWidget*, const QString&) { return folder.file("copias/Elegida.zip"); };
    window.DestinoBtnClick();
    // Focus leaves the field and comes back, so a focus-in handler gets a chance to replace the
    // chosen file name.
    window.oBtnBmp3->setFocus();
    window.oDestino->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window.oDestino->text(), folder.file("copias/Elegida.zip"));
    QTest::mouseClick(window.oBtnBmp3, Qt::LeftButton);
    EXPECT_EQ(window.page(), 4);
    EXPECT_TRUE(QFile::exists(folder.file("copias/Elegida.zip")));
}

TEST_F(BackupWindow, NeitherEscNorTheCloseBoxEndsTheCopyButCancelDoes)
{
    TCopias window;
    window.show();
    // oButton1 selects every company, which makes the proposal Lodrix.zip.
    QTest::mouseClick(window.oButton1, Qt::LeftButton);
    QTest::mouseClick(window.oBtnBmp1, Qt::LeftButton);
    ASSERT_EQ(window.oDestino->text(), folder.file("copias/Lodrix.zip"));
    bool openAfterEsc = false;
    bool openAfterClose = false;
    // Runs inside the copy, when it lets pending events through.
    QTimer::singleShot(0, &window, [&] {
        QTest::keyClick(&window, Qt::Key_Escape);
        // Page 3 is the page shown while the copy runs.
        openAfterEsc = window.isVisible() && window.page() == 3;
        window.close();
        openAfterClose = window.isVisible() && window.page() == 3;
        // oBtnBmp5 is the button that does cancel the running copy.
        QTest::mouseClick(window.oBtnBmp5, Qt::LeftButton);
    });
    QTest::mouseClick(window.oBtnBmp3, Qt::LeftButton);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(window.page(), 4);
    EXPECT_EQ(window.oLabel4->text(), "La Copia de Seguridad ha sido cancelada.");
    // A cancelled copy leaves neither the archive nor an UltimaCopia stamp.
    EXPECT_FALSE(QFile::exists(folder.file("copias/Lodrix.zip")));
    EXPECT_TRUE(ini(QStringLiteral("UltimaCopia")).isEmpty());
    EXPECT_TRUE(window.isVisible());
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BackupWindow, TheAutomaticBackupStartsAtTheCopyAndKeepsTheFolder)
{
    OPARAMETROS().DestinoCopia = folder.file("copias/Diaria.zip");
    OPARAMETROS().FecharCopia = true;
    // Constructed with true, the window starts on page 3 and queues its copy for when it is shown.
    TCopias window(nullptr, true);
    EXPECT_EQ(window.page(), 3);
    window.show();
    QCoreApplication::sendPostedEvents();  // the copy the window queued when shown
    ASSERT_EQ(window.page(), 4);
    EXPECT_EQ(window.oLabel4->text(), "La Copia de Seguridad ha sido realizada con éxito.");
    // FecharCopia inserts the date before the extension: Diaria.zip becomes Diaria_20251214.zip.
    EXPECT_TRUE(QFile::exists(folder.file("copias/Diaria_20251214.zip")));
    // The automatic copy leaves COPIAS/Dir as the fixture set it.
    EXPECT_EQ(ini(QStringLiteral("Dir")), folder.file("copias"));
    EXPECT_EQ(ini(QStringLiteral("UltimaCopia")), "14/12/2025 18:30");
}

TEST_F(BackupWindow, WithoutAMailProgramTheUserIsToldAndTheBackupStillCounts)
{
    TestFolder emptyBin;
    const QByteArray path = qgetenv("PATH");
    // PATH names an empty folder, so no mail program can be found. The old value is restored right
    // after the click, before any check that could fail.
    qputenv("PATH", emptyBin.path().toUtf8());
    TCopias window;
    window.show();
    window.oEmpresas->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(window.oBtnBmp1, Qt::LeftButton);
    window.oEMail->setChecked(true);
    QTest::mouseClick(window.oBtnBmp3, Qt::LeftButton);
    qputenv("PATH", path);
    EXPECT_EQ(prompts.messages, QStringList{"MAPI no está instalado en este ordenador. No se puede enviar el e-mail."});
    EXPECT_EQ(ini(QStringLiteral("UltimaCopia")), "14/12/2025 18:30");
    // Company 002 alone gives Lodrix002.zip, written even though the mail could not be sent.
    EXPECT_TRUE(QFile::exists(folder.file("copias/Lodrix002.zip")));
}

TEST_F(BackupWindow, TheCompactionWindowRefusesEveryCloseAndMovesDuringTheVacuum)
{
    const QString file = companyFile(QStringLiteral("002"));
    TCompactar window;
    window.show();
    // Esc and the close box are refused even before any vacuum has started.
    QTest::keyClick(&window, Qt::Key_Escape);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Compactar la base de datos");

    // Another connection keeps the file busy for a while, so the vacuum
    // has to wait for it on its worker.
    TSQLITEDATASOURCE blocker;
    ASSERT_TRUE(blocker.CONNECT(file));
    // The immediate transaction holds the write lock, and the timer commits it after 400 ms, so
    // the vacuum has to wait at least that long.
    blocker.BeginImmediate();
    QTimer::singleShot(400, [&] { blocker.CommitTrans(); });
    const int before = window.oSysAnimate1->frame();
    vacuumOnWorker(file, blocker.key(), blocker.LENCRYPTED);
    // At least two new animation frames mean the window kept painting while the vacuum waited on
    // its worker.
    EXPECT_GE(window.oSysAnimate1->frame() - before, 2);
    EXPECT_TRUE(window.oSysAnimate1->playing());

    // forceClose is the one way this test closes the window.
    window.forceClose();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BackupWindow, CompactingTheOpenCompanyRunsBesideItsConnection)
{
    EMPABRIR(QStringLiteral("001"));
    TEMPRESA* company = OEMPRE();
    ASSERT_NE(company, nullptr);
    TSQLITEDATASOURCE& db = *company->database();
    db.Execute(QStringLiteral("CREATE TABLE Relleno(b BLOB)"));
    // Writes 500 random 1 KB blobs and drops the table, leaving free pages; the check that follows
    // requires more than 100, so there is something to compact.
    db.Execute(QStringLiteral("INSERT INTO Relleno WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                              "WHERE n < 500) SELECT randomblob(1024) FROM c"));
    db.Execute(QStringLiteral("DROP TABLE Relleno"));
    ASSERT_GT(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 100);

    runAsking([&](const Answers& answers) { return company->COMPACTAR(answers); });
    EXPECT_EQ(prompts.messages, QStringList{"La base de datos se ha compactado correctamente."});
    // The free list is read through the company's own open connection, and Config is still
    // readable on it afterwards.
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Nombre FROM Config")).toText(), "Empresa 001");
    closeAllCompanies();
}
