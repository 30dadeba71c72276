/*
 * Registers the reports window under the name frmReports, built fresh by a factory.
 */
#include "reports/Forms.h"

#include "core/FormRegistry.h"
#include "reports/frmReports.h"

namespace reports {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmReports"), [] { return new frmReports; });
}

} // namespace reports
