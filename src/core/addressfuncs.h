#pragma once
// E-mail and web address checks and the actions that open them: the mail
// program for an e-mail address, the browser for an http or https address.
// Nothing else is ever handed to the desktop.

#include "platform/outcome.h"

#include <QString>
#include <QUrl>

namespace lodrix {

// Why an e-mail address is not valid ("" when it is, or is empty).
QString emailProblem(const QString& address);
// Why a web address is not valid ("" when it is, or is empty).
QString webProblem(const QString& address);

// Done for an empty or valid address; refused for an invalid one, with the
// reason.
Outcome VALIDEMAIL(const QString& address);
Outcome VALIDWEB(const QString& address);

// Opens a new message to a non-empty, valid address in the mail program;
// refused otherwise (with the reason for an invalid address or a missing
// mail program).
Outcome SENDMAIL(const QString& address);
// Opens a non-empty, valid http or https address in the browser (an address
// without scheme gets "http://"); an empty or invalid address, or one with
// any other scheme, is refused. When the browser cannot be started: refused
// with the text to show.
Outcome WEBNAVIGATE(const QString& address);
// The address WEBNAVIGATE would open (invalid when it would open none).
QUrl webUrl(const QString& address);

}  // namespace lodrix
