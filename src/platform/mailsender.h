#pragma once
// Composing an e-mail in the desktop's mail program (xdg-email), with
// attachments. Tests install their own sender.

#include <QString>
#include <QStringList>

namespace lodrix {

struct MailMessage {
    QStringList to;
    QString subject;
    QString body;
    QStringList attachments;  // full file names
};

class MailSender {
public:
    virtual ~MailSender() = default;
    // True when the mail program was started with the message.
    virtual bool send(const MailMessage& message) = 0;
};

// The arguments given to xdg-email for a message; empty when the message
// is, or when an address is empty or could be read as an option (begins
// with "-"). Without addresses the mail program asks for them.
QStringList xdgEmailArguments(const MailMessage& message);

// The sender in use: xdg-email unless a test installed its own.
MailSender& mailSender();
// Installs a sender (not owned); nullptr restores xdg-email.
void setMailSender(MailSender* sender);

}  // namespace lodrix
