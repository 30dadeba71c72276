/*
 * Implements the help-viewer wrapper: the Display members go through prepareDisplay or
 * displayLookup, which check CHMFile, complete a bare name through EnsureFileExists and the
 * registration look-up, then call the viewer and keep the returned window handle in hWnd_ for
 * HHWndHandle. Registration writes or deletes a value named after the help file under
 * RegistrationKey, and HHCheckRegistry re-reads it into regFileName_, regFilePath_ and
 * regFileExists_ after every change. The version members read library paths from class keys, keep
 * the versions and derive friendly labels from them. Every message goes through the three Msg
 * helpers under one caption.
 */
#include "help/HTMLHelp.h"

#include "help/HelpMessages.h"
#include "help/HelpRules.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "platform/system/FileVersion.h"
#include "platform/system/Folders.h"
#include "platform/system/Registry.h"
#include "platform/system/SavedFile.h"

#include <QCursor>
#include <QWhatsThis>

using namespace help;

void HTMLHelp::HHDeleteJumpURLSysMenu(qintptr) {}

// The extension is checked before existence, so a wrong extension never reaches the file search;
// EnsureFileExists may rewrite CHMFile itself, so later calls start from the completed path.
bool HTMLHelp::prepareDisplay(qintptr CallingForm, qintptr& owner, QString& fileArgument) {
    if (!CheckCHMExtension(CHMFile) || !EnsureFileExists(CHMFile))
        return false;
    owner = HHShowOnTop ? CallingForm : 0;
    // A blank or all-space window type sends the file alone; otherwise CHMFile "C:\Help\Guide.chm"
    // with HHWindow "main" gives "C:\Help\Guide.chm>main".
    fileArgument = HHWindow.trimmed().isEmpty() ? CHMFile : CHMFile + QLatin1Char('>') + HHWindow;
    return true;
}

void HTMLHelp::HHDisplayTopicURL(qintptr CallingForm) {
    qintptr owner = 0;
    QString file;
    if (prepareDisplay(CallingForm, owner, file))
        hWnd_ = htmlhelp::HtmlHelpA(owner, file, htmlhelp::HH_DISPLAY_TOPIC, HHTopicURL);
}

void HTMLHelp::HHDisplayTopicID(qintptr CallingForm) {
    qintptr owner = 0;
    htmlhelp::Call call;
    if (!prepareDisplay(CallingForm, owner, call.file))
        return;
    call.caller = owner;
    call.command = htmlhelp::HH_HELP_CONTEXT;
    call.number = HHTopicID;
    hWnd_ = htmlhelp::HtmlHelpA(call);
}

void HTMLHelp::HHDisplaySearch(qintptr CallingForm) {
    qintptr owner = 0;
    htmlhelp::Call call;
    if (!prepareDisplay(CallingForm, owner, call.file))
        return;
    call.caller = owner;
    call.command = htmlhelp::HH_DISPLAY_SEARCH;
    call.query = htmlhelp::FtsQuery{};
    hWnd_ = htmlhelp::HtmlHelpA(call);
}

void HTMLHelp::HHDisplayIndex(qintptr CallingForm) {
    qintptr owner = 0;
    QString file;
    if (prepareDisplay(CallingForm, owner, file))
        hWnd_ = htmlhelp::HtmlHelpA(owner, file, htmlhelp::HH_DISPLAY_INDEX, QString());
}

void HTMLHelp::HHDisplayContents(qintptr CallingForm) {
    qintptr owner = 0;
    QString file;
    if (prepareDisplay(CallingForm, owner, file))
        hWnd_ = htmlhelp::HtmlHelpA(owner, file, htmlhelp::HH_DISPLAY_TOC, QString());
}

// Unlike prepareDisplay, the file goes without a ">window" suffix; the window is named inside the
// link instead, and only when HHWindow is not blank.
void HTMLHelp::displayLookup(qintptr CallingForm, int command, const QString& keywords) {
    if (!CheckCHMExtension(CHMFile) || !EnsureFileExists(CHMFile))
        return;
    const qintptr owner = HHShowOnTop ? CallingForm : 0;
    // Only a keyword look-up first opens the file at its default topic; hWnd_ is then replaced by
    // the look-up call's own result.
    if (command == htmlhelp::HH_KEYWORD_LOOKUP)
        hWnd_ = htmlhelp::HtmlHelpA(owner, CHMFile, htmlhelp::HH_DISPLAY_TOPIC, QString());
    htmlhelp::AkLink link;
    link.pszKeywords = keywords;
    link.pszUrl = HHDefaultURL;
    link.pszMsgText = HHMsgText;
    link.pszMsgTitle = HHMsgTitle;
    if (!HHWindow.trimmed().isEmpty())
        link.pszWindow = HHWindow;
    htmlhelp::Call call;
    call.caller = owner;
    call.file = CHMFile;
    call.command = command;
    call.link = link;
    hWnd_ = htmlhelp::HtmlHelpA(call);
}

