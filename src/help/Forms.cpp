/*
 * Registers the two web-view windows with the form registry by name, each with a factory that
 * builds a fresh window.
 */
#include "help/Forms.h"

#include "core/FormRegistry.h"
#include "help/frmBrowser.h"
#include "help/frmBrowser2.h"

namespace help {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmBrowser"), [] { return new frmBrowser; });
    registry.add(QStringLiteral("frmBrowser2"), [] { return new frmBrowser2; });
}

} // namespace help
