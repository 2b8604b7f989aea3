/*
 * Web view functions that work whether or not the engine is built in: whether a view can be shown,
 * which addresses it may load, the band that offers the engine's download when it cannot, and
 * clearing stored web data. With LODRIX_HAVE_WEBENGINE, WEBVIEW makes a QWebEngineView whose page
 * lets only http and https navigations through and opens no windows. All views share one profile
 * stored in the WebView folder of the working folder. Callers make a view with WEBVIEW and load it
 * with webViewLoad; a null view from WEBVIEW means the band was shown instead.
 */
#include "platform/webview.h"

#include "platform/urlopener.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <unistd.h>

#ifdef LODRIX_HAVE_WEBENGINE
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace lodrix {

namespace {

// Set only through setWebViewDisabledForTesting; while it is true, webViewAvailable answers false
// even when the engine exists.
bool& disabledForTesting()
{
    static bool disabled = false;
    return disabled;
}

// The band colour 14219519 of the Windows colour value (red low byte).
const QColor kBandColour(255, 248, 216);
constexpr int kBandHeight = 30;

void addMissingBand(QWidget* parent)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("webViewMissingBand"));
    band->setFrameShape(QFrame::NoFrame);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, kBandColour);
    band->setPalette(palette);
    band->setFixedHeight(kBandHeight);

    auto* link = new QLabel(webViewMissingText(), band);
    link->setFont(QFont(QStringLiteral("Verdana"), 11));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Clicking the link opens webViewDownloadPage through the program's URL opener, not inside a
    // view.
    QObject::connect(link, &QLabel::linkActivated, [] { urlOpener().openUrl(webViewDownloadPage()); });

    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 4, 8, 0);
    bandLayout->addWidget(link);

    // A box layout gets the band at its top and any other layout appends it. A parent without a
    // layout gets the band placed at its top, sized to the parent's width at this moment, and the
    // band does not follow later resizes.
    if (auto* layout = qobject_cast<QBoxLayout*>(parent->layout()))
        layout->insertWidget(0, band);
    else if (parent->layout())
        parent->layout()->addWidget(band);
    else
        band->setGeometry(0, 0, parent->width(), kBandHeight);
}

const QString kWebViewFolder = QStringLiteral("WebView");

#ifdef LODRIX_HAVE_WEBENGINE

void fillParent(QWidget* parent, QWidget* child)
{
    // Reuses the parent's layout when it has one, so the view goes after the band or other widgets
    // already there; otherwise a new layout with no margins makes the view fill the parent.
    auto* layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(child);
}

// Null until programProfile runs, so clearWebViewData clears a live profile only after a view has
// been made.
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

#endif

}  // namespace

bool webViewAvailable()
{
#ifdef LODRIX_HAVE_WEBENGINE
    // The engine aborts the whole process when run as root with its sandbox
    // on; the program then does without the web view instead.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return !disabledForTesting();
#else
    return false;
#endif
}

void setWebViewDisabledForTesting(bool disabled)
{
    disabledForTesting() = disabled;
}

bool isWebViewAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void clearWebViewData()
{
#ifdef LODRIX_HAVE_WEBENGINE
    if (QWebEngineProfile* profile = madeProfile()) {
        profile->cookieStore()->deleteAllCookies();
        profile->clearHttpCache();
        profile->clearAllVisitedLinks();
    }
#endif
    // Runs in every build, whether or not a profile exists, and removes the stored web data folder
    // from disk.
    QDir(workingFile(kWebViewFolder)).removeRecursively();
}

QString webViewMissingText()
{
    return QStringLiteral("Puede mejorar la visualización de páginas webs descargando el nuevo componente WebView "
                          "desde <a href=\"%1\">aquí.</a>")
        .arg(webViewDownloadPage().toString());
}

QUrl webViewDownloadPage()
{
    return QUrl(QStringLiteral("https://packages.debian.org/stable/libqt6webenginewidgets6"));
}

QWidget* WEBVIEW(QWidget* parent, const QVariantMap& properties)
{
    // An unavailable engine leaves the band in the parent and returns a null view, which callers
    // must check before loading.
    if (!webViewAvailable()) {
        addMissingBand(parent);
        return nullptr;
    }
#ifdef LODRIX_HAVE_WEBENGINE
    QWidget* view = makeView(parent);
    // Each entry is set as a Qt property by its name; a name the view does not declare becomes a
    // dynamic property.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        view->setProperty(it.key().toUtf8().constData(), it.value());
    fillParent(parent, view);
    return view;
#else
    Q_UNUSED(properties);
    return nullptr;
#endif
}

bool webViewLoad(QWidget* view, const QUrl& url)
{
    // Checked first, so a refused address answers false in every build without touching the view.
    if (!isWebViewAddress(url))
        return false;
#ifdef LODRIX_HAVE_WEBENGINE
    if (auto* web = qobject_cast<QWebEngineView*>(view)) {
        web->load(url);
        return true;
    }
#else
    Q_UNUSED(view);
#endif
    return false;
}

}  // namespace lodrix
