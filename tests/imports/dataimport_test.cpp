/*
 * Runs whole imports against a fixture company and checks what they leave behind. Each test writes
 * import files into the working folder, runs DataImport with chosen settings, then checks several
 * results: the monitor's last message for each file, the error rows, the database rows, and
 * whether the file went to the desktop trash or stayed. The fixture adds accounts 430 and 400 in
 * SetUp and creates the data folder whose Trash/files folder inTrash looks in. run() builds a new
 * DataImport on every call and copies its error rows into errors, so a test can chain imports and
 * each check sees the latest one. Tests that replace the clock or the post-commit hook reset it
 * before they end.
 */
#include "bookguard.h"
#include "importfixture.h"

#include "imports/dataimport.h"
#include "imports/importfile.h"
#include "imports/textfields.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>


#include <unistd.h>

namespace lodrix::test {
namespace {

class DataImportTest : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // If the base setup failed fatally, the database may not exist, so the inserts below must
        // not run.
        if (HasFatalFailure())
            return;
        // Account 430 has nature D and account 400 has nature H; the subaccount tests below expect
        // the codes 430… and 400… to be read against these accounts.
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D'),"
                                    "('400','Proveedores','H')"));
        // The desktop's trash lives in the run's data folder.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }

    // Writes the file in the working folder (Windows-1252 text).
    static QString file(const QString& name, const QString& text)
    {
        const QString path = workingFile(name);
        // EXPECT rather than ASSERT, because a static helper cannot return early from the test; a
        // failed write is reported and the path is still returned.
        EXPECT_TRUE(writeBytes(path, toWindows1252(text)));
        return path;
    }
    // True only when the file has left its place and a file of the same name is in Trash/files. A
    // copy stored under a suffixed name, such as a.txt.2, does not count.
    static bool inTrash(const QString& path)
    {
        const QString name = QFileInfo(path).fileName();
        return !QFile::exists(path)
               && QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                + QStringLiteral("/Trash/files/") + name);
    }

    // An empty file name leaves that part out: with the subaccount name cleared, only the journal
    // is imported.
    ImportSettings settings(const QString& subaccounts, const QString& journal,
                            ImportLayout layout = ImportLayout::Own)
    {
        ImportSettings s;
        s.subaccountFile = subaccounts;
        s.journalFile = journal;
        s.format.layout = layout;
        return s;
    }
    void run(const ImportSettings& s)
    {
        // A new DataImport each time, so the database and the monitor are the only state shared
        // between runs of one test.
        DataImport import(*company, s, monitor);
        import.run();
        // Replaced, not appended, on every run.
        errors = import.aError;
    }
};

