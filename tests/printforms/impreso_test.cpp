/*
 * Tests QVImpreso as a form document on disk. The cases cover loading built-in forms and files,
 * the default page of five bands, and saving with a .bak of the previous content. They also cover
 * refusing to write over a file changed since it was read, leaving the file intact when a write
 * fails, save-as naming and listing the available forms. Tests that touch files run inside a
 * test::WorkingFolder, which the form's cDir starts at.
 */
#include "printforms/impreso.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace lodrix {
namespace {

using test::readBytes;
using test::writeBytes;

// A minimal loadable form text with the given Descripcion and one empty page.
QByteArray formText(const char* descripcion)
{
    return QByteArray("<Formato><Descripcion>") + descripcion + "</Descripcion></Formato><Pagina/>";
}

TEST(ImpresoTest, BuiltInFormsAreFoundWithoutRegardToCase)
{
    QVImpreso lower, upper;
    lower.Load(QStringLiteral("modelo303"));
    upper.Load(QStringLiteral("MODELO303"));
    ASSERT_EQ(lower.Paginas().size(), 1u);
    EXPECT_EQ(lower.saveText(), upper.saveText());
    // After Load, the Campos map holds Página as 0.
    EXPECT_TRUE(lower.Campos.value(QStringLiteral("Página")) == Value(0));
}

TEST(ImpresoTest, WhatCannotBeReadGivesOneDefaultPage)
{
    test::WorkingFolder work;
    // A missing built-in name and a missing file both fall back to one default page. cFile still
    // keeps the name asked for.
    for (const char* name : {"NOEXISTE", "noexiste.qvfto"}) {
        QVImpreso form;
        form.Load(QString::fromLatin1(name));
        ASSERT_EQ(form.Paginas().size(), 1u) << name;
        // The default page carries five bands.
        EXPECT_EQ(form.Paginas()[0]->Items().size(), 5u);
        EXPECT_EQ(form.cFile, QString::fromLatin1(name));
    }
}

TEST(ImpresoTest, AddPaginaGivesTheFiveBandsAndTheirHeights)
{
    QVImpreso form;
    QVImpresoPagina* page = form.AddPagina();
    EXPECT_EQ(page->AlturaEncabezado(), 0);
    EXPECT_EQ(page->AlturaCabecera(), 25);
    EXPECT_EQ(page->AlturaPie(), 25);
    EXPECT_EQ(page->AlturaPiePagina(), 0);
    auto* extra = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Otro pie"), kPieDeDocumento, 10));
    extra->AlturaTotal = 40;
    // AlturaPie adds the extra band's AlturaTotal of 40 to the existing 25, giving 65; the band's
    // constructed height of 10 is not what counts.
    EXPECT_EQ(page->AlturaPie(), 65);
    // The background is 297 high, and setProperty cannot change that.
    EXPECT_EQ(page->Fondo().altura(), 297);
    EXPECT_TRUE(page->Fondo().property(u"Altura") == Value(297.0));
    EXPECT_FALSE(page->Fondo().setProperty(u"Altura", 5.0));

    // A band whose kind or name changes moves to its place.
    QVImpresoBanda* cabecera = page->Items()[1].get();
    ASSERT_EQ(cabecera->Nombre(), QStringLiteral("Cabecera"));
    // The lower-case property name still matches, and kind 9 moves Cabecera to the end.
    cabecera->setProperty(u"tipo", 9.0);
    EXPECT_EQ(page->Items().back().get(), cabecera);
    page->Items()[0]->SetNombre(QStringLiteral("zz"));
    extra->SetTipo(kEncabezadoDePagina);
    // Renamed to zz, the first band shares its kind with extra, so they order by name: Otro pie
    // first, then zz.
    EXPECT_EQ(page->Items()[0].get(), extra);
    EXPECT_EQ(page->Items()[1]->Nombre(), QStringLiteral("zz"));
}

// A table stub that counts End calls and tracks only an open flag, so the test can see what the
// form does to its tables.
class CountingTable : public QVImpresoTabla {
public:
    int ends = 0;
    bool lOpen() const override { return open_; }
    void Open() override { open_ = true; }
    void Close() override { open_ = false; }
    // End also closes, leaving the stub closed as a real table would be after End.
    void End() override { ++ends; Close(); }
    void Skip() override {}
    bool Eof() const override { return true; }
    int FieldPos(const QString&) const override { return 0; }
    Value FieldGet(int) const override { return {}; }
    QList<QVImpresoCampo> aFields() const override { return {}; }

private:
    bool open_ = false;
};

TEST(ImpresoTest, EndClosesAndReleasesEveryTable)
{
    auto table = std::make_shared<CountingTable>();
    table->Open();
    QVImpreso form;
    form.Tablas.insert(QStringLiteral("Clientes"), table);
    form.End();
    // End ran once on the table, and the form's table map is emptied.
    EXPECT_EQ(table->ends, 1);
    EXPECT_FALSE(table->lOpen());
    EXPECT_TRUE(form.Tablas.isEmpty());
}

TEST(ImpresoTest, FormFolderChangesOnlyToAFolderThatExists)
{
    test::WorkingFolder work;
    QVImpreso form;
    EXPECT_EQ(form.cDir(), QDir(work.path()).absolutePath());
    // A folder that does not exist leaves cDir unchanged. Once it is created, the same relative
    // name resolves inside the working folder.
    form.SetcDir(QStringLiteral("Formularios"));
    EXPECT_EQ(form.cDir(), QDir(work.path()).absolutePath());
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("Formularios")));
    form.SetcDir(QStringLiteral("Formularios"));
    EXPECT_EQ(form.cDir(), QDir(work.path()).absoluteFilePath(QStringLiteral("Formularios")));
}

