#pragma once

class QWidget;

// Exported for other subsystems: the Create Time Sheets window's settings button opens the
// Auto Save dialog through it.
namespace official {

// Shows the Auto Save dialog modally over parent.
void showAutoSave(QWidget* parent);

} // namespace official