TEST_F(DataImportTest, SubaccountFile)
{
    // Short codes are filled out at the account: 4300002 becomes 4300000002 and 4000002 becomes
    // 4000000002. The audit below shows only these two as new rows, so the line without a code
    // adds nothing.
    const QString path = file(QStringLiteral("subcuentas.txt"),
                              QStringLiteral("4300002;Cliente;B12345678\r\n"
                                             "4000002;Proveedor;B2;D;N;Calle Mayor 1\r\n"
                                             ";sin código\r\n"
                                             "4300000001;Cliente Peña;;D;S\r\n"));
    // The journal file does not exist. The subaccount part still succeeds, and only the journal
    // reports the missing file.
    run(settings(QStringLiteral("subcuentas.txt"), QStringLiteral("nohay.txt")));
    EXPECT_EQ(monitor.subaccounts.last(), QStringLiteral("Los datos han sido importados correctamente."));
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("No se ha encontrado el fichero."));
    // A subaccount file that imported without errors is put in the trash.
    EXPECT_TRUE(inTrash(path));
    // A three-field line takes the defaults: nature D, mark S and an empty address. Its tax number
    // B12345678 gives TipoNIF 1.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Titulo||'|'||NIF||'|'||TipoNIF||'|'||Tipo||'|'||Ctrl347||'|'||Domicilio "
                                     "FROM Subcuentas WHERE Codigo='4300000002'")),
              QStringLiteral("Cliente|B12345678|1|D|S|"));
    // The six-field form sets nature, mark and address from its fourth to sixth fields.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Tipo||'|'||Ctrl347||'|'||Domicilio FROM Subcuentas WHERE "
                                     "Codigo='4000000002'")),
              QStringLiteral("D|N|Calle Mayor 1"));
    // Audit rows name the table with a trailing '*'.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Op||' '||Tabla||' '||Registro,';') FROM RegistroDatos")),
              QStringLiteral("New Subcuentas* 4300000002;New Subcuentas* 4000000002"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Info FROM Log WHERE Info LIKE 'Importar%'")),
              QStringLiteral("Importar datos de subcuentas de subcuentas.txt"));

    // The other layout: a field after the title, nature from the account,
    // mark from the code; a changed subaccount is audited with its changes.
    file(QStringLiteral("Q.TXT"), QStringLiteral("4000003;Otro;x;B3;H;N\r\n4300000002;Cliente dos;x;B12345678\r\n"));
    // The file was written as Q.TXT and is asked for as q.txt, so the lookup ignores case.
    run(settings(QStringLiteral("q.txt"), {}, ImportLayout::Quembra));
    // The line says N, yet the mark comes out S, and the nature is H like account 400.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT NIF||'|'||Tipo||'|'||Ctrl347 FROM Subcuentas WHERE Codigo='4000000003'")),
              QStringLiteral("B3|H|S"));
    // Only the changed field is recorded: the tax number is the same, so the row lists the title
    // alone.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Info FROM RegistroDatos WHERE Op='Upd'")),
              QStringLiteral("Titulo: Cliente -> Cliente dos"));
}

// The file may rename a subaccount the books already use: the update
// stays, the summary counts the existing subaccounts whose name or tax
// number changed, and a row names each of them that has entries.
TEST_F(DataImportTest, RenamedSubaccountsAreCountedAndThoseWithEntriesNamed)
{
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,NIF,Tipo) VALUES('4400000001','Cliente uno','B1','D'),"
                                "('4400000002','Cliente dos','B2','D'),('4400000003','Cliente tres','B3','D'),"
                                "('4400000005','Cliente cinco','B5','D')"));
    // Subaccounts 1, 3 and 5 each get a balanced two-line entry on 1 March, numbered by the last
    // six digits of their code and set against 5550000000. This gives them entries; 2 has none.
    for (const char* cuenta : {"4400000001", "4400000003", "4400000005"})
        test::writeFixtureRows(db(), QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Debe,Haber) "
                                                    "VALUES(?,?,'000001',?,'D',1,0),(?,?,'000002','5550000000','H',0,1)"),
                               {Value(QDate(2024, 3, 1)), Value(QString::fromLatin1(cuenta).right(6)),
                                Value(QString::fromLatin1(cuenta)), Value(QDate(2024, 3, 1)),
                                Value(QString::fromLatin1(cuenta).right(6))});
    file(QStringLiteral("s.txt"), QStringLiteral("4400000001;Cliente uno SL;B1\r\n"   // the name, with entries
                                                 "4400000002;Cliente dos;B22\r\n"     // the tax number, no entries
                                                 "4400000003;Cliente tres;B3;H\r\n"   // neither: not counted
                                                 "4400000004;Cliente nuevo;B4\r\n"    // new
                                                 "4400000005;Cliente 5;B55\r\n"));    // both, with entries
    run(settings(QStringLiteral("s.txt"), {}));
    // The count is 3: subaccounts 1, 2 and 5. Subaccount 3 differs only in the nature field, and
    // subaccount 4 is new.
    EXPECT_EQ(monitor.subaccounts.last(), QStringLiteral("Los datos han sido importados correctamente.\n"
                                                         "3 subcuentas que ya existían han cambiado de nombre o de NIF."));
    // Only 1 and 5 have entries, so only they get a row, prefixed with their line in the file.
    EXPECT_EQ(errorTexts(),
              QStringList({QStringLiteral("1 La subcuenta 4400000001, que tiene apuntes, ha cambiado: Titulo: Cliente uno "
                                          "-> Cliente uno SL. *"),
                           QStringLiteral("5 La subcuenta 4400000005, que tiene apuntes, ha cambiado: Titulo: Cliente cinco "
                                          "-> Cliente 5; NIF: B5 -> B55. *")}));
    // Every update is kept, whether or not the subaccount has entries.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Titulo||' '||NIF,'|') FROM (SELECT * FROM Subcuentas WHERE "
                                     "Codigo LIKE '44%' ORDER BY Codigo)")),
              QStringLiteral("Cliente uno SL B1|Cliente dos B22|Cliente tres B3|Cliente nuevo B4|Cliente 5 B55"));
}

