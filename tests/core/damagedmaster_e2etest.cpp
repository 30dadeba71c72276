#include "AppSession.h"
#include "DatabaseRows.h"
#include "FullDisk.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/MaintenanceMessages.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DogMessages.h"
#include "records/frmDogs.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

using dialogs::Answer;
using Spoil = std::function<void(const QString&)>;
Q_DECLARE_METATYPE(Spoil)

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The user's road with a master that is damaged or not the program's: start-up names what is
// wrong and the way out and opens the main window; a window that meets the damage says so and the
// program goes on; the repair tells what it could do, and a restore of a backup made before the
// damage brings the program back to work. Nothing but the restore writes the master.
class DamagedMasterRoad : public QObject, ProgramSession {
    Q_OBJECT

    static QAction* action(const char* name) {
        return mdimain::instance()->findChild<QAction*>(QString(name));
    }

    // Opens the dog form from the File menu and presses Search with a name typed.
    static frmDogs* searchDogs() {
        action("mnuFODog")->trigger();
        auto* dogs = mdimain::instance()->findChild<frmDogs*>();
        if (!dogs)
            return nullptr;
        dogs->txtName->clear();
        QTest::keyClicks(dogs->txtName, QString("Rex"));
        QTest::mouseClick(dogs->cmdSearch, Qt::LeftButton);
        return dogs;
    }

private slots:
    void cleanup() { QVERIFY(stopProgram().isEmpty()); }

    void toldAtStartAndWhereMetThenMendedByARestore_data() {
        QTest::addColumn<bool>("pageDamaged");
        QTest::newRow("the Dogs table missing") << false;
        QTest::newRow("a page of the Dogs table damaged") << true;
    }
    void toldAtStartAndWhereMetThenMendedByARestore() {
        QFETCH(bool, pageDamaged);
        prepareProgram();
        const QString backup = folder->file(QString("friday.hxb"));
        QVERIFY(QFile::copy(folder->masterPath(), backup));
        if (pageDamaged) {
            damageTablePage(folder->masterPath(), QString("Dogs"));
        } else {
            db::Connection c;
            c.open(folder->masterPath());
            c.executeScript(QString("PRAGMA foreign_keys = OFF; DROP TABLE Dogs;"));
        }
        const QByteArray spoiled = bytesOf(folder->masterPath());

        script->answer(Answer::Ok);
        QVERIFY(startProgram());
        QCOMPARE(script->messages().size(), 1);
        QVERIFY(script->messages()[0].startsWith(QString(msg::DamagedMasterAtStart)));
        if (!pageDamaged)
            QVERIFY(script->messages()[0].contains(QString("The table Dogs is missing.")));
        script->clear();

        // The search meets the damage: told as such, with the way out, and the program goes on.
        script->answer(Answer::Ok);
        frmDogs* dogs = searchDogs();
        QVERIFY(dogs);
        const QString found =
            pageDamaged ? QString("database disk image is malformed") : QString("The table Dogs is missing.");
        QVERIFY(checkMessages({QString(msg::DamagedMasterMet) + found + QString(msg::DamagedMasterAdvice)}));
        QCOMPARE(dogs->txtName->text(), QString("Rex"));
        QCOMPARE(bytesOf(folder->masterPath()), spoiled);

        // The repair, without a backup first: it can mend neither, says what is still wrong and
        // that a backup must be restored, and leaves the file as it was.
        script->answer(Answer::No).answer(Answer::Ok);
        action("mnuToolsRepair")->trigger();
        QCOMPARE(script->messages().size(), 2);
        QVERIFY(script->messages()[1].startsWith(QString(msg::maint::DamageRemains)));
        QVERIFY(script->messages()[1].endsWith(QString(msg::maint::DamageRemainsAdvice)));
        if (!pageDamaged)
            QCOMPARE(script->messages()[1], QString(msg::maint::DamageRemains) +
                                                QString("The table Dogs is missing.") +
                                                QString(msg::maint::DamageRemainsAdvice));
        QCOMPARE(bytesOf(folder->masterPath()), spoiled);
        script->clear();

        // The restore brings back the master as it was before the damage; the search works.
        script->answerFile(backup).answer(Answer::Ok);
        action("mnuToolsRestore")->trigger();
        QVERIFY(checkMessages({QString(msg::maint::RestoreCompleted)}));
        script->answer(Answer::Ok);
        QTest::mouseClick(dogs->cmdSearch, Qt::LeftButton);
        QVERIFY(checkMessages({QString(msg::dogs::NoMatches)}));
    }

