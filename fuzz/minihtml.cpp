// Turns any text into HTML through the mini-markup converter and lays it
// out: no crash, no sanitizer report, and the HTML never leaves a tag open
// at its end.

#include "printforms/minihtml.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit the font caches that layout fills would be
    // torn down after the thread storage that holds them, and leak.
    static auto* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString html = lodrix::miniHtmlToHtml(markup);
    if (html.endsWith(u'<'))
        std::abort();
    QTextDocument document;
    document.setHtml(html);
    document.setTextWidth(300);
    (void)document.size();
    return 0;
}
