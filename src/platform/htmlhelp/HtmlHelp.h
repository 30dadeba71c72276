#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

// The help viewer is reached through one entry point, HtmlHelpA, taking the viewer's
// commands. Until our own viewer is in, the entry point is a stand-in that records each
// call and opens nothing, so the callers can be driven and checked.
namespace htmlhelp {

// Command numbers of the viewer, as the help API names them.
enum Command : int {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_DISPLAY_SEARCH = 3,
    HH_KEYWORD_LOOKUP = 13,
    HH_DISPLAY_TEXT_POPUP = 14,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
    HH_ALINK_LOOKUP = 19,
};

// One call of the entry point: the caller's window handle, the help file, the command and
// its text argument (a topic path for HH_DISPLAY_TOPIC).
struct Call {
    qintptr caller = 0;
    QString file;
    int command = 0;
    QString data;
    bool operator==(const Call&) const = default;
};

// Returns the handle of the viewer window it opened, 0 for none.
using Viewer = std::function<qintptr(qintptr caller, const QString& file, int command, const QString& data)>;

qintptr HtmlHelpA(qintptr caller, const QString& file, int command, const QString& data);

// Installs the viewer behind HtmlHelpA; null puts the recording stand-in back.
void setViewer(Viewer viewer);

// What the recording stand-in was asked, in order.
const QList<Call>& recordedCalls();
void clearRecordedCalls();

} // namespace htmlhelp

// The help-viewer wrapper the main window's help dispatch uses: set the file and the topic,
// then ask for the contents or the topic.
class HTMLHelp {
public:
    QString CHMFile;
    QString HHTopicURL;
    // The viewer window the last display call opened; 0 for none.
    qintptr HHWndHandle = 0;

    // Opens the viewer at the table of contents of CHMFile.
    void HHDisplayContents(qintptr CallingForm);
    // Opens the topic HHTopicURL of CHMFile.
    void HHDisplayTopicURL(qintptr CallingForm);
};