TEST_F(DataImportTest, AnEmptyOrUnreadableSubaccountFileStopsTheJournal)
{
    const QString journal = file(QStringLiteral("diario.txt"), QStringLiteral("01/03/2024;1;5720000000;D;x;1\r\n"));
    file(QStringLiteral("vacio.txt"), {});
    run(settings(QStringLiteral("vacio.txt"), QStringLiteral("diario.txt")));
    // An empty subaccount file gives the read error.
    EXPECT_EQ(monitor.subaccounts.last(), QStringLiteral("Se ha producido un error al leer o el fichero está vacio."));
    // The journal is never started: its monitor list stays empty.
    EXPECT_TRUE(monitor.journal.isEmpty());
    // The journal file is left untouched for a later import.
    EXPECT_TRUE(QFile::exists(journal));
}

// A file over the size limit is refused by its size, before a byte of it
// is read (a sparse file: 2 GB that take no disk). The time is shown, not
// bounded.
TEST_F(DataImportTest, AFileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    for (const char* name : {"subcuentas.txt", "diario.txt"}) {
        QFile large(workingFile(QString::fromLatin1(name)));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // qint64(2) << 30 is 2147483648 bytes. resize makes a sparse file, so no data is written.
        // ASSERT, because the rest of the test needs both files.
        ASSERT_TRUE(large.resize(qint64(2) << 30));
    }
    QByteArray bytes;
    // readImportFile reports TooLarge and leaves the buffer empty, so the size is checked before
    // reading.
    EXPECT_EQ(readImportFile(workingFile(QStringLiteral("diario.txt")), bytes), ImportRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());

    ImportSettings s = settings(QStringLiteral("subcuentas.txt"), QStringLiteral("diario.txt"));
    run(s);
    // The refused subaccount file ends the run here, as an unreadable one does.
    EXPECT_EQ(monitor.subaccounts.last(), kTooLargeText);
    // With the subaccount file cleared, the journal runs alone and meets the same limit.
    s.subaccountFile.clear();
    run(s);
    EXPECT_EQ(monitor.journal.last(), kTooLargeText);
    // A refused file stays in place and posts nothing.
    EXPECT_TRUE(QFile::exists(workingFile(QStringLiteral("diario.txt"))));
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

TEST_F(DataImportTest, JournalTextFile)
{
    // Found without regard to case, with "\" as the folder separator.
    QDir(workingFolder()).mkdir(QStringLiteral("Datos"));
    // The file's entries 5 and 6 come out as 000001 and 000002. Entry 6 is an invoice line plus a
    // payment of 10; its debits are 121 and its credits 131, so 10 is added on 5550000000 D. The
    // last line is one character over kMaxImportLineLength.
    const QString path = file(QStringLiteral("Datos/Diario.TXT"),
                              QStringLiteral("EUR;01/03/2024;5;5720000000;D;Cobro Peña;121;;;\r\n"
                                             "01/03/2024;5;4300000001;H;Cobro Peña;121\r\n"
                                             "01/03/2024;6;6000000000;D;Compra;100;S;C-1;4000000001;100;21;0;21\r\n"
                                             "no es una línea\r\n"
                                             "01/03/2024;6;4000000001;H;Pago;10\r\n")
                                  + QString(kMaxImportLineLength + 1, QLatin1Char('x')) + QStringLiteral("\r\n"));
    // Backslash separator and lower-case names against the Datos/Diario.TXT on disk.
    run(settings({}, QStringLiteral("datos\\diario.txt")));
    // The first progress message is the line counter.
    EXPECT_EQ(monitor.journal.first().left(11), QStringLiteral("Leyendo lín"));
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("Los datos han sido importados, pero ha habido algunos errores."));
    // Lines that cannot be read are named in the order of the file.
    EXPECT_EQ(errorTexts(),
              QStringList({QStringLiteral("3 Asiento descuadrado. Se ha cuadrado el asiento con un apunte provisional."),
                           QStringLiteral("4 Campo 1 (Fecha): \"no es una línea\" no es una fecha válida. No se ha "
                                          "importado este asiento."),
                           QStringLiteral("6 La línea tiene más de 8192 caracteres. No se ha importado este asiento.")}));
    // Reading errors do not keep the file from the trash.
    EXPECT_TRUE(inTrash(path));
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              QStringList({"5720000000 D 121.00", "4300000001 H 121.00"}));
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000002")),
              QStringList({"6000000000 D 100.00", "4720000000 D 21.00", "4000000001 H 121.00",
                           "4000000001 H 10.00", "5550000000 D 10.00"}));
}

