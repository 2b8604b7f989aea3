#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace lodrix {

namespace {

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override { return isOpenableUrl(url) && QDesktopServices::openUrl(url); }
    bool openDocument(const QString& fileName) override
    {
        const QFileInfo file(fileName);
        return file.isFile() && !file.isExecutable()
               && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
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
    return installed() ? *installed() : desktop;
}

void setUrlOpener(UrlOpener* opener)
{
    installed() = opener;
}

}  // namespace lodrix
