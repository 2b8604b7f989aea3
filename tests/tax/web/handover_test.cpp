/*
 * Opens the model 340 web page with a copy of a test HTML page, placed in the program folder the
 * page is given for 2024. It then checks what that page recorded in its sessionStorage: one
 * LeerFichero call with the data file's path, then one guardarFicheroDeclaracion call. The data
 * file's name holds quotes, a backslash and ñ, so the path must reach the page's script unaltered.
 */
#include "companyfixture.h"
#include "listwindow/tnewfolder.h"
#include "platform/ui/webview.h"
#include "platform/webengine/webengineview.h"
#include "tax/ui/tmodelo340web.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace lodrix {
namespace {

class HandOver : public test::CompanyFixture {};

// What the stand-in page noted, read through the view's script call.
QJsonArray noted(QWidget* view)
{
    QJsonArray calls;
    bool done = false;
    webViewRunScript(view, QStringLiteral("sessionStorage.getItem('calls') || '[]'"), [&](const QVariant& v) {
        calls = QJsonDocument::fromJson(v.toString().toUtf8()).array();
        done = true;
    });
    // If the script gives no answer within 10 seconds the array comes back empty, so a timeout
    // fails the size check below instead of hanging. With nothing recorded, the '[]' fallback also
    // gives an empty array.
    return QTest::qWaitFor([&] { return done; }, 10000) ? calls : QJsonArray{};
}

TEST_F(HandOver, TheAgencysPageReadsTheFileOnceThenSaves)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    installWebEngine();
    if (!webViewAvailable())
        GTEST_SKIP() << "built without the web view";
    const QString programFolder = folder.file(QStringLiteral("AEAT/340_2024/Programa"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString program = programFolder + QStringLiteral("/nre24340.html");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAX_TEST_WEB "/nre340.html"), program));
    // Single and double quotes, a backslash and non-ASCII letters in one path test the escaping on
    // the way into the page's script.
    const QString data = folder.file(QStringLiteral("Año 'x\" \\ñ/B12345678_2024_1T.340"));

    TNewFolder tabs;
    tabs.resize(900, 600);
    tabs.show();
    auto* page = new TModelo340Web(&tabs, company, data, program);
    page->New();
    page->show();
    ASSERT_NE(page->oWeb, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->nStep == 3; }, 30000)) << "step " << page->nStep;
    QTest::qWait(2500);  // the reload after saving calls nothing more
    const QJsonArray calls = noted(page->oWeb);
    // Exactly two calls: a second read of the file, or a call after the reload, would make the
    // size differ.
    ASSERT_EQ(calls.size(), 2) << QJsonDocument(calls).toJson().toStdString();
    EXPECT_EQ(calls[0].toArray(), (QJsonArray{QStringLiteral("LeerFichero"), true, data}));
    EXPECT_EQ(calls[1].toArray(), QJsonArray{QStringLiteral("guardarFicheroDeclaracion")});
    page->Close();
}

}  // namespace
}  // namespace lodrix
