#include "platform/system/SavedFile.h"

#include "platform/system/FileMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace files {
namespace {

// Taken when the program is loaded: a temporary file older than this is no save of this run.
const QDateTime programStart = QDateTime::currentDateTime();

// Read once, while the program is still single-threaded: asking changes it for a moment.
const mode_t userMask = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}();

QString reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

constexpr int RandomLetters = 6;

QString randomPart() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < RandomLetters; ++i)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return out;
}

// Writes all of data; 0, or the system's error.
int writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// The device a writer that takes one writes through: buffered, and remembering the first
// failure with the system's reason (the writers themselves do not look at what a write answers).
class Sink : public QIODevice {
public:
    explicit Sink(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    // 0, or the first error met.
    int drain() {
        if (!error_ && !buffer_.isEmpty())
            error_ = writeAll(fd_, buffer_.constData(), buffer_.size());
        buffer_.clear();
        return error_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error_)
            return -1;
        buffer_.append(data, size);
        if (buffer_.size() >= 256 * 1024 && drain())
            return -1;
        return size;
    }

private:
    int fd_;
    int error_ = 0;
    QByteArray buffer_;
};

int closeChecked(int fd) {
    // A close interrupted by a signal has closed the file all the same on Linux.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// The mark of the program's own temporary files: no other program names its files so, so only
// ours are ever removed as left behind.
constexpr char Marker[] = "heatsmith-";
// What is added to a temporary file's name for a file made beside it while it is written: libzip's
// archive being rewritten (a dot and six letters), SQLite's journal of a database copy (or its
// write-ahead log and shared index, where the copy came from a database in that mode) and the web
// engine's part of a download received so far. Every temporary name leaves room for the longest.
constexpr char CompanionPattern[] = "\\.[A-Za-z0-9]{6}|-journal|-wal|-shm|\\.download";
constexpr int CompanionRoom = 9; // ".download"

// The temporary file's name for a target's: its name between a dot and our mark, cut where the
// whole, with room for a companion, would pass what the folder takes.
QString temporaryName(const QString& fileName, int longest) {
    const QString tail = QStringLiteral(".%1%2.tmp").arg(QLatin1String(Marker), randomPart());
    const int room = longest - 1 - int(QFile::encodeName(tail).size()) - CompanionRoom;
    // At least a character of the name (4 bytes hold any), as every temporary name has had.
    return u'.' + shortenedToBytes(fileName, std::max(room, 4)) + tail;
}

} // namespace

SaveError::SaveError(const QString& path, const QString& why)
    : AppError(ErrNo::NotSaved, QString(msg::NotSaved).arg(path, why)), path_(path), why_(why) {}

SaveError::SaveError(const QString& path, const QString& why, const QString& before)
    : AppError(ErrNo::NotSaved, before + QString(msg::NotSaved).arg(path, why)), path_(path), why_(why) {}

struct PendingFile::Handle {
    int fd = -1;
    mode_t newMode = 0666;
    std::unique_ptr<Sink> device;
};

PendingFile::PendingFile(const QString& target, int longestPath)
    : target_(QFileInfo(target).absoluteFilePath()), handle_(std::make_unique<Handle>()) {
    const QFileInfo info(target_);
    if (info.isDir())
        throw SaveError(target_, QString(msg::FolderInTheWay));
    // A name the folder cannot take is refused before anything is written: the rename at the end
    // would fail after all the work.
    const QString folder = info.absolutePath();
    const int limit = nameLimit(folder);
    if (limit > 0 && QFile::encodeName(info.fileName()).size() > limit)
        throw SaveError(target_, reason(ENAMETOOLONG));
    removeStaleTemporaries(folder);
    // A folder that counts a name in characters (FAT) tells more bytes than some names of that
    // many characters take: 255 bytes are within its limit whatever the characters.
    int longest = limit > 0 ? std::min(limit, LongestName) : LongestName;
    if (longestPath > 0) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        const qsizetype folderBytes = QFile::encodeName(real.isEmpty() ? folder : real).size() + 1;
        longest = int(std::min<qsizetype>(longest, longestPath - folderBytes));
    }
    // The system gives a file it creates the user's mode for new files (umask, default ACLs).
    for (int attempt = 0; handle_->fd < 0; ++attempt) {
        temp_ = info.dir().filePath(temporaryName(info.fileName(), longest));
        handle_->fd = ::open(native(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle_->fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int err = errno;
            temp_.clear();
            throw SaveError(target_, reason(err));
        }
    }
    struct stat st {};
    if (::fstat(handle_->fd, &st) == 0)
        handle_->newMode = st.st_mode & 07777;
}

