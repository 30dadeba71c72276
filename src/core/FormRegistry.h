#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DataForm;

// The program's windows by name. Each subsystem adds its own windows through its
// registerForms(FormRegistry&); the composition root calls those once at start. The opener makes
// a window from here when it is first used.
class FormRegistry {
public:
    using Factory = std::function<DataForm*()>;

    // Adds the window of that name; a second add of one name replaces the first.
    void add(const QString& name, Factory make);
    // Makes the window of that name, not loaded yet; null for a name no window has.
    DataForm* make(const QString& name) const;
    bool contains(const QString& name) const;
    QStringList names() const;
    void clear();

private:
    struct Entry {
        QString name;
        Factory make;
    };
    std::vector<Entry> entries_;
};

namespace forms {

// The registry the opener makes windows from.
FormRegistry& registry();

} // namespace forms
