#pragma once

class FormRegistry;

// Exported for other subsystems: the time-sheet windows.
namespace timesheets {

// Adds frmCreateSheets to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace timesheets
