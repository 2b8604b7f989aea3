/*
 * Maps registry-style key paths onto QSettings stores. A path whose first parts are "Software",
 * Org and App opens the Org/App store, with the rest of the path as its group; other paths use a
 * fixed store. Each RegistryKey owns a QSettings positioned in its group. Reads find value names
 * without regard to case and fall back to defaults, while every write syncs at once and reports
 * the settings' status. Reading tries the user scope before the system scope; create always uses
 * the user scope.
 */
#include "platform/registry.h"

#include <QSettings>

namespace lodrix {

namespace {

QStringList components(const QString& keyPath)
{
    QString p = keyPath;
    p.replace(u'/', u'\\');
    // Backslash and slash both separate parts, and empty parts are dropped, so
    // "\Software\\Org/App" gives Software, Org, App.
    return p.split(u'\\', Qt::SkipEmptyParts);
}

// "Software\Org\App\rest" lives in the settings of Org/App under the group
// "rest"; any other path in the settings of "Lodrix/Registry".
std::unique_ptr<QSettings> settingsFor(RegistryKey::Hive hive, const QString& keyPath, QString* group)
{
    const QStringList parts = components(keyPath);
    QString org = QStringLiteral("Lodrix");
    QString app = QStringLiteral("Registry");
    QStringList rest = parts;
    // This needs at least three parts: "Software\Org\App" alone opens the Org/App store with an
    // empty group, which is its root.
    if (parts.size() >= 3 && parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0) {
        org = parts[1];
        app = parts[2];
        rest = parts.mid(3);
    }
    *group = rest.join(u'/');
    auto s = std::make_unique<QSettings>(QSettings::defaultFormat(),
                                         hive == RegistryKey::Hive::CurrentUser ? QSettings::UserScope
                                                                                : QSettings::SystemScope,
                                         org, app);
    s->setFallbacksEnabled(false);  // the hives are searched by us, in the registry's order
    return s;
}

}  // namespace

RegistryKey::RegistryKey(Hive hive, QString path) : hive_(hive), path_(std::move(path))
{
    QString group;
    settings_ = settingsFor(hive_, path_, &group);
    // An empty group leaves the settings at the store's root.
    if (!group.isEmpty())
        settings_->beginGroup(group);
}

RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

bool RegistryKey::exists(Hive hive, const QString& keyPath)
{
    QString group;
    auto s = settingsFor(hive, keyPath, &group);
    if (!group.isEmpty())
        s->beginGroup(group);
    // A key exists only when it, or a subgroup below it, holds at least one value, so a key that
    // was created but never written stays absent.
    return !s->allKeys().isEmpty();
}

std::optional<RegistryKey> RegistryKey::open(Hive hive, const QString& keyPath)
{
    if (!exists(hive, keyPath))
        return std::nullopt;
    return RegistryKey(hive, keyPath);
}

std::optional<RegistryKey> RegistryKey::open(const QString& keyPath)
{
    if (auto user = open(Hive::CurrentUser, keyPath))
        return user;
    return open(Hive::LocalMachine, keyPath);
}

RegistryKey RegistryKey::create(const QString& keyPath)
{
    return RegistryKey(Hive::CurrentUser, keyPath);
}

// Value names are found without regard to case, as in the registry.
QString RegistryKey::resolve(const QString& name) const
{
    // Returning the stored spelling lets a write replace an existing value whose name differs only
    // in case, instead of adding a second one; an unmatched name is used as given.
    for (const QString& k : settings_->childKeys())
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return name;
}

bool RegistryKey::hasValue(const QString& name) const
{
    return settings_->childKeys().contains(name, Qt::CaseInsensitive);
}

QStringList RegistryKey::valueNames() const
{
    return settings_->childKeys();
}

QStringList RegistryKey::subKeys() const
{
    return settings_->childGroups();
}

qint32 RegistryKey::readNumber(const QString& name, qint32 def) const
{
    if (!hasValue(name))
        return def;
    bool ok = false;
    // The text is parsed as 64-bit and wrapped to 32 bits, so "4294967295" reads as -1; text that
    // is not a whole number gives the default.
    const qint64 n = settings_->value(resolve(name)).toString().trimmed().toLongLong(&ok);
    return ok ? qint32(quint32(n)) : def;
}

QString RegistryKey::readText(const QString& name, const QString& def) const
{
    if (!hasValue(name))
        return def;
    return settings_->value(resolve(name)).toString();
}

bool RegistryKey::readLogical(const QString& name, bool def) const
{
    if (!hasValue(name))
        return def;
    // Only the exact text ".T." is true; ".t." or "T" read as false.
    return settings_->value(resolve(name)).toString() == QLatin1String(".T.");
}

Value RegistryKey::get(const QString& name, const Value& def) const
{
    if (!hasValue(name))
        return def;
    // The default's type picks the reader; every type other than number or logical reads the
    // stored text.
    switch (def.type()) {
    case Value::Type::Number: return readNumber(name, qint32(def.toInt()));
    case Value::Type::Logical: return readLogical(name, def.toBool());
    default: return readText(name);
    }
}

bool RegistryKey::flush()
{
    // sync writes pending changes to storage; a failure shows up only in the status afterwards.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool RegistryKey::writeNumber(const QString& name, qint32 value)
{
    settings_->setValue(resolve(name), value);
    return flush();
}

bool RegistryKey::writeText(const QString& name, const QString& value)
{
    settings_->setValue(resolve(name), value);
    return flush();
}

bool RegistryKey::writeLogical(const QString& name, bool value)
{
    return writeText(name, value ? QStringLiteral(".T.") : QStringLiteral(".F."));
}

bool RegistryKey::set(const QString& name, const Value& value)
{
    switch (value.type()) {
    // A nil value deletes the name instead of writing it.
    case Value::Type::Nil: return deleteValue(name);
    case Value::Type::Number: return writeNumber(name, qint32(value.toInt()));
    case Value::Type::Logical: return writeLogical(name, value.toBool());
    default: return writeText(name, value.toText());
    }
}

bool RegistryKey::deleteValue(const QString& name)
{
    settings_->remove(resolve(name));
    return flush();
}

bool RegistryKey::deleteSubKeyTree(const QString& subKey)
{
    QString p = subKey;
    // QSettings groups use "/", so "A\B" removes group A/B below this key, with everything under
    // it.
    p.replace(u'\\', u'/');
    settings_->remove(p);
    return flush();
}

}  // namespace lodrix