TEST_F(DataImportTest, JournalJsonFile)
{
    // The byte-order mark and the text are UTF-8.
    writeBytes(workingFile(QStringLiteral("diario.json")),
               QByteArray("\xEF\xBB\xBF")
                   + QStringLiteral(
                         "[{\"fecha\":\"2024-03-01\",\"SUBCUENTA\":\"5720000000\",\"Concepto\":\"Año\",\"Haber\":100},"
                         " {\"Fecha\":\"01/03/2024\",\"Subcuenta\":\"6000000000\",\"Concepto\":\"y\",\"Debe\":100},"
                         " 7,"
                         " {\"Fecha\":\"2024.03.02\",\"Asiento\":\"2\",\"Subcuenta\":\"4000000001\",\"Concepto\":"
                         "\"Compra\",\"Haber\":121,\"Factura\":{\"tipo\":\"s\",\"Numero\":\"C-1\",\"Sujeto\":"
                         "\"4000000001\",\"Lineas\":[{\"Base\":100,\"TipoIva\":21}]}},"
                         " {\"Fecha\":\"20240302\",\"Asiento\":\"2\",\"Subcuenta\":\"6000000000\",\"Concepto\":"
                         "\"Compra\",\"Debe\":100},"
                         " {\"Fecha\":\"2024-03-02\",\"Asiento\":\"2\",\"Subcuenta\":\"4720000000\",\"Concepto\":"
                         "\"IVA\",\"Debe\":21},"
                         " {\"Fecha\":\"2024-02-30\",\"Asiento\":\"3\",\"Subcuenta\":\"4720000000\",\"Concepto\":"
                         "\"mal\",\"Debe\":21}]")
                         .toUtf8());
    run(settings({}, QStringLiteral("diario.json")));
    // The element of an impossible date is named, never dropped.
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("Los datos han sido importados, pero ha habido algunos errores."));
    // The number is the element's position: the seventh element, counting from 1. The bare number
    // 7, the third element, adds no error row.
    EXPECT_EQ(errorTexts(), QStringList({QStringLiteral("7 Clave \"Fecha\": \"2024-02-30\" no es una fecha válida. No "
                                                        "se ha importado este asiento.")}));
    // The first two elements have no Asiento; they are posted together as entry 000001 on 1 March,
    // in file order.
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              QStringList({"5720000000 H 100.00", "6000000000 D 100.00"}));
    // Journal lines are numbered in steps of two from 000002, so the first line of an entry is
    // 000002.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Concepto FROM Diario WHERE Apunte='000002' AND Asiento='000001' AND "
                                     "Cuenta='5720000000'")),
              QStringLiteral("Año"));
    // The invoice's lines are the file's: nothing generated.
    EXPECT_EQ(entryLines(day(3, 2), QStringLiteral("000001")),
              QStringList({"4000000001 H 121.00", "6000000000 D 100.00", "4720000000 D 21.00"}));
    // The columns join as S, C-1, 000002, 100, 21 and 121: the book row points at the first line
    // of entry 2.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Tipo||NumDoc||Apunte||Base||IVA||TotalFact FROM LibroIva")),
              QStringLiteral("SC-100000210021121"));
    // 2 + 3 lines; the element with the impossible date is left out.
    EXPECT_EQ(count(QStringLiteral("Diario")), 5);
}