    // Damage in the first pages, or a file that is no database at all, is told as damage with the
    // way out, never as another version: the program starts without writing to the file, and Tools
    // > Restore brings back a backup. A master of another version is still refused.
    void firstPagesDamagedStartWithTheWayOut_data() {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("found"); // empty: refused as another version
        const auto change = [](const char* sql) {
            return Spoil([sql](const QString& path) {
                db::Connection c;
                c.open(path);
                c.executeScript(QString(sql));
            });
        };
        const auto file = [](const std::function<void(QFile&)>& edit) {
            return Spoil([edit](const QString& path) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                edit(f);
            });
        };
        QTest::newRow("page 2 zeroed") << file([](QFile& f) {
            f.seek(4096);
            f.write(QByteArray(4096, '\0'));
        }) << QString("database disk image is malformed");
        QTest::newRow("VersionTable's page damaged")
            << Spoil([](const QString& path) { damageTablePage(path, QString("VersionTable")); })
            << QString("database disk image is malformed");
        QTest::newRow("VersionTable dropped")
            << change("DROP TABLE VersionTable;") << QString("The table VersionTable is missing.");
        QTest::newRow("VersionTable's definition damaged")
            << change("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE "
                      "VersionTable (' "
                      "WHERE name = 'VersionTable';")
            << QString("malformed database schema (VersionTable) - incomplete input");
        QTest::newRow("VersionTable's row gone")
            << change("DELETE FROM VersionTable;") << QString(msg::NoVersion);
        QTest::newRow("0 bytes") << file([](QFile& f) { f.resize(0); }) << QString(msg::EmptyDatabase);
        QTest::newRow("truncated") << file([](QFile& f) { f.resize(f.size() / 2); })
                                   << QString("database disk image is malformed");
        QTest::newRow("not a database") << file([](QFile& f) {
            f.resize(0);
            f.write(QByteArray("Saturday: 12 teams, 3 rings.\n").repeated(100));
        }) << QString("file is not a database");
        QTest::newRow("a newer version")
            << change("UPDATE VersionTable SET dbVersion = '4.0' WHERE ID = 1;") << QString();
    }
    void firstPagesDamagedStartWithTheWayOut() {
        QFETCH(Spoil, spoil);
        QFETCH(QString, found);
        prepareProgram();
        const QString backup = folder->file(QString("friday.hxb"));
        QVERIFY(QFile::copy(folder->masterPath(), backup));
        spoil(folder->masterPath());
        const QByteArray spoiled = bytesOf(folder->masterPath());

        script->answer(Answer::Ok);
        if (found.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(program::Ended, mdlProgCode::Main());
            QVERIFY(checkMessages({QString(msg::VersionMismatch)}));
            QVERIFY(!mdimain::instance());
            QCOMPARE(bytesOf(folder->masterPath()), spoiled);
            return;
        }
        QVERIFY(startProgram());
        QVERIFY(checkMessages(
            {QString(msg::DamagedMasterAtStart) + found + QString(msg::DamagedMasterAtStartAdvice)}));
        QVERIFY(mdimain::instance()->isVisible());
        QCOMPARE(bytesOf(folder->masterPath()), spoiled);

        // The way out: Tools > Restore brings back the backup, and the program works on it.
        QAction* restore = action("mnuToolsRestore");
        QVERIFY(restore && restore->isEnabled());
        script->answerFile(backup).answer(Answer::Ok);
        restore->trigger();
        QVERIFY(checkMessages({QString(msg::maint::RestoreCompleted)}));
        script->answer(Answer::Ok);
        QVERIFY(searchDogs());
        QVERIFY(checkMessages({QString(msg::dogs::NoMatches)}));
    }

    // A master on a disk that fails every read (a stick pulled out): SQLite reports the reads as
    // damage, but the file may be whole. Start-up tells it as a file that cannot be read, never as
    // damaged with the advice to restore a backup over it, and writes nothing.
    void aMasterTheDiskCannotReadIsNotToldAsDamagedAtStart() {
        prepareProgram();
        const QByteArray whole = bytesOf(folder->masterPath());
        DiskFault disk("master.hxd");
        disk.fail(DiskFault::Kind::Vanished);
        script->answer(Answer::Ok);
        QVERIFY_THROWS_EXCEPTION(program::Ended, mdlProgCode::Main());
        QVERIFY(checkMessages(
            {QString(msg::ConnectionFailed) + QString(msg::DatabaseUnreadableRead) +
             QString(db::FileStepFailed)
                 .arg(QStringLiteral("disk I/O error"), QFileInfo(folder->masterPath()).canonicalFilePath(),
                      QString::fromLocal8Bit(std::strerror(EIO))) +
             QString(msg::DatabaseUnreadableAdvice)}));
        QVERIFY(!mdimain::instance());
        disk.heal();
        QCOMPARE(bytesOf(folder->masterPath()), whole);
    }

private:
    // The boxes shown since the last check are these texts, none unexpected; clears them.
    [[nodiscard]] bool checkMessages(const QStringList& texts) {
        const bool same = QTest::qCompare(script->messages(), texts, "shown", "texts", __FILE__, __LINE__);
        const QStringList unexpected = script->unexpected();
        script->clear();
        return same && QTest::qVerify(unexpected.isEmpty(), "no unexpected box",
                                      qPrintable(unexpected.join(u'\n')), __FILE__, __LINE__);
    }
};

QTEST_MAIN(DamagedMasterRoad)
#include "damagedmaster_e2etest.moc"
