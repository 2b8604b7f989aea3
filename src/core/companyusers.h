#pragma once
// A company's users as the login reads them, and what the login dialog
// answers: shared by the company object and the windows it asks.

#include <QString>

namespace lodrix {

// The mark of "CambiarClave" for a user who must change the password at
// the next login.
inline const QString kMustChangePassword = QStringLiteral("S");

struct UserRow {
    QString usuario;
    QString nivel;         // non-empty: read-only user
    QString clave;         // password hash
    QString cambiarClave;  // kMustChangePassword or empty
};

struct LoginAnswer {
    QString user;
    QString password;
    QString newPassword;  // when the user had to change it
    // The stored hash the dialog already checked the password against; the
    // company checks again only a hash that differs from it.
    QString checkedHash;
};

}  // namespace lodrix
