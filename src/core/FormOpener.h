#pragma once

#include <QList>
#include <QString>

class DataForm;

// The child windows exist once each, made (from forms::registry()) and loaded on first use,
// gone when unloaded; the next use makes a fresh one.
namespace forms {

// The loaded window of that name; null when it is not loaded.
DataForm* find(const QString& name);
// The window of that name, made and loaded (its load handler runs) when it is not loaded yet.
// Throws AppError for a name no window has, and passes on what the load handler throws.
DataForm* load(const QString& name);
// Every loaded window, in the order they were loaded.
QList<DataForm*> loadedForms();

} // namespace forms

// The opener and the Window menu's list of open child windows.
namespace mdlProgCode {

// The one way the main window opens a child window: load it, show it, give it the focus and
// list the active child in the Window menu. Opening an open window brings it to the front.
// A failure is critical.
void Form_Load(const QString& formName);

// Keeps the Window menu's list in step: "Add" lists (or checks) a window, "Remove" takes a
// closing window off it; any other action does nothing. Failures are minor.
void updateMDI(const QString& action, DataForm* form);

// Clears the check mark of every listed window.
void UncheckAll();

} // namespace mdlProgCode
