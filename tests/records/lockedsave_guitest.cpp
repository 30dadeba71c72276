#include "AppSession.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "records/frmCaptains.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// A save that meets the database held by another program tells the user so and keeps the
// form as it was, for another try; it never ends the program.
class LockedSaveTest : public QObject, FormSession {
    Q_OBJECT

    std::unique_ptr<frmCaptains> form;

    int captains() {
        return mdlProgCode::MasterConn
            .scalar(QStringLiteral("SELECT count(*) FROM Captains WHERE caplname = 'Lee'"))
            .toInt();
    }

private slots:
    void init() {
        openSession();
        form.reset(new frmCaptains);
        QVERIFY(loadActive(form.get()));
    }
    void cleanup() {
        form.reset();
        closeSession();
    }

    void aSaveOnALockedDatabaseIsToldAndTheFormKept() {
        QTest::keyClicks(form->txtfname, QStringLiteral("Ann"));
        QTest::keyClicks(form->txtlname, QStringLiteral("Lee"));
        QTest::keyClicks(form->txtstreet, QStringLiteral("1 Main St"));
        QTest::keyClicks(form->txtcity, QStringLiteral("Ottawa"));
        QTest::keyClicks(form->txtprov, QStringLiteral("ON"));
        db::Connection other;
        other.open(folder->masterPath());
        other.execute(QStringLiteral("BEGIN IMMEDIATE"));
        script->answer(dialogs::Answer::Ok);

        form->cmdAdd->click();

        QVERIFY(checkBoxes({QString::fromLatin1(msg::DatabaseLocked)}));
        QCOMPARE(script->shown().last().icon, dialogs::Icon::Warning);
        QCOMPARE(form->txtfname->text(), QStringLiteral("Ann"));
        QCOMPARE(form->txtlname->text(), QStringLiteral("Lee"));
        QCOMPARE(form->txtcity->text(), QStringLiteral("Ottawa"));
        other.execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(captains(), 0);

        // The other program let go: the same click saves.
        script->clear();
        form->cmdAdd->click();
        QVERIFY(checkBoxes({}));
        QCOMPARE(captains(), 1);
    }
};

QTEST_MAIN(LockedSaveTest)
#include "lockedsave_guitest.moc"
