/*
 * Puts Qt WebEngine behind the program's web view functions: installWebEngine hands setWebEngine a
 * table of functions that make views, load addresses or one local page, run scripts, report
 * finished loads, propose a file and clear stored data. Every view gets a ProgramWebPage on one
 * lazily made profile, so cookies and client certificates loaded from a file serve all views. The
 * page lets through only http(s) addresses and files under one allowed local folder, and opens no
 * new windows. It asks the user, through webViewPrompts, for certificates, passwords and files to
 * upload. Without LODRIX_HAVE_WEBENGINE only an empty installWebEngine remains.
 */
#include "platform/webengine/webengineview.h"

#include "platform/ui/webview.h"

#ifdef LODRIX_HAVE_WEBENGINE
#include "platform/prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineClientCertificateStore>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace lodrix {

#ifdef LODRIX_HAVE_WEBENGINE

namespace {

// Holds the profile pointer apart from programProfile, so clearProfileData can reach it without
// making one; it stays null until the first page is made.
QWebEngineProfile*& madeProfile()
{
    static QWebEngineProfile* profile = nullptr;
    return profile;
}

// One profile for every view, in the user's own folder. Client
// certificates loaded from a file live in its in-memory store only.
QWebEngineProfile* programProfile()
{
    QWebEngineProfile*& profile = madeProfile();
    if (!profile) {
        const QString folder = webViewProfileFolder();
        // Made on first use and never deleted in this file, so it outlives every page that refers
        // to it.
        profile = new QWebEngineProfile(QStringLiteral("Lodrix"));
        profile->setPersistentStoragePath(folder);
        profile->setCachePath(folder + QStringLiteral("/cache"));
    }
    return profile;
}

QString certificateName(const QSslCertificate& c)
{
    // Several common names are joined with commas; a result reads like "Subject (Issuer, caduca el
    // 31/12/2030)".
    const QString subject = c.subjectInfo(QSslCertificate::CommonName).join(QStringLiteral(", "));
    const QString issuer = c.issuerInfo(QSslCertificate::CommonName).join(QStringLiteral(", "));
    return subject + QStringLiteral(" (") + issuer + QStringLiteral(", caduca el ")
           + c.expiryDate().date().toString(QStringLiteral("dd/MM/yyyy")) + u')';
}

// A .p12 or .pfx file into the profile's in-memory store; false when it
// could not be read (the user was told) or was not given.
bool loadCertificateFile(QWidget* parent)
{
    // Two prompts in turn: an empty path or a cancelled password ends with false and shows no
    // message.
    const WebViewPrompts prompts = webViewPrompts();
    const QString path = prompts.certificateFile(parent);
    if (path.isEmpty())
        return false;
    const std::optional<QString> password = prompts.certificatePassword(parent);
    if (!password)
        return false;
    QFile file(path);
    QSslKey key;
    QSslCertificate certificate;
    QList<QSslCertificate> chain;
    // Opening the file, decoding it with the password, and finding both a certificate and its key
    // must all succeed; every failure gets the same message.
    if (!file.open(QIODevice::ReadOnly)
        || !QSslCertificate::importPkcs12(&file, &key, &certificate, &chain, password->toUtf8())
        || certificate.isNull() || key.isNull()) {
        MsgStop(QStringLiteral("No se ha podido leer el certificado. Compruebe el fichero y la contraseña."));
        return false;
    }
    // The store of the shared profile, so every view can use the certificate.
    programProfile()->clientCertificateStore()->add(certificate, key);
    return true;
}

void clearProfileData()
{
    // Does nothing before any view exists, instead of creating a profile only to clear it.
    if (QWebEngineProfile* profile = madeProfile()) {
        profile->cookieStore()->deleteAllCookies();
        profile->clearHttpCache();
        profile->clearAllVisitedLinks();
    }
}

// The engine's network errors of a server that wants a client certificate
// it did not get.
bool isClientCertificateError(int code)
{
    return code == -110 || code == -117 || code == -135 || code == -141;
}

class ProgramWebPage : public QWebEnginePage {
public:
    explicit ProgramWebPage(QObject* parent) : QWebEnginePage(programProfile(), parent)
    {
        // Accepts a bad server certificate only when the first certificate of its chain matches,
        // as PEM, the bytes from trustedServerCertificateForTesting; with no such bytes, every
        // certificate error is rejected and the page fails.
        connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            const QByteArray trusted = trustedServerCertificateForTesting();
            const QList<QSslCertificate> chain = error.certificateChain();
            if (!trusted.isEmpty() && !chain.isEmpty() && chain.first().toPem() == trusted)
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
        connect(this, &QWebEnginePage::selectClientCertificate, this,
                [this](QWebEngineClientCertificateSelection selection) { selectCertificate(selection); });
        // A load that failed because the server wanted a client certificate offers to load one
        // from a file. Once one is added, the reload is queued to the event loop rather than
        // started inside the engine's own signal.
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && isClientCertificateError(info.errorCode())
                && loadCertificateFile(QWebEngineView::forPage(this)))
                QTimer::singleShot(0, this, [this] { triggerAction(QWebEnginePage::Reload); });
        });
    }

    void proposeFile(const QString& file) { proposed_ = file; }

    // The one local page this view may show, with the files under its
    // folder (the agency's validation program and its scripts).
    void allowLocalPage(const QString& file)
    {
        // Kept as the file's absolute folder; acceptNavigationRequest checks every local address
        // against it.
        localFolder_ = QFileInfo(file).absolutePath();
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        // Any http or https address passes. A local file passes only under the allowed folder, and
        // while no folder is allowed every local file is refused.
        if (isWebViewAddress(url))
            return true;
        // The added slash keeps out a sibling folder that shares the prefix: with the folder
        // /data/app, /data/app/x.js passes but /data/appx/y.js does not.
        return !localFolder_.isEmpty() && url.isLocalFile()
               && QFileInfo(url.toLocalFile()).absoluteFilePath().startsWith(localFolder_ + u'/');
    }
    // Pop-ups and links that ask for a new window get no page, so they open nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override
    {
        // The prompt starts at the file given through proposeFile. Whatever the selection mode, at
        // most one file is returned, and a cancelled prompt gives an empty list.
        const QString chosen = webViewPrompts().chooseFile(QWebEngineView::forPage(this), proposed_);
        return chosen.isEmpty() ? QStringList() : QStringList{chosen};
    }

