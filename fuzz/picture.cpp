// A picture (the first line) over a value and then edited key by key (the
// rest, one key per byte): no crash, no sanitizer report, and a template's
// buffer always keeps the template's length.

#include "platform/picture.h"

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

namespace {

// Indexed by data[0] % 4 to choose the mask's value type.
const Value::Type kTypes[] = {Value::Type::Text, Value::Type::Number, Value::Type::Date, Value::Type::Logical};

// Bytes 1 to 8 are editing keys; every other byte, newlines included, is typed as a Latin-1
// character.
void press(PictureMask& mask, char key)
{
    switch (key) {
    case '\x01': mask.backspace(); break;
    case '\x02': mask.deleteChar(); break;
    case '\x03': mask.left(); break;
    case '\x04': mask.right(); break;
    case '\x05': mask.home(); break;
    case '\x06': mask.end(); break;
    case '\x07': mask.focusIn(); break;
    case '\x08': mask.setInsertMode(!mask.insertMode()); break;
    default: mask.typeChar(QChar::fromLatin1(key)); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0 picks the type and passes its upper six bits to the mask; the rest splits at its
    // first newline into picture and keys, and with no newline there are no keys.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype line = bytes.indexOf('\n');
    const QString picture = QString::fromLatin1(line < 0 ? bytes : bytes.left(line));
    const QByteArray keys = line < 0 ? QByteArray() : bytes.mid(line + 1);
    const Value::Type type = kTypes[data[0] % 4];

    // The three formatted results are discarded: only crashes and sanitizer reports matter for
    // TRANSFORM.
    TRANSFORM(Value(QString::fromLatin1(keys)), picture);
    TRANSFORM(Value(double(keys.size()) * 1234.567), picture);
    TRANSFORM(Value(QDate(2024, 1, 5)), picture);

    PictureMask mask(picture, type, data[0] >> 2);
    mask.setValue(type == Value::Type::Date ? Value(QDate(2024, 1, 5)) : Value(QString::fromLatin1(keys.left(8))));
    // The text length right after setValue, the reference that a date template must keep through
    // editing.
    const int length = int(mask.text().size());
    for (char key : keys) {
        press(mask, key);
        // Except for numbers, no key may push the text past a positive maxLength.
        if (type != Value::Type::Number && mask.maxLength() > 0 && mask.text().size() > mask.maxLength())
            std::abort();
    }
    if (type == Value::Type::Date && !mask.picture().templ().isEmpty() && mask.text().size() != length)
        std::abort();
    // Results are unused; these calls run only to reach their code after the edits.
    mask.value();
    mask.isValid();
    mask.displayText();
    return 0;
}
