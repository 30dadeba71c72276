#pragma once

class FormRegistry;

// The windows of the divisions subsystem.
namespace divisions {

// Adds frmDivisions to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace divisions
