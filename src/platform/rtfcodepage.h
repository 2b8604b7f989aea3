#pragma once
// The code pages of RTF text: Windows-1252 through the program's own codec,
// every other one through Qt's converters. Internal to the RTF reader.

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

class QStringDecoder;

namespace lodrix::rtf {

// The code page of a font's "\fcharset"; 0 when it is the document's.
int charsetCodePage(int charset);

class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // A code page without a converter reads as Windows-1252.
    QString decode(const QByteArray& bytes, int codePage);

private:
    QStringDecoder* decoderFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

}  // namespace lodrix::rtf