void HTMLHelp::HHDisplayKeyword(qintptr CallingForm) {
    displayLookup(CallingForm, htmlhelp::HH_KEYWORD_LOOKUP, HHKeyword);
}

void HTMLHelp::HHDisplayALink(qintptr CallingForm) {
    displayLookup(CallingForm, htmlhelp::HH_ALINK_LOOKUP, HHALink);
}

// Closes every viewer window but leaves hWnd_ untouched, so HHWndHandle later finds that window
// closed.
void HTMLHelp::HHClose() {
    htmlhelp::HtmlHelpA(0, QString(), htmlhelp::HH_CLOSE_ALL, QString());
}

// A bare name is tried against the registration first; when HHCheckRegistry leaves regFileName_
// empty the program folder is used instead, so an unregistered "Guide.chm" becomes the program
// folder joined to Guide.chm.
bool HTMLHelp::EnsureFileExists(QString& FileToFind) {
    if (isBareName(FileToFind)) {
        HHCheckRegistry(FileToFind);
        FileToFind = regFileName_.isEmpty() ? joinFolder(sysfolders::programFolder(), FileToFind)
                                            : joinFolder(regFilePath_, regFileName_);
    }
    if (sysversion::fileExists(FileToFind))
        return true;
    MsgWarning(msg::TheFile + FileToFind + msg::FileMissing);
    return false;
}

QString HTMLHelp::HHSetHelpFile(qint16 intSelHelpFile) const {
    if (intSelHelpFile == 1)
        return joinFolder(sysfolders::programFolder(), QStringLiteral("Library.chm"));
    if (intSelHelpFile == 2)
        return QStringLiteral("Library.txt");
    return {};
}

// An empty name returns before anything is reset, so the previous registration properties stay;
// every other path clears regFileExists_ first.
bool HTMLHelp::HHCheckRegistry(const QString& FileToCheck) {
    if (FileToCheck.isEmpty())
        return false;
    regFileExists_ = false;
    if (!CheckCHMExtension(FileToCheck))
        return false;
    const QString name = fileNameOf(FileToCheck);
    // The value is looked up by the file part of the path alone, so D:\A\Guide.chm and
    // E:\B\Guide.chm share one registration.
    const RegValue found = FindRegValue(sysreg::Registry(), QStringLiteral("HKLM"), RegistrationKey, name);
    // A hit whose name differs other than in letter case counts as unregistered, and both name and
    // path are cleared.
    if (!found.found || found.name.compare(name, Qt::CaseInsensitive) != 0) {
        regFileName_.clear();
        regFilePath_.clear();
        return false;
    }
    regFileName_ = found.name;
    regFilePath_ = found.data;
    QString registered = joinFolder(regFilePath_, regFileName_);
    // regFileExists_ turns true only when the registered folder holds the file; otherwise
    // EnsureFileExists also warns.
    if (EnsureFileExists(registered))
        regFileExists_ = true;
    return false;
}

// Order: extension, already registered by file name, a path is given, the file exists; then the
// key is created and the value written with the file name as its name and the folder as its data.
void HTMLHelp::HHRegister(const QString& FileToRegister) {
    if (FileToRegister.isEmpty() || !CheckCHMExtension(FileToRegister))
        return;
    HHCheckRegistry(FileToRegister);
    if (!regFileName_.isEmpty()) {
        MsgInfo(msg::TheFile + FileToRegister + msg::AlreadyRegistered);
        return;
    }
    // Checked after the registration look-up, so an already registered bare name gets the
    // already-registered notice rather than this warning.
    if (isBareName(FileToRegister)) {
        MsgWarning(msg::CannotRegister + FileToRegister + msg::WithoutPath);
        return;
    }
    QString file = FileToRegister;
    if (!EnsureFileExists(file))
        return;
    sysreg::Registry registry;
    try {
        if (!registry.createKey(sysreg::Hive::LocalMachine, RegistrationKey)) {
            MsgWarning(msg::RegisterError);
            return;
        }
        registry.setValue(sysreg::Hive::LocalMachine, RegistrationKey, fileNameOf(file), folderOf(file));
    } catch (const files::SaveError&) {
        // The registry's file was not saved: the properties show the registration as it now is,
        // and the caller's reporter tells why, as for any settings file.
        HHCheckRegistry(FileToRegister);
        throw;
    }
    // Re-reading after the write fills the properties from the registry as written.
    HHCheckRegistry(FileToRegister);
}

