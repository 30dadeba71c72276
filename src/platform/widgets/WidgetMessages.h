#pragma once

#include <QLatin1StringView>

// Message texts of the program's own controls, each written once so the code and its tests share
// them. Line breaks inside a box are "\n".
namespace msg::widgets {

using namespace Qt::Literals::StringLiterals;

// A date typed that no calendar has (the 30th of February, a 13th month).
inline constexpr QLatin1StringView NoSuchDate =
    "The date you typed does not exist.\nThe date box shows the date it had before."_L1;

} // namespace msg::widgets
