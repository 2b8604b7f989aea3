/*
 * Builds embedded web views through a WebEngine table of callbacks that the program installs, and
 * keeps process-wide settings in function-local statics: the installed engine, the prompts, the
 * test overrides and a test certificate. WEBVIEW asks webViewUnavailableReason first. With no
 * engine, a test switch, or root without the sandbox variable, it puts an explanatory band at the
 * top of the parent and returns nullptr; otherwise it makes the view, sets the given properties
 * and lays the view over the parent. The other calls pass on to the engine's members and return
 * false when the member or the view is missing. The profile folder is per-user, mode 0700, and is
 * emptied at start when no other instance holds its lock.
 */
#include "platform/ui/webview.h"

#include "platform/urlopener.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>


namespace lodrix {

namespace {

bool& disabledForTesting()
{
    static bool disabled = false;
    return disabled;
}

std::optional<bool>& rootForTesting()
{
    static std::optional<bool> root;
    return root;
}

// The engine aborts the whole process when run as root with its sandbox on.
bool engineRefusesRoot()
{
    // A test value, when set, replaces the check of the real effective user id.
    const bool root = rootForTesting().value_or(::geteuid() == 0);
    // Any non-empty value of QTWEBENGINE_DISABLE_SANDBOX lets a root process use the engine.
    return root && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX");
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
    const QString reason = webViewUnavailableReason();
    auto* link = new QLabel(reason, band);
    // Comparing with the missing-component text tells the short one-line case apart from the
    // engine's longer reason.
    if (reason == webViewMissingText()) {
        band->setFixedHeight(kBandHeight);
    } else {
        // The engine's own reason is longer: the band grows to show it whole.
        band->setMinimumHeight(kBandHeight);
        band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        link->setWordWrap(true);
    }
    link->setFont(QFont(QStringLiteral("Verdana"), 11));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Every link in the label opens the same download page, whatever its href says.
    QObject::connect(link, &QLabel::linkActivated, [] { urlOpener().openUrl(webViewDownloadPage()); });

    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 4, 8, 0);
    bandLayout->addWidget(link);

    // A box layout gets the band as its first item, above what it already holds; any other layout
    // just appends it.
    if (auto* layout = qobject_cast<QBoxLayout*>(parent->layout()))
        layout->insertWidget(0, band);
    else if (parent->layout())
        parent->layout()->addWidget(band);
    else {
        // A layout of its own keeps the band as wide as the parent, which is
        // often sized only after this.
        auto* own = new QVBoxLayout(parent);
        own->setContentsMargins(0, 0, 0, 0);
        own->addWidget(band);
        // The stretch keeps the band at the top instead of spreading it over the parent's height.
        own->addStretch(1);
    }
}

void fillParent(QWidget* parent, QWidget* child)
{
    auto* layout = parent->layout();
    // A new layout has no margins or spacing, so the view covers the whole parent.
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(child);
}

WebEngine& installedEngine()
{
    static WebEngine engine;
    return engine;
}

WebViewPrompts& givenPrompts()
{
    static WebViewPrompts prompts;
    return prompts;
}

QByteArray& trustedForTesting()
{
    static QByteArray pem;
    return pem;
}

QString askFile(QWidget* parent, const QString& proposed)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Seleccionar el fichero"), proposed,
                                        QStringLiteral("Archivos XML (*.xml);;Todos los archivos (*.*)"));
}

int askCertificate(QWidget* parent, const QStringList& offered)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Certificado electrónico"),
                                                 QStringLiteral("Seleccione el certificado con el que identificarse:"),
                                                 offered, 0, false, &ok);
    // Maps the chosen text back to its position, so two identical names both give the first one's
    // index; Cancel gives -1.
    return ok ? int(offered.indexOf(chosen)) : -1;
}

QString askCertificateFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent,
                                        QStringLiteral("La página pide un certificado electrónico: cargarlo de un fichero"),
                                        QDir::homePath(),
                                        QStringLiteral("Certificados (*.p12 *.pfx);;Todos los archivos (*.*)"));
}

std::optional<QString> askPassword(QWidget* parent)
{
    bool ok = false;
    const QString password = QInputDialog::getText(parent, QStringLiteral("Certificado electrónico"),
                                                   QStringLiteral("Contraseña del certificado:"), QLineEdit::Password,
                                                   {}, &ok);
    // Cancel gives nothing, unlike an accepted empty password.
    return ok ? std::optional<QString>(password) : std::nullopt;
}

}  // namespace

void setWebEngine(WebEngine engine)
{
    installedEngine() = std::move(engine);
}

bool webViewAvailable()
{
    return webViewUnavailableReason().isEmpty();
}

