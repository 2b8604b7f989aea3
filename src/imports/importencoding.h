#pragma once
// The bytes of an imported file as text: its encoding, and the elements of
// a JSON array found one by one, so a large file is never held as one
// document.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace lodrix {

// The text of an imported text file: UTF-8 after a byte-order mark, or when
// the bytes are valid UTF-8 and hold some byte above 127; else
// Windows-1252. `utf8` tells which.
QString decodeImportText(const QByteArray& bytes, bool* utf8 = nullptr);

// A file that starts with a UTF-16 byte-order mark (little- or big-endian)
// becomes UTF-8 with its mark, so every reader takes it as UTF-8; other
// bytes stay as they are. False, with the status to show, for a file in an
// encoding that cannot be imported (UTF-32, or UTF-16 that breaks off).
bool utf16ToUtf8(QByteArray& bytes, QString& problem);

// The offset of the first byte that breaks UTF-8, or nothing when the bytes
// are valid UTF-8.
std::optional<qsizetype> firstInvalidUtf8(QByteArrayView bytes);

// The elements of a file that is one JSON array, in order. A file that is
// not (another first character, a broken element, something after the
// array) has none, and is text.
class JsonArrayReader {
public:
    explicit JsonArrayReader(QByteArrayView bytes);
    // The bytes start like an array: "[" after blanks and an optional
    // byte-order mark. Only then is the encoding worth checking.
    bool looksLikeArray() const { return start_ >= 0; }
    // Checks every element once, keeping none of them: true when the whole
    // file is a JSON array.
    bool validate();
    // The next element; false after the last one.
    bool next(QJsonValue& element);
    void rewind()
    {
        pos_ = start_;
        ended_ = false;
    }

private:
    // The bytes of the element from pos_, moving past its "," or the
    // closing "]"; nothing when the array has ended or is broken.
    std::optional<QByteArrayView> nextBytes(bool& broken);

    QByteArrayView bytes_;
    qsizetype start_ = -1;  // just past the opening "["
    qsizetype pos_ = -1;
    bool ended_ = false;
};

// The status of a JSON file that is not UTF-8.
QString notUtf8Text(QByteArrayView bytes, qsizetype offset);

}  // namespace lodrix
