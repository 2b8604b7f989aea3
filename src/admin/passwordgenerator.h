#pragma once
// Passwords the administrator hands to a user.

#include <QString>

namespace lodrix {

// The characters a generated password is drawn from.
extern const QString kPasswordAlphabet;
constexpr int kGeneratedPasswordLength = 10;

// Each character drawn independently and uniformly from kPasswordAlphabet,
// from the system's secure generator.
QString generatePassword();

}  // namespace lodrix