TEST_F(DataImportTest, WhatStaysInPlace)
{
    // Empty; nothing accepted; a failing insert; a cancel.
    const QString empty = file(QStringLiteral("vacio.txt"), {});
    // An empty journal file stays in place and writes no import log row.
    run(settings({}, QStringLiteral("vacio.txt")));
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("Se ha producido un error al leer o el fichero está vacio."));
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info LIKE 'Importar%'")), 0);

    // "a;b;c" is not a journal line, and 31/12/2023 falls outside the year, so nothing posts and
    // the file stays.
    const QString nothing = file(QStringLiteral("nada.txt"), QStringLiteral("a;b;c\r\n31/12/2023;1;572;D;x;1\r\n"));
    run(settings({}, QStringLiteral("nada.txt")));
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("No se ha importado ningún dato del fichero."));
    EXPECT_EQ(errors.size(), 2);  // the line that is none, and the entry out of the year
    EXPECT_TRUE(QFile::exists(nothing));

    QString many;
    for (int i = 1; i <= 30; ++i)
        many += QStringLiteral("01/03/2024;%1;5720000000;D;x;1\r\n01/03/2024;%1;5720000099;H;x;1\r\n").arg(i);
    const QString failing = file(QStringLiteral("falla.txt"), many);
    // Snapshot of the whole database, to prove that a failed or cancelled run changes nothing.
    const QString before = contents();
    // Aborts the insert of entry 000020 only, after nineteen entries have gone in.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON Diario WHEN NEW.Asiento='000020' "
                                "BEGIN SELECT RAISE(ABORT,'fallo inyectado'); END"));
    run(settings({}, QStringLiteral("falla.txt")));
    db().Execute(QStringLiteral("DROP TRIGGER temp.injected"));
    // One failed insert rolls back the whole file and adds no error rows.
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("Se han producido errores. No se han importado datos."));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QFile::exists(failing));
    EXPECT_EQ(contents(), before);

    // The monitor cancels part way through.
    monitor.cancelAt = 3;
    run(settings({}, QStringLiteral("falla.txt")));
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("La importación ha sido cancelada. No se han importado datos."));
    EXPECT_TRUE(QFile::exists(failing));
    EXPECT_EQ(contents(), before);

    // 0 turns cancelling off; the same file then imports in full and is trashed.
    monitor.cancelAt = 0;
    run(settings({}, QStringLiteral("falla.txt")));
    EXPECT_EQ(count(QStringLiteral("Diario")), 60);
    EXPECT_TRUE(inTrash(failing));
}

