#pragma once

#include <QLatin1StringView>

// Texts of the database layer's own refusals, each written once for code and tests.
namespace db::msg {

using namespace Qt::Literals::StringLiterals;

// A database file in a folder whose path is too long for the database engine to open it there:
// "%1" the folder, "%2" the bytes its path takes, "%3" the most a file's path may take, its name
// included. The callers that know what the folder is (the program's, one chosen) say what to do in
// words of their own.
inline constexpr QLatin1StringView FolderTooDeep =
    "The folder \"%1\" lies too deep for a database file: its path takes %2 bytes, and the database "
    "engine opens no file whose path, its name included, takes more than %3. Please use a folder with a "
    "shorter path."_L1;

} // namespace db::msg
