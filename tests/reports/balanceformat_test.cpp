/*
 * Checks how readBalanceFormat turns the bytes of a balance format document into a TBalance, and
 * how its optional completeness flag reports a document that could not be read whole. A TBalance
 * holds a title, a name, a type, formula lines and columns of nested items. The reading tests pass
 * in-memory bytes, since the reader chooses the encoding itself. The error tests check that
 * whatever was read before the reading stopped is kept. LEERBALANCE is checked through the Outcome
 * it fills and showOutcome, and writeStandardBalanceFormats through a temporary folder compared
 * with the earlier and current standard formats held as Qt resources.
 */
#include "reports/balanceformat.h"

#include "platform/codec.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace lodrix {
namespace {

// Wraps a C string as raw bytes, up to its first NUL, so each test hands the reader bytes and lets
// it decide how to decode them.
QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// Item tags are read whatever their case, but only an upper-case GRUPO is a group: a lower-case
// grupo is read as a line, Total as a total, and a TIPO inside an item replaces the kind its tag
// gave. A COMENTARIO is skipped with everything inside it, so its GRUPO adds no item.
TEST(BalanceFormat, ReadsTitlesColumnsWidthsAndNestedItemsOfEveryKind)
{
    // Starts false, so the check below proves the reader set it.
    bool complete = false;
    const TBalance b = readBalanceFormat(utf8(R"(<?xml version="1.0" encoding="UTF-8"?>
<BALANCE>
  <TITULO>Balance abreviado</TITULO>
  <NAME>Balance PYMES</NAME>
  <TIPO>PGC2008 PYM2008</TIPO>
  <FORMULA>
     A = 7 - 6

     B = #1
  </FORMULA>
  <COMENTARIO>ignored, <GRUPO>even with items inside</GRUPO></COMENTARIO>
  <COLUMNA>
    <TEXTO>ACTIVO</TEXTO>
    <ANCHO>50,12</ANCHO>
    <GRUPO><TITULO>A) ACTIVO NO CORRIENTE</TITULO><FORMULA>2</FORMULA>
      <LINEA><TITULO>I. Inmovilizado intangible.</TITULO><FORMULA>20 - 280</FORMULA></LINEA>
      <linea><TITULO>II. Inmovilizado material.</TITULO></linea>
      <grupo><TITULO>minúsculas</TITULO></grupo>
      <Total><TITULO>x</TITULO></Total>
      <LINEA><TIPO>T</TIPO><TITULO>por TIPO</TITULO></LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL ACTIVO</TITULO><FORMULA>A</FORMULA></TOTAL>
  </COLUMNA>
  <columna><titulo>PASIVO</titulo><ancho>70</ancho></columna>
</BALANCE>)"),
                                            &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(b.cTitulo, QStringLiteral("Balance abreviado"));
    EXPECT_EQ(b.cName, QStringLiteral("Balance PYMES"));
    EXPECT_EQ(b.cTipo, QStringLiteral("PGC2008 PYM2008"));
    // The formula block is split into trimmed lines and its blank line dropped: four raw lines
    // give two.
    EXPECT_EQ(b.formulaLines(), (QStringList{QStringLiteral("A = 7 - 6"), QStringLiteral("B = #1")}));
    ASSERT_EQ(b.aCols.size(), 2);
    const TBalanceCol& activo = b.aCols.at(0);
    EXPECT_EQ(activo.cTitulo, QStringLiteral("ACTIVO"));
    // ANCHO holds both widths separated by a comma: 50,12 gives 50 and 12.
    EXPECT_EQ(activo.nAncho1, 50);
    EXPECT_EQ(activo.nAncho2, 12);
    // The group and the total; the item inside COMENTARIO is not counted.
    ASSERT_EQ(activo.aItems.size(), 2u);
    const TBalanceItem& group = activo.aItems.at(0);
    EXPECT_EQ(group.cTipo, QStringLiteral("G"));
    EXPECT_EQ(group.cFormula, QStringLiteral("2"));
    ASSERT_EQ(group.aItems.size(), 5u);
    EXPECT_EQ(group.aItems.at(0).cFormula, QStringLiteral("20 - 280"));
    EXPECT_EQ(group.aItems.at(1).cTipo, QStringLiteral("L"));  // "linea"
    EXPECT_EQ(group.aItems.at(2).cTipo, QStringLiteral("L"));  // "grupo" in lower case is a line
    EXPECT_EQ(group.aItems.at(2).cTitulo, QStringLiteral("minúsculas"));
    EXPECT_EQ(group.aItems.at(3).cTipo, QStringLiteral("T"));  // "Total"
    EXPECT_EQ(group.aItems.at(4).cTipo, QStringLiteral("T"));  // TIPO replaces the kind
    EXPECT_EQ(activo.aItems.at(1).cTipo, QStringLiteral("T"));
    EXPECT_EQ(b.aCols.at(1).cTitulo, QStringLiteral("PASIVO"));
    EXPECT_EQ(b.aCols.at(1).nAncho1, 70);
    // Only the first width was given, so the second keeps its default of 14.
    EXPECT_EQ(b.aCols.at(1).nAncho2, 14);
}

// BALANCE need not be the root: inside another element it is still found. With no NAME, the name
// falls back to the balance-level TEXTO. A width pair whose first value is 0 and whose second is
// not a number keeps both defaults, 60 and 14.
TEST(BalanceFormat, DefaultsAndTheNameFromTheTitle)
{
    const TBalance b = readBalanceFormat(utf8("<x><BALANCE><TEXTO>Cuenta</TEXTO><COLUMNA><ANCHO>0,abc</ANCHO>"
                                              "<LINEA/></COLUMNA></BALANCE></x>"));
    EXPECT_EQ(b.cName, QStringLiteral("Cuenta"));
    EXPECT_TRUE(b.cTipo.isEmpty());
    ASSERT_EQ(b.aCols.size(), 1);
    EXPECT_EQ(b.aCols.at(0).nAncho1, 60);  // a width that makes no sense keeps the default
    EXPECT_EQ(b.aCols.at(0).nAncho2, 14);
    // An empty LINEA still becomes an item, of kind L.
    EXPECT_EQ(b.aCols.at(0).aItems.at(0).cTipo, QStringLiteral("L"));
    // The root tag is matched in capitals only, unlike the item tags, so nothing of a lower-case
    // balance is read.
    EXPECT_TRUE(readBalanceFormat(utf8("<balance><TITULO>x</TITULO></balance>")).cTitulo.isEmpty());  // root in capitals
}

// An element out of place, or a broken document, ends the reading: what
// was read up to there is kept.
TEST(BalanceFormat, ErrorsKeepWhatWasRead)
{
    // Each case gives the document, the number of columns still held and the name still held when
    // the reading stops.
    const struct {
        const char* xml;
        int columns;
        const char* name;
    } cases[] = {
        {"<BALANCE><NAME>n</NAME><COLUMNA><NAME>x</NAME></COLUMNA><COLUMNA/></BALANCE>", 1, "n"},
        {"<BALANCE><NAME>n</NAME><COLUMNA/><LINEA/><COLUMNA/></BALANCE>", 1, "n"},
        {"<BALANCE><NAME>n</NAME><COLUMNA><LINEA><ANCHO>3</ANCHO></LINEA></COLUMNA></BALANCE>", 1, "n"},
        {"<BALANCE><NAME>n</NAME><COLUMNA><LINEA></COLUMNA>", 1, "n"},
        {"<BALANCE><NAME>n</NAME><COLUMNA>", 1, "n"},
        {"not xml at all", 0, ""},
        {"", 0, ""},
    };
    // complete starts true so the check proves the reader cleared it. A NAME inside a column, a
    // LINEA outside one and an ANCHO inside a line each stop the reading; a column already opened
    // when that happens is kept, as are unclosed ones; text that is not XML, or nothing, gives an
    // empty balance.
    for (const auto& c : cases) {
        bool complete = true;
        const TBalance b = readBalanceFormat(utf8(c.xml), &complete);
        EXPECT_FALSE(complete) << c.xml;
        EXPECT_EQ(b.aCols.size(), c.columns) << c.xml;
        EXPECT_EQ(b.cName, QString::fromUtf8(c.name)) << c.xml;
    }
}

// A document with a DTD is refused as a whole, so the entity that would expand to a hundred
// characters is never expanded and the title stays empty.
TEST(BalanceFormat, NoEntityIsExpandedAndHugeOrDeepFilesAreRefused)
{
    bool complete = true;
    const TBalance withDtd = readBalanceFormat(utf8(R"(<?xml version="1.0"?>
<!DOCTYPE BALANCE [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<BALANCE><TITULO>&b;</TITULO></BALANCE>)"),
                                               &complete);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(withDtd.cTitulo.isEmpty());

    QByteArray huge = "<BALANCE><TITULO>";
    // Exactly kMaxBalanceFileSize bytes of title text plus the tags is over the limit, so nothing
    // is read, not even the title.
    huge += QByteArray(kMaxBalanceFileSize, 'x') + "</TITULO></BALANCE>";
    EXPECT_TRUE(readBalanceFormat(huge, &complete).cTitulo.isEmpty());
    EXPECT_FALSE(complete);

    QByteArray deep = "<BALANCE><COLUMNA>";
    // One GRUPO more than kMaxBalanceNesting, left unclosed: the reading stops, yet the column
    // that holds them is kept.
    for (int i = 0; i < kMaxBalanceNesting + 1; ++i)
        deep += "<GRUPO>";
    const TBalance tooDeep = readBalanceFormat(deep + "</BALANCE>", &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(tooDeep.aCols.size(), 1);
}

TEST(BalanceFormat, ReadsWindows1252AndUtf8Files)
{
    // The euro sign has a byte in Windows-1252 but none in ISO-8859-1, so reading it back shows
    // that a document declared ISO-8859-1 is decoded as Windows-1252.
    const QByteArray latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><BALANCE><TITULO>"
                             + toWindows1252(u"Año €") + "</TITULO></BALANCE>";
    EXPECT_EQ(readBalanceFormat(latin).cTitulo, QStringLiteral("Año €"));
    // With no declaration, bytes that are not valid UTF-8 are still read as Windows-1252, while
    // valid UTF-8 is read as UTF-8.
    const QByteArray undeclared = "<BALANCE><TITULO>" + toWindows1252(u"Pérdidas") + "</TITULO></BALANCE>";
    EXPECT_EQ(readBalanceFormat(undeclared).cTitulo, QStringLiteral("Pérdidas"));
    EXPECT_EQ(readBalanceFormat(QStringLiteral("<BALANCE><TITULO>Pérdidas</TITULO></BALANCE>").toUtf8()).cTitulo,
              QStringLiteral("Pérdidas"));
}

// A missing file gives an empty balance and showOutcome shows nothing. A broken one keeps what was
// read, its name, and showOutcome shows one message naming its path, which the recording prompter
// collects.
TEST(BalanceFormat, LeerBalanceTellsOfAFileItCouldNotReadWhole)
{
    test::TestFolder folder;
    test::RecordingPrompter prompts;
    Outcome read;
    EXPECT_TRUE(LEERBALANCE(folder.file(QStringLiteral("missing.bal")), read).aCols.isEmpty());
    showOutcome(read);
    EXPECT_TRUE(prompts.messages.isEmpty());
    const QString broken = folder.file(QStringLiteral("roto.bal"));
    ASSERT_TRUE(test::writeBytes(broken, "<BALANCE><NAME>Roto</NAME><COLUMNA>"));
    EXPECT_EQ(LEERBALANCE(broken, read).cName, QStringLiteral("Roto"));
    showOutcome(read);
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Error al leer ") + broken});
}

// Reads a Qt resource whole; a failed open is recorded as a non-fatal failure, and the empty
// result then fails the comparisons that use it.
QByteArray resourceBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The standard formats in a working folder are the user's files: one an
// earlier version wrote and nobody touched is brought up to date, one the
// user edited stays as it is, one the user deleted stays deleted.
TEST(BalanceFormat, StandardFormatsTheProgramWroteAreUpdatedTheUsersAreKept)
{
    test::TestFolder folder;
    const QDir dir(folder.path());
    const QString normal = QStringLiteral("balance-normal.bal");
    const QString pyg = QStringLiteral("perdidas-ganancias-pymes.bal");
    const QString pymes = QStringLiteral("balance-pymes.bal");
    const QByteArray earlierNormal = resourceBytes(QStringLiteral(":/balances/earlier/") + normal);
    const QByteArray earlierPyg = resourceBytes(QStringLiteral(":/balances/earlier/") + pyg);
    // isEarlierStandardFormat checks the bytes against earlier versions of that same file name:
    // the earlier balance sheet is not an earlier profit and loss account.
    ASSERT_TRUE(isEarlierStandardFormat(normal, earlierNormal));
    ASSERT_TRUE(isEarlierStandardFormat(pyg, earlierPyg));
    EXPECT_FALSE(isEarlierStandardFormat(pyg, earlierNormal));
    QByteArray edited = earlierPyg;
    edited.replace("Cuenta de pérdidas y ganancias de PYMES", "Resultados de la empresa");
    ASSERT_NE(edited, earlierPyg);
    ASSERT_TRUE(test::writeBytes(dir.filePath(normal), earlierNormal));
    ASSERT_TRUE(test::writeBytes(dir.filePath(pyg), edited));
    const QByteArray current = resourceBytes(QStringLiteral(":/balanceformats/") + pymes);
    ASSERT_TRUE(test::writeBytes(dir.filePath(pymes), current));

    // The call returns the paths it rewrote: only the untouched earlier copy, neither the edited
    // file nor the current one.
    EXPECT_EQ(writeStandardBalanceFormats(dir.path()), QStringList{dir.filePath(normal)});
    EXPECT_EQ(test::readBytes(dir.filePath(normal)), resourceBytes(QStringLiteral(":/balanceformats/") + normal));
    EXPECT_NE(test::readBytes(dir.filePath(normal)), earlierNormal);
    EXPECT_EQ(test::readBytes(dir.filePath(pyg)), edited);
    EXPECT_EQ(test::readBytes(dir.filePath(pymes)), current);
    // Only the three files written above exist: the standard formats absent from the folder are
    // not created.
    EXPECT_EQ(dir.entryList({QStringLiteral("*.bal")}, QDir::Files), (QStringList{normal, pymes, pyg}));
    // Once up to date, nothing more is written.
    EXPECT_EQ(writeStandardBalanceFormats(dir.path()), QStringList());
}

// Every earlier version counts, not only the first: an untouched copy of the
// version before the current one is brought up to date too.
TEST(BalanceFormat, AnUntouchedCopyOfTheLastVersionIsUpdatedAsWell)
{
    test::TestFolder folder;
    const QDir dir(folder.path());
    const QString pymes = QStringLiteral("balance-pymes.bal");
    const QByteArray previous = resourceBytes(QStringLiteral(":/balances/earlier/") + pymes);
    const QByteArray current = resourceBytes(QStringLiteral(":/balanceformats/") + pymes);
    // The two resources must differ, so the rewrite below can be seen in the file's bytes.
    ASSERT_NE(previous, current);
    ASSERT_TRUE(isEarlierStandardFormat(pymes, previous));
    ASSERT_TRUE(test::writeBytes(dir.filePath(pymes), previous));
    EXPECT_EQ(writeStandardBalanceFormats(dir.path()), QStringList{dir.filePath(pymes)});
    EXPECT_EQ(test::readBytes(dir.filePath(pymes)), current);
}

}  // namespace
}  // namespace lodrix
