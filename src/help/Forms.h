#pragma once

class FormRegistry;

// The windows of the help and web pages subsystem.
namespace help {

// Adds the web views frmBrowser and frmBrowser2 to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace help
