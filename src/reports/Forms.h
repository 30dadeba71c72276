#pragma once

class FormRegistry;

// Exported for other subsystems: the reports window.
namespace reports {

// Adds frmReports to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace reports
