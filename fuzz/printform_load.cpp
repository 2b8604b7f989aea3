// Loads any bytes as a print-form file text; saving what loaded, loading
// that and saving again must give the same text.

#include "printforms/impreso.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The form's folder is the working folder: keep it out of the user's.
    static QTemporaryDir work;
    qputenv("LODRIX_DIR", work.path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lodrix::QVImpreso form;
    form.loadText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray first = form.saveText();
    form.loadText(first);
    const QByteArray second = form.saveText();
    if (second != first) {
        std::fprintf(stderr, "load and save is not stable:\n%s\n---\n%s\n", first.constData(), second.constData());
        std::abort();
    }
    return 0;
}
