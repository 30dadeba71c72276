#include "AppSession.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/MaintenanceMessages.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QTest>

using dialogs::Answer;

// The user's road through the Tools menu: back the database up under a name, add a record,
// repair and compact, restore the backup and see the record gone, then open and cancel Import.
class ToolsMenuRoad : public QObject, ProgramSession {
    Q_OBJECT

    static void trigger(const char* name) {
        QAction* action = mdimain::instance()->findChild<QAction*>(QString(name));
        QVERIFY2(action, name);
        action->trigger();
    }

    static int captains() {
        return mdlProgCode::MasterConn.scalar(QString("SELECT count(*) FROM Captains")).toInt();
    }

private slots:
    void cleanup() { QVERIFY(stopProgram().isEmpty()); }

    void backupRepairRestoreAndImport() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        const QString backup = folder->file(QString("friday.hxb"));
        const int before = captains();

        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages().last(), QString(msg::maint::BackupCompleted));
        QVERIFY(QFileInfo::exists(backup));

        mdlProgCode::MasterConn.execute(QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                                        {QString("Ann"), QString("Lee")});
        QCOMPARE(captains(), before + 1);

        // Repair with a numbered backup first; the record survives and the connection is back.
        script->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);
        trigger("mnuToolsRepair");
        QCOMPARE(script->messages().last(), QString(msg::maint::Repaired));
        QVERIFY(QFileInfo::exists(folder->file(QString("hxdbkp01.hxb"))));
        QVERIFY(!QFileInfo::exists(folder->file(QString("tempcomp.hxd"))));
        QCOMPARE(captains(), before + 1);

        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsRestore");
        QCOMPARE(script->messages().last(), QString(msg::maint::RestoreCompleted));
        QCOMPARE(captains(), before);

        // Import opens its dialog modally; closing it changes nothing.
        script->answerDialog([](QDialog& d) { d.reject(); });
        trigger("mnuToolsImport");
        QCOMPARE(script->shown().last().text, QString("frmImport"));
        QCOMPARE(captains(), before);
        QCOMPARE(script->pending(), 0);
    }
};

QTEST_MAIN(ToolsMenuRoad)
#include "toolsmenu_e2etest.moc"
