/*
 * Starts the desktop mail program detached, or hands the message to a sender a test installed.
 * xdgEmailArguments turns a message into the argument list, the built-in sender runs xdg-email
 * with that list, and mailSender chooses between the installed sender and the built-in one each
 * time it is called.
 */
#include "platform/mailsender.h"

#include <QProcess>

namespace lodrix {

namespace {

class XdgEmailSender : public MailSender {
public:
    bool send(const MailMessage& message) override
    {
        const QStringList args = xdgEmailArguments(message);
        // An empty list means the message was refused, so nothing is started and the caller sees
        // false.
        if (args.isEmpty())
            return false;
        // An argument list, never a shell: nothing in the message is parsed.
        return QProcess::startDetached(QStringLiteral("xdg-email"), args);
    }
};

MailSender*& installed()
{
    static MailSender* sender = nullptr;
    return sender;
}

}  // namespace

QStringList xdgEmailArguments(const MailMessage& message)
{
    // With no recipients the user chooses them in the mail program.
    if (message.to.isEmpty() && message.subject.isEmpty() && message.body.isEmpty() && message.attachments.isEmpty())
        return {};
    // Options come before the addresses. Each option's text follows it as its own argument, so a
    // subject or body that starts with '-' is not read as an option.
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    // Addresses come last as plain arguments. One that is blank, or that starts with '-' and so
    // would be taken for an option, empties the whole list.
    for (const QString& address : message.to) {
        const QString a = address.trimmed();
        if (a.isEmpty() || a.startsWith(u'-'))
            return {};
        args << a;
    }
    return args;
}

MailSender& mailSender()
{
    static XdgEmailSender xdg;
    // The installed pointer is read on each call, so setting or clearing it takes effect for the
    // very next send.
    return installed() ? *installed() : xdg;
}

void setMailSender(MailSender* sender)
{
    installed() = sender;
}

}  // namespace lodrix
