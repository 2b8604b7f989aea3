#pragma once
// What the login dialog decides, without its window: who the typed name and
// password identify, the attempt counter, and whether the new password of
// a user who must change it is acceptable.

#include "core/empresa.h"

#include <QList>
#include <QString>

namespace lodrix {

class LoginLogic {
public:
    static constexpr int kMaxAttempts = 3;
    // A password typed alone identifies its user only from this length on.
    static constexpr int kPasswordAloneLength = 10;
    static constexpr int kMinimumNewPassword = 8;

    enum class Outcome {
        LoggedIn,        // close with result 1
        ChangePassword,  // right password of a user who must change it: page 2
        Failed,          // wrong name or password; the dialog stays open
        Refused,         // the last attempt failed: close with result 2
        Wait,            // too soon after a failure; the attempt was not tried
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString user;      // the stored name of the user identified
        QString password;  // the password that identified it
        QString hash;      // the stored hash the password was checked against
        qint64 waitMs = 0;
    };

    enum class NewPassword { Accepted, Different, TooShort, SameAsCurrent };

    // passwordAlone: whether a password typed alone identifies its user
    // ("SoloClave" of section "USUARIOS" of "Lodrix.ini").
    LoginLogic(QString companyCode, QList<UserRow> users, bool passwordAlone);

    static bool passwordAloneSetting();

    // Page 1: the user and password fields as typed.
    Result identify(const QString& userField, const QString& passwordField);
    // Page 2: the two entries of the new password.
    NewPassword checkNewPassword(const QString& nueva, const QString& repetir) const;

    int nIntentos() const { return attempts_; }
    const QList<UserRow>& aUsers() const { return users_; }

private:
    // The first user whose hash the text matches.
    const UserRow* userOfPassword(const QString& password) const;
    const UserRow* userNamed(const QString& name) const;
    Result failure();

    QString companyCode_;
    QList<UserRow> users_;
    bool passwordAlone_ = false;
    int attempts_ = 1;
    QString currentPassword_;
};

}  // namespace lodrix
