/*
 * Tests the HTMLHelp class against a recording viewer. SetUp builds a throw-away program folder
 * holding Own.chm and shelf/Reg.chm, installs scripted dialogs and switches on call recording.
 * Each test then sets properties, calls one member and compares the recorded Call values and the
 * message boxes shown. Boxes must be answered in advance through answerOk, and TearDown fails the
 * test if the script saw anything unexpected. Registration tests read and write the config
 * folder's registry file through sysreg::Registry, which the tests themselves also read back.
 */
#include "TestProgramFolder.h"
#include "help/HTMLHelp.h"
#include "help/HelpMessages.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "platform/system/Folders.h"
#include "platform/system/Registry.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using dialogs::Icon;
using htmlhelp::Call;
namespace hmsg = help::msg;

namespace {

// Registrations live under this key in LocalMachine: the value name is the help file's name and
// the data is its folder, written with a trailing slash.
const QString RegistrationKey = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");

// The help class on a throw-away program folder and config folder, with the viewer recording.
class HTMLHelpTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TestProgramFolder>(TestProgramFolder::Database::None);
        script = std::make_unique<dialogs::ScriptedDialogs>();
        // Recording is switched on and then emptied, so each test starts with no calls left over
        // from an earlier one.
        htmlhelp::recordCalls();
        htmlhelp::clearRecordedCalls();
        // The help files are only ever checked for existence; their contents are never parsed.
        folder->writeFile(QStringLiteral("Own.chm"), "not read here");
        QDir().mkpath(folder->file(QStringLiteral("shelf")));
        folder->writeFile(QStringLiteral("shelf/Reg.chm"), "not read here");
    }
    void TearDown() override {
        // Drops any viewer a test installed, such as the fake handle viewer, so later tests record
        // normally again.
        htmlhelp::setViewer(nullptr);
        EXPECT_TRUE(script->unexpected().isEmpty())
            << script->unexpected().join(QLatin1Char('\n')).toStdString();
    }

    // Every box shown so far, as "icon|caption|text", then forgets them.
    QStringList boxes() {
        QStringList out;
        // The icon is turned into its integer value so expected and actual lists compare as plain
        // strings.
        for (const auto& s : script->shown())
            out << QString::number(int(s.icon)) + QLatin1Char('|') + s.caption + QLatin1Char('|') + s.text;
        script->clear();
        return out;
    }
    static QString box(Icon icon, const QString& text) {
        // Builds an expected entry in the same format as boxes(), always with the help caption,
        // since every box under test uses it.
        return QString::number(int(icon)) + QLatin1Char('|') + hmsg::Caption + QLatin1Char('|') + text;
    }
    void answerOk(int boxes) {
        // One queued answer per box that is expected; the script consumes its answers in order as
        // the boxes appear.
        for (int i = 0; i < boxes; ++i)
            script->answer(dialogs::Answer::Ok);
    }
    static QList<Call> calls() { return htmlhelp::recordedCalls(); }
    QString shelf() const { return folder->file(QStringLiteral("shelf")); }
    static QString missing(const QString& path) { return hmsg::TheFile + path + hmsg::FileMissing; }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<dialogs::ScriptedDialogs> script;
};

// Fills only caller, file, command and data. The link, query, number and popup fields keep their
// defaults, so an expected call needing them must set them afterwards, as the member test does.
Call call(qintptr caller, const QString& file, int command, const QString& data = {}) {
    Call c;
    c.caller = caller;
    c.file = file;
    c.command = command;
    c.data = data;
    return c;
}

} // namespace

