#include "platform/webengine/webengineview.h"

#include "platform/ui/webview.h"

#ifdef LODRIX_HAVE_WEBENGINE
#include "platform/workdir.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace lodrix {

#ifdef LODRIX_HAVE_WEBENGINE

namespace {

// One profile for every view, stored in the working folder, so the web
// pages' cookies and caches stay with the program's other files.
QWebEngineProfile* programProfile()
{
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(QStringLiteral("Lodrix"));
        p->setPersistentStoragePath(workingFile(QStringLiteral("WebView")));
        p->setCachePath(workingFile(QStringLiteral("WebView/cache")));
        return p;
    }();
    return profile;
}

class ProgramWebPage : public QWebEnginePage {
public:
    explicit ProgramWebPage(QObject* parent) : QWebEnginePage(programProfile(), parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return isWebViewAddress(url); }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

QWidget* makeView(QWidget* parent)
{
    auto* view = new QWebEngineView(parent);
    auto* page = new ProgramWebPage(view);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);  // its menu offers the developer tools
    return view;
}

bool loadInView(QWidget* view, const QUrl& url)
{
    auto* web = qobject_cast<QWebEngineView*>(view);
    if (!web)
        return false;
    web->load(url);
    return true;
}

}  // namespace

void installWebEngine()
{
    setWebEngine({makeView, loadInView});
}

#else

void installWebEngine() {}

#endif

}  // namespace lodrix
