/*
 * Maps company codes to files named "Conta" + code + ".db" in a folder, the working folder when
 * none is given, and file names back to codes. companyFile tries the exact name first, then a
 * case-insensitive match among the folder's entries, and otherwise returns the exact path.
 * companyCodesIn and irregularCompanyFiles both filter names through isCompanyFileName.
 * irregularCompanyFiles then keeps only the entries for which companyFileProblem reports
 * something. companyFileProblem uses lstat and then stat, so a link can be told apart from its
 * target without opening the path.
 */
#include "core/companycodes.h"

#include "platform/workdir.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

namespace lodrix {

namespace {

// The one code whose leading number is zero that is still stored enciphered.
const QString kEncipheredReserved = QStringLiteral("000");

QString folderOr(const QString& folder)
{
    // An empty folder stands for the working folder, so every function here takes "" as its
    // default.
    return folder.isEmpty() ? workingFolder() : folder;
}

// The number a text begins with, the rest ignored: "012" -> 12, "1AB" -> 1,
// "ABC" -> 0, "-01" -> -1.
double leadingNumber(const QString& text)
{
    // Every part of the pattern is optional, so the match always succeeds; an empty capture, or
    // one holding only a sign or a point, converts to 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d*"));
    return number.match(text).captured(0).toDouble();
}

}  // namespace

bool isEncipheredCode(const QString& code)
{
    // For example, "000" is true by equality, "00A" has leading number 0 and is false, and "1AB"
    // has 1 and is true.
    return code == kEncipheredReserved || leadingNumber(code) != 0;
}

QString companyFile(const QString& code, const QString& folder)
{
    const QString dir = folderOr(folder);
    const QString wanted = QStringLiteral("Conta") + code + QStringLiteral(".db");
    const QFileInfo exact(QDir(dir).filePath(wanted));
    // The exact name is checked first, so the usual case needs no directory listing.
    if (exact.exists())
        return exact.filePath();
    // Entries that are not regular files are found too, so that opening one
    // says what it is.
    const QStringList entries = QDir(dir).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")},
                                                    QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    // When several entries differ from the wanted name only by case, the first one listed wins.
    for (const QString& entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(entry);
    // With no match, the path under the exact name is returned although nothing is there, so a
    // caller can create the file with it.
    return exact.filePath();
}

bool companyFileExists(const QString& code, const QString& folder)
{
    // An invalid code fails here without touching the filesystem.
    return isValidCompanyCode(code) && QFileInfo::exists(companyFile(code, folder));
}

QString companyCodeOfFile(const QString& file)
{
    // The three characters after the five of "Conta": "/x/Conta012.db" gives "012"; a shorter name
    // gives a shorter or empty string.
    return QFileInfo(file).fileName().mid(5, 3);
}

namespace {

bool isCompanyFileName(const QString& entry)
{
    // 11 is 5 for "Conta", 3 for the code and 3 for ".db"; both ends are compared ignoring case,
    // so "CONTA012.DB" counts.
    return entry.size() == 11 && entry.startsWith(QLatin1String("Conta"), Qt::CaseInsensitive)
           && entry.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && isValidCompanyCode(companyCodeOfFile(entry));
}

}  // namespace

QStringList companyCodesIn(const QString& folder)
{
    QStringList codes;
    // Sorted by name, so the codes come out in the order of their file names.
    const QStringList entries = QDir(folderOr(folder)).entryList(QDir::Files, QDir::Name);
    for (const QString& entry : entries)
        if (isCompanyFileName(entry))
            codes << companyCodeOfFile(entry);
    return codes;
}

QStringList irregularCompanyFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folderOr(folder));
    // Broken links, FIFOs and devices are listed only among the "system"
    // entries, folders only among the folders.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (isCompanyFileName(entry.fileName()) && !companyFileProblem(entry.filePath()).isEmpty())
            files << entry.filePath();
    // An entry is kept only when it is named like a company file and companyFileProblem finds
    // something wrong with it.
    return files;
}

QString companyFileProblem(const QString& file)
{
    // The POSIX calls below take the path in the local 8-bit encoding.
    const QByteArray path = QFile::encodeName(file);
    struct stat link {};
    // When lstat fails, the path itself is missing, so it has no problem to report, as the header
    // states.
    if (::lstat(path.constData(), &link) != 0)
        return {};
    struct stat target {};
    // stat follows links; failing after lstat succeeded means that a link's target cannot be
    // reached.
    if (::stat(path.constData(), &target) != 0) {
        if (errno == ELOOP)
            return QStringLiteral("el enlace forma un ciclo");
        if (errno == ENOENT)
            return QStringLiteral("el enlace apunta a un fichero que no existe");
        // Any other errno is turned into text by fileErrorText.
        return fileErrorText(errno);
    }
    if (S_ISDIR(target.st_mode))
        return QStringLiteral("es una carpeta, no un fichero");
    // Neither a folder nor a regular file, such as a FIFO or a device.
    if (!S_ISREG(target.st_mode))
        return QStringLiteral("no es un fichero normal");
    return {};
}

QString realCompanyFile(const QString& file)
{
    const QString real = QFileInfo(file).canonicalFilePath();
    // canonicalFilePath is empty for a missing or unresolvable file, so the given path is returned
    // unchanged.
    return real.isEmpty() ? file : real;
}

}  // namespace lodrix
