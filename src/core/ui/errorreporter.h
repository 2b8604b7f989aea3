#pragma once
// The error reporter. It wraps the general error handler: when the user
// leaves the error window with "&Salir", the report ("Error.log" and what
// identifies the installation) is posted to the maker's service, after
// asking first or not at all as the switch "EnviarInforme" of section
// "ERRORES" of "Lodrix.ini" says ("S" send, "N" never, anything else ask).
// Retrying or ignoring never sends or asks anything.

#include "core/errorhandler.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace lodrix {

// What identifies the installation in a report.
struct ReportIdentity {
    QString programa;     // the executable's full file name
    QString instalacion;  // a random identifier made once per installation
    QString version;      // the program's version and the system's name
};

struct ErrorReport {
    QByteArray boundary;
    QByteArray header;  // the Content-Type header line, CR LF ended
    QByteArray body;
};

// The multipart/form-data report: with a text, the part "texto"; without,
// the part "errorlog" carrying the log's bytes unchanged. The boundary is 30
// "-" and the number in lower-case hexadecimal.
ErrorReport buildErrorReport(const ReportIdentity& identity, const QByteArray& errorLog, const QString& text,
                             quint32 boundaryNumber);

// The identity of this installation (the identifier is made on first use).
ReportIdentity reportIdentity();

// Where reports go: the setting "InformeErrores" of the workstation's key
// (an https address, the service's folder) with "senderror.php".
QUrl reportAddress();
void setReportBaseAddress(const QString& address);

// Sets the always-send flag; the first call installs MAILERROR as the error
// handler, wrapping the one in place.
void SETMAILERROR(bool always = false);
// Puts back the handler SETMAILERROR wrapped, so a test starts afresh.
void removeMailErrorForTesting();
// The installed handler.
ErrorChoice MAILERROR(const Error& error, bool showWindow = true);
// Builds the report (with the text, or with "Error.log") and posts it, with
// the busy cursor on meanwhile.
void QVSENDERROR(const QString& text = {});
// Posts a report; the service's answer, or "" on any failure (an address
// that is not https included).
QString DOSENDERROR(const QByteArray& header, const QByteArray& body);

}  // namespace lodrix
