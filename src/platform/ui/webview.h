#pragma once
// The embedded web view. Qt WebEngine is installed by the program (see
// platform/webengine) when the build has it; it keeps its profile in the
// working folder, refuses to open new windows and follows only http and
// https addresses. Without it, the parent gets a band that tells where to
// get the web view instead.

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace lodrix {

// What makes and loads views; kept apart so that only the program loads the
// engine's large libraries.
struct WebEngine {
    std::function<QWidget*(QWidget* parent)> makeView;
    std::function<bool(QWidget* view, const QUrl& url)> load;  // false: not a view
    std::function<void()> clearData;                           // cookies, caches, visited links
    // Calls back each time the view's page finished loading, with its success.
    std::function<void(QWidget* view, std::function<void(bool ok)> done)> onLoadFinished;
    // Runs a script in the view's page; its result goes to the callback.
    std::function<void(QWidget* view, const QString& script, std::function<void(const QVariant&)> result)> runScript;
    // Loads a local page that may read local files (the agency's validation
    // program); false when the view is not one.
    std::function<bool(QWidget* view, const QString& localFile)> loadLocalPage;
};

// The folder of the working folder where web pages keep what they store.
inline const QString kWebViewFolder = QStringLiteral("WebView");
void setWebEngine(WebEngine engine);

// Whether web views can be made (the build has the engine and no test
// switched it off).
bool webViewAvailable();
// Tests make the program behave as a build without the web view.
void setWebViewDisabledForTesting(bool disabled);

// The addresses a web view may show: http and https.
bool isWebViewAddress(const QUrl& url);

// A web view filling the parent, each entry of the table assigned to the
// property of its name; nullptr, with the missing-component band at the top
// of the parent, when there is no web view.
QWidget* WEBVIEW(QWidget* parent, const QVariantMap& properties = {});

// Loads the address in a view made by WEBVIEW; false for an address a web
// view may not show or a widget that is not one.
bool webViewLoad(QWidget* view, const QUrl& url);

// The callback runs each time the view's page finished loading; false
// without an engine.
bool webViewOnLoadFinished(QWidget* view, std::function<void(bool ok)> done);
// Runs a script in the view's page (never through an address); false
// without an engine.
bool webViewRunScript(QWidget* view, const QString& script, std::function<void(const QVariant&)> result = {});
// Shows a local .htm or .html file that the user chose, allowed to read
// local files; any other path or scheme is refused.
bool webViewLoadLocalPage(QWidget* view, const QString& localFile);

// Forgets what web pages stored (cookies, cache, local data); the program
// does it when it ends.
void clearWebViewData();

// The band's text and the page its link opens.
QString webViewMissingText();
QUrl webViewDownloadPage();

}  // namespace lodrix
