#pragma once

#include <QLatin1StringView>

// The texts of the browser control, each written once for code and tests.
namespace web::msg {

using namespace Qt::Literals::StringLiterals;

// Why a download was not saved where the engine gives no reason of its own (a server that sent
// less than it said it would, a broken-off connection it names no more closely), after
// files::msg::NotSaved's file.
inline constexpr QLatin1StringView DownloadBrokenOff =
    "the download ended before the whole file was received"_L1;
// Why a download was not saved where the folder the engine receives its start in failed, and
// not the file's own, after files::msg::NotSaved's file: "%1" the system's reason ("No space left
// on device"), "%2" that folder.
inline constexpr QLatin1StringView ReceivedFirstIn =
    "%1 in the folder \"%2\", where the download is received first"_L1;

} // namespace web::msg
