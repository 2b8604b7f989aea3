#pragma once
// The program update check: asks the update service for its signed version
// file, downloads a newer release's package in the background and offers
// it. Nothing is offered or handed over unless the version file's signature
// is good and the package matches the size and SHA-256 it names; the
// program never executes a downloaded file, it hands the package to the
// desktop's program for packages.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace lodrix {

struct HttpDownloadResult;

// What the user sees of the check: the status-bar indicators, the stop box
// and the offer dialog. The main window provides it.
class UpdateCheckUi {
public:
    enum class Offer { Install, Later, Declined, Closed };
    virtual ~UpdateCheckUi() = default;
    virtual void SHOWBUSCANDO() = 0;
    virtual void removeSearching() = 0;
    virtual void SHOWACTUALIZADO() = 0;
    virtual void showReady() = 0;  // its click runs INSTALAR
    virtual void removeReady() = 0;
    // A stop box when forced; an indicator holding the error otherwise (the
    // machine may simply be offline).
    virtual void UPDERROR(const QString& error, bool forced) = 0;
    virtual Offer offer(const QString& version, const QString& improvements) = 0;
    virtual bool mainWindowAgreesToClose() = 0;
};

// Runs a program with its arguments, never through a shell; true when it started.
using CommandRunner = std::function<bool(const QString& program, const QStringList& arguments)>;

inline const QString kReleaseSection = QStringLiteral("VERSIONES");
inline const QString kDownloadedMark = QStringLiteral("DESCARGADA");
inline const QString kDeclinedMark = QStringLiteral("NO");

// The start-up argument (any case) that asks for the update check's
// diagnostic lines.
inline const QString kDiagnosticArgument = QStringLiteral("/DIAGNOSTICO");

class UpdateCheck {
public:
    struct Setup {
        QString downloadFolder;  // empty: "actualizaciones" in the user's cache
        QString runningVersion;  // empty: the program's version
        CommandRunner runCommand;  // empty: detached start of the program
        // Writes why an automatic check asked or not into the error log;
        // none: when the program was started with kDiagnosticArgument.
        std::optional<bool> diagnostic;
    };
    UpdateCheck(UpdateCheckUi& ui, Setup setup = {});

    // Returns at once; the steps go on as the downloads end.
    void ACTUALIZAR(bool force = false, const QString& product = {}, const QString& installer = {});
    // Two addresses set them (https only); one empty text builds the
    // defaults; nothing changes nothing. Returns the addresses in use.
    QStringList SETUPDATEURL(const std::optional<QStringList>& addresses = std::nullopt);
    void INSTALAR();

    QString downloadFolder() const { return folder_; }
    QString packagePath() const;

private:
    void PROCESARTXT();
    void PREPARADO(bool local);
    void downloadVersionFile();
    void downloadPackage();
    bool downloadFailed(const HttpDownloadResult& result);
    void fail(const QString& error);
    void endSearch();
    QString localFile(const QString& name) const;
    QString releaseKey() const;
    bool readTrustedVersionFile();
    void removePackages();

    UpdateCheckUi& ui_;
    QString folder_;
    QString running_;
    CommandRunner runCommand_;
    QString product_;
    QString installer_;
    QUrl versionUrl_;
    QUrl packageUrl_;
    bool forced_ = false;
    bool diagnostic_ = false;
    QString version_;
    QString improvements_;
    qint64 packageSize_ = 0;
    QByteArray packageSha256_;
};

}  // namespace lodrix
