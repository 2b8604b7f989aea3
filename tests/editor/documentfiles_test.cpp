/*
 * Tests for the document file helpers the editor uses. They cover the saved name built from the
 * typed name and the chosen format, the file dialog filter strings and their mapping to a format,
 * and saving, loading and inserting documents as RTF or plain text in temporary folders.
 * saveDocument, loadDocument and insertDocumentFile return false on failure and fill the error
 * text, which must include the file name. A failed load must leave the target document as it was.
 */
#include "editor/documentfiles.h"

#include "platform/rtfreader.h"
#include "testfolder.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

using test::TestFolder;

TEST(SavedFileName, AddsTheFormatsExtensionOnlyWhenTheFileNameHasNoDot)
{
    // One row: the typed path, the format of the chosen filter and the name the file gets. Only a
    // dot in the last path component stops the extension being added, and an empty name stays
    // empty.
    struct Case {
        const char* chosen;
        SaveFormat format;
        const char* saved;
    } cases[] = {
        {"/tmp/carta", SaveFormat::Rtf, "/tmp/carta.rtf"},
        {"/tmp/carta", SaveFormat::PlainText, "/tmp/carta.txt"},
        {"/tmp/a.b/carta", SaveFormat::Rtf, "/tmp/a.b/carta.rtf"},  // a dotted folder does not count
        {"/tmp/Carta.Doc", SaveFormat::Rtf, "/tmp/Carta.Doc"},        // kept as typed, case included
        {"/tmp/notas.txt", SaveFormat::Rtf, "/tmp/notas.txt"},
        {"", SaveFormat::Rtf, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedFileName(QString::fromUtf8(c.chosen), c.format), QString::fromUtf8(c.saved)) << c.chosen;
}

TEST(DocumentFilters, TheFirstFilterIsRtfAndTheOthersPlainText)
{
    // Entries are joined by ";;" as Qt file dialogs expect, so splitting gives them in dialog
    // order. filterIndex maps a selected entry back to its position, or -1 if it is not in the
    // list. formatOfFilter turns a position into a format, and only position 0 means RTF.
    const QStringList filters = documentFilters().split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0], QStringLiteral("Formato de texto enriquecido (*.rtf)"));
    EXPECT_EQ(filters[2], QStringLiteral("Todos los archivos (*.*)"));
    EXPECT_EQ(filterIndex(documentFilters(), filters[1]), 1);
    EXPECT_EQ(filterIndex(documentFilters(), QStringLiteral("nada")), -1);
    EXPECT_EQ(formatOfFilter(0), SaveFormat::Rtf);
    EXPECT_EQ(formatOfFilter(1), SaveFormat::PlainText);
    EXPECT_EQ(formatOfFilter(2), SaveFormat::PlainText);
    // The insert dialog has its own list, whose second entry is the plain-text filter.
    EXPECT_EQ(insertFileFilters().split(QStringLiteral(";;")).value(1), QStringLiteral("Only Text Format (*.txt)"));
}

TEST(DocumentFiles, RtfSavedAndOpenedAsRtfKeepsTheTextAndAsPlainTextShowsTheSource)
{
    TestFolder folder;
    QTextDocument document;
    // The bold word and the accented letter give the RTF round trip both formatting and a
    // non-ASCII character to keep.
    document.setHtml(QStringLiteral("<p>Muy señor <b>mío</b>:</p><p>Le escribo</p>"));
    const QString path = folder.file(QStringLiteral("carta.rtf"));
    QString error;
    ASSERT_TRUE(saveDocument(path, SaveFormat::Rtf, document, &error)) << error.toStdString();

    QTextDocument rich;
    ASSERT_TRUE(loadDocument(path, SaveFormat::Rtf, &rich, &error));
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("Muy señor mío:\nLe escribo"));

    // Loading the same file as plain text shows the RTF markup itself, starting with its header.
    QTextDocument source;
    ASSERT_TRUE(loadDocument(path, SaveFormat::PlainText, &source, &error));
    EXPECT_TRUE(source.toPlainText().startsWith(QStringLiteral("{\\rtf")));
}

TEST(DocumentFiles, PlainTextIsWrittenWithWindowsLineEnds)
{
    TestFolder folder;
    QTextDocument document;
    // The test expects the newline as CR LF and the euro sign as the single byte 0x80, so the file
    // is written in a single-byte encoding, not UTF-8.
    document.setPlainText(QStringLiteral("uno\ndos €"));
    const QString path = folder.file(QStringLiteral("notas.txt"));
    QString error;
    ASSERT_TRUE(saveDocument(path, SaveFormat::PlainText, document, &error));
    EXPECT_EQ(test::readBytes(path), QByteArray("uno\r\ndos \x80"));
}

TEST(DocumentFiles, FailuresNameTheFileAndLeaveTheDocumentAsItWas)
{
    TestFolder folder;
    const QString plain = folder.file(QStringLiteral("plano.txt"));
    ASSERT_TRUE(test::writeBytes(plain, "sin formato"));
    QTextDocument document;
    document.setPlainText(QStringLiteral("antes"));
    QString error;
    // A file without the RTF header fails to load as RTF, and a missing file fails too. Both
    // messages carry the file name.
    EXPECT_FALSE(loadDocument(plain, SaveFormat::Rtf, &document, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("plano.txt"))) << error.toStdString();
    EXPECT_FALSE(loadDocument(folder.file(QStringLiteral("falta.rtf")), SaveFormat::Rtf, &document, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("falta.rtf"))) << error.toStdString();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("antes"));
    // Saving into a folder path that does not exist must return false.
    EXPECT_FALSE(saveDocument(folder.file(QStringLiteral("no/existe/x.rtf")), SaveFormat::Rtf, document, &error));
}

TEST(DocumentFiles, AFileIsInsertedAtTheCursor)
{
    TestFolder folder;
    QTextDocument inserted;
    inserted.setPlainText(QStringLiteral("medio"));
    const QString path = folder.file(QStringLiteral("medio.rtf"));
    QString error;
    ASSERT_TRUE(saveDocument(path, SaveFormat::Rtf, inserted, &error));
    QTextDocument document;
    document.setPlainText(QStringLiteral("antes  después"));
    QTextCursor cursor(&document);
    // Position 6 is between the two blanks, so the inserted text lands there with one blank on
    // each side. The check also shows that no extra paragraph break is added.
    cursor.setPosition(6);
    ASSERT_TRUE(insertDocumentFile(path, SaveFormat::Rtf, &cursor, &error));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("antes medio después"));
}

}  // namespace
}  // namespace lodrix
