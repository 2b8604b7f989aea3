#pragma once
// E-mail and web address checks and the actions that open them: the mail
// program for an e-mail address, the browser for an http or https address.
// Nothing else is ever handed to the desktop.

#include <QString>
#include <QUrl>

namespace lodrix {

// Why an e-mail address is not valid ("" when it is, or is empty).
QString emailProblem(const QString& address);
// Why a web address is not valid ("" when it is, or is empty).
QString webProblem(const QString& address);

// True for an empty or valid address; false for an invalid one, after a
// stop box with the reason when show is true.
bool VALIDEMAIL(const QString& address, bool show = true);
bool VALIDWEB(const QString& address, bool show = true);

// Opens a new message to a non-empty, valid address in the mail program;
// false otherwise. A failure of the mail program is not reported.
bool SENDMAIL(const QString& address);
// Opens a non-empty, valid http or https address in the browser (an address
// without scheme gets "http://"); an empty or invalid address, or one with
// any other scheme, gives false. When the browser cannot be started: stop
// box and false.
bool WEBNAVIGATE(const QString& address);
// The address WEBNAVIGATE would open (invalid when it would open none).
QUrl webUrl(const QString& address);

}  // namespace lodrix
