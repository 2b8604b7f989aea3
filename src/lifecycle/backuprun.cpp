#include "lifecycle/backuprun.h"

#include "lifecycle/backupplan.h"
#include "platform/clock.h"
#include "platform/mailsender.h"
#include "platform/prompter.h"

namespace lodrix {

BackupResult HacerCopia(const BackupRequest& request, BackupProgress& progress)
{
    if (!request.automatic)
        rememberBackupFolder(request.destination);
    const BackupResult result = BackupWriter(request.destination, request.files).run(progress);
    if (result.outcome == BackupOutcome::Done)
        recordBackupMade(currentDateTime());
    return result;
}

QString backupResultText(const BackupResult& result)
{
    switch (result.outcome) {
    case BackupOutcome::Done: return QStringLiteral("La Copia de Seguridad ha sido realizada con éxito.");
    case BackupOutcome::Cancelled: return QStringLiteral("La Copia de Seguridad ha sido cancelada.");
    case BackupOutcome::Failed: break;
    }
    QString text = QStringLiteral("Se ha producido un error al hacer la Copia de Seguridad.\r\n\r\n") + result.errorText;
    if (result.errorCode != 0)
        text += QStringLiteral(" Código de error: ") + QString::number(result.errorCode);
    if (result.errorCode == kFileInUseCode)
        text += QStringLiteral("\r\n\r\nNOTA: Esto significa que la empresa indicada estaba en uso. Por favor,\r\n"
                               "cierre todas las empresa y vuelva a hacer la Copia de Seguridad.");
    return text;
}

void mailBackup(const QString& archive)
{
    MailMessage message;
    message.subject = QStringLiteral("Copia de seguridad");
    message.body = QStringLiteral("Adjunto copia de seguridad de Lodrix");
    message.attachments << archive;
    if (!mailSender().send(message))
        MsgAlert(QStringLiteral("MAPI no está instalado en este ordenador. No se puede enviar el e-mail."));
}

}  // namespace lodrix
