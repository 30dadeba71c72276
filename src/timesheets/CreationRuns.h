#pragma once

#include <QString>

// The two creation runs of the Create Time Sheets window: every team of the event gets a
// worksheet named by its alias, book by book, in the enhanced or the official layout, with
// the progress dialog and its Cancel; each book is saved by the dialog or automatically.
namespace timesheets {

struct RunOptions {
    QString eventNum;
    bool noColor = false;  // "Do Not Use Color In Sheets"
    bool noFreeze = false; // "Do Not Freeze Sheet Panes"
    bool autoSave = false; // "Auto Save Time Sheets"
    // The official run of "Both" mode: its end hands over to the enhanced run, leaving the
    // main window hidden and saying nothing.
    bool handOver = false;
    // The enhanced run of "Both" mode: the same job goes on (the teams whose races were cut,
    // the paths saved), and the unplaced teams were named already.
    bool continuesJob = false;
};

enum class RunEnd { Made, Cancelled, NothingMade };

// Errors that no routine traps reach the caller (the window's handler reports them).
RunEnd CreateEnhanced(const RunOptions& options);
// Errors that no routine traps are reported here, critically, under "CreateOfficial".
RunEnd CreateOfficial(const RunOptions& options);

} // namespace timesheets
