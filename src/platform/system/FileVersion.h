#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// File versions. Linux files carry no version resource; the only files whose versions the
// program asks for are the help viewer and the web view, which are built into the program. They
// answer at fixed paths beside the executable, as if they were the libraries a registry names.
namespace sysversion {

struct FileVersion {
    quint16 major = 0;
    quint16 minor = 0;
    qint16 build = 0;
    quint16 revision = 0;
    bool operator==(const FileVersion&) const = default;
};

enum class Component { HelpViewer, WebBrowser };

inline constexpr FileVersion HelpViewerVersion{4, 74, 8702, 0};
inline constexpr FileVersion WebBrowserVersion{5, 0, 2919, 6307};

// Where the component answers: the executable's folder and the library's name.
QString componentPath(Component component);
// True for an existing regular file at exactly this path (no wildcards), or a component's path.
bool fileExists(const QString& path);
// The version of a component; nothing for any other file.
std::optional<FileVersion> fileVersion(const QString& path);

} // namespace sysversion
