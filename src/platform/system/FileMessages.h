#pragma once

#include <QLatin1StringView>

// Why a file could not be saved, each text written once for code and tests. "%1" is the path.
namespace files::msg {

using namespace Qt::Literals::StringLiterals;

// "%2" is the reason: the system's ("No space left on device") or ReadOnly.
inline constexpr QLatin1StringView NotSaved = "The file \"%1\" could not be saved: %2"_L1;
inline constexpr QLatin1StringView ReadOnly = "the file is read-only"_L1;
// Before NotSaved where a settings file (the class colours, an ini file, the registry's file) was
// not saved.
inline constexpr QLatin1StringView SettingsNotSaved = "The settings were not saved. "_L1;
// The reason of a settings file that the system's settings layer could not write, which gives none.
inline constexpr QLatin1StringView NotWritten = "it could not be written"_L1;
inline constexpr QLatin1StringView FolderInTheWay = "a folder of that name is in the way"_L1;

} // namespace files::msg
