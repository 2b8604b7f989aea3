#include "imports/importencoding.h"

#include "platform/codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace lodrix {

namespace {

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An element alone is parsed inside brackets, so that any value is a
// document.
std::optional<QJsonValue> parseElement(QByteArrayView bytes)
{
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped.append('[').append(bytes).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

}  // namespace

std::optional<qsizetype> firstInvalidUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uint code = 0;
        uint least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (uchar(bytes[i + k]) & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (uchar(bytes[i + k]) & 0x3F);
        }
        // overlong forms, surrogates and code points past Unicode
        if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return i;
        i += more + 1;
    }
    return std::nullopt;
}

bool utf16ToUtf8(QByteArray& bytes, QString& problem)
{
    problem.clear();
    const auto refuse = [&](const QString& encoding) {
        problem = QStringLiteral("El fichero está codificado en ") + encoding
                  + QStringLiteral(", que no se puede importar. No se han importado datos.");
        return false;
    };
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return refuse(QStringLiteral("UTF-32"));
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF"))
        return true;
    const QString encoding = little ? QStringLiteral("UTF-16 LE") : QStringLiteral("UTF-16 BE");
    if (bytes.size() % 2 != 0)
        return refuse(encoding + QStringLiteral(" con un byte de más al final"));
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
    if (decoder.hasError())
        return refuse(encoding + QStringLiteral(" no válido"));
    bytes = QByteArray(kBom.data(), kBom.size()) + text.toUtf8();
    return true;
}

QString decodeImportText(const QByteArray& bytes, bool* utf8)
{
    const bool bom = bytes.startsWith(kBom.data());
    bool asUtf8 = bom;
    if (!bom) {
        bool high = false;
        for (char c : bytes)
            if (uchar(c) > 127) {
                high = true;
                break;
            }
        asUtf8 = high && !firstInvalidUtf8(bytes);
    }
    if (utf8)
        *utf8 = asUtf8;
    if (!asUtf8)
        return fromWindows1252(bytes);
    const qsizetype skip = bom ? kBom.size() : 0;
    return QString::fromUtf8(bytes.constData() + skip, bytes.size() - skip);
}

QString notUtf8Text(QByteArrayView bytes, qsizetype offset)
{
    const QString value =
        QStringLiteral("0x") + QString::number(uchar(bytes[offset]), 16).rightJustified(2, u'0').toUpper();
    return QStringLiteral("El fichero JSON no está codificado en UTF-8: el byte %1 (%2) no es UTF-8 válido. No se han "
                          "importado datos.")
        .arg(offset + 1)
        .arg(value);
}

JsonArrayReader::JsonArrayReader(QByteArrayView bytes) : bytes_(bytes)
{
    qsizetype i = bytes_.startsWith(kBom) ? kBom.size() : 0;
    while (i < bytes_.size() && isBlank(bytes_[i]))
        ++i;
    if (i < bytes_.size() && bytes_[i] == '[')
        start_ = pos_ = i + 1;
}

std::optional<QByteArrayView> JsonArrayReader::nextBytes(bool& broken)
{
    broken = false;
    if (start_ < 0 || ended_)
        return std::nullopt;
    const qsizetype n = bytes_.size();
    qsizetype i = pos_;
    while (i < n && isBlank(bytes_[i]))
        ++i;
    // An empty array ends at once; elsewhere "]" must follow an element.
    if (i < n && bytes_[i] == ']' && pos_ == start_) {
        pos_ = i + 1;
        ended_ = true;
    } else {
        const qsizetype begin = i;
        int depth = 0;
        bool inString = false;
        for (; i < n; ++i) {
            const char c = bytes_[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"')
                inString = true;
            else if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && depth > 0)
                --depth;
            else if (depth == 0 && (c == ',' || c == ']'))
                break;
        }
        qsizetype end = i;
        while (end > begin && isBlank(bytes_[end - 1]))
            --end;
        if (i >= n || end == begin) {
            broken = true;
            return std::nullopt;
        }
        ended_ = bytes_[i] == ']';
        pos_ = i + 1;
        if (ended_) {
            // nothing but blanks after the array
            for (qsizetype k = pos_; k < n; ++k)
                if (!isBlank(bytes_[k])) {
                    broken = true;
                    return std::nullopt;
                }
        }
        return bytes_.sliced(begin, end - begin);
    }
    for (qsizetype k = pos_; k < n; ++k)
        if (!isBlank(bytes_[k])) {
            broken = true;
            break;
        }
    return std::nullopt;
}

bool JsonArrayReader::next(QJsonValue& element)
{
    bool broken = false;
    const std::optional<QByteArrayView> bytes = nextBytes(broken);
    std::optional<QJsonValue> parsed = bytes ? parseElement(*bytes) : std::nullopt;
    if (!parsed) {
        ended_ = true;
        return false;
    }
    element = std::move(*parsed);
    return true;
}

bool JsonArrayReader::validate()
{
    if (start_ < 0)
        return false;
    rewind();
    bool ok = true;
    for (;;) {
        bool broken = false;
        const std::optional<QByteArrayView> bytes = nextBytes(broken);
        if (!bytes) {
            ok = !broken;
            break;
        }
        if (!parseElement(*bytes)) {
            ok = false;
            break;
        }
    }
    rewind();
    return ok;
}

}  // namespace lodrix
