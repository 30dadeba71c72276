#pragma once

#include "core/DataForm.h"

// Stand-ins for windows whose subsystems are not in yet. Each opens, lists, activates and
// closes like a real data window, with the real name and caption, and holds no fields.
namespace forms {

class PlaceholderForm : public DataForm {
    Q_OBJECT
public:
    PlaceholderForm(const QString& name, const QString& caption);
};

} // namespace forms
