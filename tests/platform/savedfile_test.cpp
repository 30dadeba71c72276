#include "FullDisk.h"
#include "LongNames.h"
#include "TestProgramFolder.h"
#include "platform/system/FileMessages.h"
#include "platform/system/SavedFile.h"
#include "platform/system/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

// Every name the folder takes is saved under exactly that name, whatever its length and the
// characters it is made of: the temporary file beside it is hidden, of the program's own pattern,
// never cut inside a character, and leaves room for what SQLite, libzip and the web engine add to
// its name for their own files beside it.
TEST_F(SavedFile, EveryNameTheFolderTakesIsSaved) {
    const QStringList companions = {QString("-journal"), QString("-wal"), QString("-shm"),
                                    QString(".download"), QString(".Zx9Qw2")};
    for (const fixtures::LongName& n : fixtures::longNames(QString(".xlsx"))) {
        SCOPED_TRACE(n.row.toStdString());
        const QString target = dir.filePath(n.name);
        {
            files::PendingFile file(target);
            const QString temporary = QFileInfo(file.tempPath()).fileName();
            EXPECT_TRUE(temporary.startsWith(u'.'));
            EXPECT_TRUE(files::isTemporaryName(temporary)) << temporary.toStdString();
            EXPECT_EQ(QFile::decodeName(QFile::encodeName(temporary)), temporary);
            EXPECT_EQ(filesIn(dir.path()), QStringList{temporary});
            for (const QString& companion : companions) {
                QFile beside(file.tempPath() + companion);
                EXPECT_TRUE(beside.open(QIODevice::WriteOnly)) << beside.errorString().toStdString();
                EXPECT_TRUE(files::isTemporaryName(temporary + companion));
                beside.remove();
            }
            file.device().write(n.name.toUtf8());
            file.commit();
        }
        EXPECT_EQ(readAll(target), n.name.toUtf8());
        files::saveWhole(target, "replaced");
        EXPECT_EQ(readAll(target), QByteArray("replaced"));
        EXPECT_EQ(filesIn(dir.path()), QStringList{n.name});
        ASSERT_TRUE(QFile::remove(target));
    }
}

// A name longer than the folder takes is refused before anything is written, with the system's
// reason.
TEST_F(SavedFile, ANameLongerThanTheFolderTakesIsRefusedAtOnce) {
    for (const QString& unit : {QString("z"), QString("🐕")}) {
        const QString target = dir.filePath(fixtures::nameOfBytes(fixtures::LongestName + 1, unit, ".pdf"));
        try {
            files::PendingFile file(target);
            ADD_FAILURE() << "made";
        } catch (const files::SaveError& e) {
            EXPECT_EQ(e.why(), reason(ENAMETOOLONG));
            EXPECT_EQ(e.path(), target);
        }
        EXPECT_TRUE(filesIn(dir.path()).isEmpty());
    }
}

