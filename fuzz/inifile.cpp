// Any bytes as "Lodrix.ini": read every key, write one, read it back. No
// crash, no sanitizer report, and what is written is what is read.

#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Lodrix.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini(path);
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            ini.get(section, key, Value(0.0));
    const QString section = ini.sections().value(0, QStringLiteral("COPIAS")).trimmed();
    if (section.isEmpty() || section.contains(u']') || section.contains(u'\n') || section.contains(u'\r'))
        return 0;
    if (ini.writeString(section, QStringLiteral("Dir"), QStringLiteral("/copias"))
        && ini.readString(section, QStringLiteral("Dir")) != QLatin1String("/copias"))
        std::abort();
    return 0;
}
