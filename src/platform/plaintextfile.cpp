/*
 * Converts plain-text documents between bytes and text, and reads or writes whole files. Bytes
 * that start with the byte-order mark are decoded as UTF-8 without it; all other bytes are decoded
 * as Windows-1252. Line ends are folded to "\n" on the way in. On the way out, text is folded the
 * same way, encoded as Windows-1252 and given CR LF ends. File failures return false with a
 * message built by fileMessage.
 */
#include "platform/plaintextfile.h"

#include "platform/codec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace lodrix {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString normalizedLineEnds(QString text)
{
    // CR LF must be replaced first: replacing lone CR first would turn "a\r\nb" into "a\n\nb", an
    // extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString fileMessage(const char* what, const QString& path, const QString& reason)
{
    return QStringLiteral("No se puede %1 el archivo %2: %3")
        .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString plainTextFromBytes(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return normalizedLineEnds(QString::fromUtf8(bytes.constData() + kUtf8Bom.size(), bytes.size() - kUtf8Bom.size()));
    return normalizedLineEnds(fromWindows1252(bytes));
}

QByteArray plainTextToBytes(const QString& text)
{
    // Normalizing before expanding keeps an "\r\n" already in the text from becoming "\r\r\n".
    QByteArray bytes = toWindows1252(normalizedLineEnds(text));
    bytes.replace('\n', QByteArrayLiteral("\r\n"));
    return bytes;
}

bool readDocumentBytes(const QString& path, QByteArray* bytes, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = fileMessage("abrir", path, f.errorString());
        return false;
    }
    *bytes = f.readAll();
    // readAll can stop early on a read error, so the device's error state is checked after it.
    if (f.error() != QFileDevice::NoError) {
        *error = fileMessage("leer", path, f.errorString());
        return false;
    }
    return true;
}

bool writeDocumentBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = fileMessage("crear", path, f.errorString());
        return false;
    }
    // A short write or a failed commit discards the temporary file, so the target keeps its old
    // contents; the message takes the error text before cancelWriting runs.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        *error = fileMessage("escribir", path, f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

bool readPlainTextFile(const QString& path, QString* text, QString* error)
{
    QByteArray bytes;
    if (!readDocumentBytes(path, &bytes, error))
        return false;
    *text = plainTextFromBytes(bytes);
    return true;
}

bool writePlainTextFile(const QString& path, const QString& text, QString* error)
{
    return writeDocumentBytes(path, plainTextToBytes(text), error);
}

}  // namespace lodrix
