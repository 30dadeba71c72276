#pragma once

class FormRegistry;

// Exported for other subsystems: the official time sheets' windows.
namespace official {

// Adds frmUpdateTS to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace official
