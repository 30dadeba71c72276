#pragma once

#include <QString>
#include <functional>

class frmSplash2;
class mdimain;

namespace mdlProgCode {

// The start-up procedure: location file, splash, version check, the shared connection,
// settings, then the main window (shown later by the splash timer). On a failure it
// shows its message and ends the program.
void Main();

// Runs the last part of start-up (settings, main window): whatever it throws ends start-up
// with the unexpected-error box giving the error's number and description.
void guardStartupStep(const std::function<void()>& step);

// The folder that stands in for the Windows folder, without a trailing slash; "" on failure.
QString GetWinPath();

// The windows start-up made, for the entry point and tests; null when not (or no longer) loaded.
frmSplash2* splashWindow();
// Destroys the splash and main windows start-up made and lets go of the program folder's lock
// (tests, and the end of the run).
void unloadStartupWindows();

} // namespace mdlProgCode
