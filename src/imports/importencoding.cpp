/*
 * Turns the raw bytes of an imported file into text, and reads a JSON array one element at a time.
 * utf16ToUtf8 rewrites UTF-16 input as UTF-8 behind a UTF-8 mark, so later readers only meet UTF-8
 * or single-byte text. ImportText then decodes each line as UTF-8 or Windows-1252. JsonArrayReader
 * cuts each element out of the array by tracking strings and bracket depth itself, and hands every
 * slice to Qt's parser through parseElement. Problems carry a byte offset, which brokenJsonText
 * turns into a line and column. firstRepeatedKey finds keys that an object holds twice, which the
 * parsed document would silently reduce to one.
 */
#include "imports/importencoding.h"

#include "platform/codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace lodrix {

namespace {

// The UTF-8 byte-order mark: ImportText and JsonArrayReader step over it, and utf16ToUtf8 puts it
// in front of converted text.
constexpr QByteArrayView kBom("\xEF\xBB\xBF");

// The four whitespace characters JSON allows between tokens.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Maps a Qt parse error code to the Spanish reason shown in the error row; any code not listed
// gets a generic reason.
QString parseErrorReason(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("un objeto no se cierra con \"}\"");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("falta \":\" tras una clave");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("una lista no se cierra con \"]\"");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("falta una coma entre dos valores");
    case QJsonParseError::IllegalNumber: return QStringLiteral("hay un número no válido");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("el fichero termina dentro de un número");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("hay una secuencia de escape no válida");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("hay un texto que no es UTF-8 válido");
    case QJsonParseError::UnterminatedString: return QStringLiteral("un texto no se cierra con comillas");
    case QJsonParseError::MissingObject: return QStringLiteral("falta un objeto");
    case QJsonParseError::DeepNesting: return QStringLiteral("hay demasiados niveles de objetos o listas anidados");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("un valor es demasiado grande");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("sobran caracteres tras un valor");
    default: return QStringLiteral("hay un valor no válido");
    }
}

// An element alone is parsed inside brackets, so that any value is a
// document; a failure is placed among the element's bytes.
std::optional<QJsonValue> parseElement(QByteArrayView bytes, JsonProblem* problem = nullptr)
{
    // The added "[" shifts every reported offset by one, hence offset - 1; the clamp keeps an
    // error found at the added "]" inside the element, at bytes.size().
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped.append('[').append(bytes).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError) {
        if (problem)
            *problem = {std::clamp<qsizetype>(error.offset - 1, 0, bytes.size()), parseErrorReason(error.error)};
        return std::nullopt;
    }
    // An empty slice parses to zero values and is refused here, at offset 0.
    if (document.array().size() != 1) {
        if (problem)
            *problem = {0, parseErrorReason(QJsonParseError::MissingValueSeparator)};
        return std::nullopt;
    }
    return document.array().at(0);
}

// A key of the element's bytes as JSON writes it, between its quotes.
QString keyText(QByteArrayView quoted)
{
    if (!quoted.contains('\\'))
        return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
    const std::optional<QJsonValue> key = parseElement(quoted);
    return key ? key->toString() : QString();
}

// Two keys of an element as JSON writes them, between their quotes, are
// the same without regard to case. Plain ASCII keys, nearly all of them,
// are compared in place; others are decoded first.
bool sameKey(QByteArrayView a, QByteArrayView b)
{
    // qstrnicmp folds only ASCII case, so it is used only when neither key has an escape or a byte
    // above 127; for example, "Cuenta" and "CUENTA" compare equal in place.
    const auto plain = [](QByteArrayView k) {
        return std::none_of(k.begin(), k.end(), [](char c) { return c == '\\' || uchar(c) > 127; });
    };
    if (plain(a) && plain(b))
        return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
    // as the reader matches keys
    return keyText(a).toLower() == keyText(b).toLower();
}

