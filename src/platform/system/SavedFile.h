#pragma once

#include "platform/AppError.h"

#include <QString>
#include <memory>

class QFileInfo;
class QIODevice;

// Every file the program saves goes through here. It is written beside its target under a
// hidden temporary name of the program's own (".name.heatsmith-XXXXXX.tmp", the name cut short
// where the whole would be longer than the folder takes, with room left for what SQLite, libzip or
// the web engine add to it for a file of their own beside it), checked to its last byte
// (every write, the flush, the sync to disk and the close), and only then renamed over the
// target. A new file gets the mode any new file of the user gets (0666 less the umask, as the
// system makes it); a file replaced keeps its mode. A failure removes the temporary file, leaves
// the target as it was and raises SaveError with the system's reason ("No space left on
// device"). Temporary files of this pattern that an earlier run left behind (it was killed
// mid-save) are removed from a folder when the program next saves there; the "heatsmith" in the
// name keeps every other program's temporaries out of that rule.
namespace files {

// Why a file could not be saved (ErrNo::NotSaved): the system's reason, or ours ("the file is
// read-only"). The error reporters tell it as it is, with the program running.
class SaveError : public AppError {
public:
    SaveError(const QString& path, const QString& why);
    // With words of the caller's before the file's and the reason ("The settings were not saved.").
    SaveError(const QString& path, const QString& why, const QString& before);
    const QString& path() const { return path_; }
    const QString& why() const { return why_; }

private:
    QString path_;
    QString why_;
};

class PendingFile {
public:
    // Makes the temporary file beside target. Raises SaveError when it cannot be made, or when
    // target's name is longer than its folder takes ("File name too long"). longestPath, where
    // given, is the most bytes the temporary's whole path (its folder's links resolved) may take
    // with a companion's suffix added, for a library that opens it by a path of limited length.
    explicit PendingFile(const QString& target, int longestPath = 0);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& target() const { return target_; }
    const QString& tempPath() const { return temp_; }

    // Writes all of data, or raises SaveError.
    void write(const char* data, qint64 size);
    // The open file, for a writer that takes a device; a write that failed there is raised by
    // finish(), with its reason.
    QIODevice& device();
    // Closes the file for a library that writes it by its path itself; finish() then syncs
    // whatever file the path names.
    void releaseToLibrary();

    // Starts writing what was written so far out to the disk, without waiting for it: the sync
    // of finish() then has less left to wait for, and the work done meanwhile (a check of the
    // file) overlaps the disk's.
    void startWriteBack();
    // Flushes, syncs and closes the file, each step checked; raises SaveError.
    void finish();
    // Finishes the file if not done, gives it its mode and renames it over the target.
    void commit();

private:
    [[noreturn]] void fail(const QString& why);
    void discard();

    QString target_;
    QString temp_;
    struct Handle;
    std::unique_ptr<Handle> handle_;
    bool finished_ = false;
    bool committed_ = false;
};

// Saves data as the whole content of path; raises SaveError.
void saveWhole(const QString& path, const QByteArray& data);
// Saves a settings file of the program (the class colours, the registry's file) as saveWhole does;
// its SaveError says that the settings were not saved, then the file and the system's reason.
void saveSettings(const QString& path, const QByteArray& data);

// Gives a file the program made some other way the mode of a new file of the user (0666 less
// the umask).
void setNewFileMode(const QString& path);

// Why path, an existing file, must not be replaced: the user may not write it, or it is marked
// read-only (no one may write it, which even the superuser respects here); empty when it may be.
QString whyReadOnly(const QString& path);

// Removes from folder the temporary files of this program's pattern that are older than the
// running program; the others (another program's, one being saved now) stay.
void removeStaleTemporaries(const QString& folder);

// True for a name of the program's temporary pattern, or of a file SQLite, libzip or the web
// engine makes beside such a file while writing it (its journal or write-ahead log and that log's
// index, the archive being rewritten, the part of a download received so far).
bool isTemporaryName(const QString& fileName);

// The most bytes a name takes on Linux file systems (NAME_MAX).
inline constexpr int LongestName = 255;

// The most bytes a file's name may take in folder, as its file system says (NAME_MAX on most,
// fewer on some, more on one that counts a name in characters, as FAT does); -1 where it cannot
// be told.
int nameLimit(const QString& folder);

// The longest start of text whose name, as the system writes it, takes at most bytes bytes: never
// cut inside a character.
QString shortenedToBytes(const QString& text, int bytes);

// True when what info names was last changed before the running program began: no work of
// this run has it.
bool leftByEarlierRun(const QFileInfo& info);

// Writes a file's data through to the disk before it takes another's place: 0, or the system's
// error of the open, the sync or the close (errno).
int syncPath(const QString& path);
// The same for a file open on fd, which is closed in any case.
int syncAndClose(int fd);

// A write past the process's file-size limit (ulimit -f) would end the whole program with
// SIGXFSZ: with the signal ignored, the write fails with EFBIG ("File too large") and the save
// is refused as on a full disk. Called at start-up.
void ignoreFileSizeSignal();

} // namespace files
