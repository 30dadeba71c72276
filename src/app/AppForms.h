#pragma once

class FormRegistry;

namespace app {

// Fills the registry with every window of the program, each subsystem adding its own; what was
// in it before is cleared first.
void registerAllForms(FormRegistry& registry);

} // namespace app
