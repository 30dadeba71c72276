#include "platform/system/SavedFile.h"

#include "platform/system/FileMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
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

QString randomPart() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < 6; ++i)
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

PendingFile::PendingFile(const QString& target)
    : target_(QFileInfo(target).absoluteFilePath()), handle_(std::make_unique<Handle>()) {
    const QFileInfo info(target_);
    if (info.isDir())
        throw SaveError(target_, QString(msg::FolderInTheWay));
    removeStaleTemporaries(info.absolutePath());
    // The system gives a file it creates the user's mode for new files (umask, default ACLs).
    for (int attempt = 0; handle_->fd < 0; ++attempt) {
        temp_ = info.dir().filePath(
            QStringLiteral(".%1.%2%3.tmp").arg(info.fileName(), QLatin1String(Marker), randomPart()));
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
    // Ours; the one libzip makes beside it while it rewrites an archive; SQLite's journal of a
    // database copy being built; the web engine's part of a download it receives under our name.
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.%1[A-Za-z0-9]{6}\\.tmp(\\.[A-Za-z0-9]{6}|-journal|\\.download)?$")
            .arg(QLatin1String(Marker)));
    return pattern.match(fileName).hasMatch();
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