// A settings file of the program that cannot be written (the colours, an ini file, the registry's
// file) says that the settings were not saved, with the file and the system's reason, as a file
// not saved (which the reporters tell as it is), never as a fault of the program.
TEST_F(SavedFile, ASettingsFileNotWrittenSaysTheSettingsWereNotSaved) {
    TestProgramFolder folder; // the config folder is its own
    ASSERT_TRUE(QDir().mkpath(settings::iniPath()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString("hsmcolor.hxt")));
    const struct {
        const char* name;
        QString path;
        std::function<void()> save;
    } cases[] = {
        {"the colours", path("hsmcolor.hxt"),
         [this] { files::saveSettings(path("hsmcolor.hxt"), "\"r1<>None\""); }},
        {"the ini file", settings::iniPath(),
         [] { settings::setValue(QString("ContactEmail"), QString("races@club.example")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.save();
            ADD_FAILURE() << "saved";
        } catch (const files::SaveError& e) {
            EXPECT_EQ(e.number(), ErrNo::NotSaved);
            EXPECT_EQ(e.description(),
                      QString(files::msg::SettingsNotSaved) +
                          QString(files::msg::NotSaved).arg(c.path, QString(files::msg::FolderInTheWay)));
        }
    }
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
// program's own that are older than the running program, and nothing else: another program's
// hidden temporaries of the shape ours once had (".name.XXXXXX.tmp") stay.
TEST_F(SavedFile, StaleTemporariesOfThisProgramAreRemovedOnTheNextSave) {
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".Spring.xlsx.heatsmith-Ab12Cd.tmp", true, true},
        {".Spring.xlsx.heatsmith-Ab12Cd.tmp.Zx9Qw2", true, true}, // left while the archive was rewritten
        {".master.hxd.heatsmith-q1W2e3.tmp-journal", true, true}, // a database copy's journal
        {".report.pdf.heatsmith-q1W2e3.tmp", true, true},
        {".master.hxd.heatsmith-q1W2e3.tmp-wal", true, true}, // and its write-ahead log
        {".master.hxd.heatsmith-q1W2e3.tmp-shm", true, true},
        {".日日日日日日日日日日日日.heatsmith-Ab12Cd.tmp.download", true, true}, // a name cut short
        {".Spring.xlsx.heatsmith-Ef34Gh.tmp", false, false},                     // another save, going on now
        {".Spring.xlsx.Ab12Cd.tmp", true, false},                                // another program's
        {".Spring.xlsx.Ab12Cd.tmp.Zx9Qw2", true, false},
        {".report.pdf.q1W2e3.tmp", true, false},
        {"Spring.xlsx.heatsmith-Ab12Cd.tmp", true, false}, // not hidden: not ours
        {".Spring.xlsx.heatsmith-Ab12C.tmp", true, false},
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

// What a save really leaves when it is killed (here by the file-size limit, which ends a process
// that does not ignore it) is of the program's own pattern, and goes with the next save: so it
// does for a name of the longest the folder takes.
TEST_F(SavedFile, TheTemporaryOfAKilledSaveGoesWithTheNextSave) {
    for (const QString& name :
         {QString("Spring.xlsx"), fixtures::nameOfBytes(fixtures::LongestName, QString("z"), ".xlsx"),
          fixtures::nameOfBytes(fixtures::LongestName, QString("日"), ".xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = dir.filePath(name);
        const int status = statusOfLimitedChild(4096, false, [&] {
            files::saveWhole(target, QByteArray(64 * 1024, 'x'));
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        const QStringList left = filesIn(dir.path());
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(files::isTemporaryName(left[0])) << left[0].toStdString();
        QFile leftover(dir.filePath(left[0]));
        ASSERT_TRUE(leftover.open(QIODevice::ReadWrite));
        ASSERT_TRUE(leftover.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
        leftover.close();

        files::saveWhole(target, "whole");

        EXPECT_EQ(filesIn(dir.path()), QStringList{name});
        EXPECT_EQ(readAll(target), QByteArray("whole"));
        ASSERT_TRUE(QFile::remove(target));
    }
}

// With the signal ignored, as the program does at start-up, a write past the file-size limit
// fails with "File too large" and the save is refused; the process goes on.
TEST_F(SavedFile, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
    const int status = statusOfLimitedChild(4096, true, [&] {
        files::ignoreFileSizeSignal();
        try {
            files::saveWhole(path("Spring.xlsx"), QByteArray(64 * 1024, 'x'));
            return 1;
        } catch (const files::SaveError& e) {
            return e.why() == reason(EFBIG) ? 0 : 2;
        }
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

// One helper flushes every file that takes another's place: it answers the system's error.
TEST_F(SavedFile, SyncingAPathAnswersTheSystemsError) {
    writeAll(path("book.xlsx"), "data");
    EXPECT_EQ(files::syncPath(path("book.xlsx")), 0);
    EXPECT_EQ(files::syncPath(path("missing.xlsx")), ENOENT);
    EXPECT_EQ(files::syncAndClose(-1), EBADF);
}