private:
    // The engine asks only when it has certificates to offer; the user
    // picks one. When it has none, the server refuses the page, and the
    // user may load one from a file before the page loads again.
    void selectCertificate(QWebEngineClientCertificateSelection& selection)
    {
        const QList<QSslCertificate> offered = selection.certificates();
        QStringList names;
        for (const QSslCertificate& c : offered)
            names << certificateName(c);
        // With no certificates to show, no prompt appears. A cancelled or out-of-range choice,
        // such as -1, selects none.
        const int chosen = names.isEmpty() ? -1 : webViewPrompts().chooseCertificate(QWebEngineView::forPage(this), names);
        if (chosen >= 0 && chosen < offered.size())
            selection.select(offered[chosen]);
        else
            selection.selectNone();
    }

    QString localFolder_;
    QString proposed_;
};

QWidget* makeView(QWidget* parent)
{
    auto* view = new QWebEngineView(parent);
    // The page is a child of the view, so it is deleted along with the view.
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

// Each call adds another connection, and done then runs for every later load, not only the next
// one.
void onLoadFinished(QWidget* view, std::function<void(bool)> done)
{
    if (auto* web = qobject_cast<QWebEngineView*>(view))
        QObject::connect(web, &QWebEngineView::loadFinished, web, [done](bool ok) { done(ok); });
}

// A null result callback runs the script without waiting for its value. A widget that is not a web
// engine view runs nothing.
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

// Only views made by makeView carry a ProgramWebPage; for any other widget nothing is allowed or
// loaded, and the answer is false.
bool loadLocalPage(QWidget* view, const QString& file)
{
    auto* web = qobject_cast<QWebEngineView*>(view);
    auto* page = web ? dynamic_cast<ProgramWebPage*>(web->page()) : nullptr;
    if (!page)
        return false;
    page->allowLocalPage(file);
    // The folder must be allowed before the load; otherwise acceptNavigationRequest would refuse
    // the file itself.
    web->load(QUrl::fromLocalFile(file));
    return true;
}

bool proposeFile(QWidget* view, const QString& file)
{
    auto* web = qobject_cast<QWebEngineView*>(view);
    auto* page = web ? dynamic_cast<ProgramWebPage*>(web->page()) : nullptr;
    if (!page)
        return false;
    page->proposeFile(file);
    return true;
}

}  // namespace

// Hands the file's seven functions to setWebEngine; nothing else in the anonymous namespace is
// reachable from outside this file.
void installWebEngine()
{
    setWebEngine({makeView, loadInView, clearProfileData, onLoadFinished, runScript, loadLocalPage, proposeFile});
}

#else

void installWebEngine() {}

#endif

}  // namespace lodrix
