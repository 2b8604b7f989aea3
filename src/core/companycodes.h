#pragma once
// Company codes and their files: "Conta" + code + ".db" in the working folder.

#include <QString>
#include <QStringList>

#include "core/schema.h"

namespace lodrix {

// Stored enciphered: the reserved code "000" and every code whose leading
// number is not zero.
bool isEncipheredCode(const QString& code);

// The company file of a code in a folder (default: the working folder),
// found without regard to case; the canonical name when there is none yet.
QString companyFile(const QString& code, const QString& folder = {});
bool companyFileExists(const QString& code, const QString& folder = {});
// The code in a company file's name ("Conta" + code + ".db"), its folder
// left aside.
QString companyCodeOfFile(const QString& file);
// The codes of every company file of the folder.
QStringList companyCodesIn(const QString& folder = {});
// Symbolic links named like company files whose target is missing.
QStringList danglingCompanyLinks(const QString& folder = {});

}  // namespace lodrix
