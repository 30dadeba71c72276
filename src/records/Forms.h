#pragma once

#include <QString>

class FormRegistry;

// Exported for other subsystems: the record windows (captains, clubs, dogs).
namespace records {

// Adds frmCaptains, frmClubs and frmDogs to the program's windows.
void registerForms(FormRegistry& registry);

// Opens the dog form (loaded through the opener, so it is the window the menu opens, but not
// listed in the Window menu), chooses the club item clubItemText and writes the CRN, as the
// team form's "enter this dog" does. Throws AppError when the dog form cannot be made.
void openDogForm(const QString& clubItemText, const QString& crn);

} // namespace records