QString webViewUnavailableReason()
{
    if (!installedEngine().makeView || disabledForTesting())
        return webViewMissingText();
    // The program does without the web view rather than let the engine end it.
    if (engineRefusesRoot())
        return QStringLiteral("No se puede mostrar la página: el componente web no funciona con el usuario root "
                              "(\"Running as root without --no-sandbox is not supported\"). Abra el programa con "
                              "su usuario habitual, o guarde el fichero y preséntelo en la sede de la AEAT desde "
                              "un navegador.");
    return {};
}

void setWebViewDisabledForTesting(bool disabled)
{
    disabledForTesting() = disabled;
}

void setRunAsRootForTesting(std::optional<bool> root)
{
    rootForTesting() = root;
}

void setWebViewPrompts(WebViewPrompts prompts)
{
    givenPrompts() = std::move(prompts);
}

WebViewPrompts webViewPrompts()
{
    WebViewPrompts p = givenPrompts();
    // Each member left empty falls back to its standard dialog, so a caller may call any member
    // without checking it.
    if (!p.chooseFile)
        p.chooseFile = askFile;
    if (!p.chooseCertificate)
        p.chooseCertificate = askCertificate;
    if (!p.certificateFile)
        p.certificateFile = askCertificateFile;
    if (!p.certificatePassword)
        p.certificatePassword = askPassword;
    return p;
}

void trustServerCertificateForTesting(const QByteArray& pem)
{
    trustedForTesting() = pem;
}

QByteArray trustedServerCertificateForTesting()
{
    return trustedForTesting();
}

QString webViewProfileFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/WebView");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

bool webViewProposeFile(QWidget* view, const QString& file)
{
    if (!view || !installedEngine().proposeFile)
        return false;
    return installedEngine().proposeFile(view, file);
}

bool isWebViewAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in any case; every other scheme, file included, is refused.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool claimWebViewProfile()
{
    const QString folder = webViewProfileFolder();
    // Each running program holds a shared lock on this file; the killed
    // program's went with it, so an exclusive lock means nobody uses the
    // profile. The descriptor stays open until the process ends.
    static int lockFd = -1;
    // The lock file sits beside the folder, not in it, so emptying the folder cannot remove it.
    if (lockFd < 0)
        lockFd = ::open(QFile::encodeName(folder + QStringLiteral(".lock")).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without the lock file the folder is left as it is and reported as not emptied.
    if (lockFd < 0)
        return false;
    bool emptied = false;
    // Non-blocking: if another instance holds the shared lock, the exclusive request fails at once
    // and nothing is removed.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        QDir dir(folder);
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        emptied = true;
        for (const QString& entry : entries) {
            const QFileInfo info(dir.filePath(entry));
            // A directory that is a symbolic link is removed as a link, so nothing outside the
            // folder is deleted through it.
            const bool removed = info.isDir() && !info.isSymLink() ? QDir(info.filePath()).removeRecursively()
                                                                   : dir.remove(entry);
            // One failed removal makes the result false, but the loop still tries the remaining
            // entries.
            emptied = emptied && removed;
        }
    }
    ::flock(lockFd, LOCK_SH);
    return emptied;
}

void clearWebViewData()
{
    if (installedEngine().clearData)
        installedEngine().clearData();
    // The engine clears its own stores first, then the folder goes; the next webViewProfileFolder
    // call makes it again.
    QDir(webViewProfileFolder()).removeRecursively();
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
    if (!webViewAvailable()) {
        addMissingBand(parent);
        return nullptr;
    }
    QWidget* view = installedEngine().makeView(parent);
    // Each key names a Qt property of the view; a name the view does not declare becomes a dynamic
    // property.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        view->setProperty(it.key().toUtf8().constData(), it.value());
    fillParent(parent, view);
    return view;
}

bool webViewOnLoadFinished(QWidget* view, std::function<void(bool ok)> done)
{
    if (!view || !installedEngine().onLoadFinished)
        return false;
    installedEngine().onLoadFinished(view, std::move(done));
    return true;
}

bool webViewRunScript(QWidget* view, const QString& script, std::function<void(const QVariant&)> result)
{
    if (!view || !installedEngine().runScript)
        return false;
    installedEngine().runScript(view, script, std::move(result));
    return true;
}

bool webViewLoadLocalPage(QWidget* view, const QString& localFile)
{
    const QFileInfo info(localFile);
    const QString suffix = info.suffix().toLower();
    // Only an existing regular file ending in htm or html, in any case, is passed on, and as an
    // absolute path.
    if (!view || !installedEngine().loadLocalPage || !info.isFile()
        || (suffix != QLatin1String("htm") && suffix != QLatin1String("html")))
        return false;
    return installedEngine().loadLocalPage(view, info.absoluteFilePath());
}

bool webViewLoad(QWidget* view, const QUrl& url)
{
    // The address is checked before the engine is asked, so the engine never sees any other
    // scheme.
    if (!isWebViewAddress(url) || !installedEngine().load)
        return false;
    return installedEngine().load(view, url);
}

}  // namespace lodrix
