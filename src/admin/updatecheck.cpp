/*
 * Finds, downloads, verifies and offers a newer release through a chain of asynchronous steps.
 * ACTUALIZAR decides whether the version file must be fetched; downloadVersionFile fetches it and
 * its signature, then PROCESARTXT verifies it, compares versions and consults the release's state
 * in the program INI; downloadPackage fetches the package to a temporary name and PREPARADO checks
 * its size and SHA-256, renames it into place and shows the ready indicator; INSTALAR, run from
 * that indicator, checks everything again, offers the release and hands the package to the desktop
 * opener. The fields filled by readTrustedVersionFile carry the release's facts between these
 * steps, and forced_ decides whether errors and "up to date" reach the user.
 */
#include "admin/updatecheck.h"

#include "admin/releasesignature.h"
#include "admin/updateswitches.h"
#include "admin/versionfile.h"
#include "core/errorlogs.h"
#include "core/programstate.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/httpclient.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace lodrix {

namespace {

const QString kVersionFileName = QStringLiteral("version.txt");
const QString kSignatureSuffix = QStringLiteral(".sig");
const QString kTemporarySuffix = QStringLiteral(".descarga");
const QString kAddressPrefix = QStringLiteral("https://actualizaciones.lodrix.es/");
const QString kVersionAddressKey = QStringLiteral("Actualizacion/DireccionVersion");
const QString kPackageAddressKey = QStringLiteral("Actualizacion/DireccionPaquete");

QString defaultDownloadFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("lodrix/actualizaciones"));
}

// The folder only its user may read or write: another user of the machine
// must not be able to swap the package between its check and its hand-over.
bool makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    // A program not found on the search path yields false without starting anything.
    const QString found = QStandardPaths::findExecutable(program);
    return !found.isEmpty() && QProcess::startDetached(found, arguments);
}

QByteArray readSmallFile(const QString& path, qint64 limit)
{
    QFile file(path);
    // A file larger than the limit, or one that cannot be opened, reads as empty, which then fails
    // parsing or signature checks.
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
    return file.read(limit);
}

bool isHttps(const QUrl& url)
{
    // A valid URL whose host is empty is refused as well.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}


bool startedWithDiagnosticArgument()
{
    if (!QCoreApplication::instance())
        return false;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    return std::any_of(arguments.begin(), arguments.end(), [](const QString& a) {
        return a.compare(kDiagnosticArgument, Qt::CaseInsensitive) == 0;
    });
}

// Why an automatic check asked for the version file or not.
void writeDiagnostic(const QFileInfo& local, const QDate& cutOff, bool stale)
{
    const QString fileDate = local.exists() ? dateToText(local.lastModified().date()) : QStringLiteral("no existe");
    appendToErrorLog(errorLogPath(),
                     QStringLiteral("Actualización: fichero de versión local %1\r\n"
                                    "Actualización: fecha límite %2\r\n"
                                    "Actualización: %3\r\n")
                         .arg(fileDate, dateToText(cutOff),
                              stale ? QStringLiteral("el fichero es anterior a la fecha límite")
                                    : QStringLiteral("el fichero no es anterior a la fecha límite")));
}

}  // namespace

// Each empty part of Setup falls back to a default; the diagnostic default is computed here
// whether or not a value was given.
UpdateCheck::UpdateCheck(UpdateCheckUi& ui, Setup setup)
    : ui_(ui),
      folder_(setup.downloadFolder.isEmpty() ? defaultDownloadFolder() : setup.downloadFolder),
      running_(setup.runningVersion.isEmpty() ? programVersion() : setup.runningVersion),
      runCommand_(setup.runCommand ? std::move(setup.runCommand) : CommandRunner(startDetached)),
      diagnostic_(setup.diagnostic.value_or(startedWithDiagnosticArgument()))
{
}

QStringList UpdateCheck::SETUPDATEURL(const std::optional<QStringList>& addresses)
{
    // An engaged list of any other size, including empty, rebuilds the defaults from the settings;
    // no list at all leaves both addresses as they are.
    if (addresses && addresses->size() == 2) {
        versionUrl_ = QUrl(addresses->at(0));
        packageUrl_ = QUrl(addresses->at(1));
    } else if (addresses) {
        // The addresses are settings so that an office may use its own mirror.
        QSettings settings;
        versionUrl_ = QUrl(settings.value(kVersionAddressKey, kAddressPrefix + product_.toLower() + QStringLiteral(".txt")).toString());
        packageUrl_ = QUrl(settings.value(kPackageAddressKey, kAddressPrefix + installer_).toString());
    }
    return {versionUrl_.toString(), packageUrl_.toString()};
}

