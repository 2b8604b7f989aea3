/*
 * Reads a published version file from raw bytes into a VersionFile, compares version texts and
 * prepares the improvements for display. readVersionFile checks the size and the signature before
 * it looks for the three keyed fields through keyedField, then validates the package size and
 * hash. The improvements are whatever follows the last field's separator. isNewerVersion relies on
 * versionNumbers, which reads only the leading major and minor digits.
 */
#include "admin/versionfile.h"

#include <QRegularExpression>

namespace lodrix {

namespace {

struct Field {
    QByteArray value;
    qsizetype end = -1;  // just after the field's separator
};

// The trimmed text between the key and the next separator on its line; a key
// without one, or a value longer than maxLength, is no field at all.
std::optional<Field> keyedField(const QByteArray& bytes, const char* key, qsizetype maxLength)
{
    // The first occurrence of the key anywhere in the bytes is taken. For "VERSION 8.02|", start
    // lands just after the key, stop lands on the '|', the value is "8.02" and end points just
    // past the '|'.
    const qsizetype at = bytes.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + qsizetype(qstrlen(key));
    const qsizetype stop = bytes.indexOf(kVersionFieldEnd, start);
    if (stop < 0)
        return std::nullopt;
    const QByteArray value = bytes.mid(start, stop - start).trimmed();
    // A line break inside the value means the separator is on a later line, so the key counts as
    // missing.
    if (value.isEmpty() || value.size() > maxLength || value.contains('\n') || value.contains('\r'))
        return std::nullopt;
    return Field{value, stop + 1};
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

struct Numbers {
    int major = 0;
    int minor = 0;
};

std::optional<Numbers> versionNumbers(const QString& text)
{
    // Leading blanks are allowed and anything after the minor digits is ignored; "8.2" and "8.02"
    // both give minor 2.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,4})\\.(\\d{1,4})"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return Numbers{m.captured(1).toInt(), m.captured(2).toInt()};
}

}  // namespace

std::optional<VersionFile> readVersionFile(const QByteArray& bytes, QString* error)
{
    if (bytes.size() > kMaxVersionFileBytes) {
        fail(error, QStringLiteral("el fichero de versión es demasiado grande"));
        return std::nullopt;
    }
    if (!bytes.startsWith(kVersionFileSignature)) {
        fail(error, QStringLiteral("el fichero de versión no empieza por su firma"));
        return std::nullopt;
    }
    const auto version = keyedField(bytes, kVersionKey, kMaxVersionTextLength);
    const auto size = keyedField(bytes, kPackageSizeKey, 18);
    const auto hash = keyedField(bytes, kPackageHashKey, 64);
    if (!version || !size || !hash) {
        fail(error, QStringLiteral("al fichero de versión le falta la versión, el tamaño o el resumen del paquete"));
        return std::nullopt;
    }
    VersionFile file;
    file.version = QString::fromLatin1(version->value);
    bool sizeOk = false;
    file.packageSize = size->value.toLongLong(&sizeOk);
    // fromHex skips characters that are not hex digits. Comparing its lowercase round trip with
    // the text therefore rejects such characters as well as a wrong length.
    file.packageSha256 = QByteArray::fromHex(hash->value);
    if (!sizeOk || file.packageSize <= 0 || hash->value.size() != 64 || file.packageSha256.size() != 32
        || file.packageSha256.toHex() != hash->value.toLower()) {
        fail(error, QStringLiteral("el tamaño o el resumen del paquete no son válidos"));
        return std::nullopt;
    }
    // The fields may come in any order: the improvements start after whichever separator comes
    // last.
    const qsizetype rest = std::max({version->end, size->end, hash->end});
    file.improvements = QString::fromUtf8(bytes.mid(rest)).trimmed();
    return file;
}

bool isNewerVersion(const QString& candidate, const QString& running)
{
    const auto a = versionNumbers(candidate);
    const auto b = versionNumbers(running);
    if (!a || !b)
        return false;
    return a->major != b->major ? a->major > b->major : a->minor > b->minor;
}

QString improvementsForDisplay(const QString& improvements)
{
    QString text = improvements;
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\t'), QStringLiteral("  "));
    return text;
}

}  // namespace lodrix
