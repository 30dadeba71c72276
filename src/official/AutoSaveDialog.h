#pragma once

class QWidget;

// Exported for other subsystems: the Auto Save dialog, where the organiser sets the folder and
// the file-name pattern of automatically saved time sheets.
namespace official {
void showAutoSave(QWidget* parent);
}