QString UpdateCheck::localFile(const QString& name) const
{
    return QDir(folder_).filePath(name);
}

QString UpdateCheck::packagePath() const
{
    return localFile(installer_);
}

// The whole version: "10.01" and "10.02" must never share a state.
QString UpdateCheck::releaseKey() const
{
    return version_.trimmed();
}

void UpdateCheck::ACTUALIZAR(bool force, const QString& product, const QString& installer)
{
    if (!product.isEmpty())
        product_ = product;
    if (!installer.isEmpty())
        installer_ = QFileInfo(installer).fileName();
    if (product_.isEmpty() || installer_.isEmpty())
        return;
    // Addresses are built once, from the product name known at the first call.
    if (versionUrl_.isEmpty())
        SETUPDATEURL(QStringList{});
    const UpdateSwitches switches = readUpdateSwitches();
    // An automatic check with the switch off stops silently, before any state changes.
    if (!switches.autoUpdate && !force)
        return;
    forced_ = force;
    if (!isHttps(versionUrl_) || !isHttps(packageUrl_)) {
        fail(QStringLiteral("Las direcciones de actualización deben ser https."));
        return;
    }
    if (!makePrivateFolder(folder_)) {
        fail(QStringLiteral("No se puede crear la carpeta de descargas %1.").arg(folder_));
        return;
    }
    // Example: Periodo 2 goes 7 days back, so a version file last written 10 days ago is stale and
    // fetched again; Periodo 1 goes 0 days back, so only a file written today is fresh.
    const int daysBack = switches.periodo == 2 ? 7 : switches.periodo == 3 ? 30 : 0;
    const QDate cutOff = currentDate().addDays(-daysBack);
    const QFileInfo local(localFile(kVersionFileName));
    const bool stale = !local.exists() || local.lastModified().date() < cutOff;
    if (diagnostic_)
        writeDiagnostic(local, cutOff, stale);
    // A forced check always fetches; a fresh version file is only re-read when a package is
    // already present, otherwise nothing happens.
    if (force || stale) {
        if (force)
            ui_.SHOWBUSCANDO();
        downloadVersionFile();
    } else if (QFileInfo::exists(packagePath())) {
        PROCESARTXT();
    }
}

void UpdateCheck::downloadVersionFile()
{
    const QString local = localFile(kVersionFileName);
    // The signature is fetched only after the version file succeeds, and PROCESARTXT runs only
    // when both are on disk; each callback captures this, so the check must outlive its downloads.
    httpClient().download({versionUrl_, local, 60000, kMaxVersionFileBytes}, [this, local](const HttpDownloadResult& r) {
        if (downloadFailed(r))
            return;
        QUrl signatureUrl = versionUrl_;
        signatureUrl.setPath(versionUrl_.path() + kSignatureSuffix);
        httpClient().download({signatureUrl, local + kSignatureSuffix, 60000, kReleaseSignatureBytes},
                              [this](const HttpDownloadResult& s) {
                                  if (!downloadFailed(s))
                                      PROCESARTXT();
                              });
    });
}

bool UpdateCheck::downloadFailed(const HttpDownloadResult& result)
{
    if (result.ok)
        return false;
    // A missing file on the service ends the search quietly, with no error shown; any other
    // failure is reported. Both stop the caller's chain.
    if (result.status == 404)
        endSearch();
    else
        fail(result.error);
    return true;
}

void UpdateCheck::fail(const QString& error)
{
    endSearch();
    ui_.UPDERROR(error, forced_);
}

void UpdateCheck::endSearch()
{
    // The searching indicator is shown only for forced checks, so only those remove it.
    if (forced_)
        ui_.removeSearching();
}

bool UpdateCheck::readTrustedVersionFile()
{
    const QString local = localFile(kVersionFileName);
    const QByteArray bytes = readSmallFile(local, kMaxVersionFileBytes);
    const QByteArray signature = readSmallFile(local + kSignatureSuffix, kReleaseSignatureBytes);
    const auto file = readVersionFile(bytes);
    // The signature covers the exact bytes read; the fields change only when both parsing and
    // verification succeed.
    if (!file || !verifyReleaseSignature(bytes, signature))
        return false;
    version_ = file->version;
    improvements_ = file->improvements;
    packageSize_ = file->packageSize;
    packageSha256_ = file->packageSha256;
    return true;
}

