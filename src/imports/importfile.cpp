#include "imports/importfile.h"

#include "platform/workdir.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace lodrix {

namespace {

// Moves the file into the user's trash folder (files/ and info/ under
// Trash in the data folder) as desktops do. Gives up at the first info file
// it cannot write, and after a bounded number of names, rather than try
// names forever; the caller then deletes the file.
bool moveToTrash(const QString& path)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QFileInfo(data).isDir())
        return false;
    const QDir trash(data + QStringLiteral("/Trash"));
    if (!trash.mkpath(QStringLiteral("files")) || !trash.mkpath(QStringLiteral("info")))
        return false;
    QFile::setPermissions(trash.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QFileInfo source(path);
    const QByteArray info = QByteArrayLiteral("[Trash Info]\nPath=")
                            + QUrl::toPercentEncoding(source.absoluteFilePath(), "/")
                            + QByteArrayLiteral("\nDeletionDate=")
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
                            + '\n';
    constexpr int kMaxNames = 1000;
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString name = n == 1 ? source.fileName() : source.fileName() + QLatin1Char('.') + QString::number(n);
        const QString trashed = trash.filePath(QStringLiteral("files/") + name);
        const QString infoPath = trash.filePath(QStringLiteral("info/") + name + QStringLiteral(".trashinfo"));
        if (QFileInfo::exists(trashed) || QFileInfo::exists(infoPath))
            continue;
        // The info file is taken first and exclusively, so two programs
        // trashing the same name at once never share one.
        QFile infoFile(infoPath);
        if (!infoFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(infoPath))
                continue;
            return false;
        }
        const bool written = infoFile.write(info) == info.size() && infoFile.flush();
        infoFile.close();
        if (written && QFile::rename(source.absoluteFilePath(), trashed))
            return true;
        infoFile.remove();
        return false;
    }
    return false;
}

}  // namespace

const QString kNotFoundText = QStringLiteral("No se ha encontrado el fichero.");
const QString kUnreadableText = QStringLiteral("Se ha producido un error al leer o el fichero está vacio.");
const QString kTooLargeText = QStringLiteral("El fichero tiene más de 256 MB y no se ha importado.");
const QString kFailedText = QStringLiteral("Se han producido errores. No se han importado datos.");
const QString kImportedText = QStringLiteral("Los datos han sido importados correctamente.");
const QString kImportedWithErrorsText = QStringLiteral("Los datos han sido importados, pero ha habido algunos errores.");
const QString kNotDiscardedText = QStringLiteral(
    "No se ha podido quitar el fichero de su carpeta: queda anotado como importado y no se volverá a importar.");
const QString kNotChosenText = QStringLiteral(
    "El fichero se ha dejado en su carpeta, que procede de los datos importados de otro programa: para que se "
    "quite después de importarlo, elíjalo en esta ventana.");
const QString kNothingImportedText = QStringLiteral("No se ha importado ningún dato del fichero.");
const QString kLineTooLongText = QStringLiteral("La línea tiene más de 8192 caracteres y no se ha importado.");

ImportedFileIdentity importedFileIdentity(const QByteArray& bytes)
{
    return {bytes.size(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

QString findImportFile(const QString& name)
{
    QString path = name.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return {};
    if (QDir::isRelativePath(path))
        path = QDir(workingFolder()).filePath(path);
    path = QDir::cleanPath(path);
    if (QFileInfo(path).isFile())
        return path;
    // Each part as it is, else the one entry of its folder that matches it
    // without regard to case.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = QStringLiteral("/");
    for (const QString& part : parts) {
        const QString exact = QDir(found).filePath(part);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        QString match;
        const QStringList entries =
            QDir(found).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        if (match.isEmpty())
            return {};
        found = QDir(found).filePath(match);
    }
    return QFileInfo(found).isFile() ? found : QString();
}

ImportRead readImportFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportRead::Empty;
    // A file known to be too large is refused before a byte of it is read.
    if (file.size() > kMaxImportFileBytes)
        return ImportRead::TooLarge;
    // Read one byte past the limit, so a file growing meanwhile is caught too.
    bytes = file.read(kMaxImportFileBytes + 1);
    if (bytes.size() > kMaxImportFileBytes) {
        bytes.clear();
        return ImportRead::TooLarge;
    }
    // The end-of-file mark some programs still write is no part of the data.
    if (bytes.endsWith(kEndOfFileMark))
        bytes.chop(1);
    return bytes.isEmpty() ? ImportRead::Empty : ImportRead::Read;
}

bool discardImportedFile(const QString& path)
{
    return moveToTrash(path) || QFile::remove(path);
}

}  // namespace lodrix
