// Reads any bytes as RTF, writes the document back and reads that again:
// no crash, no sanitizer report, and what we write reads back to the same
// text.

#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Broken pictures are the fuzzer's daily bread; their warnings only slow it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray rtf = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    if (!lodrix::RtfReader::read(rtf, &doc))
        return 0;
    QTextDocument again;
    if (!lodrix::RtfReader::read(lodrix::RtfWriter::write(doc), &again))
        std::abort();
    // A stray object character outside a picture is not text the writer keeps.
    QString before = doc.toRawText().remove(QChar::ObjectReplacementCharacter);
    QString after = again.toRawText().remove(QChar::ObjectReplacementCharacter);
    if (before != after)
        std::abort();
    return 0;
}