void UpdateCheck::PROCESARTXT()
{
    if (!readTrustedVersionFile()) {
        fail(QStringLiteral("El fichero de versión del servicio de actualizaciones no está firmado correctamente."));
        return;
    }
    // A release that is not newer ends the check; only a forced check tells the user it is up to
    // date.
    if (!isNewerVersion(version_, running_)) {
        if (forced_) {
            ui_.removeSearching();
            ui_.SHOWACTUALIZADO();
        }
        return;
    }
    const QString state = IniFile::program().readString(kReleaseSection, releaseKey()).trimmed();
    // A release never seen before first clears packages left by earlier releases; one marked
    // declined stops automatic checks but a forced check downloads it again; any other mark with
    // the package present re-verifies that package instead of downloading.
    if (state.isEmpty()) {
        removePackages();
    } else if (state.left(2).compare(kDeclinedMark, Qt::CaseInsensitive) == 0) {
        if (!forced_) {
            endSearch();
            return;
        }
    } else if (QFileInfo::exists(packagePath())) {
        PREPARADO(true);
        return;
    }
    downloadPackage();
}

void UpdateCheck::removePackages()
{
    QFile::remove(packagePath());
    QFile::remove(packagePath() + kTemporarySuffix);
}

void UpdateCheck::downloadPackage()
{
    // The package goes to a temporary name with a ten-minute limit and a size cap of the published
    // size, so a partial file never takes the package's name.
    httpClient().download({packageUrl_, packagePath() + kTemporarySuffix, 600000, packageSize_},
                          [this](const HttpDownloadResult& r) {
                              if (!downloadFailed(r))
                                  PREPARADO(false);
                          });
}

void UpdateCheck::PREPARADO(bool local)
{
    endSearch();
    // A kept package is checked in place; a fresh download is checked under its temporary name.
    const QString candidate = local ? packagePath() : packagePath() + kTemporarySuffix;
    // A mismatching file is deleted at once so it can never be offered later.
    if (!packageMatches(candidate, packageSize_, packageSha256_)) {
        QFile::remove(candidate);
        fail(QStringLiteral("El paquete de la versión %1 no coincide con el publicado y se ha borrado.").arg(version_));
        return;
    }
    if (!local) {
        // The old package is removed first because the rename fails when the target exists.
        QFile::remove(packagePath());
        if (!QFile::rename(candidate, packagePath())) {
            fail(QStringLiteral("No se puede guardar el paquete en %1.").arg(packagePath()));
            return;
        }
    }
    // The mark lets later checks reuse the package without downloading it again.
    IniFile::program().writeString(kReleaseSection, releaseKey(), kDownloadedMark);
    ui_.showReady();
}

void UpdateCheck::INSTALAR()
{
    // The copies kept between runs are checked again: the folder outlives us.
    if (!readTrustedVersionFile() || !isNewerVersion(version_, running_)
        || !packageMatches(packagePath(), packageSize_, packageSha256_)) {
        QFile::remove(packagePath());
        ui_.removeReady();
        ui_.UPDERROR(QStringLiteral("El paquete de actualización ya no es válido y se ha borrado."), true);
        return;
    }
    IniFile ini = IniFile::program();
    switch (ui_.offer(version_, improvementsForDisplay(improvements_))) {
    // Later keeps the release marked as downloaded and the indicator shown; Declined records the
    // refusal so automatic checks skip this release; Closed changes nothing.
    case UpdateCheckUi::Offer::Later:
        ini.writeString(kReleaseSection, releaseKey(), kDownloadedMark);
        return;
    case UpdateCheckUi::Offer::Declined:
        ini.writeString(kReleaseSection, releaseKey(), kDeclinedMark);
        ui_.removeReady();
        return;
    case UpdateCheckUi::Offer::Closed:
        return;
    case UpdateCheckUi::Offer::Install:
        break;
    }
    if (!ui_.mainWindowAgreesToClose())
        return;
    // Checked once more: the dialog may have stayed open a long time.
    if (!packageMatches(packagePath(), packageSize_, packageSha256_)) {
        QFile::remove(packagePath());
        ui_.UPDERROR(QStringLiteral("El paquete de actualización ya no es válido y se ha borrado."), true);
        return;
    }
    // After a successful hand-over the release's state becomes the date of that day.
    if (runCommand_(QStringLiteral("xdg-open"), {packagePath()}))
        ini.writeString(kReleaseSection, releaseKey(), dateToText(currentDate()));
    else
        ui_.UPDERROR(QStringLiteral("No se puede abrir el programa de instalación de paquetes del escritorio."), true);
}

}  // namespace lodrix
