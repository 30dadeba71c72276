/*
 * Builds a named, captioned data window framed at 9000 by 5000 twips.
 */
#include "app/Placeholders.h"

namespace forms {

PlaceholderForm::PlaceholderForm(const QString& name, const QString& caption) : DataForm(name, caption) {
    setFrameSizeTwips(9000, 5000);
}

} // namespace forms
