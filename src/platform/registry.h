#pragma once
// The registry stand-in: keys such as "Software\Varmelotica\Lodrix\Config"
// kept in QSettings. The current user's scope is the first hive and the
// system scope the second (HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE); a key
// is read from the user's scope when it exists there, else from the
// system's, and is always written to the user's. Values have the Windows
// types: 32-bit numbers, texts, and logicals stored as the texts ".T." and
// ".F." (true only for exactly ".T.").

#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

namespace lodrix {

class RegistryKey {
public:
    enum class Hive { CurrentUser, LocalMachine };

    // The key for reading: the current user's when it exists there, else
    // the local machine's; none when neither has it.
    static std::optional<RegistryKey> open(const QString& keyPath);
    // The key of one hive, when it exists there.
    static std::optional<RegistryKey> open(Hive hive, const QString& keyPath);
    // The current user's key, for writing (created by its first value).
    static RegistryKey create(const QString& keyPath);
    static bool exists(Hive hive, const QString& keyPath);

    RegistryKey(RegistryKey&&) noexcept;
    RegistryKey& operator=(RegistryKey&&) noexcept;
    ~RegistryKey();

    Hive hive() const { return hive_; }
    const QString& path() const { return path_; }

    bool hasValue(const QString& name) const;
    QStringList valueNames() const;
    QStringList subKeys() const;

    // Missing or unreadable values give the default.
    qint32 readNumber(const QString& name, qint32 def = 0) const;
    QString readText(const QString& name, const QString& def = {}) const;
    bool readLogical(const QString& name, bool def = false) const;
    // Typed by the default (number, logical, text; nil reads the text).
    Value get(const QString& name, const Value& def = {}) const;

    // Each returns false when the settings cannot be written.
    bool writeNumber(const QString& name, qint32 value);
    bool writeText(const QString& name, const QString& value);
    bool writeLogical(const QString& name, bool value);
    bool set(const QString& name, const Value& value);
    bool deleteValue(const QString& name);
    // Deletes a subkey with everything below it.
    bool deleteSubKeyTree(const QString& subKey);

private:
    RegistryKey(Hive hive, QString path);
    bool flush();
    QString resolve(const QString& name) const;

    Hive hive_;
    QString path_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace lodrix
