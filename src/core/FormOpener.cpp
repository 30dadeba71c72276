#include "core/FormOpener.h"

#include "core/DataForm.h"
#include "core/Placeholders.h"
#include "core/mdimain.h"
#include "core/mdlProgCode.h"
#include "events/EventForms.h"
#include "events/TeamForms.h"
#include "platform/AppError.h"
#include "records/RecordForms.h"

#include <QAction>
#include <QMap>
#include <QPointer>

namespace forms {
namespace {

struct Entry {
    QString name;
    QPointer<DataForm> form;
};

QList<Entry>& registry() {
    static QList<Entry> entries;
    return entries;
}

} // namespace

DataForm* find(const QString& name) {
    for (const Entry& e : registry())
        if (e.name == name && e.form && e.form->isLoaded())
            return e.form;
    return nullptr;
}

DataForm* load(const QString& name) {
    if (DataForm* loaded = find(name))
        return loaded;
    DataForm* form = makeForm(name);
    if (!form)
        throw AppError(ErrNo::ItemNotFound, QStringLiteral("No window is named ") + name);
    registry().removeIf([&](const Entry& e) { return e.name == name || !e.form; });
    registry().append({name, form});
    try {
        form->Load();
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

// The windows by name. A window whose subsystem is not in yet is a stand-in with its name
// and caption; each real window takes its stand-in's line here.
DataForm* makeForm(const QString& name) {
    if (DataForm* form = records::makeRecordForm(name))
        return form;
    if (DataForm* form = events::makeEventForm(name))
        return form;
    if (DataForm* form = teams::makeTeamForm(name))
        return form;
    static const QMap<QString, QString> placeholders{
        {QStringLiteral("frmDivisions"), QStringLiteral("Divisions Setup")},
        {QStringLiteral("frmRS"), QStringLiteral("Racing Schedule")},
        {QStringLiteral("frmCreateSheets"), QStringLiteral("Create Time Sheets")},
        {QStringLiteral("frmReports"), QStringLiteral("Reports")},
        {QStringLiteral("frmUpdateTS"), QStringLiteral("Update Time Sheets")},
    };
    if (name == QLatin1String("frmBrowser"))
        return new PlaceholderWebView(name, QStringLiteral("Web Browser"));
    if (name == QLatin1String("frmBrowser2"))
        return new PlaceholderWebView(name, QStringLiteral("VARO Forms"));
    if (const auto it = placeholders.constFind(name); it != placeholders.cend())
        return new PlaceholderForm(name, *it);
    return nullptr;
}

QList<DataForm*> loadedForms() {
    QList<DataForm*> out;
    for (const Entry& e : registry())
        if (e.form && e.form->isLoaded())
            out << e.form;
    return out;
}

} // namespace forms

namespace mdlProgCode {
namespace {

constexpr int Slots = 12;

// The window list of the main window; updateMDI and friends do nothing without one.
mdimain* mainWindow() {
    return mdimain::instance();
}

[[noreturn]] void objectNotSet() {
    throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
}

void addToList(DataForm* form) {
    mdimain* main = mainWindow();
    main->mnusep()->setVisible(true);
    DataForm* active = main->ActiveForm();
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
    mdimain* main = mainWindow();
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
        mdimain* main = mainWindow();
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
    mdimain* main = mainWindow();
    if (!main)
        return;
    try {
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
