/*
 * Opens addresses and documents with the desktop through QDesktopServices, behind a UrlOpener that
 * tests can replace. urlOpener returns the installed opener when one is set, else a static desktop
 * one. openUrl first requires isOpenableUrl, and openDocument requires an existing, non-executable
 * file whose type has a default handler.
 */
#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace lodrix {

namespace {

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override { return isOpenableUrl(url) && QDesktopServices::openUrl(url); }
    bool openDocument(const QString& fileName) override
    {
        const QFileInfo file(fileName);
        return file.isFile() && !file.isExecutable() && hasDesktopHandler(file)
               && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    }

private:
    // The desktop's opener starts and reports success even when no program
    // takes the file's type; the desktop's type registry is asked first.
    // Without the registry's tool the opener is left to try.
    static bool hasDesktopHandler(const QFileInfo& file)
    {
        const QString type = QMimeDatabase().mimeTypeForFile(file).name();
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
        if (!query.waitForStarted(3000))
            return true;
        // A query still running after three seconds is killed, and this also counts as having a
        // handler.
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished(1000);
            return true;
        }
        // A crashed query counts as having a handler; a normal exit answers no only when it
        // printed nothing.
        return query.exitStatus() != QProcess::NormalExit || !query.readAllStandardOutput().trimmed().isEmpty();
    }
};

UrlOpener*& installed()
{
    static UrlOpener* opener = nullptr;
    return opener;
}

}  // namespace

bool isOpenableUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

UrlOpener& urlOpener()
{
    static DesktopUrlOpener desktop;
    // Read on each call, so setUrlOpener takes effect at once.
    return installed() ? *installed() : desktop;
}

void setUrlOpener(UrlOpener* opener)
{
    installed() = opener;
}

}  // namespace lodrix
