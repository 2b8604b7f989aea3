/*
 * Checks the help file reader. The table of contents starts at home.html, every topic belongs to
 * one page, and every page has its title as its heading and links only to listed pages. Topic
 * lookup ignores case and surrounding spaces, search needs every word and ignores case, accents
 * and markup, and bad files are refused with a message naming the path. HelpFileTest opens the
 * file at helpFilePath() before each test and fails the test at once if that open fails.
 */
#include "help/helpfile.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace lodrix;

namespace {

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(help.open(helpFilePath(), &error)) << error.toStdString(); }
    // Turns pages into their file names, in the order search returned them, so that results can be
    // compared as lists.
    QStringList files(const QList<const HelpPage*>& pages) const
    {
        QStringList out;
        for (const HelpPage* page : pages)
            out << page->file;
        return out;
    }
    HelpFile help;
    QString error;
};

}  // namespace

TEST_F(HelpFileTest, HomeComesFirstAndEveryPageAndLinkResolves)
{
    ASSERT_FALSE(help.contents().isEmpty());
    EXPECT_EQ(help.contents().first().file, QStringLiteral("home.html"));
    QSet<QString> pages, topics;
    for (const HelpPage& page : help.contents()) {
        pages << page.file;
        for (const QString& topic : page.topics) {
            // The topics set holds every topic met so far, so a repeat means a second page claims
            // the same topic.
            EXPECT_FALSE(topics.contains(topic)) << "two pages answer " << topic.toStdString();
            topics << topic;
        }
    }
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (const HelpPage& page : help.contents()) {
        const QString html = help.html(page.file);
        ASSERT_FALSE(html.isEmpty()) << page.file.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<h1>") + page.title.toHtmlEscaped() + QStringLiteral("</h1>")))
            << page.file.toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            // Only the part before '#' names the page, so links to anchors count as links to their
            // page.
            const QString target = it.next().captured(1).section(u'#', 0, 0);
            EXPECT_TRUE(pages.contains(target)) << page.file.toStdString() << " links to " << target.toStdString();
        }
    }
}

TEST_F(HelpFileTest, TopicsMatchWhateverTheirSpelling)
{
    const struct {
        const char* topic;
        const char* page;  // null: no page
    } cases[] = {
        {"subcuentas", "subcuentas.html"},       {"Subcuentas", "subcuentas.html"},
        {"Cartera de efectos", "cartera.html"},  {"Libro de IVA", "libroiva.html"},
        {"Cuentas / Tipos IVA", "config.html"},  {" Regularización ", "config.html"},
        {"Impresión", "configlocal.html"},       {"home", "home.html"},
        {"no existe", nullptr},                  {"", nullptr},
        {" / ", nullptr},
    };
    for (const auto& c : cases) {
        const HelpPage* page = help.pageFor(QString::fromUtf8(c.topic));
        // A null page compares as an empty file name, which matches the null entries.
        EXPECT_EQ(page ? page->file : QString(), QString::fromLatin1(c.page)) << c.topic;
    }
}

TEST_F(HelpFileTest, SearchFindsPagesHoldingEveryWordIgnoringCaseAndAccents)
{
    EXPECT_TRUE(files(help.search(QStringLiteral("pagaré"))).contains(QStringLiteral("cartera.html")));
    EXPECT_EQ(files(help.search(QStringLiteral("PAGARE"))), files(help.search(QStringLiteral("pagaré"))));
    const QStringList both = files(help.search(QStringLiteral("asiento descuadrado")));
    EXPECT_TRUE(both.contains(QStringLiteral("diario.html")));
    for (const QString& file : both)
        EXPECT_TRUE(files(help.search(QStringLiteral("descuadrado"))).contains(file));
    EXPECT_TRUE(help.search(QStringLiteral("xyzzy")).isEmpty());
    EXPECT_TRUE(help.search(QStringLiteral("  ")).isEmpty());
    // Words are matched in the text, not in the markup.
    EXPECT_TRUE(help.search(QStringLiteral("href")).isEmpty());
}

TEST(HelpFileOpen, AMissingOrForeignFileIsRefusedWithAMessage)
{
    test::WorkingFolder folder;
    QFile junk(folder.path() + QStringLiteral("/Lodrix.xhlp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("esto no es un archivo de ayuda");
    junk.close();
    // A missing file and a file with foreign content must both fail, name the path in the error,
    // and leave the reader closed.
    for (const QString& path : {folder.path() + QStringLiteral("/falta.xhlp"), junk.fileName()}) {
        HelpFile help;
        QString error;
        EXPECT_FALSE(help.open(path, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_FALSE(help.isOpen());
        EXPECT_EQ(help.pageFor(QStringLiteral("home")), nullptr);
    }
}

TEST(HelpFileOpen, TwoOpenFilesDoNotHideEachOther)
{
    auto first = std::make_unique<HelpFile>();
    HelpFile second;
    ASSERT_TRUE(first->open(helpFilePath()));
    ASSERT_TRUE(second.open(helpFilePath()));
    // Destroying the first reader must leave the second able to read pages from the same file.
    first.reset();
    EXPECT_FALSE(second.html(QStringLiteral("home.html")).isEmpty());
}

// What a user looks for about taxes has its pages: withholding, cash basis,
// the 340 and how the returns are exported.
TEST_F(HelpFileTest, SearchFindsTheTaxPages)
{
    const struct {
        const char* words;
        QStringList pages;
    } cases[] = {
        {"IRPF", {"irpf.html"}},
        {"exportar", {"exportar.html", "modelo340.html", "modelo347.html"}},
        {"criterio de caja", {"criteriocaja.html", "modelo340.html"}},
        {"340 periodo", {"modelo340.html"}},
    };
    for (const auto& c : cases) {
        const QStringList found = files(help.search(QString::fromUtf8(c.words)));
        for (const QString& page : c.pages)
            EXPECT_TRUE(found.contains(page)) << c.words << ": " << page.toStdString();
    }
    // retenciones is looked up as a topic rather than searched, and it belongs to irpf.html.
    const HelpPage* withholding = help.pageFor(QStringLiteral("retenciones"));
    ASSERT_NE(withholding, nullptr);
    EXPECT_EQ(withholding->file, QStringLiteral("irpf.html"));
}