// Deletes the value named by the file part only; the folder given is never compared with the
// registered one.
void HTMLHelp::HHUnRegister(const QString& FileToUnRegister) {
    if (FileToUnRegister.isEmpty() || !CheckCHMExtension(FileToUnRegister))
        return;
    HHCheckRegistry(FileToUnRegister);
    if (regFileName_.isEmpty()) {
        MsgInfo(msg::TheFile + FileToUnRegister + msg::NotRegistered);
        return;
    }
    sysreg::Registry registry;
    try {
        // A missing key leaves nothing to delete, and no message is shown for it.
        if (registry.keyExists(sysreg::Hive::LocalMachine, RegistrationKey))
            registry.deleteValue(sysreg::Hive::LocalMachine, RegistrationKey, fileNameOf(FileToUnRegister));
    } catch (const files::SaveError&) {
        HHCheckRegistry(FileToUnRegister); // as HHRegister
        throw;
    }
    HHCheckRegistry(FileToUnRegister);
}

// Runs only after a shown pop-up, so the look applies to one pop-up: colours 0, which
// HHDisplayPopup turns into the viewer's own, Arial 10, no bold, italic or underline.
void HTMLHelp::resetPopupLook() {
    HHPopupTextColor = 0;
    HHPopupBackColor = 0;
    HHPopupCustomTextColor = 0;
    HHPopupCustomBackColor = 0;
    HHPopupTextFont = QStringLiteral("Arial");
    HHPopupTextSize = QStringLiteral("10");
    HHPopupTextBold = false;
    HHPopupTextItalic = false;
    HHPopupTextUnderline = false;
}

// Type 1 needs a valid help file and a .txt name inside it, type 4 non-empty text; types 0 and 2
// show nothing. Every early return keeps the look settings.
void HTMLHelp::HHDisplayPopup(qintptr CallingForm) {
    // Type 2 would take its text from the program's string resources, which this program has none of.
    if (HHPopupType == 0 || HHPopupType == 2)
        return;
    if (HHPopupType == 1 && (!CheckCHMExtension(CHMFile) || !EnsureFileExists(CHMFile)))
        return;
    htmlhelp::Popup popup;
    popup.pt = QCursor::pos();
    if (HHPopupType == 4) {
        if (HHPopupText.isEmpty())
            return;
        popup.pszText = HHPopupText;
    } else {
        popup.idString = quint32(HHPopupID);
    }
    popup.clrForeground = HHPopupCustomColors ? HHPopupCustomTextColor : HHPopupTextColor;
    popup.clrBackground = HHPopupCustomColors ? HHPopupCustomBackColor : HHPopupBackColor;
    // Black on black cannot be read: both at 0, as a new object and the reset leave them, ask
    // for the viewer's own colours.
    if (popup.clrForeground == 0 && popup.clrBackground == 0)
        popup.clrForeground = popup.clrBackground = -1;
    popup.pszFont =
        popupFont(HHPopupTextFont, HHPopupTextSize, HHPopupTextBold, HHPopupTextItalic, HHPopupTextUnderline);

    htmlhelp::Call call;
    call.caller = CallingForm;
    call.command = htmlhelp::HH_DISPLAY_TEXT_POPUP;
    if (HHPopupType == 1) {
        if (!CheckTxtExtension(HHPopupFile))
            return;
        // CHMFile "Guide.chm" with HHPopupFile "popups.txt" gives "Guide.chm::/popups.txt"; type 4
        // sends no file.
        call.file = CHMFile + QStringLiteral("::/") + HHPopupFile;
    } else if (HHPopupType != 4) {
        // Any other type, such as 3, ends here after the look is built: nothing shown, nothing
        // reset.
        return;
    }
    call.popup = popup;
    // The pop-up's return value is not kept in hWnd_.
    htmlhelp::HtmlHelpA(call);
    resetPopupLook();
}

void HTMLHelp::HHInvokeWhatsThisHelp(qintptr) {
    QWhatsThis::enterWhatsThisMode();
}

// Installed means only that the viewer's type-library key exists under HKLM; HHInstalled reads the
// registry again on each call.
bool HTMLHelp::ListRegSubKeys() {
    installed_ = sysreg::Registry().keyExists(sysreg::Hive::LocalMachine, ViewerTypeLibKey);
    return installed_;
}

bool HTMLHelp::HHInstalled() {
    return ListRegSubKeys();
}

