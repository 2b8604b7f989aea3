/*
 * Decides at start-up whether a backup is due and acts on it. backupReminder compares the last
 * backup time from the program's INI file with today and the workstation's reminder setting.
 * CHECKCOPIASEG turns that answer into an automatic backup, a question to the user, or nothing.
 * The backup itself runs through a dialog the windows install with setBackupDialog; until one is
 * installed, COPIASEG refuses.
 */
#include "core/backupreminder.h"

#include "core/features.h"
#include "core/tparametros.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/inifile.h"

namespace lodrix {

namespace {

// Days after a backup at which each AvisarCopias setting reminds; other
// values never remind.
int reminderDays(int avisarCopias)
{
    switch (avisarCopias) {
    case 1: return 1;
    case 2: return 7;
    case 3: return 30;
    default: return 0;
    }
}

BackupDialog*& installedDialog()
{
    static BackupDialog* dialog = nullptr;
    return dialog;
}

}  // namespace

BackupReminder backupReminder(const BackupReminderSettings& settings, const QString& ultimaCopia, const QDate& today)
{
    const int days = reminderDays(settings.avisarCopias);
    if (days == 0)
        return {};
    QString text;
    // Only the date part is parsed, and a missing or unreadable value counts as never backed up.
    // With weekly reminders (7 days), a backup seven days before today reminds, but one six days
    // before does not.
    const QDate last = dateFromText(ultimaCopia.left(10));
    if (!last.isValid())
        text = QStringLiteral("Parece que no se ha hecho nunca una Copia de Seguridad.");
    else if (last.addDays(days) <= today)
        text = QStringLiteral("La última Copia de Seguridad se hizo el día\r\n") + ultimaCopia.left(10)
               + QStringLiteral(" a las ") + ultimaCopia.right(5) + QStringLiteral(".");
    else
        return {};
    // An automatic backup also needs a destination; without one the user is asked.
    const bool automatic = settings.autoCopia && !settings.destinoCopia.isEmpty();
    return {automatic ? BackupReminderAction::Automatic : BackupReminderAction::Ask, text};
}

QString backupQuestion(const QString& reminderText)
{
    return reminderText + QStringLiteral("\r\n\r\n¿ Desea hacer una Copia de Seguridad ahora ?");
}

void setBackupDialog(BackupDialog* dialog)
{
    installedDialog() = dialog;
}

Outcome COPIASEG(bool automatic)
{
    if (!installedDialog())
        return Outcome::refused(kNotAvailableYet, MsgKind::Info);
    installedDialog()->run(automatic);
    return Outcome::done();
}

Outcome CHECKCOPIASEG(const Answers& answers)
{
    const TParametros& parameters = OPARAMETROS();
    const BackupReminderSettings settings{parameters.AvisarCopias, parameters.AutoCopia, parameters.DestinoCopia};
    const QString ultimaCopia =
        IniFile::program().readString(QStringLiteral("COPIAS"), QStringLiteral("UltimaCopia"));
    const BackupReminder reminder = backupReminder(settings, ultimaCopia, currentDate());
    switch (reminder.action) {
    case BackupReminderAction::None: return Outcome::refused();
    case BackupReminderAction::Automatic: {
        const Outcome run = COPIASEG(true);
        // An automatic run comes back refused, carrying the dialog's text and box, so the caller
        // never treats it as accepted.
        return Outcome::refused(run.text(), run.box());
    }
    case BackupReminderAction::Ask: break;
    }
    const QString question = backupQuestion(reminder.text);
    if (std::optional<Outcome> stop = untilYes(answers, question, true))
        return *stop;
    const Outcome run = COPIASEG();
    return Outcome::done(run.text(), run.box());
}

}  // namespace lodrix
