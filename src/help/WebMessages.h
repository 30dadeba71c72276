#pragma once

#include <QLatin1StringView>

// The texts of the two web views, each written once so the windows and their tests share them.
namespace webmsg {

using namespace Qt::StringLiterals;

inline constexpr QLatin1StringView BrowserCaption = "Web Browser"_L1;
inline constexpr QLatin1StringView FormsCaption = "VARO Forms"_L1;
inline constexpr QLatin1StringView AddressLabel = "Address:"_L1;

// Panel 1 of a view's status bar.
inline constexpr QLatin1StringView Loading = "Loading"_L1;
inline constexpr QLatin1StringView Complete = "Complete"_L1;
inline constexpr QLatin1StringView Error = "Error"_L1;
inline constexpr QLatin1StringView Stopped = "Stopped"_L1;

inline constexpr QLatin1StringView LocalCopyQuestion =
    "The VARO site could not be opened.  Would you like to use\n"
    "a locally stored copy of the form form you requested?"_L1;
inline constexpr QLatin1StringView NoLocalCopy =
    "The VARO site could not be opened and no locally stored copy of the form was found."_L1;

// The folder of the association's forms, in the program folder.
inline constexpr QLatin1StringView FormsFolder = "VaroForms"_L1;

} // namespace webmsg
