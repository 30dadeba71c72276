/*
 * Keeps registry-like keys in one text file that is read whole on every query and rewritten whole
 * on every change: each writer loads the key list, edits it in memory and saves it all. Keys are
 * matched by one normalized path such as "HKCU\Software\Foo", compared without regard to case. The
 * built-in keys count as present without being in the file, and those naming a component supply a
 * default value from sysversion::componentPath unless the file stores one.
 */
#include "platform/system/Registry.h"

#include "platform/system/FileVersion.h"
#include "platform/system/Folders.h"
#include "platform/system/SavedFile.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

namespace sysreg {
namespace {

// Hive::None gives an empty root; the public methods that build a path refuse None first, except
// deleteValue.
QString rootName(Hive hive) {
    switch (hive) {
    case Hive::CurrentUser:
        return QStringLiteral("HKCU");
    case Hive::LocalMachine:
        return QStringLiteral("HKLM");
    case Hive::Users:
        return QStringLiteral("HKU");
    case Hive::DynData:
        return QStringLiteral("HKDD");
    case Hive::CurrentConfig:
        return QStringLiteral("HKCC");
    case Hive::ClassesRoot:
        return QStringLiteral("HKCR");
    case Hive::None:
        break;
    }
    return {};
}

// One spelling of a key path: the root, then the key's parts joined by single "\".
QString keyPath(Hive hive, const QString& key) {
    // Empty parts are dropped, so "\Software\\Foo\" under CurrentUser and "Software\Foo" both give
    // "HKCU\Software\Foo".
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(rootName(hive));
    return parts.join(QLatin1Char('\\'));
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct BuiltIn {
    Hive hive;
    const char* key;
    std::optional<sysversion::Component> component; // the key's default value names it
};
// The third entry has no component, so keyExists is true for it while values() takes its values
// only from the file.
const BuiltIn BuiltIns[] = {
    {Hive::ClassesRoot, "CLSID\\{4662DAB0-D393-11D0-9A56-00C04FB68B66}\\InprocServer32",
     sysversion::Component::HelpViewer},
    {Hive::ClassesRoot, "CLSID\\{0A89A860-D7B1-11CE-8350-444553540000}\\InProcServer32",
     sysversion::Component::WebBrowser},
    {Hive::LocalMachine, "SOFTWARE\\Classes\\TypeLib\\{ADB880A2-D8FF-11CF-9377-00AA003B7A11}", std::nullopt},
};

// Names and data are written with "%" escapes for the characters the file format uses.
QString escape(const QString& text, const QString& special) {
    QString out;
    for (QChar c : text) {
        // A "%", a line break or one of the given characters becomes "%" and two upper-case hex
        // digits: "=" in a name is written "%3D".
        if (c == QLatin1Char('%') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || special.contains(c))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescape(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Decoding needs both digits present; a "%" without two hex digits after it is kept as it
        // stands.
        if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
            const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

Registry::Registry(QString file) : file_(std::move(file)) {}

QString Registry::defaultFile() {
    return sysfolders::configFolder() + QStringLiteral("/registry.ini");
}

QList<Registry::Key> Registry::load() const {
    QList<Key> keys;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    // Splitting on "\n" and chopping a trailing "\r" reads files with either line ending.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            keys.append(Key{unescape(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || keys.isEmpty())
            continue; // a line we did not write: skipped rather than guessed at
        QString name = unescape(line.left(eq));
        // "@" stands for the default value; save() escapes "@" in a real name ("%40"), so such a
        // name never collides with it.
        if (name == QLatin1String("@"))
            name.clear();
        keys.last().values.append(Value{name, unescape(line.mid(eq + 1))});
    }
    return keys;
}

void Registry::save(const QList<Key>& keys) const {
    QString text = QStringLiteral("; Registry settings of Heatsmith\n");
    for (const Key& key : keys) {
        // Square brackets are escaped in the path, so a line that opens with "[" and closes with
        // "]" is always a key header.
        text += QLatin1Char('[') + escape(key.path, QStringLiteral("[]")) + QStringLiteral("]\n");
        for (const Value& v : key.values) {
            const QString name =
                v.name.isEmpty() ? QStringLiteral("@") : escape(v.name, QStringLiteral("=@;["));
            text += name + QLatin1Char('=') + escape(v.data, QString()) + QLatin1Char('\n');
        }
    }
    files::saveSettings(file_, text.toUtf8());
}

bool Registry::keyExists(Hive hive, const QString& key) const {
    if (hive == Hive::None)
        return false;
    const QString path = keyPath(hive, key);
    for (const BuiltIn& b : BuiltIns)
        if (sameName(keyPath(b.hive, QLatin1String(b.key)), path))
            return true;
    for (const Key& k : load())
        if (sameName(k.path, path))
            return true;
    return false;
}

QList<Value> Registry::values(Hive hive, const QString& key) const {
    QList<Value> out;
    if (hive == Hive::None)
        return out;
    const QString path = keyPath(hive, key);
    // With two keys of the same path in the file, the last one's values win, since out is
    // reassigned each time.
    for (const Key& k : load())
        if (sameName(k.path, path))
            out = k.values;
    for (const BuiltIn& b : BuiltIns) {
        if (!b.component || !sameName(keyPath(b.hive, QLatin1String(b.key)), path))
            continue;
        // A default value stored in the file takes precedence, so the built-in one is added only
        // when none is there.
        const bool stored =
            std::any_of(out.begin(), out.end(), [](const Value& v) { return v.name.isEmpty(); });
        if (!stored)
            out.prepend(Value{QString(), sysversion::componentPath(*b.component)});
    }
    return out;
}

std::optional<Value> Registry::value(Hive hive, const QString& key, const QString& name) const {
    for (const Value& v : values(hive, key))
        if (sameName(v.name, name))
            return v;
    return std::nullopt;
}

bool Registry::createKey(Hive hive, const QString& key) {
    if (hive == Hive::None)
        return false;
    QList<Key> keys = load();
    const QString path = keyPath(hive, key);
    // An existing key returns true without rewriting the file.
    for (const Key& k : keys)
        if (sameName(k.path, path))
            return true;
    keys.append(Key{path, {}});
    save(keys);
    return true;
}

bool Registry::setValue(Hive hive, const QString& key, const QString& name, const QString& data) {
    if (hive == Hive::None)
        return false;
    QList<Key> keys = load();
    const QString path = keyPath(hive, key);
    Key* target = nullptr;
    // The last matching key is edited, the same one values() reads.
    for (Key& k : keys)
        if (sameName(k.path, path))
            target = &k;
    if (!target) {
        keys.append(Key{path, {}});
        target = &keys.last();
    }
    // Only the first value of that name is updated, and its stored spelling of the name stays as
    // it was.
    for (Value& v : target->values)
        if (sameName(v.name, name)) {
            v.data = data;
            save(keys);
            return true;
        }
    target->values.append(Value{name, data});
    save(keys);
    return true;
}

bool Registry::deleteValue(Hive hive, const QString& key, const QString& name) {
    QList<Key> keys = load();
    const QString path = keyPath(hive, key);
    for (Key& k : keys) {
        if (!sameName(k.path, path))
            continue;
        const auto removed = k.values.removeIf([&](const Value& v) { return sameName(v.name, name); });
        // Every value of that name in this key is removed; a later key of the same path is looked
        // at only when this one had none.
        if (removed > 0) {
            save(keys);
            return true;
        }
    }
    return false;
}

} // namespace sysreg