// Trashing never tries names without end: where the trash cannot take the
// file (a name too long for its info file, an info folder it may not write)
// the file is deleted instead.
TEST_F(DataImportTest, DiscardedFilesGoToTheTrashOrAreDeleted)
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    const QString first = file(QStringLiteral("a.txt"), QStringLiteral("uno"));
    ASSERT_TRUE(QDir().mkpath(workingFile(QStringLiteral("otra"))));
    const QString second = file(QStringLiteral("otra/a.txt"), QStringLiteral("dos"));
    // Two files named a.txt from different folders.
    EXPECT_TRUE(discardImportedFile(first));
    EXPECT_TRUE(discardImportedFile(second));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(readBytes(trash + QStringLiteral("/files/a.txt")), "uno");
    // The second copy is stored under a.txt.2 rather than overwriting the first.
    EXPECT_EQ(readBytes(trash + QStringLiteral("/files/a.txt.2")), "dos");
    // The info file records the original path, percent-encoded with '/' left as it is.
    EXPECT_TRUE(readBytes(trash + QStringLiteral("/info/a.txt.2.trashinfo"))
                    .contains("\nPath=" + QUrl::toPercentEncoding(second, "/") + "\n"));

    // 250 characters plus ".trashinfo" make a 260-character info file name; the file is still
    // removed.
    const QString longName = file(QString(250, QLatin1Char('l')), QStringLiteral("x"));
    EXPECT_TRUE(discardImportedFile(longName));
    EXPECT_FALSE(QFile::exists(longName));

    // As superuser, the read-only folder below would still be writable.
    if (::geteuid() == 0)
        return;  // the superuser writes into any folder
    const QString third = file(QStringLiteral("b.txt"), QStringLiteral("tres"));
    // With no write permission on the info folder, no info file can be made there.
    ASSERT_TRUE(QFile::setPermissions(trash + QStringLiteral("/info"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_TRUE(discardImportedFile(third));
    // Permissions are restored before the checks, so a failing check does not leave the folder
    // locked.
    QFile::setPermissions(trash + QStringLiteral("/info"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::exists(third));
    // Neither stored in the trash nor left in place: deleted.
    EXPECT_FALSE(QFile::exists(trash + QStringLiteral("/files/b.txt")));
}

// A journal file that can be neither put away nor deleted is imported once,
// and the user is told that it stays, recorded as imported.
TEST_F(DataImportTest, AJournalFileThatStaysIsNamedAmongTheErrors)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser deletes from any folder";
    const QString fixedFolder = workingFile(QStringLiteral("fija"));
    ASSERT_TRUE(QDir().mkpath(fixedFolder));
    const QString path = file(QStringLiteral("fija/diario.txt"), QStringLiteral("01/03/2024;1;5720000000;D;Cobro;5\r\n"
                                                                               "01/03/2024;1;4300000001;H;Cobro;5\r\n"));
    // Without write permission on its folder, the file can be neither moved nor deleted.
    ASSERT_TRUE(QFile::setPermissions(fixedFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    run(settings({}, QStringLiteral("fija/diario.txt")));
    // Restored right after the run, before any check can end the test.
    QFile::setPermissions(fixedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
    EXPECT_EQ(monitor.journal.last(), QStringLiteral("Los datos han sido importados, pero ha habido algunos errores."));
    EXPECT_EQ(errors, ImportErrorRows({{0, kNotDiscardedText, false}}));
}

// Two balanced two-line entries that differ in date and amount, so a file holding kEntryTwo has
// other bytes than one holding kEntryOne.
const QString kEntryOne = QStringLiteral("01/03/2024;1;5720000000;D;Cobro;5\r\n01/03/2024;1;4300000001;H;Cobro;5\r\n");
const QString kEntryTwo = QStringLiteral("02/03/2024;2;5720000000;D;Cobro;7\r\n02/03/2024;2;4300000001;H;Cobro;7\r\n");

// A program that dies between the journal's commit and the file's removal
// leaves the file in place: imported again, it is refused and the journal
// holds its entries once. The same name with other bytes is another file.
TEST_F(DataImportTest, AJournalFileLeftInPlaceAfterItsCommitIsRefusedWithTheTimeOfItsImport)
{
    // Fixed clock: 5 March, 09:08:07.
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)); });
    const QString path = file(QStringLiteral("diario.txt"), kEntryOne);
    struct Died {};
    // Throws after the journal's commit and before the file is removed, as a program that dies
    // there would.
    setJournalCommittedHookForTesting([] { throw Died{}; });
    EXPECT_THROW(run(settings({}, QStringLiteral("diario.txt"))), Died);
    setJournalCommittedHookForTesting({});
    ASSERT_TRUE(QFile::exists(path));
    // The entries were committed before the throw.
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);

    setClockForTesting([] { return QDateTime(QDate(2024, 3, 6), QTime(10, 0)); });
    const QString before = contents();
    run(settings({}, QStringLiteral("diario.txt")));
    // The message gives the time of the first import to the minute: 09:08, not the current clock.
    EXPECT_EQ(monitor.journal.last(),
              QStringLiteral("Este fichero ya se importó el 05/03/2024 a las 09:08. No se ha vuelto a importar."));
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    // The refused run adds no second log row.
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info LIKE 'Importar datos de diario%'")), 1);

    // Same name, other bytes: a different file, imported normally.
    file(QStringLiteral("diario.txt"), kEntryTwo);
    run(settings({}, QStringLiteral("diario.txt")));
    EXPECT_EQ(monitor.journal.last(), kImportedText);
    EXPECT_EQ(count(QStringLiteral("Diario")), 4);
    EXPECT_TRUE(inTrash(path));
    // Two records: one for each set of bytes that posted.
    EXPECT_EQ(count(QStringLiteral("Importados")), 2);
    setClockForTesting({});
}