namespace {

// Where the library a class key names stands, and its version.
struct Library {
    bool registered = false;
    bool present = false;
    QString version;
};

// Reads the unnamed value of the class key under HKCR; its text, less its first character and what
// StripAtNull removes, is widened by LongPathFromShort into the library path.
Library library(QLatin1StringView classKey) {
    Library lib;
    const RegValue v = FindRegValue(sysreg::Registry(), QStringLiteral("HKCR"), classKey, QString());
    lib.registered = v.found;
    if (!v.found)
        return lib;
    const QString path = LongPathFromShort(StripAtNull(v.text.mid(1)));
    lib.present = sysversion::fileExists(path);
    if (lib.present)
        lib.version = GetFileVersionString(path);
    return lib;
}

} // namespace

// On failure a critical message is shown and hhVersion_ keeps its previous value.
void HTMLHelp::ReadHHVersion() {
    const Library lib = library(ViewerClassKey);
    if (!lib.registered)
        MsgCritical(msg::ViewerNotRegistered);
    else if (!lib.present)
        MsgCritical(msg::ViewerMoved);
    else
        hhVersion_ = lib.version;
}

void HTMLHelp::ReadIEVersion() {
    const Library lib = library(BrowserClassKey);
    if (!lib.registered)
        MsgCritical(msg::BrowserNotRegistered);
    else if (!lib.present)
        MsgCritical(msg::BrowserMoved);
    else
        ieVersion_ = lib.version;
}

// Reads only when no version is stored, so while it stays empty each call repeats the failure
// message.
void HTMLHelp::HHFriendlyFromVersion() {
    if (hhVersion_.isEmpty())
        ReadHHVersion();
    hhFriendly_ = viewerLabel(hhVersion_);
}

void HTMLHelp::IEFriendlyFromVersion() {
    if (ieVersion_.isEmpty())
        ReadIEVersion();
    ieFriendly_ = browserLabel(ieVersion_);
}

// Reads the registry on every call, unlike the friendly-name members.
QString HTMLHelp::HHVersion() {
    ReadHHVersion();
    return hhVersion_;
}

QString HTMLHelp::IEVersion() {
    ReadIEVersion();
    return ieVersion_;
}

QString HTMLHelp::HHFriendlyName() {
    HHFriendlyFromVersion();
    return hhFriendly_;
}

QString HTMLHelp::IEFriendlyName() {
    IEFriendlyFromVersion();
    return ieFriendly_;
}

// A minimum number that minimumViewerVersion or minimumBrowserVersion does not know fails that
// side and sets its version to Unknown, so the friendly labels then come from Unknown. True only
// when both sides meet their minimum.
bool HTMLHelp::HHVerifyMinConfig(qint32 MinHHVersion, qint32 MinIEVersion) {
    ReadHHVersion();
    ReadIEVersion();
    bool viewerOk = false;
    if (const auto minimum = minimumViewerVersion(MinHHVersion))
        viewerOk = versionAtLeast(hhVersion_, *minimum);
    else
        hhVersion_ = Unknown;
    const auto minimum = minimumBrowserVersion(MinIEVersion);
    if (!minimum)
        ieVersion_ = Unknown;
    const bool browserOk = minimum && versionAtLeast(ieVersion_, *minimum);
    HHFriendlyFromVersion();
    IEFriendlyFromVersion();
    return viewerOk && browserOk;
}

// A closed window is forgotten, so the next call reports that no handle is stored.
qintptr HTMLHelp::HHWndHandle() {
    if (hWnd_ == 0) {
        MsgInfo(msg::NoWindowHandle);
        return 0;
    }
    if (!htmlhelp::isWindow(hWnd_)) {
        MsgInfo(msg::WindowClosed);
        hWnd_ = 0;
        return 0;
    }
    return hWnd_;
}

bool HTMLHelp::CheckCHMExtension(const QString& file) {
    if (hasExtension(file, QLatin1StringView("chm")))
        return true;
    MsgWarning(file + msg::NotValidHelpFile);
    return false;
}

bool HTMLHelp::CheckTxtExtension(const QString& file) {
    if (hasExtension(file, QLatin1StringView("txt")))
        return true;
    MsgWarning(msg::PopupFileHead + file + msg::PopupFileTail);
    return false;
}

// The three helpers differ only in icon; each shows one OK button under msg::Caption.
void HTMLHelp::MsgCritical(const QString& text) {
    dialogs::msgBox(text, dialogs::Buttons::Ok, dialogs::Icon::Critical, msg::Caption);
}

void HTMLHelp::MsgWarning(const QString& text) {
    dialogs::msgBox(text, dialogs::Buttons::Ok, dialogs::Icon::Warning, msg::Caption);
}

void HTMLHelp::MsgInfo(const QString& text) {
    dialogs::msgBox(text, dialogs::Buttons::Ok, dialogs::Icon::Information, msg::Caption);
}