TEST(ImpresoTest, SavingOverAFileKeepsItsPreviousVersionAsBak)
{
    test::WorkingFolder work;
    QVImpreso form;
    form.AddPagina();
    form.Descripcion = QStringLiteral("uno");
    ASSERT_TRUE(form.Save(QStringLiteral("F_0001.qvfto")));
    const QString path = work.file(QStringLiteral("F_0001.qvfto"));
    const QByteArray first = readBytes(path);
    EXPECT_EQ(first, form.saveText());
    // The first save over no existing file creates no .bak.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));

    form.Descripcion = QStringLiteral("dos");
    ASSERT_TRUE(form.Save());
    const QByteArray second = readBytes(path);
    // Each later save moves the file's previous content into the .bak, replacing the older copy.
    EXPECT_EQ(readBytes(path + QStringLiteral(".bak")), first);
    form.Descripcion = QStringLiteral("tres");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(readBytes(path + QStringLiteral(".bak")), second);

    QVImpreso loaded;
    loaded.Load(QStringLiteral("F_0001.qvfto"));
    EXPECT_EQ(loaded.Descripcion, QStringLiteral("tres"));

    // A built-in form saved under its name becomes a file of the folder.
    QVImpreso builtIn;
    builtIn.Load(QStringLiteral("MODELO303"));
    ASSERT_TRUE(builtIn.Save());
    // cFile becomes the absolute path in the working folder, with the .qvfto extension added.
    EXPECT_EQ(builtIn.cFile, work.file(QStringLiteral("MODELO303.qvfto")));
    EXPECT_EQ(readBytes(builtIn.cFile), builtIn.saveText());
}

// Two workstations design one form of a shared folder: the second save of
// a form read before the first one's is refused and writes nothing; read
// again, it is saved.
TEST(ImpresoTest, AFormSavedElsewhereSinceItWasReadIsNotWrittenOver)
{
    test::WorkingFolder work;
    QVImpreso first;
    first.AddPagina();
    ASSERT_TRUE(first.Save(QStringLiteral("F_0002.qvfto")));
    QVImpreso here;
    here.Load(QStringLiteral("F_0002.qvfto"));
    QVImpreso there;
    there.Load(QStringLiteral("F_0002.qvfto"));
    there.Descripcion = QStringLiteral("del otro puesto");
    ASSERT_TRUE(there.Save());
    const QByteArray theirs = readBytes(work.file(QStringLiteral("F_0002.qvfto")));

    here.Descripcion = QStringLiteral("de este puesto");
    // here read the file before there saved it, so its save is refused and the file keeps the
    // other save's bytes.
    EXPECT_FALSE(here.Save());
    EXPECT_EQ(here.saveRefusal(), QStringLiteral("No se ha guardado nada: otro usuario ha modificado el formato de "
                                                 "impresión F_0002.qvfto desde que se leyó. Lo diseñado se conserva "
                                                 "para que pueda guardarlo con otro nombre."));
    EXPECT_EQ(readBytes(work.file(QStringLiteral("F_0002.qvfto"))), theirs);
    // The refused design stays in memory.
    EXPECT_EQ(here.Descripcion, QStringLiteral("de este puesto"));

    // Reading the file again takes in the newer version, and the save then goes through with no
    // refusal message.
    here.Load(QStringLiteral("F_0002.qvfto"));
    here.Descripcion = QStringLiteral("de este puesto");
    EXPECT_TRUE(here.Save());
    EXPECT_TRUE(here.saveRefusal().isEmpty());
}

