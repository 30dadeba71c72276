#include "AppSession.h"
#include "DatabaseRows.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/MaintenanceMessages.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DogMessages.h"
#include "records/frmDogs.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using dialogs::Answer;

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

        // The repair, without a backup first: it can mend neither, and says what it did.
        script->answer(Answer::No).answer(Answer::Ok);
        action("mnuToolsRepair")->trigger();
        QCOMPARE(script->messages().size(), 2);
        if (pageDamaged) {
            QVERIFY(script->messages()[1].startsWith(QString(msg::maint::DamageRemains)));
            QCOMPARE(bytesOf(folder->masterPath()), spoiled);
        } else {
            QCOMPARE(script->messages()[1], QString(msg::maint::Repaired)); // compacted, still lacking
        }
        script->clear();

        // The restore brings back the master as it was before the damage; the search works.
        script->answerFile(backup).answer(Answer::Ok);
        action("mnuToolsRestore")->trigger();
        QVERIFY(checkMessages({QString(msg::maint::RestoreCompleted)}));
        script->answer(Answer::Ok);
        QTest::mouseClick(dogs->cmdSearch, Qt::LeftButton);
        QVERIFY(checkMessages({QString(msg::dogs::NoMatches)}));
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