// The display skeleton: the checks on the help file, its completion, the window type, the owner.
TEST_F(HTMLHelpTest, DisplayChecksAndCompletesTheHelpFile) {
    const QString own = folder->file(QStringLiteral("Own.chm"));
    const QString upper = folder->file(QStringLiteral("X.CHM"));
    folder->writeFile(QStringLiteral("X.CHM"), "not read here");
    // Registers shelf/Reg.chm under its name so a bare "reg.chm" finds it.
    sysreg::Registry().setValue(sysreg::Hive::LocalMachine, RegistrationKey, QStringLiteral("Reg.chm"),
                                shelf() + QLatin1Char('/'));
    struct Case {
        const char* name;
        QString chmFile;
        QString window;
        bool onTop;
        QStringList boxes;
        QList<Call> calls;
        QString chmAfter;
    };
    // The rows trace how the file is completed. The bare "Own.chm" gains the program-folder path,
    // and the bare "reg.chm" matches the registered "Reg.chm" regardless of case and takes the
    // registered folder. A missing bare name is reported with its program-folder path, which also
    // stays in CHMFile. A window type is appended as "file>type", a type of blanks is ignored, and
    // the caller 42 is passed as owner only when on top; otherwise the owner is 0.
    const Case cases[] = {
        {"a text file is refused",
         QStringLiteral("notes.txt"),
         {},
         false,
         {box(Icon::Warning, QStringLiteral("notes.txt") + hmsg::NotValidHelpFile)},
         {},
         QStringLiteral("notes.txt")},
        {"an upper-case extension passes", upper, {}, false, {}, {call(0, upper, 1)}, upper},
        {"a full path is used as it is", own, {}, false, {}, {call(0, own, 1)}, own},
        {"a bare name comes from the program folder and stays completed",
         QStringLiteral("Own.chm"),
         {},
         false,
         {},
         {call(0, own, 1)},
         own},
        {"a bare registered name comes from its registered folder",
         QStringLiteral("reg.chm"),
         {},
         false,
         {},
         {call(0, shelf() + QStringLiteral("/Reg.chm"), 1)},
         shelf() + QStringLiteral("/Reg.chm")},
        {"a missing bare name is named with the program folder",
         QStringLiteral("Gone.chm"),
         {},
         false,
         {box(Icon::Warning, missing(folder->file(QStringLiteral("Gone.chm"))))},
         {},
         folder->file(QStringLiteral("Gone.chm"))},
        {"a window type of blanks adds nothing",
         own,
         QStringLiteral("   "),
         false,
         {},
         {call(0, own, 1)},
         own},
        {"a window type is appended after >",
         own,
         QStringLiteral("main"),
         false,
         {},
         {call(0, own + QStringLiteral(">main"), 1)},
         own},
        {"on top passes the caller as owner", own, {}, true, {}, {call(42, own, 1)}, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        htmlhelp::clearRecordedCalls();
        // Answers are queued before the call, because each box is shown while the member runs.
        answerOk(int(c.boxes.size()));
        HTMLHelp help;
        help.CHMFile = c.chmFile;
        help.HHWindow = c.window;
        help.HHShowOnTop = c.onTop;
        help.HHDisplayContents(42);
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(help.CHMFile, c.chmAfter);
    }
}

// Each display member's command and data.
TEST_F(HTMLHelpTest, EachMemberSendsItsCommand) {
    const QString own = folder->file(QStringLiteral("Own.chm"));
    htmlhelp::AkLink keyword;
    keyword.pszKeywords = QStringLiteral("Divisions");
    keyword.pszUrl = QStringLiteral("welcome.htm");
    keyword.pszMsgText = QStringLiteral("Nothing found");
    keyword.pszMsgTitle = QStringLiteral("Look-up");
    keyword.pszWindow = QStringLiteral("main");
    // The alink is a copy of the keyword link that differs only in its keywords.
    htmlhelp::AkLink alink = keyword;
    alink.pszKeywords = QStringLiteral("FormsLink");
    // Topic data is passed exactly as set, backslash included.
    Call topic = call(0, own + QStringLiteral(">main"), 0, QStringLiteral("topics\\TournyForm.htm"));
    Call id = call(0, own + QStringLiteral(">main"), 15);
    id.number = 1234;
    Call search = call(0, own + QStringLiteral(">main"), 3);
    // Search sends an empty query object, which must be present for the calls to compare equal.
    search.query = htmlhelp::FtsQuery{};
    // Keyword and alink lookups go to the bare file, without the ">main" window type.
    Call lookup = call(0, own, 13);
    lookup.link = keyword;
    Call alinkCall = call(0, own, 19);
    alinkCall.link = alink;
    struct Case {
        const char* name;
        std::function<void(HTMLHelp&)> member;
        QList<Call> calls;
    };
    // The keyword member makes two calls: it first opens the file with no data, then sends the
    // lookup. Close names no file.
    const Case cases[] = {
        {"topic", [](HTMLHelp& h) { h.HHDisplayTopicURL(0); }, {topic}},
        {"topic number", [](HTMLHelp& h) { h.HHDisplayTopicID(0); }, {id}},
        {"search", [](HTMLHelp& h) { h.HHDisplaySearch(0); }, {search}},
        {"index", [](HTMLHelp& h) { h.HHDisplayIndex(0); }, {call(0, own + QStringLiteral(">main"), 2)}},
        {"contents",
         [](HTMLHelp& h) { h.HHDisplayContents(0); },
         {call(0, own + QStringLiteral(">main"), 1)}},
        {"keyword opens the file, then looks up",
         [](HTMLHelp& h) { h.HHDisplayKeyword(0); },
         {call(0, own, 0), lookup}},
        {"alink", [](HTMLHelp& h) { h.HHDisplayALink(0); }, {alinkCall}},
        {"close", [](HTMLHelp& h) { h.HHClose(); }, {call(0, QString(), 18)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        htmlhelp::clearRecordedCalls();
        // Each case gets a new object with every property set, so each member's command is checked
        // against identical input.
        HTMLHelp help;
        help.CHMFile = own;
        help.HHWindow = QStringLiteral("main");
        help.HHTopicURL = QStringLiteral("topics\\TournyForm.htm");
        help.HHTopicID = 1234;
        help.HHKeyword = QStringLiteral("Divisions");
        help.HHALink = QStringLiteral("FormsLink");
        help.HHDefaultURL = QStringLiteral("welcome.htm");
        help.HHMsgText = QStringLiteral("Nothing found");
        help.HHMsgTitle = QStringLiteral("Look-up");
        c.member(help);
        EXPECT_EQ(calls(), c.calls);
    }
}

TEST_F(HTMLHelpTest, WindowHandleIsCheckedWhenRead) {
    HTMLHelp help;
    // Reading the handle before anything has been displayed returns 0 and shows one information
    // box.
    answerOk(1);
    EXPECT_EQ(help.HHWndHandle(), 0);
    EXPECT_EQ(boxes(), QStringList{box(Icon::Information, hmsg::NoWindowHandle)});

    // A viewer that hands out a handle which is no window.
    htmlhelp::setViewer([](const Call&) { return qintptr(77); });
    help.CHMFile = folder->file(QStringLiteral("Own.chm"));
    help.HHDisplayContents(0);
    answerOk(2);
    EXPECT_EQ(help.HHWndHandle(), 0);
    EXPECT_EQ(help.HHWndHandle(), 0); // reset by the first read
    // The first read finds the handle invalid, reports the window as closed and clears it. The
    // second read then finds no handle at all.
    EXPECT_EQ(boxes(), QStringList({box(Icon::Information, hmsg::WindowClosed),
                                    box(Icon::Information, hmsg::NoWindowHandle)}));
}

TEST_F(HTMLHelpTest, SetHelpFileNames) {
    HTMLHelp help;
    // Choice 1 gives a full program-folder path, 2 gives a bare name with a different extension,
    // and 0 gives an empty string.
    EXPECT_EQ(help.HHSetHelpFile(1), sysfolders::programFolder() + QStringLiteral("/Library.chm"));
    EXPECT_EQ(help.HHSetHelpFile(2), QStringLiteral("Library.txt"));
    EXPECT_EQ(help.HHSetHelpFile(0), QString());
}

// --- Registration, on the config folder's registry file.

TEST_F(HTMLHelpTest, RegisterWritesTheFolderAndRefreshesTheProperties) {
    const QString file = shelf() + QStringLiteral("/Reg.chm");
    HTMLHelp help;
    // A valid file with a full path registers silently.
    help.HHRegister(file);
    EXPECT_TRUE(boxes().isEmpty());
    const QList<sysreg::Value> values =
        sysreg::Registry().values(sysreg::Hive::LocalMachine, RegistrationKey);
    // Exactly one value is written: the name, with the folder plus a trailing slash as its data.
    EXPECT_EQ(values,
              QList<sysreg::Value>{(sysreg::Value{QStringLiteral("Reg.chm"), shelf() + QLatin1Char('/')})});
    // After registering, the name, path and existence properties reflect what was just written.
    EXPECT_EQ(help.HHRegFileName(), QStringLiteral("Reg.chm"));
    EXPECT_EQ(help.HHRegFilePath(), shelf() + QLatin1Char('/'));
    EXPECT_TRUE(help.HHRegFileExists());
    // The registry file is created under the throw-away config folder, never elsewhere.
    QFile ini(sysreg::Registry::defaultFile());
    EXPECT_TRUE(ini.exists());
    EXPECT_TRUE(ini.fileName().startsWith(folder->configPath()));

    // Again: already registered, nothing written.
    answerOk(1);
    HTMLHelp again;
    // A second object registering the same file gets an information box, and the value count stays
    // at one.
    again.HHRegister(file);
    EXPECT_EQ(boxes(), QStringList{box(Icon::Information, hmsg::TheFile + file + hmsg::AlreadyRegistered)});
    EXPECT_EQ(sysreg::Registry().values(sysreg::Hive::LocalMachine, RegistrationKey).size(), 1);

    // Unregistered: the value goes and the name reads empty.
    HTMLHelp gone;
    // Unregistering removes the value and leaves the name empty and the existence flag false.
    gone.HHUnRegister(file);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(sysreg::Registry().values(sysreg::Hive::LocalMachine, RegistrationKey).isEmpty());
    EXPECT_EQ(gone.HHRegFileName(), QString());
    EXPECT_FALSE(gone.HHRegFileExists());

    answerOk(1);
    // Unregistering a file that is no longer registered reports that fact in a box and changes
    // nothing.
    gone.HHUnRegister(file);
    EXPECT_EQ(boxes(), QStringList{box(Icon::Information, hmsg::TheFile + file + hmsg::NotRegistered)});
}

TEST_F(HTMLHelpTest, RegisterRefusals) {
    struct Case {
        const char* name;
        QString file;
        QStringList boxes;
    };
    const QString absent = shelf() + QStringLiteral("/Absent.chm");
    const Case cases[] = {
        {"empty name", QString(), {}},
        {"not a help file",
         QStringLiteral("notes.txt"),
         {box(Icon::Warning, QStringLiteral("notes.txt") + hmsg::NotValidHelpFile)}},
        {"bare name",
         QStringLiteral("Reg.chm"),
         {box(Icon::Warning, hmsg::CannotRegister + QStringLiteral("Reg.chm") + hmsg::WithoutPath)}},
        {"missing file", absent, {box(Icon::Warning, missing(absent))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerOk(int(c.boxes.size()));
        HTMLHelp help;
        help.HHRegister(c.file);
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_FALSE(QFile::exists(sysreg::Registry::defaultFile()));
    }
    // Pins the exact wording of the joined bare-name message.
    EXPECT_EQ(hmsg::CannotRegister + QStringLiteral("Reg.chm") + hmsg::WithoutPath,
              QStringLiteral("Cannot register Reg.chm without having a supplied path.\""));
}

TEST_F(HTMLHelpTest, CheckRegistryOnATextFileKeepsTheNameButNotExists) {
    HTMLHelp help;
    // Registers first, so the properties hold values that the failed check below must keep.
    help.HHRegister(shelf() + QStringLiteral("/Reg.chm"));
    ASSERT_TRUE(help.HHRegFileExists());
    answerOk(1);
    // A non-help file fails the check and is warned about. The previous name and path stay, but
    // the existence flag turns false.
    EXPECT_FALSE(help.HHCheckRegistry(QStringLiteral("notes.txt")));
    EXPECT_EQ(boxes(), QStringList{box(Icon::Warning, QStringLiteral("notes.txt") + hmsg::NotValidHelpFile)});
    EXPECT_EQ(help.HHRegFileName(), QStringLiteral("Reg.chm"));
    EXPECT_EQ(help.HHRegFilePath(), shelf() + QLatin1Char('/'));
    EXPECT_FALSE(help.HHRegFileExists());
}

TEST_F(HTMLHelpTest, RegisteredFileGoneIsNamed) {
    // The registered folder has no trailing slash, yet the missing path is still reported with
    // exactly one slash before the name.
    sysreg::Registry().setValue(sysreg::Hive::LocalMachine, RegistrationKey, QStringLiteral("Lost.chm"),
                                QStringLiteral("/nowhere"));
    answerOk(1);
    HTMLHelp help;
    // The lookup ignores case, so "LOST.CHM" finds the stored "Lost.chm", and the name is reported
    // as stored.
    help.HHCheckRegistry(QStringLiteral("LOST.CHM"));
    EXPECT_EQ(boxes(), QStringList{box(Icon::Warning, missing(QStringLiteral("/nowhere/Lost.chm")))});
    EXPECT_EQ(help.HHRegFileName(), QStringLiteral("Lost.chm"));
    EXPECT_FALSE(help.HHRegFileExists());
}

// --- Versions.

TEST_F(HTMLHelpTest, VersionsAndLabelsOfTheBuiltInComponents) {
    HTMLHelp help;
    // These versions map to the labels "1.3" and "5.01" through the same tables as the
    // release-label tests.
    EXPECT_EQ(help.HHVersion(), QStringLiteral("4.74.8702.00"));
    EXPECT_EQ(help.IEVersion(), QStringLiteral("5.00.2919.6307"));
    EXPECT_EQ(help.HHFriendlyName(), QStringLiteral("1.3"));
    EXPECT_EQ(help.IEFriendlyName(), QStringLiteral("5.01"));
    EXPECT_TRUE(help.HHInstalled());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(HTMLHelpTest, VerifyMinConfig) {
    struct Case {
        qint32 hh, ie;
        bool result;
        const char* hhLabel;
        const char* ieLabel;
    };
    // The result is true only when both codes have minimums that the installed versions meet. A
    // code outside its table makes the result false and turns that component's name into
    // "unknown", while the other component's name stays.
    const Case cases[] = {
        {26, 273, true, "1.3", "5.01"},      {16, 256, true, "1.3", "5.01"},
        {19, 265, true, "1.3", "5.01"},      {15, 273, false, "unknown", "5.01"},
        {27, 273, false, "unknown", "5.01"}, {26, 274, false, "1.3", "unknown"},
        {26, 255, false, "1.3", "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hh << "/" << c.ie);
        HTMLHelp help;
        EXPECT_EQ(help.HHVerifyMinConfig(c.hh, c.ie), c.result);
        EXPECT_EQ(help.HHFriendlyName(), QLatin1String(c.hhLabel));
        EXPECT_EQ(help.IEFriendlyName(), QLatin1String(c.ieLabel));
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(HTMLHelpTest, ViewerLibraryMissingFromItsRegisteredPlace) {
    // The viewer library's class registration points at a path that does not exist.
    sysreg::Registry().setValue(
        sysreg::Hive::ClassesRoot,
        QStringLiteral("CLSID\\{4662DAB0-D393-11D0-9A56-00C04FB68B66}\\InprocServer32"), QString(),
        QStringLiteral("/nowhere/hhctrl.ocx"));
    answerOk(1);
    HTMLHelp help;
    // The version reads empty, and a single critical box asks for a reinstall.
    EXPECT_EQ(help.HHVersion(), QString());
    EXPECT_EQ(boxes(), QStringList{box(Icon::Critical, hmsg::ViewerMoved)});
    EXPECT_EQ(QString(hmsg::ViewerMoved),
              QStringLiteral("Hhctrl.ocx is not in its registered location.  Please reinstall HTML Help."));
}

// --- Pop-ups.

TEST_F(HTMLHelpTest, PopupLiteralTextFontAndReset) {
    HTMLHelp help;
    // Type 4 is the literal-text pop-up: the text is sent directly, with no file.
    help.HHPopupType = 4;
    help.HHPopupText = QStringLiteral("Picks the event.");
    help.HHPopupTextBold = help.HHPopupTextItalic = help.HHPopupTextUnderline = true;
    help.HHShowOnTop = false;
    help.HHDisplayPopup(55);
    ASSERT_EQ(calls().size(), 1);
    const Call c = calls()[0];
    EXPECT_EQ(c.caller, 55); // always the calling window
    EXPECT_EQ(c.file, QString());
    EXPECT_EQ(c.command, 14);
    ASSERT_TRUE(c.popup);
    // The popup structure carries a fixed size and string id 0, because the text travels in
    // pszText.
    EXPECT_EQ(c.popup->cbStruct, 50);
    EXPECT_EQ(c.popup->pszText, QStringLiteral("Picks the event."));
    EXPECT_EQ(c.popup->idString, 0u);
    EXPECT_EQ(c.popup->pszFont, QStringLiteral("Arial, 10, ascii, Bold Italic Underline"));
    // All four margins are -1.
    EXPECT_EQ(c.popup->rcMargins, QRect(QPoint(-1, -1), QPoint(-1, -1)));
    // Nothing chosen: the viewer's own colours rather than black on black.
    EXPECT_EQ(c.popup->clrForeground, -1);
    EXPECT_EQ(c.popup->clrBackground, -1);
    // The look is reset; the type and text stay.
    EXPECT_EQ(help.HHPopupTextFont, QStringLiteral("Arial"));
    EXPECT_EQ(help.HHPopupTextSize, QStringLiteral("10"));
    EXPECT_FALSE(help.HHPopupTextBold || help.HHPopupTextItalic || help.HHPopupTextUnderline);
    EXPECT_EQ(help.HHPopupType, 4);
    EXPECT_EQ(help.HHPopupText, QStringLiteral("Picks the event."));
    // A pop-up leaves no window handle behind.
    EXPECT_EQ(help.HHWndHandle(), 0);
    // Clears the box produced by reading the handle, which this test does not check.
    boxes();
}

TEST_F(HTMLHelpTest, PopupColoursAndTypes) {
    const QString own = folder->file(QStringLiteral("Own.chm"));
    struct Case {
        const char* name;
        std::function<void(HTMLHelp&)> set;
        int calls;
        QString file;
        qint32 fg, bg;
        quint32 id;
    };
    // With the custom flag set, the custom text and back colours replace HHPopupTextColor. Without
    // it, the plain pair is passed as given, so a black background of 0 with red text goes through
    // as 0.
    const Case cases[] = {
        {"custom pair",
         [](HTMLHelp& h) {
             h.HHPopupCustomColors = true;
             h.HHPopupCustomTextColor = 0xFF;
             h.HHPopupCustomBackColor = 0xFFFFFF;
             h.HHPopupTextColor = 5;
         },
         1, QString(), 0xFF, 0xFFFFFF, 0},
        {"plain pair",
         [](HTMLHelp& h) {
             h.HHPopupTextColor = 0xFF0000;
             h.HHPopupBackColor = 0;
         },
         1, QString(), 0xFF0000, 0, 0},
        {"text file",
         [](HTMLHelp& h) {
             h.HHPopupType = 1;
             h.HHPopupFile = QStringLiteral("popups.txt");
             h.HHPopupID = 2;
         },
         1, own + QStringLiteral("::/popups.txt"), -1, -1, 2},
        {"string resources: none here", [](HTMLHelp& h) { h.HHPopupType = 2; }, 0, QString(), 0, 0, 0},
        {"no type", [](HTMLHelp& h) { h.HHPopupType = 0; }, 0, QString(), 0, 0, 0},
        {"other type", [](HTMLHelp& h) { h.HHPopupType = 3; }, 0, QString(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        htmlhelp::clearRecordedCalls();
        HTMLHelp help;
        help.CHMFile = own;
        // Every case starts from the literal-text type with some text, so each row changes only
        // what it sets.
        help.HHPopupType = 4;
        help.HHPopupText = QStringLiteral("text");
        c.set(help);
        help.HHDisplayPopup(0);
        ASSERT_EQ(calls().size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(calls()[0].file, c.file);
            EXPECT_EQ(calls()[0].popup->clrForeground, c.fg);
            EXPECT_EQ(calls()[0].popup->clrBackground, c.bg);
            EXPECT_EQ(calls()[0].popup->idString, c.id);
        }
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(HTMLHelpTest, PopupRefusals) {
    HTMLHelp help;
    help.CHMFile = folder->file(QStringLiteral("Own.chm"));
    help.HHPopupType = 4;
    help.HHPopupTextBold = true;
    // Empty literal text sends nothing and also skips the reset, so the bold flag survives.
    help.HHDisplayPopup(0); // empty text: nothing, and the look is kept
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(help.HHPopupTextBold);

    // A type 1 pop-up file with an .htm extension is refused with a warning before anything is
    // sent to the viewer.
    help.HHPopupType = 1;
    help.HHPopupFile = QStringLiteral("pop.htm");
    answerOk(1);
    help.HHDisplayPopup(0);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(boxes(), QStringList{box(Icon::Warning, hmsg::PopupFileHead + QStringLiteral("pop.htm") +
                                                          hmsg::PopupFileTail)});
    EXPECT_EQ(hmsg::PopupFileHead + QStringLiteral("x") + hmsg::PopupFileTail,
              QStringLiteral("The file specified as the text popup source, 'x', is not a valid popup file."));
}
