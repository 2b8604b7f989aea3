#include "platform/webengine/webengineview.h"

#include "platform/ui/webview.h"

#ifdef LODRIX_HAVE_WEBENGINE
#include "platform/workdir.h"

#include <QFileInfo>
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

    // The one local page this view may show, with the files under its
    // folder (the agency's validation program and its scripts).
    void allowLocalPage(const QString& file)
    {
        localFolder_ = QFileInfo(file).absolutePath();
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (isWebViewAddress(url))
            return true;
        return !localFolder_.isEmpty() && url.isLocalFile()
               && QFileInfo(url.toLocalFile()).absoluteFilePath().startsWith(localFolder_ + u'/');
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QString localFolder_;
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

void onLoadFinished(QWidget* view, std::function<void(bool)> done)
{
    if (auto* web = qobject_cast<QWebEngineView*>(view))
        QObject::connect(web, &QWebEngineView::loadFinished, web, [done](bool ok) { done(ok); });
}

void runScript(QWidget* view, const QString& script, std::function<void(const QVariant&)> result)
{
    auto* web = qobject_cast<QWebEngineView*>(view);
    if (!web)
        return;
    if (result)
        web->page()->runJavaScript(script, [result](const QVariant& v) { result(v); });
    else
        web->page()->runJavaScript(script);
}

bool loadLocalPage(QWidget* view, const QString& file)
{
    auto* web = qobject_cast<QWebEngineView*>(view);
    auto* page = web ? dynamic_cast<ProgramWebPage*>(web->page()) : nullptr;
    if (!page)
        return false;
    page->allowLocalPage(file);
    web->load(QUrl::fromLocalFile(file));
    return true;
}

}  // namespace

void installWebEngine()
{
    setWebEngine({makeView, loadInView, clearProfileData, onLoadFinished, runScript, loadLocalPage});
}

#else

void installWebEngine() {}

#endif

}  // namespace lodrix
