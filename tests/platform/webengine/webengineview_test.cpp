#include "platform/ui/webview.h"
#include "platform/webengine/webengineview.h"

#include <QLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lodrix;

TEST(WebView, AViewFillsTheParentWithItsPropertiesAndRefusesOtherSchemes)
{
    // Test runs may be root, where the engine needs its sandbox off; no page
    // is loaded here.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    installWebEngine();
    if (!webViewAvailable())
        GTEST_SKIP() << "built without the web view";
    QWidget parent;
    QWidget* view = WEBVIEW(&parent, {{QStringLiteral("toolTip"), QStringLiteral("Mapa")}});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), &parent);
    EXPECT_EQ(parent.layout()->indexOf(view), 0);
    EXPECT_EQ(view->toolTip(), QStringLiteral("Mapa"));
    EXPECT_FALSE(webViewLoad(view, QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(webViewLoad(&parent, QUrl(QStringLiteral("https://example.com/"))));
}
