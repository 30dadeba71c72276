#pragma once

#include <QLatin1StringView>

// The texts of the file dialogs, each written once for code and tests.
namespace dialogs::msg {

using namespace Qt::Literals::StringLiterals;

// Asked before a save replaces a file; "%1" is the file's name. The real dialog asks it in Qt's
// own words, which these are.
inline constexpr QLatin1StringView ReplaceQuestion = "%1 already exists.\nDo you want to replace it?"_L1;
// A save dialog's title when the caller gives none.
inline constexpr QLatin1StringView SaveTitle = "Save As"_L1;

} // namespace dialogs::msg
