/*
 * Runs one backup for the backup window. BackupCheck walks the files and stops at each damaged one
 * to ask. HacerCopia writes the archive through BackupWriter and updates the INI keys, and
 * backupResultText and mailBackup turn the result into text and mail. BackupCheck keeps its
 * position and a pending question between calls, so the window calls next until it is done and
 * then passes chosen() as the request's files.
 */
#include "lifecycle/backuprun.h"

#include "core/companycodes.h"
#include "core/empresas.h"
#include "lifecycle/backupplan.h"
#include "platform/clock.h"
#include "platform/mailsender.h"

namespace lodrix {

QString backupDamagedText(const QString& code, const QString& reason)
{
    return QStringLiteral("La empresa ") + code + QStringLiteral(" está dañada: ") + reason
           + QStringLiteral(".\r\nSe recomienda reconstruirla en modo de recuperación antes de copiarla.\r\n"
                            "¿Desea incluirla igualmente en la Copia de Seguridad?");
}

Outcome BackupCheck::next(std::optional<bool> answer)
{
    // An answer counts only while a question is out. A call without an answer while a question is
    // out checks that same file again and asks again.
    if (asked_ && answer) {
        if (*answer)
            chosen_ << files_[checked_];
        asked_ = false;
        ++checked_;
    }
    for (; checked_ < files_.size(); ++checked_) {
        const QString& file = files_[checked_];
        const QString finding = companyFileFinding(file);
        if (finding.isEmpty()) {
            chosen_ << file;
            continue;
        }
        asked_ = true;
        // checked_ stays on the damaged file, so the next answer applies to it.
        return Outcome::confirm(backupDamagedText(companyCodeOfFile(file), finding), false);
    }
    return Outcome::done();
}

BackupResult HacerCopia(const BackupRequest& request, BackupProgress& progress)
{
    const QStringList& files = request.files;
    if (files.isEmpty())
        return {BackupOutcome::Cancelled, {}, 0};
    // An automatic backup leaves the remembered folder alone.
    if (!request.automatic)
        rememberBackupFolder(request.destination);
    const BackupResult result = BackupWriter(request.destination, files).run(progress);
    // Only a completed archive updates "UltimaCopia"; a cancelled or failed one leaves the earlier
    // time in place.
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
    // A zero code means there is none, as for a file refused before any system call.
    if (result.errorCode != 0)
        text += QStringLiteral(" Código de error: ") + QString::number(result.errorCode);
    // The writer reports this code when the company is open in this process or its lock is held
    // elsewhere.
    if (result.errorCode == kFileInUseCode)
        text += QStringLiteral("\r\n\r\nNOTA: Esto significa que la empresa indicada estaba en uso. Por favor,\r\n"
                               "cierre todas las empresa y vuelva a hacer la Copia de Seguridad.");
    return text;
}

Outcome mailBackup(const QString& archive)
{
    MailMessage message;
    message.subject = QStringLiteral("Copia de seguridad");
    message.body = QStringLiteral("Adjunto copia de seguridad de Lodrix");
    message.attachments << archive;
    if (!mailSender().send(message))
        return Outcome::refused(
            QStringLiteral("MAPI no está instalado en este ordenador. No se puede enviar el e-mail."), MsgKind::Alert);
    return Outcome::done();
}

}  // namespace lodrix