// The first key that an object of a parsed element holds twice, without
// regard to case, as the element writes it the second time; "" when none.
// The parsed document keeps only one of the two, silently.
QString firstRepeatedKey(QByteArrayView bytes)
{
    // One level for each open bracket: whether it is an object, whether its next string is a key,
    // and where its keys start in the shared keys list.
    struct Level {
        bool object = false;
        bool expectsKey = false;
        size_t firstKey = 0;  // its keys are keys[firstKey..]
    };
    std::vector<Level> levels;
    std::vector<QByteArrayView> keys;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '"') {
            // Finds the closing quote, stepping over each escaped character so that \" does not
            // end the string.
            qsizetype end = i + 1;
            while (end < n && bytes[end] != '"')
                end += bytes[end] == '\\' ? 2 : 1;
            // Only a string in key position of an object is recorded; a value string is skipped by
            // jumping to its end.
            if (!levels.empty() && levels.back().object && levels.back().expectsKey) {
                // The slice keeps both quotes; min(end, n - 1) keeps a string that never closes
                // inside the bytes.
                const QByteArrayView key = bytes.sliced(i, std::min(end, n - 1) - i + 1);
                // Only keys of the same object are compared. {"a":{"a":1}} has no repeat, while
                // {"a":1,"A":2} returns "A".
                for (size_t k = levels.back().firstKey; k < keys.size(); ++k)
                    if (sameKey(keys[k], key))
                        return keyText(key);
                keys.push_back(key);
                levels.back().expectsKey = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            // "[" pushes a level that is not an object, so strings in lists are never keys; "{"
            // expects a key at once.
            levels.push_back({c == '{', c == '{', keys.size()});
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            // Closing a level drops its keys, so a later sibling object starts from an empty key
            // list.
            keys.resize(levels.back().firstKey);
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            // After a comma in an object, the next string is a key again.
            levels.back().expectsKey = true;
        }
    }
    return {};
}

}  // namespace

// Decodes each multibyte sequence from its lead byte and returns the lead byte's offset when
// anything is wrong. Leads C2..DF take one more byte, E0..EF two and F0..F4 three; stray
// continuation bytes, C0, C1 and F5..FF are refused at once. For example, C3 A9 decodes to 0xE9,
// which is at least 0x80, so it passes and i moves on by 2; E0 80 80 decodes to 0, below 0x800,
// and is refused as overlong.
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
            // The sequence is cut short by the end of the bytes or by a byte that is not of the
            // form 10xxxxxx.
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
    // The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so UTF-32 must be tested first.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return refuse(QStringLiteral("UTF-32"));
    const bool little = bytes.startsWith("\xFF\xFE");
    // Bytes without a UTF-16 mark are accepted unchanged.
    if (!little && !bytes.startsWith("\xFE\xFF"))
        return true;
    const QString encoding = little ? QStringLiteral("UTF-16 LE") : QStringLiteral("UTF-16 BE");
    // UTF-16 comes in two-byte units, so an odd size means the file breaks off.
    if (bytes.size() % 2 != 0)
        return refuse(encoding + QStringLiteral(" con un byte de más al final"));
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    // The UTF-16 mark is dropped before decoding; hasError catches invalid sequences such as an
    // unpaired surrogate.
    const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
    if (decoder.hasError())
        return refuse(encoding + QStringLiteral(" no válido"));
    bytes = QByteArray(kBom.data(), kBom.size()) + text.toUtf8();
    return true;
}

// Three paths. Bytes that are all ASCII after the mark are decoded in one go. A body that is
// entirely valid UTF-8 is decoded as UTF-8. Only a mixed body is decided line by line.
ImportText::ImportText(const QByteArray& bytes)
{
    const bool bom = bytes.startsWith(kBom.data());
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? kBom.size() : 0);
    const auto aboveAscii = [](QByteArrayView b) {
        return std::any_of(b.begin(), b.end(), [](char c) { return uchar(c) > 127; });
    };
    if (!aboveAscii(body)) {
        // After the mark it is UTF-8 text all the same: no DOS conversion.
        allUtf8_ = bom;
        text_ = fromWindows1252(body.data(), body.size());
        return;
    }
    if (!firstInvalidUtf8(body)) {
        allUtf8_ = true;
        text_ = QString::fromUtf8(body);
        return;
    }
    // Each line with its own break, so the text splits into the same lines.
    text_.reserve(body.size());
    // Line numbers count from 1, as utf8(n) expects.
    LineWalk<QByteArrayView> walk(body);
    QByteArrayView line;
    for (int n = 1; walk.next(line); ++n) {
        if (aboveAscii(line) && !firstInvalidUtf8(line)) {
            utf8Lines_.insert(n);
            text_ += QString::fromUtf8(line);
        } else {
            text_ += fromWindows1252(line.data(), line.size());
        }
        // The bytes from the end of the line to walk.position() are its break (CR, LF, CR LF or
        // nothing at the end), copied as they are.
        const qsizetype end = line.data() - body.data() + line.size();
        text_ += QString::fromLatin1(body.sliced(end, walk.position() - end));
    }
}

// The offset is shown counting from 1 and the byte in two-digit uppercase hex: a 0xE9 at offset 9
// reads "el byte 10 (0xE9)".
QString notUtf8Text(QByteArrayView bytes, qsizetype offset)
{
    const QString value =
        QStringLiteral("0x") + QString::number(uchar(bytes[offset]), 16).rightJustified(2, u'0').toUpper();
    return QStringLiteral("El fichero JSON no está codificado en UTF-8: el byte %1 (%2) no es UTF-8 válido. No se han "
                          "importado datos.")
        .arg(offset + 1)
        .arg(value);
}

