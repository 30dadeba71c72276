/*
 * Opens child windows, one at a time per name, and keeps the main window's Window menu of twelve
 * slots in step with them. Opened windows are tracked by name through guarded pointers, so a
 * deleted window drops out by itself. The menu slots are matched to windows by caption text. Every
 * menu routine does nothing without an installed host.
 */
#include "core/FormOpener.h"

#include "core/DataForm.h"
#include "core/FormHost.h"
#include "core/FormRegistry.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"

#include <QAction>
#include <QPointer>

namespace forms {
namespace {

// The guarded pointer turns null when the window is deleted, so a dead entry is seen as one, never
// used.
struct Entry {
    QString name;
    QPointer<DataForm> form;
};

QList<Entry>& opened() {
    static QList<Entry> entries;
    return entries;
}

} // namespace

// An entry whose window exists but reports not loaded is passed over, so load makes a fresh one.
DataForm* find(const QString& name) {
    for (const Entry& e : opened())
        if (e.name == name && e.form && e.form->isLoaded())
            return e.form;
    return nullptr;
}

DataForm* load(const QString& name) {
    if (DataForm* loaded = find(name))
        return loaded;
    DataForm* form = registry().make(name);
    if (!form)
        throw AppError(ErrNo::ItemNotFound, QStringLiteral("No window is named ") + name);
    // Drops an older entry for this name and any dead entries, so each name has at most one entry.
    opened().removeIf([&](const Entry& e) { return e.name == name || !e.form; });
    opened().append({name, form});
    try {
        form->Load();
    } catch (...) {
        // The entry appended above goes null with the deletion and is pruned at the next load.
        delete form;
        throw;
    }
    return form;
}

QList<DataForm*> loadedForms() {
    QList<DataForm*> out;
    for (const Entry& e : opened())
        if (e.form && e.form->isLoaded())
            out << e.form;
    return out;
}

} // namespace forms

namespace mdlProgCode {
namespace {

constexpr int Slots = 12;

// The window list of the main window; updateMDI and friends do nothing without one.
FormHost* mainWindow() {
    return formhost::current();
}

[[noreturn]] void objectNotSet() {
    throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
}

// If the active window's caption is already listed, that slot is only checked. Otherwise form
// takes the first hidden slot.
void addToList(DataForm* form) {
    FormHost* main = mainWindow();
    main->mnusep()->setVisible(true);
    DataForm* active = main->ActiveForm();
    // Error 91 here ends up as a minor report from updateMDI.
    if (!active)
        objectNotSet();
    for (int i = 1; i <= Slots; ++i) {
        QAction* slot = main->mnuwinapp(i);
        if (slot->isVisible() && slot->text() == active->Caption()) {
            UncheckAll();
            slot->setChecked(true);
            return;
        }
    }
    if (!form)
        objectNotSet();
    for (int i = 1; i <= Slots; ++i) {
        QAction* slot = main->mnuwinapp(i);
        if (!slot->isVisible()) {
            slot->setText(form->Caption());
            slot->setVisible(true);
            UncheckAll();
            slot->setChecked(true);
            return;
        }
    }
    // All twelve slots in use: the window is not listed.
}

void removeFromList(DataForm* form) {
    if (!form)
        objectNotSet();
    FormHost* main = mainWindow();
    bool found = false;
    for (int i = 1; i <= Slots; ++i) {
        QAction* slot = main->mnuwinapp(i);
        if (slot->isVisible() && slot->text() == form->Caption()) {
            UncheckAll();
            slot->setVisible(false);
            found = true;
            break;
        }
    }
    // After the removal, the first slot still listed is checked and the loaded window with that
    // caption is shown.
    for (int i = 1; i <= Slots; ++i) {
        QAction* slot = main->mnuwinapp(i);
        if (!slot->isVisible())
            continue;
        slot->setChecked(true);
        for (DataForm* other : forms::loadedForms())
            if (other->Caption() == slot->text()) {
                other->Show();
                break;
            }
        break;
    }
    // A window that was never listed hides the separator; the last listed one leaves it.
    if (!found)
        main->mnusep()->setVisible(false);
}

} // namespace

void Form_Load(const QString& formName) {
    try {
        DataForm* form = forms::load(formName);
        form->Show();
        FormHost* main = mainWindow();
        // The host's active form is read after Show; without a host it is null, and updateMDI then
        // does nothing.
        updateMDI(QStringLiteral("Add"), main ? main->ActiveForm() : nullptr);
    } catch (const AppError& e) {
        ReportCriticalError(QStringLiteral("Form_Load(") + formName + QLatin1Char(')'), e.description(),
                            e.number());
    }
}

void updateMDI(const QString& action, DataForm* form) {
    if (!mainWindow())
        return;
    try {
        if (action == QLatin1String("Add"))
            addToList(form);
        else if (action == QLatin1String("Remove"))
            removeFromList(form);
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("updateMDI(%1, %2)").arg(action, form ? form->Name() : QString()),
                         e.description(), e.number());
    }
}

void UncheckAll() {
    FormHost* main = mainWindow();
    if (!main)
        return;
    try {
        // Hidden slots keep their check state; only the listed ones are cleared.
        for (int i = 1; i <= Slots; ++i) {
            QAction* slot = main->mnuwinapp(i);
            if (slot->isVisible())
                slot->setChecked(false);
        }
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("UncheckAll"), e.description(), e.number());
    }
}

} // namespace mdlProgCode
