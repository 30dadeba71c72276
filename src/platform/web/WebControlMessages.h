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

} // namespace web::msg