// Skips the mark and blanks. A "[" sets the start just past it, a "{" records the object's offset,
// and anything else leaves both at -1, so looksLikeJson is false.
JsonArrayReader::JsonArrayReader(QByteArrayView bytes) : bytes_(bytes)
{
    qsizetype i = bytes_.startsWith(kBom) ? kBom.size() : 0;
    while (i < bytes_.size() && isBlank(bytes_[i]))
        ++i;
    if (i < bytes_.size() && bytes_[i] == '[')
        start_ = pos_ = i + 1;
    else if (i < bytes_.size() && bytes_[i] == '{')
        object_ = i;
}

// A comma or "]" ends the element only at depth 0 and outside strings. A "}" at depth 0 stays in
// the slice, for the parser to reject.
std::optional<QByteArrayView> JsonArrayReader::nextBytes(bool& broken, JsonProblem* problem)
{
    broken = false;
    const auto breaks = [&](qsizetype offset, const QString& reason) {
        broken = true;
        if (problem)
            *problem = {offset, reason};
    };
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
        // Trailing blanks are trimmed, so an element's slice ends at its last significant byte.
        qsizetype end = i;
        while (end > begin && isBlank(bytes_[end - 1]))
            --end;
        // The end was reached with no "," or "]" at depth 0, so the array never closes.
        if (i >= n) {
            breaks(n, QStringLiteral("la lista no se cierra con \"]\""));
            return std::nullopt;
        }
        if (end == begin) {
            breaks(i, QStringLiteral("falta un valor antes de \"") + QLatin1Char(bytes_[i])
                          + QStringLiteral("\" (¿una coma de más?)"));
            return std::nullopt;
        }
        ended_ = bytes_[i] == ']';
        pos_ = i + 1;
        if (ended_) {
            // nothing but blanks after the array
            for (qsizetype k = pos_; k < n; ++k)
                if (!isBlank(bytes_[k])) {
                    breaks(k, QStringLiteral("sobran caracteres tras el cierre de la lista"));
                    return std::nullopt;
                }
        }
        return bytes_.sliced(begin, end - begin);
    }
    // After an empty array, anything but blanks breaks the file; either way there is no element.
    for (qsizetype k = pos_; k < n; ++k)
        if (!isBlank(bytes_[k])) {
            breaks(k, QStringLiteral("sobran caracteres tras el cierre de la lista"));
            break;
        }
    return std::nullopt;
}

// Any failure simply ends the walk and reports nothing; validate is what gives the problem and its
// place.
bool JsonArrayReader::next(QJsonValue& element, QString* repeatedKey)
{
    bool broken = false;
    const std::optional<QByteArrayView> bytes = nextBytes(broken);
    std::optional<QJsonValue> parsed = bytes ? parseElement(*bytes) : std::nullopt;
    if (!parsed) {
        ended_ = true;
        return false;
    }
    element = std::move(*parsed);
    if (repeatedKey)
        *repeatedKey = element.isObject() ? firstRepeatedKey(*bytes) : QString();
    return true;
}

// Without a "[", the file fails. A problem is given only when the file is an object, since text
// files are not JSON at all.
bool JsonArrayReader::validate(JsonProblem* problem)
{
    if (start_ < 0) {
        if (object_ >= 0 && problem)
            *problem = {object_, QStringLiteral("el fichero es un objeto y debe ser una lista de apuntes entre "
                                                "\"[\" y \"]\"")};
        return false;
    }
    rewind();
    bool ok = true;
    for (;;) {
        bool broken = false;
        const std::optional<QByteArrayView> bytes = nextBytes(broken, problem);
        if (!bytes) {
            ok = !broken;
            break;
        }
        if (!parseElement(*bytes, problem)) {
            if (problem)
                problem->offset += bytes->data() - bytes_.data();
            ok = false;
            break;
        }
    }
    // Rewinds so that next starts again from the first element.
    rewind();
    return ok;
}

QString brokenJsonText(QByteArrayView bytes, const JsonProblem& problem, int& line)
{
    const qsizetype offset = std::clamp<qsizetype>(problem.offset, 0, bytes.size());
    const QByteArrayView before = bytes.first(offset);
    line = int(before.count('\n')) + 1;
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    // The byte-order mark is no character of the line.
    const qsizetype mark = lineStart == 0 && before.startsWith(kBom) ? kBom.size() : 0;
    const qsizetype column = QString::fromUtf8(before.sliced(lineStart + mark)).size() + 1;
    return QStringLiteral("El fichero JSON no es válido: %1 (línea %2, columna %3). No se han importado datos.")
        .arg(problem.reason)
        .arg(line)
        .arg(column);
}

}  // namespace lodrix
