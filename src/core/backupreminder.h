#pragma once
// The backup reminder run once at start-up: when the last backup recorded
// in "Lodrix.ini" ([COPIAS] UltimaCopia, "dd/mm/yyyy hh:mm") is as old as
// the workstation's reminder setting says, the automatic backup runs or
// the user is asked to make one.

#include "platform/outcome.h"

#include <QDate>
#include <QString>

namespace lodrix {

struct BackupReminderSettings {
    int avisarCopias = 0;  // 0 never, 1 daily, 2 weekly, 3 monthly
    bool autoCopia = false;
    QString destinoCopia;
};

enum class BackupReminderAction { None, Automatic, Ask };

struct BackupReminder {
    BackupReminderAction action = BackupReminderAction::None;
    QString text;  // why a backup is due
};

// What the reminder does, given the settings, the INI value and today.
BackupReminder backupReminder(const BackupReminderSettings& settings, const QString& ultimaCopia, const QDate& today);

// The question asked for a reminder's text.
QString backupQuestion(const QString& reminderText);

// The backup dialog, installed by the windows; until then the program says
// it is not available.
class BackupDialog {
public:
    virtual ~BackupDialog() = default;
    virtual void run(bool automatic) = 0;
};
// Installs the dialog (not owned); nullptr restores the "not available" one.
void setBackupDialog(BackupDialog* dialog);

// Opens the backup dialog; automatic makes the backup without questions.
// Refused, with the text to show, while no dialog is installed.
Outcome COPIASEG(bool automatic = false);

// Runs the reminder with the workstation settings and "Lodrix.ini", once
// its question is answered; done when the user accepted to make a backup
// now (with the text to show when the dialog is not there).
Outcome CHECKCOPIASEG(const Answers& answers);

}  // namespace lodrix
