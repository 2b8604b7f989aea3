// Evaluates any text as an expression and as a print-form field text: no
// crash, no hang, no sanitizer report, whatever the nesting or the sizes
// asked for.

#include "platform/expression.h"
#include "printforms/impreso.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A print form's field texts reach the working folder: a throwaway one,
    // never the user's.
    static QTemporaryDir working;
    qputenv("LODRIX_DIR", working.path().toLocal8Bit());
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const lodrix::ExpressionNames names = [](const QString& name) -> std::optional<lodrix::Value> {
        if (name == u"N")
            return lodrix::Value(12.5);
        if (name == u"A")
            return lodrix::Value("abc");
        if (name == u"F")
            return lodrix::Value(QDate(2024, 2, 29));
        return std::nullopt;
    };
    lodrix::evaluateExpression(text, names, size % 2 == 0);
    lodrix::QVImpreso form;
    form.Campos.insert(QStringLiteral("N"), lodrix::Value(12.5));
    form.Evaluar(text, size % 3 == 0 ? QStringLiteral("@EZ 99,999.99") : QString());
    return 0;
}
