#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "timesheets/SheetJob.h"
#include "timesheets/mdlExcelCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

// This program stands in for three system calls, so that its folder behaves as a stick
// formatted FAT (no second names for a file: link() fails with EPERM) and every sync and rename
// is seen in its order. Everything else reaches the system as it is.
namespace {

std::atomic<bool> linksRefused{false};
std::mutex seenLock;
std::vector<std::string> seen; // "fsync <path>", "rename <from> -> <to>"

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void note(std::string what) {
    const std::lock_guard<std::mutex> lock(seenLock);
    seen.push_back(std::move(what));
}

std::string pathOf(int fd) {
    char buffer[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

} // namespace

extern "C" int link(const char* from, const char* to) {
    if (linksRefused) {
        errno = EPERM;
        return -1;
    }
    static const auto next = real<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

extern "C" int fsync(int fd) {
    note("fsync " + pathOf(fd));
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    note(std::string("rename ") + from + " -> " + to);
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

namespace {

using namespace mdlExcelCode;

class KeptCopySyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        mdlProgCode::resetState();
        program::throwOnEnd();
        beginSaveJob();
        dir = folder.file(QStringLiteral("stick"));
        ASSERT_TRUE(QDir().mkpath(dir));
        // Resolved as the program sees it, as /proc names the files.
        dir = QFileInfo(dir).canonicalFilePath();
        mdlProgCode::MasterConn.execute(
            QStringLiteral("update Autonamedata set SavePath = ? where RecNum = 3"), {dir + u'/'});
        mdlProgCode::MasterConn.execute(
            QStringLiteral("update Autonamedata set Field1 = 2, Field2 = 4, Field3 = 0, Field4 = 0, "
                           "Delimiter = 1 where RecNum = 1"));
        book = dir + QStringLiteral("/Spring Fling - Enhanced.xlsx");
    }
    void TearDown() override {
        linksRefused = false;
        SetAutoSaveInBackground(false);
        program::setEndHandler(nullptr);
        mdlProgCode::resetState();
    }

    void autoSave() {
        mdlProgCode::xlSheets.assign(2, nullptr);
        AddBook();
        AddSheet(1, QStringLiteral("Alpha"), true);
        AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                     QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
        FinishAutoSave();
    }
    static std::vector<std::string> calls() {
        const std::lock_guard<std::mutex> lock(seenLock);
        return seen;
    }
    static void forget() {
        const std::lock_guard<std::mutex> lock(seenLock);
        seen.clear();
    }
    // Where the call is in what was seen; -1 when it was not.
    static int indexOf(const std::vector<std::string>& calls, const std::string& call) {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call)
                return int(i);
        return -1;
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The rename that puts the new book in the old one's place.
    int replacement(const std::vector<std::string>& calls) const {
        const std::string suffix = " -> " + book.toStdString();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind("rename ", 0) == 0 && calls[i].size() > suffix.size() &&
                calls[i].compare(calls[i].size() - suffix.size(), suffix.size(), suffix) == 0)
                return int(i);
        return -1;
    }

    TestProgramFolder folder;
    OpenMaster open{folder};
    dialogs::ScriptedDialogs script;
    QString dir;
    QString book;
};

// Where the folder takes no second name for a file, the book replaced is kept as a copy: the
// copy, and then its folder, are synced to the disk before the new book is renamed over the old
// one, in the foreground and on the worker thread alike.
TEST_F(KeptCopySyncTest, ACopyKeptWhereLinksAreRefusedIsOnTheDiskBeforeTheBookIsReplaced) {
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "in the background" : "in the foreground");
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir + u'/' + name);
        QFile old(book);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the book saved before");
        old.close();
        timesheets::currentJob() = {};
        beginSaveJob();
        SetAutoSaveInBackground(inBackground);
        linksRefused = true;
        forget();

        autoSave();

        EXPECT_TRUE(script.shown().isEmpty());
        const QStringList kept = timesheets::currentJob().keptCopies;
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readAll(kept.front()), QByteArray("the book saved before"));
        const std::vector<std::string> done = calls();
        const int replaced = replacement(done);
        ASSERT_GE(replaced, 0);
        const int copySynced =
            indexOf(done, "fsync " + QFileInfo(kept.front()).absoluteFilePath().toStdString());
        const int folderSynced = indexOf(done, "fsync " + dir.toStdString());
        EXPECT_GE(copySynced, 0);
        EXPECT_LT(copySynced, replaced);
        EXPECT_GT(folderSynced, copySynced);
        EXPECT_LT(folderSynced, replaced);
    }
}

} // namespace
