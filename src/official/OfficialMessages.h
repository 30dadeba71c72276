#pragma once

#include <QLatin1StringView>

// The official sheets' message texts, each written once so the code and its tests share them.
// Line breaks inside a box are "\n".
namespace mdExcelCodeOfficial::msg {

using namespace Qt::Literals::StringLiterals;

// A print set-up the workbook refuses. The workbook needs no printer, so the cause the text
// names no longer arises; the box stays for a refused set-up.
inline constexpr QLatin1StringView PrintSettingsFailed =
    "The print settings for the time sheets could not be set.  This might\n"
    "be caused by not haveing a printer installed on this computer."_L1;

} // namespace mdExcelCodeOfficial::msg
