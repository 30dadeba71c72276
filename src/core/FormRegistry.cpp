/*
 * Maps window names to factories, kept in the order first added, and holds one shared registry for
 * the opener. Lookups are by exact name and scan the list in order.
 */
#include "core/FormRegistry.h"

#include <QStringList>
#include <algorithm>

// A replaced factory keeps its old place in names().
void FormRegistry::add(const QString& name, Factory make) {
    for (Entry& e : entries_)
        if (e.name == name) {
            e.make = std::move(make);
            return;
        }
    entries_.push_back({name, std::move(make)});
}

// Returns whatever the factory gives, without checking it; a null comes back only for an unknown
// name.
DataForm* FormRegistry::make(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.name == name)
            return e.make();
    return nullptr;
}

bool FormRegistry::contains(const QString& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

QStringList FormRegistry::names() const {
    QStringList out;
    for (const Entry& e : entries_)
        out << e.name;
    return out;
}

void FormRegistry::clear() {
    entries_.clear();
}

namespace forms {

FormRegistry& registry() {
    static FormRegistry theRegistry;
    return theRegistry;
}

} // namespace forms