TEST(ImpresoTest, AFolderThatCannotBeWrittenAnswersFalse)
{
    QVImpreso form;
    form.AddPagina();
    // /proc does not accept new files, so Save answers false and creates nothing.
    EXPECT_FALSE(form.Save(QStringLiteral("/proc/lodrix-form.qvfto")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/lodrix-form.qvfto")));
}

TEST(ImpresoTest, AReadOnlyFolderAnswersFalseAndKeepsTheFile)
{
    // The superuser ignores file permissions, so the check would not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    test::WorkingFolder work;
    const QString path = work.file(QStringLiteral("H_0001.qvfto"));
    const QByteArray old = formText("antiguo");
    ASSERT_TRUE(writeBytes(path, old));
    // The folder loses write permission while the file itself stays writable, yet the save must
    // still fail.
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::ExeOwner);
    QVImpreso form;
    form.AddPagina();
    const bool saved = form.Save(path);
    // Permissions are restored before the checks so the working folder can be cleaned up whatever
    // the outcome.
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(path), old);
}

// Files may grow only to a limit while the test saves, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current limit and SIGXFSZ handler are kept so the destructor can restore them.
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes; the hard limit stays, so the old soft limit can be
        // restored.
        rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(ImpresoTest, AWriteFailingHalfWayLeavesTheFileAsItWas)
{
    test::WorkingFolder work;
    const QString path = work.file(QStringLiteral("G_0001.qvfto"));
    const QByteArray old = formText("antiguo");
    ASSERT_TRUE(writeBytes(path, old));
    QVImpreso form;
    QVImpresoPagina* page = form.AddPagina();
    // 3000 text items push the saved text past 100000 bytes, twice the 50000-byte limit, so the
    // write stops part way.
    for (int i = 0; i < 3000; ++i)
        page->Items()[2]->AddItem(makeItem(ItemKind::Texto, nullptr))->Texto = QStringLiteral("texto %1").arg(i);
    ASSERT_GT(form.saveText().size(), 100000);
    bool saved = true;
    {
        FileSizeLimit limit(50000);
        saved = form.Save(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(path), old);
    // Neither a temporary nor a .bak file is left in the folder.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList({QStringLiteral("G_0001.qvfto")}));
}

TEST(ImpresoTest, SaveAsNamesTheFileByTheChosenNumber)
{
    test::WorkingFolder work;
    QVImpreso form;
    form.New(QStringLiteral("Factura")).AddPagina();
    EXPECT_FALSE(form.Save());  // no save-as dialog yet
    // saveAsChooser is a shared hook that returns the chosen number, or no value when the user
    // cancels.
    auto& chooser = QVImpreso::saveAsChooser();
    chooser = [](QVImpreso&) { return std::optional<QString>(); };
    EXPECT_FALSE(form.SaveAs());
    chooser = [](QVImpreso&) { return std::optional<QString>(QStringLiteral("0007")); };
    // Save with no file asks the chooser, and 0007 gives Factura_0007.qvfto.
    EXPECT_TRUE(form.Save());
    // The shared hook is cleared so later tests see no chooser.
    chooser = nullptr;
    EXPECT_EQ(form.cFile, QStringLiteral("Factura_0007.qvfto"));
    EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("Factura_0007.qvfto"))));
}

TEST(ImpresoTest, FormatosListsFolderThenLstThenBuiltInForms)
{
    test::WorkingFolder work;
    const QString lst = work.file(QStringLiteral("Lst"));
    ASSERT_TRUE(QDir().mkpath(lst));
    ASSERT_TRUE(writeBytes(work.file(QStringLiteral("X_0001.qvfto")), formText("carpeta")));
    ASSERT_TRUE(writeBytes(work.file(QStringLiteral("x_0003.QVFTO")), formText("min\xFAsculas")));
    ASSERT_TRUE(writeBytes(work.file(QStringLiteral("Y_0001.qvfto")), formText("otra familia")));
    ASSERT_TRUE(writeBytes(lst + QStringLiteral("/X_0001.qvfto"), formText("lst")));
    ASSERT_TRUE(writeBytes(lst + QStringLiteral("/X_0004.qvfto"), QByteArray()));
    QVImpreso form;
    // Family X is listed from the working folder first, matching the prefix and extension without
    // regard to case. Lst entries not already listed come next, then the built-in forms with no
    // folder. Y_0001 belongs to another family and is left out, and an empty file is listed with
    // an empty description.
    const QList<FormatoEntry> list = form.Formatos(QStringLiteral("X"));
    // Formatos also records the family it listed as cBasename.
    EXPECT_EQ(form.cBasename, QStringLiteral("X"));
    ASSERT_EQ(list.size(), 4);
    const QString dir = QDir(work.path()).absolutePath();
    const struct {
        const char* name;
        QString folder;
        const char* descripcion;
    } expected[] = {{"X_0001.qvfto", dir, "carpeta"},
                    {"x_0003.QVFTO", dir, "minúsculas"},
                    {"X_0004.qvfto", dir + QStringLiteral("/Lst"), ""},
                    {"X_0002", QString(), "Segundo formato"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(QDir::cleanPath(list[i].folder), QDir::cleanPath(expected[i].folder));
        EXPECT_EQ(list[i].descripcion, QString::fromUtf8(expected[i].descripcion));
    }
}

}  // namespace
}  // namespace lodrix
