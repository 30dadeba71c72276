#include "FullDisk.h"
#include "platform/system/FileMessages.h"
#include "platform/system/SavedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets the process's umask for a test and puts it back.
struct Umask {
    mode_t before;
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    ~Umask() { ::umask(before); }
};

QString reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

class SavedFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(SavedFile, ANewFileTakesTheUsersModeAReplacedOneKeepsItsOwn) {
    const Umask mask(027);
    files::saveWhole(path("new.txt"), "one");
    EXPECT_EQ(modeOf(path("new.txt")), mode_t(0640));
    EXPECT_EQ(readAll(path("new.txt")), QByteArray("one"));

    writeAll(path("kept.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path("kept.txt")).constData(), 0604), 0);
    files::saveWhole(path("kept.txt"), "new");
    EXPECT_EQ(modeOf(path("kept.txt")), mode_t(0604));
    EXPECT_EQ(readAll(path("kept.txt")), QByteArray("new"));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QString("kept.txt"), QString("new.txt")}));
}

// A disk that fills up: written directly, or through a device whose buffer is written only when
// it is flushed (as a PDF writer leaves its last kilobytes), the failure is found, the old file
// stays whole and nothing is left beside it.
TEST_F(SavedFile, AFullDiskLeavesTheOldFileAndNoTemporary) {
    writeAll(path("book.pdf"), "old content");
    const QByteArray big(64 * 1024, 'x');
    for (const bool throughDevice : {false, true}) {
        SCOPED_TRACE(throughDevice ? "device" : "direct");
        try {
            const FileSizeLimit full(4096);
            files::PendingFile file(path("book.pdf"));
            if (throughDevice)
                ASSERT_EQ(file.device().write(big.left(12 * 1024)), 12 * 1024); // buffered: no error yet
            else
                file.write(big.constData(), big.size());
            file.commit();
            ADD_FAILURE() << "saved";
        } catch (const files::SaveError& e) {
            EXPECT_EQ(e.why(), reason(EFBIG));
            EXPECT_EQ(e.number(), ErrNo::NotSaved);
            EXPECT_EQ(e.description(), QString(files::msg::NotSaved).arg(path("book.pdf"), reason(EFBIG)));
        }
        EXPECT_EQ(readAll(path("book.pdf")), QByteArray("old content"));
        EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.pdf")});
    }
}

TEST_F(SavedFile, TheFolderMustTakeTheFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString("taken.xlsx")));
    const struct {
        QString target;
        QString why;
    } cases[] = {
        {path("taken.xlsx"), QString(files::msg::FolderInTheWay)},
        {path("missing/book.xlsx"), reason(ENOENT)},
    };
    for (const auto& c : cases) {
        try {
            files::saveWhole(c.target, "x");
            ADD_FAILURE() << "saved " << c.target.toStdString();
        } catch (const files::SaveError& e) {
            EXPECT_EQ(e.why(), c.why);
        }
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST_F(SavedFile, ReadOnlyFilesAreNamed) {
    writeAll(path("marked.xlsx"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(path("marked.xlsx")).constData(), 0444), 0);
    writeAll(path("open.xlsx"), "x");
    EXPECT_EQ(files::whyReadOnly(path("marked.xlsx")), QString(files::msg::ReadOnly));
    EXPECT_EQ(files::whyReadOnly(path("open.xlsx")), QString());
    EXPECT_EQ(files::whyReadOnly(path("absent.xlsx")), QString());
}

// A save killed half-way leaves its temporary file; the next save into the folder removes the
// program's own that are older than the running program, and nothing else.
TEST_F(SavedFile, StaleTemporariesOfThisProgramAreRemovedOnTheNextSave) {
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".Spring.xlsx.Ab12Cd.tmp", true, true},
        {".Spring.xlsx.Ab12Cd.tmp.Zx9Qw2", true, true}, // left while the archive was rewritten
        {".report.pdf.q1W2e3.tmp", true, true},
        {".Spring.xlsx.Ef34Gh.tmp", false, false}, // another save, going on now
        {"Spring.xlsx.Ab12Cd.tmp", true, false},   // not hidden: not ours
        {".Spring.xlsx.Ab12C.tmp", true, false},
        {".notes.tmp", true, false},
        {"Spring.xlsx", true, false},
    };
    for (const auto& c : cases) {
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left");
        f.flush();
        if (c.old) {
            ASSERT_TRUE(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
    }
    files::saveWhole(path("other.pdf"), "new");
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(QFile::exists(path("other.pdf")));
}
