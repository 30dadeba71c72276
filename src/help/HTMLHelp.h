#pragma once

#include <QString>
#include <QtGlobal>

// The help-viewer wrapper: the caller puts the help file, the topic and the display options
// into the properties, then calls a Display method, which checks the file, builds the viewer's
// arguments, calls the viewer and keeps the handle of the window it opened. It also registers
// help files, reads the viewer's and browser's versions and shows text pop-ups.
// Window handles (CallingForm) are the viewer's; the program passes 0.
class HTMLHelp {
public:
    // --- Plain properties: they store and return their value and do nothing else.
    QString HHWindow;   // window type in the help file; blank for its default window
    QString HHTopicURL; // topic path inside the file, "topics\TournyForm.htm"
    qint32 HHTopicID = 0;
    QString HHMsgTitle; // title and text of the message a failed look-up shows
    QString HHMsgText;
    QString HHKeyword;
    QString HHDefaultURL; // topic shown when a look-up finds nothing
    QString HHALink;
    QString CHMFile; // path of the help file; a bare name is completed by the first Display
    bool HHShowOnTop = false;
    // Pop-up settings.
    QString HHPopupFile; // the pop-up text file inside the help file (type 1)
    qint32 HHPopupID = 0;
    QString HHPopupText;         // type 4
    qint32 HHPopupType = 0;      // 1 text file, 2 string resource, 4 literal text; else nothing
    qint32 HHPopupTextColor = 0; // 0x00BBGGRR
    qint32 HHPopupBackColor = 0;
    qint32 HHPopupCustomTextColor = 0;
    qint32 HHPopupCustomBackColor = 0;
    bool HHPopupCustomColors = false;
    QString HHPopupTextFont;
    QString HHPopupTextSize;
    bool HHPopupTextBold = false;
    bool HHPopupTextItalic = false;
    bool HHPopupTextUnderline = false;

    // --- Display.
    // The viewer has no jump-to-address command to remove: nothing to do.
    void HHDeleteJumpURLSysMenu(qintptr HH_hWnd);
    void HHDisplayTopicURL(qintptr CallingForm);
    void HHDisplayTopicID(qintptr CallingForm);
    void HHDisplaySearch(qintptr CallingForm);
    void HHDisplayKeyword(qintptr CallingForm);
    void HHDisplayIndex(qintptr CallingForm);
    void HHDisplayContents(qintptr CallingForm);
    void HHDisplayALink(qintptr CallingForm);
    void HHClose();
    // A bare name is completed in place from the registration, else from the program folder;
    // false, after a warning naming the path, when there is no such file.
    bool EnsureFileExists(QString& FileToFind);
    // 1: the program folder's Library.chm; 2: "Library.txt"; else empty.
    QString HHSetHelpFile(qint16 intSelHelpFile) const;

    // --- Registration. A registry file that cannot be written raises its files::SaveError (the
    // settings not saved, the file and the system's reason) for the caller's reporter, after the
    // properties are refreshed.
    void HHRegister(const QString& FileToRegister);
    void HHUnRegister(const QString& FileToUnRegister);
    // Sets HHRegFileName, HHRegFilePath and HHRegFileExists; always false.
    bool HHCheckRegistry(const QString& FileToCheck);
    QString HHRegFileName() const { return regFileName_; }
    QString HHRegFilePath() const { return regFilePath_; }
    bool HHRegFileExists() const { return regFileExists_; }

    // --- Pop-up and context help.
    void HHDisplayPopup(qintptr CallingForm);
    void HHInvokeWhatsThisHelp(qintptr CallingForm);

    // --- Versions.
    bool HHVerifyMinConfig(qint32 MinHHVersion, qint32 MinIEVersion);
    bool HHInstalled();
    QString HHVersion();
    QString IEVersion();
    QString HHFriendlyName();
    QString IEFriendlyName();

    // The last viewer window; 0, after a message, when there is none or it has been closed.
    qintptr HHWndHandle();

private:
    bool CheckCHMExtension(const QString& file);
    bool CheckTxtExtension(const QString& file);
    // Steps 1 to 4 of every Display member: the checks, the owner and the file argument.
    bool prepareDisplay(qintptr CallingForm, qintptr& owner, QString& fileArgument);
    void displayLookup(qintptr CallingForm, int command, const QString& keywords);
    bool ListRegSubKeys();
    void ReadHHVersion();
    void ReadIEVersion();
    void HHFriendlyFromVersion();
    void IEFriendlyFromVersion();
    void resetPopupLook();
    static void MsgCritical(const QString& text);
    static void MsgWarning(const QString& text);
    static void MsgInfo(const QString& text);

    QString regFileName_;
    QString regFilePath_;
    bool regFileExists_ = false;
    bool installed_ = false;
    QString hhVersion_, ieVersion_, hhFriendly_, ieFriendly_;
    qintptr hWnd_ = 0;
};
