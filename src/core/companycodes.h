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
// Entries named like company files that are not regular files: a link
// whose target is missing or that loops, a FIFO, a device, a folder.
QStringList irregularCompanyFiles(const QString& folder = {});
// Why a company file cannot be opened as one, said before anything opens
// it (opening a FIFO waits for ever): empty for a regular file, reached
// directly or through links, and for a missing one.
QString companyFileProblem(const QString& file);
// The file a company file is, its links followed; the file itself when it
// is missing or cannot be resolved.
QString realCompanyFile(const QString& file);

}  // namespace lodrix