PendingFile::~PendingFile() {
    if (!committed_)
        discard();
}

void PendingFile::discard() {
    handle_->device.reset();
    if (handle_->fd >= 0) {
        ::close(handle_->fd);
        handle_->fd = -1;
    }
    if (!temp_.isEmpty())
        ::unlink(native(temp_).constData());
}

void PendingFile::fail(const QString& why) {
    discard();
    committed_ = true; // nothing is left to remove
    throw SaveError(target_, why);
}

void PendingFile::write(const char* data, qint64 size) {
    if (handle_->fd < 0)
        fail(reason(EBADF));
    if (const int err = writeAll(handle_->fd, data, size))
        fail(reason(err));
}

void PendingFile::startWriteBack() {
    // Only a hint: a failure shows in the sync that finish() checks.
    if (handle_->fd >= 0)
        ::sync_file_range(handle_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

QIODevice& PendingFile::device() {
    if (!handle_->device)
        handle_->device = std::make_unique<Sink>(handle_->fd);
    return *handle_->device;
}

void PendingFile::releaseToLibrary() {
    handle_->device.reset();
    if (handle_->fd >= 0) {
        const int err = closeChecked(handle_->fd);
        handle_->fd = -1;
        if (err)
            fail(reason(err));
    }
}

void PendingFile::finish() {
    if (finished_)
        return;
    if (Sink* device = handle_->device.get()) {
        // The last of the device's buffer is written only now; any failure of it is the file's.
        if (const int err = device->drain())
            fail(reason(err));
        handle_->device.reset();
    }
    const int fd = handle_->fd;
    handle_->fd = -1;
    // Without a descriptor a library wrote the file by its path (perhaps as a new file under
    // that name): the file the path names is synced.
    if (const int err = fd < 0 ? syncPath(temp_) : syncAndClose(fd))
        fail(reason(err));
    finished_ = true;
}

void PendingFile::commit() {
    finish();
    struct stat st {};
    const mode_t mode =
        ::stat(native(target_).constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : handle_->newMode;
    if (::chmod(native(temp_).constData(), mode) != 0)
        fail(reason(errno));
    if (std::rename(native(temp_).constData(), native(target_).constData()) != 0)
        fail(reason(errno));
    committed_ = true;
}

void saveWhole(const QString& path, const QByteArray& data) {
    PendingFile file(path);
    file.write(data.constData(), data.size());
    file.commit();
}

void saveSettings(const QString& path, const QByteArray& data) {
    try {
        saveWhole(path, data);
    } catch (const SaveError& e) {
        throw SaveError(e.path(), e.why(), QString(msg::SettingsNotSaved));
    }
}

// The umask now, as the system shows it without changing it; the one at start where it does not.
mode_t currentMask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    return userMask;
}

void setNewFileMode(const QString& path) {
    ::chmod(native(path).constData(), 0666 & ~currentMask());
}

QString whyReadOnly(const QString& path) {
    const QByteArray name = native(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return {};
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QString(msg::ReadOnly);
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return reason(errno);
    struct statvfs fs {};
    if (::statvfs(name.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return reason(EROFS);
    return {};
}

bool isTemporaryName(const QString& fileName) {
    // Ours, or ours with a companion's suffix.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.%1[A-Za-z0-9]{%2}\\.tmp(%3)?$")
                                                .arg(QLatin1String(Marker))
                                                .arg(RandomLetters)
                                                .arg(QLatin1String(CompanionPattern)));
    return pattern.match(fileName).hasMatch();
}

int nameLimit(const QString& folder) {
    struct statvfs fs {};
    if (::statvfs(native(folder).constData(), &fs) != 0 || fs.f_namemax == 0)
        return -1;
    return int(std::min<unsigned long>(fs.f_namemax, INT_MAX));
}

QString shortenedToBytes(const QString& text, int bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A character outside the basic plane is two halves that go together.
        const qsizetype length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = QFile::encodeName(text.mid(end, length)).size();
        if (used + size > bytes)
            break;
        used += size;
        end += length;
    }
    return text.left(end);
}

bool leftByEarlierRun(const QFileInfo& info) {
    return info.lastModified() < programStart;
}

void removeStaleTemporaries(const QString& folder) {
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (isTemporaryName(f.fileName()) && leftByEarlierRun(f))
            QFile::remove(f.absoluteFilePath());
}

int syncAndClose(int fd) {
    int err = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    const int closed = closeChecked(fd);
    return err ? err : closed;
}

int syncPath(const QString& path) {
    int fd = -1;
    do
        fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : syncAndClose(fd);
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace files
