#include "platform/webengine/webengineview.h"

#include "platform/ui/webview.h"

#ifdef LODRIX_HAVE_WEBENGINE
#include "platform/workdir.h"

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace lodrix {

#ifdef LODRIX_HAVE_WEBENGINE

namespace {

QWebEngineProfile*& madeProfile()
{
    static QWebEngineProfile* profile = nullptr;
    return profile;
}

// One profile for every view, stored in the working folder, so the web
// pages' cookies and caches stay with the program's other files.
QWebEngineProfile* programProfile()
{
    QWebEngineProfile*& profile = madeProfile();
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("Lodrix"));
        profile->setPersistentStoragePath(workingFile(kWebViewFolder));
        profile->setCachePath(workingFile(kWebViewFolder + QStringLiteral("/cache")));
    }
    return profile;
}

void clearProfileData()
{
    if (QWebEngineProfile* profile = madeProfile()) {
        profile->cookieStore()->deleteAllCookies();
        profile->clearHttpCache();
        profile->clearAllVisitedLinks();
    }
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
    setWebEngine({makeView, loadInView, clearProfileData});
}

#else

void installWebEngine() {}

#endif

}  // namespace lodrix
