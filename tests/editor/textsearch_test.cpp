/*
 * Tests the editor helpers that need no window. They cover forward search with wrap-around,
 * replace-all with undo on a QTextDocument, the date and time lines offered for insertion in two
 * locales, the paste choices built from clipboard data, and reading a picture file with an error
 * that names it.
 */
#include "editor/datetimelines.h"
#include "editor/pastechoices.h"
#include "editor/picturefile.h"
#include "editor/textsearch.h"

#include "testfolder.h"

#include <QMimeData>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(TextSearch, FindsTheNextMatchAndWrapsRoundOnce)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Cuenta cuenta subcuenta"));
    QTextCursor from(&document);
    // Position 8 is inside the second word, so the search skips it and finds "cuenta" inside
    // "subcuenta" at 17. Searching again from there wraps to the start, where matching ignores
    // case and finds "Cuenta" at 0.
    from.setPosition(8);
    const QTextCursor next = findNext(document, from, QStringLiteral("cuenta"), {});
    EXPECT_EQ(next.selectionStart(), 17);  // inside "subcuenta"
    EXPECT_EQ(findNext(document, next, QStringLiteral("cuenta"), {}).selectionStart(), 0);  // wrapped
    // With both options on, the only match is the capitalized word at 0, reached by wrapping.
    EXPECT_EQ(findNext(document, from, QStringLiteral("Cuenta"), {true, true}).selectionStart(), 0);
    EXPECT_TRUE(findNext(document, from, QStringLiteral("haber"), {}).isNull());
    EXPECT_TRUE(findNext(document, from, QString(), {}).isNull());
}

TEST(TextSearch, ReplaceAllIsOneStepAndDoesNotReplaceItsOwnResult)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("a-a-A"));
    // All three matches are replaced, the capital A included, and the inserted "aa" is not
    // searched again. A single undo restores the whole text, so the replacement is one edit step.
    EXPECT_EQ(replaceAll(&document, QStringLiteral("a"), QStringLiteral("aa"), {}), 3);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("aa-aa-aa"));
    document.undo();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a-a-A"));
    // With the first option on, the capital A no longer matches, so only 2 matches are removed.
    EXPECT_EQ(replaceAll(&document, QStringLiteral("a"), QString(), {true, false}), 2);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("--A"));
}

TEST(DateTimeLines, DatesInLocaleAndSpanishFormatsThenTimesEachOnce)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7, 4));
    const QStringList lines = dateTimeLines(now, QLocale(QLocale::Spanish, QLocale::Spain));
    // removeDuplicates on a copy returning 0 shows that no line repeats.
    EXPECT_EQ(QStringList(lines).removeDuplicates(), 0);
    for (const char* expected : {"05/03/2026", "5 de marzo de 2026", "jueves, 5 de marzo de 2026", "09:07",
                                 "09:07:04", "9:07"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << ": " << lines.join('|').toStdString();
    EXPECT_LT(lines.indexOf(QStringLiteral("5 de marzo de 2026")), lines.indexOf(QStringLiteral("09:07")));
    // Another locale's own formats come first.
    const QStringList english = dateTimeLines(now, QLocale(QLocale::English, QLocale::UnitedStates));
    // For US English, the locale's own short date comes first, yet the fixed day/month/year form
    // is still in the list.
    EXPECT_EQ(english.first(), QStringLiteral("3/5/26"));
    EXPECT_TRUE(english.contains(QStringLiteral("05/03/2026")));
}

TEST(PasteChoices, OfferWhatTheClipboardHolds)
{
    QMimeData rich;
    rich.setHtml(QStringLiteral("<b>x</b>"));
    rich.setText(QStringLiteral("x"));
    // HTML plus text gives a rich choice first and a plain one second. An image alone gives one
    // picture choice, and empty data gives none.
    ASSERT_EQ(pasteChoices(rich).size(), 2);
    EXPECT_EQ(pasteChoices(rich)[0].kind, PasteKind::RichText);
    EXPECT_EQ(pasteChoices(rich)[1].caption, QStringLiteral("Texto sin formato"));
    QMimeData picture;
    picture.setImageData(QImage(2, 2, QImage::Format_RGB32));
    ASSERT_EQ(pasteChoices(picture).size(), 1);
    EXPECT_EQ(pasteChoices(picture)[0].kind, PasteKind::Picture);
    EXPECT_TRUE(pasteChoices(QMimeData()).isEmpty());
}

TEST(PictureFile, ReadsPicturesAndRefusesOthersNamingTheFile)
{
    test::TestFolder folder;
    const QString good = folder.file(QStringLiteral("logo.png"));
    QImage(4, 3, QImage::Format_RGB32).save(good);
    QImage image;
    QString error;
    ASSERT_TRUE(readPicture(good, &image, &error));
    EXPECT_EQ(image.size(), QSize(4, 3));
    const QString bad = folder.file(QStringLiteral("roto.png"));
    // Bytes that are not an image make readPicture fail, and the error names the file.
    test::writeBytes(bad, "no es una imagen");
    EXPECT_FALSE(readPicture(bad, &image, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("roto.png")));
}

}  // namespace
}  // namespace lodrix
