/*
 * Posts error reports to the support service as multipart form data. SETMAILERROR wraps the error
 * handler in place with MAILERROR, which defers to the wrapped handler first. Only when that
 * returns Salir does it decide, by the always flag or the ini switch, whether to send, ask or do
 * nothing. A report holds the installation's identity and either a given text or the error log's
 * bytes, and goes by HTTPS POST to an address read from the workstation's registry key. One
 * process-wide ReporterState, shared by these functions, holds the flags and the wrapped handler.
 */
#include "core/ui/errorreporter.h"

#include "core/errorlogs.h"
#include "platform/httpclient.h"
#include "core/programstate.h"
#include "core/ui/programwindows.h"
#include "core/ui/tmailerror.h"
#include "core/tparametros.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSysInfo>
#include <QUuid>

namespace lodrix {

namespace {

const QString kBaseAddressValue = QStringLiteral("InformeErrores");
const QString kInstallationValue = QStringLiteral("IdInstalacion");
const QString kDefaultBaseAddress = QStringLiteral("https://soporte.varmelotica.es/");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// installed prevents a second wrap; previous is the handler that was in place before the first
// SETMAILERROR call.
struct ReporterState {
    bool installed = false;
    bool alwaysSend = false;
    bool reporting = false;  // a report is being decided or sent
    ErrorHandler previous;
};

ReporterState& state()
{
    static ReporterState s;
    return s;
}

QByteArray partHeader(const QByteArray& boundary, const QByteArray& name)
{
    // For boundary B and name "version" this gives "--B", CR LF, then the Content-Disposition line
    // without a line end, so callers can append attributes such as a filename.
    return "--" + boundary + kCrLf + "Content-Disposition: form-data; name=\"" + name + "\"";
}

QByteArray simplePart(const QByteArray& boundary, const QByteArray& name, const QString& value)
{
    // Header, a blank line, the value in Windows-1252, then CR LF.
    return partHeader(boundary, name) + kCrLf + kCrLf + toWindows1252(value) + kCrLf;
}

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// "Name: value" lines of a header text.
QList<QPair<QByteArray, QByteArray>> headerLines(const QByteArray& header)
{
    QList<QPair<QByteArray, QByteArray>> out;
    // Splits on LF only; trimming removes a trailing CR, and lines with no colon or starting with
    // one are dropped.
    for (const QByteArray& line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            out.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
    return out;
}

void decideAndSend()
{
    // Always-send skips both the ini switch and the question.
    if (state().alwaysSend) {
        QVSENDERROR();
        return;
    }
    const QString setting = IniFile::program().readString(QStringLiteral("ERRORES"), QStringLiteral("EnviarInforme"));
    if (setting == QLatin1String("S"))
        QVSENDERROR();
    else if (setting != QLatin1String("N"))
        TMailError([] { QVSENDERROR(); }, OPRINCIPAL()).exec();
}

}  // namespace

ErrorReport buildErrorReport(const ReportIdentity& identity, const QByteArray& errorLog, const QString& text,
                             quint32 boundaryNumber)
{
    ErrorReport report;
    // For number 0xabc: 30 dashes followed by "abc".
    report.boundary = QByteArray(30, '-') + QByteArray::number(boundaryNumber, 16);
    report.header = "Content-Type: multipart/form-data; boundary=\"" + report.boundary + "\"" + kCrLf;
    QByteArray& body = report.body;
    body += simplePart(report.boundary, "programa", identity.programa);
    body += simplePart(report.boundary, "instalacion", identity.instalacion);
    body += simplePart(report.boundary, "version", identity.version);
    // With no text the log goes as a file part named "Error.log"; otherwise the "texto" part,
    // followed by an extra CR LF, takes its place.
    if (text.isEmpty()) {
        body += partHeader(report.boundary, "errorlog") + "; filename=\"Error.log\"" + kCrLf
                + "Content-Type: text/plain" + kCrLf + kCrLf + errorLog + kCrLf;
    } else {
        body += simplePart(report.boundary, "texto", text) + kCrLf;
    }
    // The closing delimiter ends the body with no CR LF after it.
    body += "--" + report.boundary + "--";
    return report;
}

ReportIdentity reportIdentity()
{
    RegistryKey key = RegistryKey::create(TParametros::kKeyPath);
    QString installation = key.readText(kInstallationValue);
    if (installation.isEmpty()) {
        // The first call on a workstation makes a random UUID without braces and stores it, so
        // later reports carry the same identifier.
        installation = QUuid::createUuid().toString(QUuid::WithoutBraces);
        key.writeText(kInstallationValue, installation);
    }
    return {QCoreApplication::applicationFilePath(), installation,
            QStringLiteral("Lodrix ") + programVersion() + QStringLiteral(" / ") + QSysInfo::prettyProductName()};
}

QUrl reportAddress()
{
    const auto key = RegistryKey::open(TParametros::kKeyPath);
    // Without the key the built-in address is used; resolving keeps the base's path only up to its
    // last "/", so a base without a trailing slash loses its last segment.
    const QString base = key ? key->readText(kBaseAddressValue, kDefaultBaseAddress) : kDefaultBaseAddress;
    return QUrl(base).resolved(QUrl(QStringLiteral("senderror.php")));
}

void setReportBaseAddress(const QString& address)
{
    RegistryKey::create(TParametros::kKeyPath).writeText(kBaseAddressValue, address);
}

void SETMAILERROR(bool always)
{
    state().alwaysSend = always;
    // Later calls only change the flag, so the wrapped handler is never MAILERROR itself.
    if (state().installed)
        return;
    state().installed = true;
    state().previous = setErrorHandler([](const Error& error, bool showWindow) { return MAILERROR(error, showWindow); });
}

void removeMailErrorForTesting()
{
    if (state().installed)
        setErrorHandler(state().previous);
    // Resetting also clears installed, so the next SETMAILERROR wraps again.
    state() = ReporterState();
}

ErrorChoice MAILERROR(const Error& error, bool)
{
    ReporterState& s = state();
    // An error while a report is under way is handled without another one.
    if (s.reporting)
        return s.previous(error, true);
    // MAILERROR's own showWindow is ignored; the wrapped handler gets false only when always-send
    // is on.
    const ErrorChoice choice = s.previous(error, !s.alwaysSend);
    if (choice != ErrorChoice::Salir)
        return choice;
    s.reporting = true;
    // The guard clears reporting even if deciding or sending throws.
    const auto done = qScopeGuard([&s] { s.reporting = false; });
    decideAndSend();
    return choice;
}

void QVSENDERROR(const QString& text)
{
    const BusyCursor busy;
    // The boundary number is random for each report.
    const ErrorReport report =
        buildErrorReport(reportIdentity(), readErrorLog(errorLogPath()), text, QRandomGenerator::global()->generate());
    DOSENDERROR(report.header, report.body);
}

QString DOSENDERROR(const QByteArray& header, const QByteArray& body)
{
    HttpPost post;
    post.url = reportAddress();
    // An address that is not https, or has no host, returns empty without any request.
    if (post.url.scheme() != QLatin1String("https") || post.url.host().isEmpty())
        return {};
    post.headers = headerLines(header);
    post.headers.append(qMakePair(QByteArray("User-Agent"), QByteArray("SendError")));
    post.headers.append(qMakePair(QByteArray("Accept"), QByteArray("text/*")));
    post.body = body;
    // The service's answer is decoded from Windows-1252.
    return fromWindows1252(httpClient().post(post));
}

}  // namespace lodrix
