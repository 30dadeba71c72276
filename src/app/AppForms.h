#pragma once

class FormRegistry;

namespace app {

// Fills the registry with every window of the program: the stand-ins of the windows not built
// yet, then each subsystem's own (a real window replaces its stand-in of the same name).
void registerAllForms(FormRegistry& registry);

} // namespace app
