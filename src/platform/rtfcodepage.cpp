/*
 * Turns RTF text bytes in a numbered Windows code page into Unicode, and maps a font's charset
 * number to such a code page. CodePageDecoder sends code pages 0 and 1252 to fromWindows1252 and,
 * for any other, builds a QStringDecoder from a codec name on first use and caches it per code
 * page, failures included, so a code page Qt cannot convert falls back to Windows-1252 on every
 * call without a new attempt.
 */
#include "platform/rtfcodepage.h"

#include "platform/codec.h"

#include <QStringDecoder>

namespace lodrix::rtf {

namespace {

// Gives the codec name Qt is asked for: the listed code pages have their own names, and every
// other number becomes "windows-N", so 1251 gives "windows-1251"; whether Qt knows the name is
// settled by isValid() in decoderFor().
QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

}  // namespace

// A charset that is not listed gives 0, which the reader treats as "use the document's code page";
// 254 and 255 both give 437.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254:
    case 255: return 437;
    default: return 0;
    }
}

CodePageDecoder::CodePageDecoder() = default;
CodePageDecoder::~CodePageDecoder() = default;

QString CodePageDecoder::decode(const QByteArray& bytes, int codePage)
{
    // Code page 0 is read the same as 1252, so callers can pass an unresolved code page straight
    // through.
    if (codePage == 1252 || codePage == 0)
        return fromWindows1252(bytes);
    QStringDecoder* decoder = decoderFor(codePage);
    if (!decoder)
        return fromWindows1252(bytes);
    QString text = decoder->decode(bytes);
    // Some converters stand a control character for bytes they cannot map.
    for (QChar& ch : text)
        if (ch.unicode() < 0x20 && ch != u'\t')
            ch = QChar::ReplacementCharacter;
    return text;
}

QStringDecoder* CodePageDecoder::decoderFor(int codePage)
{
    // A rejected name is stored as a null entry, so each code page is looked up and constructed at
    // most once; the returned pointer stays usable while this object lives because map nodes do
    // not move and entries are only ever added.
    auto it = decoders_.find(codePage);
    if (it == decoders_.end()) {
        auto decoder = std::make_unique<QStringDecoder>(codePageName(codePage).constData());
        if (!decoder->isValid())
            decoder.reset();
        it = decoders_.emplace(codePage, std::move(decoder)).first;
    }
    return it->second.get();
}

}  // namespace lodrix::rtf
