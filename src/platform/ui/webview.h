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
};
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

// The band's text and the page its link opens.
QString webViewMissingText();
QUrl webViewDownloadPage();

}  // namespace lodrix
