#pragma once

class FormRegistry;

// The windows of the racing schedule.
namespace schedule {

// Adds frmRS to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace schedule
