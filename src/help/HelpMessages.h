/*
 * Holds the help wrapper's fixed message texts; most are fragments joined around a file name or
 * path in the orders their comments show, and every one appears under Caption.
 */
#pragma once

#include <QLatin1StringView>

// The help class's message texts, each written once so the code and its tests share them.
namespace help::msg {

// Title of every message box from the wrapper's Msg helpers.
inline constexpr QLatin1StringView Caption("HTML Help Class");

// name + NotValidHelpFile
inline constexpr QLatin1StringView NotValidHelpFile(" is not a valid HTML Help file.");
// "The file " + path + FileMissing
inline constexpr QLatin1StringView TheFile("The file ");
// The embedded newline puts the advice on a line of its own below the path.
inline constexpr QLatin1StringView
    FileMissing(" does not exist.\nPlease make sure the correct path and file name have been specified.");
// "The file " + name + AlreadyRegistered
inline constexpr QLatin1StringView
    AlreadyRegistered(" is already registered.  HHRegister will not be run as no action need be taken.");
// CannotRegister + name + WithoutPath
inline constexpr QLatin1StringView CannotRegister("Cannot register ");
inline constexpr QLatin1StringView WithoutPath(" without having a supplied path.\"");
// Shown whole, with nothing joined to it, when HHRegister cannot create the registration key.
inline constexpr QLatin1StringView RegisterError("HTML Help Class: HHRegister Error");
// "The file " + name + NotRegistered
inline constexpr QLatin1StringView
    NotRegistered(" is not registered.  HHUnRegister will not be run as no action need be taken.");
// Shown by ReadHHVersion when the viewer's class key has no value; the next text when the key
// names a file that is not there.
inline constexpr QLatin1StringView
    ViewerNotRegistered("Hhctrl.ocx is not registered.  Please install HTML Help.");
inline constexpr QLatin1StringView
    ViewerMoved("Hhctrl.ocx is not in its registered location.  Please reinstall HTML Help.");
// ReadIEVersion's pair, in the same order: key missing, then file missing.
inline constexpr QLatin1StringView
    BrowserNotRegistered("Shdocvw.dll is not registered.  Please install Internet Explorer.");
inline constexpr QLatin1StringView
    BrowserMoved("Internet Explorer is not in its registered location.  Please reinstall Internet Explorer.");
// PopupFileHead + name + PopupFileTail
inline constexpr QLatin1StringView PopupFileHead("The file specified as the text popup source, '");
inline constexpr QLatin1StringView PopupFileTail("', is not a valid popup file.");
// Shown by HHWndHandle when no handle is stored; the next text when the stored window has closed.
inline constexpr QLatin1StringView NoWindowHandle("No HTML Help window handle to retrieve.");
inline constexpr QLatin1StringView WindowClosed("The last HTML Help window opened has been closed.");

} // namespace help::msg