// A file that imported nothing, or was rolled back, is not recorded.
TEST_F(DataImportTest, OnlyAJournalFileThatPostedIsRecorded)
{
    file(QStringLiteral("nada.txt"), QStringLiteral("a;b;c\r\n"));
    // This file posts nothing, so it leaves no record.
    run(settings({}, QStringLiteral("nada.txt")));
    QString six;
    for (int i = 1; i <= 6; ++i)
        six += QStringLiteral("01/03/2024;%1;5720000000;D;x;1\r\n01/03/2024;%1;4300000001;H;x;1\r\n").arg(i);
    file(QStringLiteral("cancelado.txt"), six);
    // Cancelled at once: the run is rolled back, and the file is not recorded.
    monitor.cancelAt = 1;
    run(settings({}, QStringLiteral("cancelado.txt")));
    EXPECT_EQ(monitor.journal.last(), kImportCancelledText);
    EXPECT_EQ(count(QStringLiteral("Importados")), 0);
    monitor.cancelAt = 0;
    // The same file imports in full once cancelling is off, and is recorded once.
    run(settings({}, QStringLiteral("cancelado.txt")));
    EXPECT_EQ(count(QStringLiteral("Diario")), 12);
    EXPECT_EQ(count(QStringLiteral("Importados")), 1);
}

// Paths read from another product's files are read, but a file there is
// removed only when the user chose it in the window.
TEST_F(DataImportTest, AFileWhosePathCameFromAnotherProductStaysUnlessChosen)
{
    const QString foreign = file(QStringLiteral("ajeno.txt"), kEntryOne);
    ImportSettings s = settings({}, QStringLiteral("ajeno.txt"));
    // The path is treated as read from another product's files.
    s.foreignPaths = true;
    run(s);
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_EQ(errors, ImportErrorRows({{0, kNotChosenText, true}}));

    const QString chosen = file(QStringLiteral("elegido.txt"), kEntryTwo);
    s.journalFile = QStringLiteral("elegido.txt");
    // Chosen in the window, so the file may be removed.
    s.journalChosen = true;
    run(s);
    EXPECT_EQ(count(QStringLiteral("Diario")), 4);
    EXPECT_TRUE(inTrash(chosen));
    EXPECT_TRUE(errors.isEmpty());

    db().Execute(QStringLiteral("UPDATE Config SET RutasAjenas='S'"));
    // Refresh so that the cached configuration sees the new RutasAjenas value.
    company->configTable()->Refresh();
    // RutasAjenas 'S' is read back as foreignPaths.
    EXPECT_TRUE(readImportSettings(*company).foreignPaths);
}

}  // namespace
}  // namespace lodrix::test
