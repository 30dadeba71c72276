#pragma once

#include <QList>
#include <QString>
#include <optional>

// A stand-in for the system registry: keys of named text values under six roots, kept in one
// INI file in the config folder. Key and value names are compared without regard to case, as
// the registry does. A few keys the built-in help viewer and web view would have registered
// are always there; a value stored in the file takes precedence over a built-in one.
namespace sysreg {

enum class Hive { None, CurrentUser, LocalMachine, Users, DynData, CurrentConfig, ClassesRoot };

struct Value {
    QString name; // empty for a key's default value
    QString data;
    bool operator==(const Value&) const = default;
};

class Registry {
public:
    // The registry kept in file; by default registry.ini in the config folder.
    explicit Registry(QString file = defaultFile());
    static QString defaultFile();

    bool keyExists(Hive hive, const QString& key) const;
    // The key's values in the order they were written; empty for a missing key.
    QList<Value> values(Hive hive, const QString& key) const;
    std::optional<Value> value(Hive hive, const QString& key, const QString& name) const;

    // Each writes the whole file through a temporary file (files::saveSettings), and raises its
    // files::SaveError, the settings not saved with the file and the system's reason, when the file
    // cannot be written; false when the root is None.
    bool createKey(Hive hive, const QString& key);
    bool setValue(Hive hive, const QString& key, const QString& name, const QString& data);
    // False also when the value was not there.
    bool deleteValue(Hive hive, const QString& key, const QString& name);

private:
    struct Key {
        QString path; // root name, "\", key path
        QList<Value> values;
    };
    QList<Key> load() const;
    void save(const QList<Key>& keys) const;

    QString file_;
};

} // namespace sysreg
