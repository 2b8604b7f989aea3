/*
 * Checks e-mail and web addresses and hands valid ones to the desktop's mail program or browser.
 * emailProblem and webProblem give the first reason an address fails, in a fixed order, and
 * VALIDEMAIL and VALIDWEB wrap that reason in a refusal. SENDMAIL and WEBNAVIGATE check first, and
 * only then call the mail sender or URL opener. webUrl is a second, stricter gate: WEBNAVIGATE
 * opens only what webUrl turns into an http or https URL with a host.
 */
#include "core/addressfuncs.h"

#include "platform/mailsender.h"
#include "platform/outcome.h"
#include "platform/urlopener.h"

#include <QRegularExpression>

namespace lodrix {

namespace {

const QString kNoMailProgram =
    QStringLiteral("No se puede enviar el correo: el escritorio no tiene ningún programa de correo.");

// A dot or hyphen may not start or end the user name or the server name.
bool edgeInvalid(QChar c)
{
    return c == u'.' || c == u'-';
}

// The reason for the first bad character of a part, or "".
QString badCharacter(const QString& part)
{
    static const QString accented = QStringLiteral("áéíóú");
    static const QString enye = QStringLiteral("ñÑ");
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789.-_");
    // The first bad character decides: in "a+é" the plus comes first, so it gives "contiene
    // caracteres no válidos". Only lower-case vowels are listed because emailProblem lowercases
    // the parts first.
    for (QChar c : part) {
        if (accented.contains(c))
            return QStringLiteral("contiene vocales acentuadas");
        if (enye.contains(c))
            return QStringLiteral("contiene eñes");
        if (!allowed.contains(c))
            return QStringLiteral("contiene caracteres no válidos");
    }
    return {};
}

}  // namespace

QString emailProblem(const QString& address)
{
    // Because the address is lowercased, case never makes it invalid. An empty address has no
    // problem, and VALIDEMAIL takes that as done.
    const QString a = address.trimmed().toLower();
    if (a.isEmpty())
        return {};
    if (a.contains(u' '))
        return QStringLiteral("Contiene espacios");
    const qsizetype at = a.indexOf(u'@');
    if (at < 0)
        return QStringLiteral("No contiene una @");
    const QString user = a.left(at);
    const QString server = a.mid(at + 1);
    if (server.contains(u'@'))
        return QStringLiteral("Contiene más de una @");
    if (user.isEmpty())
        return QStringLiteral("No contiene nombre de usuario");
    if (server.isEmpty())
        return QStringLiteral("No contiene nombre de servidor");
    if (edgeInvalid(user.front()))
        return QStringLiteral("Empieza con un carácter no válido");
    if (edgeInvalid(user.back()))
        return QStringLiteral("Hay un carácter no válido antes de la @");
    if (edgeInvalid(server.back()))
        return QStringLiteral("Termina con un carácter no válido");
    if (edgeInvalid(server.front()))
        return QStringLiteral("Hay un carácter no válido después de la @");
    QString bad = badCharacter(user);
    if (!bad.isEmpty())
        return QStringLiteral("El nombre de usuario ") + bad;
    bad = badCharacter(server);
    if (!bad.isEmpty())
        return QStringLiteral("El nombre del servidor ") + bad;
    return {};
}

QString webProblem(const QString& address)
{
    const QString a = address.trimmed().toLower();
    if (a.isEmpty())
        return {};
    if (a.contains(u' '))
        return QStringLiteral("Contiene espacios");
    // This check is looser than the e-mail one: any character other than spaces, accented vowels
    // and eñes passes here, and what the scheme or host allows is left to webUrl.
    if (!a.contains(u'.'))
        return QStringLiteral("No contiene un nombre de dominio");
    if (edgeInvalid(a.front()))
        return QStringLiteral("Empieza con un carácter no válido");
    if (edgeInvalid(a.back()))
        return QStringLiteral("Termina con un carácter no válido");
    for (QChar c : QStringLiteral("áéíóú"))
        if (a.contains(c))
            return QStringLiteral("Contiene vocales acentuadas");
    if (a.contains(u'ñ') || a.contains(u'Ñ'))
        return QStringLiteral("Contiene eñes");
    return {};
}

Outcome VALIDEMAIL(const QString& address)
{
    const QString reason = emailProblem(address);
    if (reason.isEmpty())
        return Outcome::done();
    return Outcome::refused(QStringLiteral("La dirección de e-mail parece ser incorrecta a causa de:\r\n\r\n") + reason);
}

Outcome VALIDWEB(const QString& address)
{
    const QString reason = webProblem(address);
    if (reason.isEmpty())
        return Outcome::done();
    return Outcome::refused(QStringLiteral("La dirección web parece ser incorrecta a causa de:\r\n\r\n") + reason);
}

Outcome SENDMAIL(const QString& address)
{
    const QString a = address.trimmed();
    // An empty address is refused with no text, whereas VALIDEMAIL accepts it.
    if (a.isEmpty())
        return Outcome::refused();
    if (Outcome valid = VALIDEMAIL(a); !valid.isDone())
        return valid;
    MailMessage message;
    message.to << a;
    if (!mailSender().send(message))
        return Outcome::refused(kNoMailProgram);
    return Outcome::done();
}

QUrl webUrl(const QString& address)
{
    QString a = address.trimmed();
    if (a.isEmpty())
        return {};
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.*)$"));
    const qsizetype sep = a.indexOf(QStringLiteral("://"));
    if (sep >= 0) {
        const QString s = a.left(sep).toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https"))
            return {};
    } else {
        // "javascript:", "file:", "mailto:" and the like are refused; a
        // host with a port ("example.com:8080") is not a scheme.
        const auto m = scheme.match(a);
        if (m.hasMatch() && !m.captured(1).contains(u'.') && !(m.captured(2).size() > 0 && m.captured(2)[0].isDigit()))
            return {};
        a.prepend(QStringLiteral("http://"));
    }
    // Strict parsing and the host test refuse what the added prefix still leaves malformed.
    const QUrl url(a, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString s = url.scheme().toLower();
    if (s != QLatin1String("http") && s != QLatin1String("https"))
        return {};
    return url;
}

Outcome WEBNAVIGATE(const QString& address)
{
    if (address.trimmed().isEmpty())
        return Outcome::refused();
    if (Outcome valid = VALIDWEB(address); !valid.isDone())
        return valid;
    const QUrl url = webUrl(address);
    if (!url.isValid())
        return Outcome::refused();
    if (!urlOpener().openUrl(url))
        return Outcome::refused(QStringLiteral("No se puede iniciar Internet Explorer !"));
    return Outcome::done();
}

}  // namespace lodrix
