#pragma once
// The embedded web view. Qt WebEngine is installed by the program (see
// platform/webengine) when the build has it; it keeps its profile in a
// folder of the user's own (mode 0700: it holds the cookies of tax
// sessions, and the working folder may be an office's shared one), refuses
// to open new windows, follows only http and https addresses and never
// passes a server certificate the engine doubts. Without it, the parent
// gets a band that tells where to get the web view instead.

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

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
    // The file the page's file chooser proposes, in its folder.
    std::function<bool(QWidget* view, const QString& file)> proposeFile;
};

// What web pages ask the user: the file of a file input (the proposed one
// offered), one of the client certificates the engine offers (their names;
// -1 for none), and when it offers none a certificate file (.p12 or .pfx;
// empty for none) and its password (nothing when cancelled). Tests answer
// instead; a member left empty is the standard dialog.
struct WebViewPrompts {
    std::function<QString(QWidget* parent, const QString& proposed)> chooseFile;
    std::function<int(QWidget* parent, const QStringList& offered)> chooseCertificate;
    std::function<QString(QWidget* parent)> certificateFile;
    std::function<std::optional<QString>(QWidget* parent)> certificatePassword;
};
void setWebViewPrompts(WebViewPrompts prompts);
// The prompts in use, every member set.
WebViewPrompts webViewPrompts();

// A server certificate (PEM) that a test made: pages of a server that shows
// it load despite the engine's doubt. No other certificate error passes.
void trustServerCertificateForTesting(const QByteArray& pem);
QByteArray trustedServerCertificateForTesting();

// The per-user folder where web pages keep what they store; made with mode
// 0700.
QString webViewProfileFolder();
void setWebEngine(WebEngine engine);

// Whether web views can be made (the build has the engine and no test
// switched it off).
bool webViewAvailable();
// Why no web view can be made, as the band tells it: the engine's own
// reason (run as root, its sandbox refuses to start), or the missing
// component's text; empty when views can be made.
QString webViewUnavailableReason();
// Tests make the program behave as a build without the web view.
void setWebViewDisabledForTesting(bool disabled);
// Tests make the program run as root (true) or not (false); nil: as it is.
void setRunAsRootForTesting(std::optional<bool> root);

// The addresses a web view may show: http and https.
bool isWebViewAddress(const QUrl& url);

// A web view filling the parent, each entry of the table assigned to the
// property of its name; nullptr, with a band at the top of the parent that
// says why (webViewUnavailableReason), when there is no web view.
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

// The view's file chooser opens in the file's folder with that file
// proposed; false without an engine.
bool webViewProposeFile(QWidget* view, const QString& file);

// Forgets what web pages stored (cookies, cache, local data); the program
// does it when it ends.
void clearWebViewData();
// Called as the program starts: empties the profile folder of what a
// program that died left there, unless another running program of the user
// is using it, and marks it as used by this one until it ends. True when it
// emptied the folder.
bool claimWebViewProfile();

// The band's text and the page its link opens.
QString webViewMissingText();
QUrl webViewDownloadPage();

}  // namespace lodrix
