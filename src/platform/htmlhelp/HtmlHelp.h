#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

// The help viewer is reached through one entry point, HtmlHelpA, taking the viewer's commands.
// Behind it stands our help window (HelpWindow); tests put a recording viewer in its place.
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

// Keyword and ALink look-ups (HH_AKLINK). Empty texts stand for "no text".
struct AkLink {
    int cbStruct = 28;
    bool fReserved = false;
    QString pszKeywords; // several separated by ";"
    QString pszUrl;      // shown when nothing is found
    QString pszMsgText;  // else this message, titled pszMsgTitle
    QString pszMsgTitle;
    QString pszWindow;
    bool fIndexOnFail = false;
    bool operator==(const AkLink&) const = default;
};

// A full-text search request (HH_FTS_QUERY).
struct FtsQuery {
    int cbStruct = 32;
    bool fUniCodeStrings = false;
    QString pszSearchQuery;
    qint32 iProximity = 0;
    bool fStemmedSearch = false;
    bool fTitleOnly = false;
    bool fExecute = true;
    QString pszWindow;
    bool operator==(const FtsQuery&) const = default;
};

// A text pop-up (HH_POPUP). Colours are 0x00BBGGRR; -1 asks for the viewer's default.
struct Popup {
    int cbStruct = 50;
    qintptr hinst = 0;
    quint32 idString = 0; // the topic number in the pop-up text file
    QString pszText;      // the text itself, when given
    QPoint pt;            // screen position
    qint32 clrForeground = -1;
    qint32 clrBackground = -1;
    QRect rcMargins = QRect(QPoint(-1, -1), QPoint(-1, -1)); // left, top, right, bottom as -1
    QString pszFont;                                         // "face, size, charset, Bold Italic Underline"
    bool operator==(const Popup&) const = default;
};

// One call of the entry point: the caller's window handle, the file argument ("file",
// "file>window" or "file::/page"), the command, and the command's data: a text (a topic path),
// a number, or one of the structures.
struct Call {
    qintptr caller = 0;
    QString file;
    int command = 0;
    QString data;
    qint32 number = 0;
    std::optional<AkLink> link;
    std::optional<FtsQuery> query;
    std::optional<Popup> popup;
    bool operator==(const Call&) const = default;
};

// Returns the handle of the viewer window it opened or used, 0 for none.
using Viewer = std::function<qintptr(const Call& call)>;

qintptr HtmlHelpA(const Call& call);
// The common form: a command with a text argument (or none).
qintptr HtmlHelpA(qintptr caller, const QString& file, int command, const QString& data);

// Installs the viewer behind HtmlHelpA; null puts the help window back.
void setViewer(Viewer viewer);
// Installs a viewer that records each call, opens nothing and returns 0.
void recordCalls();
// What the recording viewer was asked, in order.
const QList<Call>& recordedCalls();
void clearRecordedCalls();

// The window behind a handle the viewer gave out; null when it is no longer a window.
QWidget* windowOf(qintptr handle);
bool isWindow(qintptr handle);
// Closes every help window and pop-up the viewer opened.
void closeAll();

} // namespace htmlhelp

namespace htmlhelp {

// The viewer's own warning for a help file it cannot read, once per request.
inline constexpr QLatin1StringView ViewerCaption("HTML Help");
inline constexpr QLatin1StringView UnreadableHead("The help file ");
inline constexpr QLatin1StringView UnreadableTail(" cannot be read.  It may be damaged or not a help file.");

// The text of topic number id in a pop-up text file: the lines after ".topic id" up to the
// next ".topic" line; nothing when the file has no such topic.
std::optional<QString> popupTopic(const QString& fileText, quint32 id);

} // namespace htmlhelp
