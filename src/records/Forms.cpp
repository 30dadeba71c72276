/*
 * Registers the three record forms by name, and opens the dog form filled in on behalf of another
 * form.
 */
#include "records/Forms.h"

#include "core/FormOpener.h"
#include "core/FormRegistry.h"
#include "platform/AppError.h"
#include "records/frmCaptains.h"
#include "records/frmClubs.h"
#include "records/frmDogs.h"

namespace records {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmCaptains"), [] { return new frmCaptains; });
    registry.add(QStringLiteral("frmClubs"), [] { return new frmClubs; });
    registry.add(QStringLiteral("frmDogs"), [] { return new frmDogs; });
}

void openDogForm(const QString& clubItemText, const QString& crn) {
    auto* form = qobject_cast<frmDogs*>(forms::load(QStringLiteral("frmDogs")));
    // qobject_cast gives null when the opener returns nothing, or a window that is not frmDogs.
    if (!form)
        throw AppError(ErrNo::ItemNotFound, QStringLiteral("No dog form to open"));
    // The form is filled in before Show.
    form->prefill(clubItemText, crn);
    form->Show();
}

} // namespace records
