#include "AppSession.h"
#include "RecordRows.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "events/TeamMessages.h"
#include "events/TeamRules.h"
#include "events/frmTeams.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/PickLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <tuple>

using dialogs::Answer;
using dialogs::Icon;

namespace {} // namespace

// Message boxes that stand open as on a screen: each is a modal window that takes the keyboard
// focus until its button is pressed, then gives it back. The script answers and records them.
class ModalBoxes : public dialogs::Dialogs {
public:
    ModalBoxes(dialogs::ScriptedDialogs& script, int lateBy) : script_(script), lateBy_(lateBy) {
        dialogs::install(this);
    }
    ~ModalBoxes() override { dialogs::install(&script_); }

    Answer message(const QString& text, dialogs::Buttons buttons, Icon icon,
                   const QString& caption) override {
        QDialog box(QApplication::activeWindow());
        box.setObjectName(QString("box"));
        auto* ok = new QPushButton(QString("OK"), &box);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        // The user reads it and presses the button once it has the focus.
        QTimer::singleShot(0, &box, [&box, ok] {
            QTRY_VERIFY(QApplication::activeWindow() == &box);
            QTest::keyClick(ok, Qt::Key_Space);
            if (box.isVisible())
                box.reject();
        });
        QPointer<QWidget> owner = QApplication::activeWindow();
        box.exec();
        // The window system hands the activation back to the window that had it, a moment later.
        if (owner)
            QTimer::singleShot(lateBy_, owner, [owner] { owner->activateWindow(); });
        return script_.message(text, buttons, icon, caption);
    }
    std::optional<QString> openFile(const dialogs::FileRequest& r) override { return script_.openFile(r); }
    std::optional<QString> saveFile(const dialogs::FileRequest& r) override { return script_.saveFile(r); }
    std::optional<QString> chooseFolder(const QString& t, const QString& d) override {
        return script_.chooseFolder(t, d);
    }
    std::optional<QColor> chooseColor(const QColor& c) override { return script_.chooseColor(c); }
    std::optional<QString> inputText(const QString& p, const QString& t, const QString& i) override {
        return script_.inputText(p, t, i);
    }
    bool print(QPrinter& printer) override { return script_.print(printer); }
    int exec(QDialog& dialog) override { return script_.exec(dialog); }

private:
    dialogs::ScriptedDialogs& script_;
    int lateBy_;
};

class TeamsTest : public QObject, FormSession {
    Q_OBJECT

    frmTeams* form = nullptr;

    db::Connection& conn() { return mdlProgCode::MasterConn; }
    void sql(const char* text, const db::Params& params = {}) { fixtures::sql(conn(), text, params); }
    QVariant value(const char* text, const db::Params& params = {}) {
        return fixtures::value(conn(), text, params);
    }
    int teamCount() { return value("SELECT count(*) FROM Teams").toInt(); }

    void openForm() {
        form = new frmTeams();
        QVERIFY(loadActive(form));
    }

    // Fills every required field of a team; the short name as given (the team name would
    // otherwise propose its own).
    void fill(const char* eventnum, const char* club, const char* name, const char* alias,
              const char* seed = "23.4", const char* captain = "2") {
        if (mdlProgCode::LeftOfDash(form->cboEventNum->Text()) != QString(eventnum))
            QVERIFY(chooseListItem(form->cboEventNum, QString(eventnum)));
        QVERIFY(chooseListItem(form->cboClubNum, QString(club)));
        form->txtTeamName->setText(QString(name));
        form->txtAlias->setText(QString(alias));
        form->txtSeedTime->setText(QString(seed));
        QVERIFY(chooseListItem(form->cboCaptain, QString(captain)));
    }
    void typeCrn(const char* crn) { form->mskAddDog->setText(QString(crn)); }
    QStringList roster() {
        QStringList out;
        for (int i = 0; i < form->lstDogs->count(); ++i)
            out << form->lstDogs->item(i)->text();
        return out;
    }
    QStringList places(const char* eventnum, const char* club, const char* name) {
        db::Recordset rs = teams::readTeam(conn(), {QString(eventnum), QString(club), QString(name)});
        QStringList out;
        for (int p = 0; p < teams::RosterPlaces; ++p) {
            const QVariant v = rs.value(teams::FirstRosterField + p);
            out << (v.isNull() ? QString("<null>") : v.toString());
        }
        return out;
    }
    // The boxes shown since the last call, in order; then forgets them.
    void expectBoxes(const QStringList& texts) {
        QVERIFY(checkBoxes(texts));
        QCOMPARE(script->pending(), 0);
        script->clear();
    }
    Icon lastIcon() const { return script->shown().isEmpty() ? Icon::None : script->shown().last().icon; }
    QWidget* focused() const { return QApplication::focusWidget(); }

private slots:
    void init() {
        openSession();
        mdlProgCode::setTodayFunction([] { return QDate(2024, 6, 1); });
        sql("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee'), (3, 'Bo', 'Ray')");
        sql("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2), ('456', 'Comets', "
            "3)");
        sql("INSERT INTO Tournys (eventnum, eventname, date) VALUES ('20240601', 'Spring Day 1', "
            "'2024-06-01'), "
            "('20240602', 'Spring Day 2', '2024-06-02'), ('20240501', 'May Cup', '2024-05-01')");
        sql("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) VALUES "
            "('100001', 'Zip', 'Border Collie', '12\"', 'Ann Lee', '123'), ('100002', 'Zap', 'Whippet', "
            "'10\"', 'Ann', '123'), "
            "('100003', 'Zoom', 'Mix', '  \"', 'Ann', '123'), ('100004', 'Zing', 'Mix', '  \"', 'Ann', "
            "'123'), "
            "('100005', 'Zest', 'Mix', '  \"', 'Ann', '123'), ('100006', 'Zeal', 'Mix', '  \"', 'Ann', "
            "'123'), "
            "('100007', 'Zen', 'Mix', '  \"', 'Ann', '123'), ('200001', 'Comet', 'Terrier', '14\"', 'Bo "
            "Ray', '456')");
        openForm();
    }

    void cleanup() {
        deleteForm(form);
        const QStringList unexpected = closeSession();
        mdlProgCode::setTodayFunction(nullptr);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void opensAsLaidOut() {
        QCOMPARE(form->Caption(), QString("Team Information"));
        QCOMPARE(form->Frame->title(), QString("Team Information"));
        // Events from yesterday on; the club list without "000", the captain list without 1.
        QCOMPARE(form->cboEventNum->ListCount(), 2);
        QCOMPARE(form->cboClubNum->ListCount(), 2);
        QCOMPARE(form->cboCaptain->List(0), QString("Ann Lee - 2"));
        QVERIFY(form->optClass[0]->isChecked());
        QCOMPARE(form->Label3->buddy(), form->txtAlias);
        QCOMPARE(form->txtAlias->maxLength(), 12);
        form->chkShowAll->setChecked(true);
        QCOMPARE(form->cboEventNum->ListCount(), 3);
        QCOMPARE(form->chkShowAll->toolTip(), QString(msg::teams::HidePastTip));
        expectBoxes({});
    }

    // A press on a list's label marks its handler; the right button asks for that list's
    // Refresh List.
    void refreshListLabels() {
        const std::tuple<QLabel*, const char*, const char*> labels[] = {
            {form->Label1, "Label1_MouseDown  :  frmTeams", "event"},
            {form->Label6, "Label6_MouseDown  :  frmTeams", "club"},
            {form->Label4, "Label4_MouseDown  :  frmTeams", "captain"},
        };
        for (const auto& [label, context, list] : labels) {
            mdlProgCode::ErrContext.clear();
            mdlProgCode::PopupContext.clear();
            QTest::mouseClick(label, Qt::LeftButton);
            QCOMPARE(mdlProgCode::ErrContext, QString(context));
            QCOMPARE(mdlProgCode::PopupContext, QString());
            mdlProgCode::ErrContext.clear();
            QTest::mouseClick(label, Qt::RightButton);
            QCOMPARE(mdlProgCode::ErrContext, QString(context));
            QCOMPARE(mdlProgCode::PopupContext, QString(list));
        }
    }

    // A short name is unique among the teams of an event whatever their club, on Add and on
    // Update (the team itself aside); another event may use it.
    void shortNameScopeAndUpdateCollision() {
        fill("20240601", "123", "Rockets A", "Fast");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamAdded)});

        fill("20240601", "456", "Comets A", "Fast");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::AliasTaken)});
        QCOMPARE(focused(), form->txtAlias);
        QCOMPARE(teamCount(), 1);

        form->txtAlias->setText(QString("Slow"));
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamAdded)});

        // Day two: the copy question comes first (no teams yet, an event the day before).
        script->answer(Answer::No);
        QVERIFY(chooseListItem(form->cboEventNum, QString("20240602")));
        fill("20240602", "456", "Comets B", "Fast");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::CopyQuestion), QString(msg::teams::TeamAdded)});

        // Update of Comets A to Rockets A's short name is refused; its own name is fine.
        fill("20240601", "456", "Comets A", "fast");
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::teams::AliasTaken)});
        QCOMPARE(value("SELECT teamalias FROM Teams WHERE teamname = 'Comets A'").toString(),
                 QString("Slow"));
        form->txtAlias->setText(QString("Slow"));
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        QCOMPARE(lastIcon(), Icon::Information);
        expectBoxes({QString("The team Comets A has been updated")});
    }

    // Typed refused characters are dropped with the message; pasted or followed ones are
    // refused when the team is saved, since the short name names a worksheet.
    void shortNameKeysAndPastedCharacters() {
        form->txtAlias->setFocus();
        QTest::keyClicks(form->txtAlias, QString("Ab"));
        script->answer(Answer::Ok);
        QTest::keyClick(form->txtAlias, '/');
        QCOMPARE(form->txtAlias->text(), QString("Ab"));
        expectBoxes({QString(msg::teams::AliasCharRefused)});
        // A control character typed (a bell, an escape) never enters the box.
        for (const char16_t control : {u'\x07', u'\x1b'}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(control)));
            QApplication::sendEvent(form->txtAlias, &key);
        }
        QCOMPARE(form->txtAlias->text(), QString("Ab"));

        // A refused short-name key is accepted in the team name, and the short name stops there.
        form->txtAlias->clear();
        form->txtTeamName->setFocus();
        QTest::keyClicks(form->txtTeamName, QString("Fast*Dogs"));
        QCOMPARE(form->txtTeamName->text(), QString("Fast*Dogs"));
        QCOMPARE(form->txtAlias->text(), QString("Fast"));
        script->answer(Answer::Ok);
        QTest::keyClick(form->txtTeamName, '\'');
        QCOMPARE(form->txtTeamName->text(), QString("Fast*Dogs"));
        expectBoxes({QString(msg::teams::TeamNameCharRefused)});

        const char* pasted[] = {"A:B", "A/B", "Q[1]", "'Quoted'", "End'", "Bell\x07", "Tab\tX", "Esc\x1b"};
        for (const char* alias : pasted) {
            fill("20240601", "123", "Rockets A", alias);
            script->answer(Answer::Ok);
            form->cmdAdd->click();
            expectBoxes({QString(msg::teams::AliasNotSheetName)});
            QCOMPARE(focused(), form->txtAlias);
        }
        // A name pasted into the team name is followed as it is.
        form->txtAlias->clear();
        form->txtTeamName->setText(QString("Fast:Dogs"));
        QCOMPARE(form->txtAlias->text(), QString("Fast:Dogs"));
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::AliasNotSheetName)});
        QCOMPARE(teamCount(), 0);
    }

    // Enter (or an access key) reaches Add and Update with the focus still in the seed-time
    // box: they check the seed time themselves.
    void seedTimeCheckedWithTheFocusInTheBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QString("abc") << QString(msg::teams::SeedNotNumber) << QString();
        QTest::newRow("negative") << QString("-1") << QString(msg::teams::SeedNegative) << QString();
        QTest::newRow("comma") << QString("23,4") << QString(msg::teams::SeedNotNumber) << QString();
        QTest::newRow("valid") << QString("23.4") << QString(msg::teams::TeamAdded) << QString("23.400");
        QTest::newRow("leading point") << QString(".5") << QString(msg::teams::TeamAdded) << QString("0.500");
    }
    void seedTimeCheckedWithTheFocusInTheBox() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        fill("20240601", "123", "Rockets A", "RA");
        form->txtSeedTime->setFocus();
        form->txtSeedTime->setText(typed);
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({message});
        if (shown.isEmpty()) {
            QCOMPARE(teamCount(), 0);
            QCOMPARE(focused(), form->txtSeedTime);
            // Update refuses it the same way, and never ends the program.
            sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class) "
                "VALUES ('20240601', '123', 'Rockets A', 'RA', 20, 2, 0)");
            script->answer(Answer::Ok);
            form->cmdUpdate->click();
            expectBoxes({message});
            QCOMPARE(value("SELECT seedtime FROM Teams").toDouble(), 20.0);
        } else {
            QCOMPARE(form->txtSeedTime->text(), shown);
            QCOMPARE(value("SELECT seedtime FROM Teams").toDouble(), shown.toDouble());
        }
    }

    // Clicking Add leaves the box first: its refusal is shown once, and nothing is stored.
    void seedTimeRefusedOnceWhenClickingAdd() {
        fill("20240601", "123", "Rockets A", "RA");
        form->txtSeedTime->setFocus();
        form->txtSeedTime->setText(QString("abc"));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
        expectBoxes({QString(msg::teams::SeedNotNumber)});
        QCOMPARE(teamCount(), 0);
        QTRY_COMPARE(focused(), form->txtSeedTime);
        // Pressed again, Add says it again.
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::SeedNotNumber)});
    }

    void seedTimeCheckedOnLeavingTheBox() {
        form->txtSeedTime->setFocus();
        form->txtSeedTime->setText(QString("-2"));
        script->answer(Answer::Ok);
        form->txtAlias->setFocus();
        expectBoxes({QString(msg::teams::SeedNegative)});
        QTRY_COMPARE(focused(), form->txtSeedTime);
        form->txtSeedTime->setText(QString("19.25"));
        form->txtAlias->setFocus();
        QCOMPARE(form->txtSeedTime->text(), QString("19.250"));
        // An empty box passes on leaving; Add names it.
        form->txtSeedTime->setFocus();
        form->txtSeedTime->clear();
        form->txtAlias->setFocus();
        expectBoxes({});
        fill("20240601", "123", "Rockets A", "RA", "");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::MustEnterSeedTime)});
    }

    // A refusal on leaving the box by Tab leaves the check working for every later leave, with
    // boxes answered at once or boxes that take the focus while they stand open, as on a screen.
    void seedTimeCheckedOnEveryLeaveAfterARefusal_data() {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<int>("lateBy");
        QTest::newRow("answered at once") << false << 0;
        QTest::newRow("standing open, window back at once") << true << 0;
        QTest::newRow("standing open, window back late") << true << 50;
    }
    void seedTimeCheckedOnEveryLeaveAfterARefusal() {
        QFETCH(bool, modal);
        QFETCH(int, lateBy);
        ModalBoxes boxes(*script, lateBy);
        if (!modal)
            dialogs::install(script.get());
        form->activateWindow();
        form->txtSeedTime->setFocus();
        QTRY_COMPARE(focused(), form->txtSeedTime);
        QTest::keyClicks(form->txtSeedTime, QString("-1"));
        script->answer(Answer::Ok);
        QTest::keyClick(form->txtSeedTime, Qt::Key_Tab);
        expectBoxes({QString(msg::teams::SeedNegative)});
        QTRY_COMPARE(focused(), form->txtSeedTime);

        QTest::keyClicks(form->txtSeedTime, QString("abc"));
        QCOMPARE(form->txtSeedTime->text(), QString("abc"));
        script->answer(Answer::Ok);
        QTest::keyClick(form->txtSeedTime, Qt::Key_Tab);
        expectBoxes({QString(msg::teams::SeedNotNumber)});
        QTRY_COMPARE(focused(), form->txtSeedTime);

        QTest::keyClicks(form->txtSeedTime, QString("5"));
        QTest::keyClick(form->txtSeedTime, Qt::Key_Tab);
        QCOMPARE(form->txtSeedTime->text(), QString("5.000"));
        QVERIFY(focused() != form->txtSeedTime);
        expectBoxes({});

        // Once more after a refusal, leaving by a click elsewhere.
        form->txtSeedTime->setFocus();
        QTest::keyClicks(form->txtSeedTime, QString("x"));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->txtTeamName, Qt::LeftButton);
        expectBoxes({QString(msg::teams::SeedNotNumber)});
        QTRY_COMPARE(focused(), form->txtSeedTime);
        QTest::keyClicks(form->txtSeedTime, QString("7.5"));
        QTest::mouseClick(form->txtTeamName, Qt::LeftButton);
        QCOMPARE(form->txtSeedTime->text(), QString("7.500"));
        expectBoxes({});
        dialogs::install(script.get());
    }

    // A character of two UTF-16 units pasted at the box's limit is refused whole, never cut in
    // half; with room for it, it is kept whole.
    void pastedCharacterAtTheLimitKeptWholeOrRefused() {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QApplication::clipboard()->setText(smile);
        form->txtTeamName->setFocus();
        const int limit = form->txtTeamName->maxLength();
        form->txtTeamName->setText(QString(limit - 1, QLatin1Char('a')));
        form->txtTeamName->end(false);
        QTest::keyClick(form->txtTeamName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->txtTeamName->text(), QString(limit - 1, QLatin1Char('a')));
        form->txtTeamName->setText(QString(limit - 2, QLatin1Char('a')));
        form->txtTeamName->end(false);
        QTest::keyClick(form->txtTeamName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->txtTeamName->text(), QString(limit - 2, QLatin1Char('a')) + smile);
    }

    // A quote that typing refuses, pasted into the team name, is refused by Add and Update.
    void pastedQuoteInTheTeamNameRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << QString("Joe's");
        QTest::newRow("double quote") << QString("The \"Fast\"");
    }
    void pastedQuoteInTheTeamNameRefused() {
        QFETCH(QString, name);
        fill("20240601", "123", "", "RA");
        QApplication::clipboard()->setText(name);
        form->txtTeamName->setFocus();
        QTest::keyClick(form->txtTeamName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->txtTeamName->text(), name);
        form->txtAlias->setText(QString("RA"));
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamNameCharRefused)});
        QCOMPARE(teamCount(), 0);
        sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class) "
            "VALUES ('20240601', '123', ?, 'RA', 20, 2, 0)",
            {name});
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::teams::TeamNameCharRefused)});
        QCOMPARE(value("SELECT seedtime FROM Teams").toDouble(), 20.0);
    }

    void rosterEntry() {
        QVERIFY(chooseListItem(form->cboClubNum, QString("123")));

        // The system dog: refused at once, the box emptied.
        script->answer(Answer::Ok);
        typeCrn("999999");
        expectBoxes({QString(msg::teams::SystemDogRefused)});
        QCOMPARE(form->mskAddDog->Text(), QString("      "));

        // Five digits clear the details; the sixth looks the dog up.
        typeCrn("100001");
        QCOMPARE(form->txtName->text(), QString("Zip"));
        QCOMPARE(form->lblClubNum->text(), QString("123"));
        typeCrn("10000");
        QCOMPARE(form->txtName->text(), QString());
        QCOMPARE(form->defaultButton(), form->cmdAddDog);

        // An unknown dog, not entered now: the CRN stays and can go on the roster.
        script->answer(Answer::No);
        typeCrn("123450");
        expectBoxes({QString(msg::teams::DogNotStored)});
        QCOMPARE(form->mskAddDog->Text(), QString("123450"));
        form->cmdAddDog->click();
        QCOMPARE(roster(), QStringList{QString("123450")});
        QCOMPARE(form->mskAddDog->Text(), QString("      "));

        // A dog of another club: No changes nothing, Yes moves it to the team's club.
        script->answer(Answer::No);
        typeCrn("200001");
        expectBoxes({QString(msg::teams::DogOtherClub)});
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '200001'").toString(), QString("456"));
        typeCrn("20000");
        script->answer(Answer::Yes).answer(Answer::Ok);
        typeCrn("200001");
        QCOMPARE(lastIcon(), Icon::Information);
        expectBoxes({QString(msg::teams::DogOtherClub), QString(msg::teams::DogClubUpdated)});
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '200001'").toString(), QString("123"));
        QCOMPARE(form->lblClubNum->text(), QString("123"));
        form->cmdAddDog->click();

        // Refusals: an empty box, a dog already listed, a seventh dog.
        script->answer(Answer::Ok);
        form->cmdAddDog->click();
        expectBoxes({QString(msg::teams::MustEnterCrn)});
        typeCrn("200001");
        script->answer(Answer::Ok);
        form->cmdAddDog->click();
        expectBoxes({QString(msg::teams::DogAlreadyListed)});
        for (const char* crn : {"100001", "100002", "100003", "100004"}) {
            typeCrn(crn);
            form->cmdAddDog->click();
        }
        QCOMPARE(roster().size(), 6);
        typeCrn("100005");
        script->answer(Answer::Ok);
        form->cmdAddDog->click();
        expectBoxes({QString(msg::teams::RosterFull)});
        QCOMPARE(roster().size(), 6);

        // Clicking an entry shows its dog.
        form->lstDogs->setCurrentRow(2);
        QCOMPARE(form->mskCRN->text(), QString("100001"));
        QCOMPARE(form->txtBreed->text(), QString("Border Collie"));
        QCOMPARE(form->mskJmpHeight->text(), QString("12\""));
    }

    // The place numbers beside the roster stand level with its six rows, every row in sight.
    void rosterPlacesLineUpWithTheRows() {
        QVERIFY(chooseListItem(form->cboClubNum, QString("123")));
        for (const char* crn : {"100001", "100002", "100003", "100004", "100005", "100006"}) {
            typeCrn(crn);
            form->cmdAddDog->click();
        }
        QCOMPARE(roster().size(), 6);
        QListWidget* list = form->lstDogs;
        for (int i = 0; i < 6; ++i) {
            const QRect row = list->visualItemRect(list->item(i));
            QVERIFY2(list->viewport()->rect().contains(row), qPrintable(QString::number(i + 1)));
            const int rowMiddle = list->viewport()->mapTo(form->fraDogs, row.center()).y();
            const int placeMiddle = form->lblPlace[i]->geometry().center().y();
            QVERIFY2(
                std::abs(rowMiddle - placeMiddle) <= 1,
                qPrintable(
                    QString("place %1: row at %2, number at %3").arg(i + 1).arg(rowMiddle).arg(placeMiddle)));
            QCOMPARE(form->lblPlace[i]->text(), QString::number(i + 1));
        }
    }

    // Without a club chosen on the form there is nothing to move a dog to: no question.
    void noClubChosenSkipsTheMove() {
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        typeCrn("200001");
        expectBoxes({});
        QCOMPARE(form->lblClubNum->text(), QString("456"));
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '200001'").toString(), QString("456"));
    }

    void rosterPlacesOnAddAndUpdate() {
        fill("20240601", "123", "Rockets A", "RA");
        for (const char* crn : {"100001", "100002", "100003", "100004", "100005"}) {
            typeCrn(crn);
            form->cmdAddDog->click();
        }
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamAdded)});
        QCOMPARE(places("20240601", "123", "Rockets A"),
                 (QStringList{QString("100001"), QString("100002"), QString("100003"), QString("100004"),
                              QString("100005"), QString("<null>")}));

        // Removing the second entry moves the others up.
        form->lstDogs->setCurrentRow(1);
        form->cmdRemoveDog->click();
        QCOMPARE(roster(),
                 (QStringList{QString("100001"), QString("100003"), QString("100004"), QString("100005")}));
        // From five dogs to two.
        for (int i = 0; i < 2; ++i) {
            form->lstDogs->setCurrentRow(2);
            form->cmdRemoveDog->click();
        }
        QCOMPARE(roster(), (QStringList{QString("100001"), QString("100003")}));
        form->cmdRemoveDog->click(); // nothing selected: nothing happens
        QCOMPARE(roster().size(), 2);
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString("The team Rockets A has been updated")});
        QCOMPARE(places("20240601", "123", "Rockets A"),
                 (QStringList{QString("100001"), QString("100003"), QString("999999"), QString("999999"),
                              QString(""), QString("")}));
    }

    void searchLoadsTheTeam() {
        sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class, dog1, dog2, "
            "dog3, dog4) "
            "VALUES ('20240501', '456', 'Old-Timers_2', 'Old', 23.4, 3, 2, '200001', '999999', '999999', "
            "'999999'), "
            "('20240601', '123', 'Rockets O', 'RO', 123.45, 2, 2, '100001', '100002', '999999', '999999'), "
            "('20240601', '123', 'Rockets R', 'RR', 23.4, 2, 0, '999999', '999999', '999999', '999999')");
        form->cmdSearch->click(); // every field empty, Regular: the one Regular team
        expectBoxes({});
        QCOMPARE(form->txtTeamName->text(), QString("Rockets R"));
        QCOMPARE(form->txtSeedTime->text(), QString("23.400"));
        QCOMPARE(roster(), QStringList{});

        // 23.400 searches for 23.4: the Open teams of 23.4 and 123.45 are offered.
        form->cmdClear->click();
        form->cboEventNum->setListIndex(-1);
        form->optClass[2]->setChecked(true);
        form->txtSeedTime->setText(QString("23.400"));
        int offered = 0;
        script->answerDialog([&](QDialog& dialog) {
            auto& list = static_cast<records::PickListDialog&>(dialog);
            offered = list.grid().Rows();
            for (int row = 0; row < list.grid().Rows(); ++row)
                if (list.grid().TextMatrix(row, 1) == QString("Old-Timers_2"))
                    list.grid().setRow(row);
            list.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
        });
        form->cmdSearch->click();
        QCOMPARE(offered, 2);
        // Picked among several, a name holding "-" and "_" comes back whole; the past event
        // ticks Show All Events, and loading never offers the copy.
        QCOMPARE(form->txtTeamName->text(), QString("Old-Timers_2"));
        QVERIFY(form->chkShowAll->isChecked());
        QCOMPARE(mdlProgCode::LeftOfDash(form->cboEventNum->Text()), QString("20240501"));
        QCOMPARE(mdlProgCode::LeftOfDash(form->cboClubNum->Text()), QString("456"));
        QCOMPARE(form->cboCaptain->Text(), QString("Bo Ray - 3"));
        QVERIFY(form->optClass[2]->isChecked());
        QCOMPARE(roster(), QStringList{QString("200001")});
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown().front().text, QString("frmSearchTeams"));
        script->clear();

        form->txtTeamName->setText(QString("Nobody"));
        script->answer(Answer::Ok);
        form->cmdSearch->click();
        expectBoxes({QString(msg::teams::NoMatches)});
    }

    // Loading a past team ticks Show All Events, whose refill chooses the current event again:
    // still no copy question, by a search of one row or a pick among several.
    void loadingAPastTeamNeverAsksTheCopy_data() {
        QTest::addColumn<bool>("pick");
        QTest::newRow("search") << false;
        QTest::newRow("pick") << true;
    }
    void loadingAPastTeamNeverAsksTheCopy() {
        QFETCH(bool, pick);
        // Event 0602 runs the day after 20240601, which has teams, and has none of its own; its
        // number is part of the past events' numbers, so its search finds their teams.
        sql("INSERT INTO Tournys (eventnum, eventname, date) VALUES ('0602', 'Next Day', '2024-06-02'), "
            "('20230602', 'Old Cup', '2023-06-02'), ('20220602', 'Older Cup', '2022-06-02')");
        sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class) VALUES "
            "('20240601', '123', 'Regular', 'Reg', 20, 2, 0), ('20230602', '123', 'Old', 'Old', 20, 2, 0)");
        if (pick)
            sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class) VALUES "
                "('20220602', '123', 'Older', 'Older', 20, 2, 0)");
        // Opened again, the form lists the new events.
        deleteForm(form);
        openForm();
        script->answer(Answer::No);
        QVERIFY(chooseListItem(form->cboEventNum, QString("0602")));
        expectBoxes({QString(msg::teams::CopyQuestion)});
        if (pick)
            script->answerDialog([&](QDialog& dialog) {
                auto& list = static_cast<records::PickListDialog&>(dialog);
                for (int row = 0; row < list.grid().Rows(); ++row)
                    if (list.grid().TextMatrix(row, 1) == QString("Old"))
                        list.grid().setRow(row);
                list.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
            });
        form->cmdSearch->click();
        QCOMPARE(form->txtTeamName->text(), QString("Old"));
        QVERIFY(form->chkShowAll->isChecked());
        QCOMPARE(mdlProgCode::LeftOfDash(form->cboEventNum->Text()), QString("20230602"));
        for (const dialogs::Shown& box : script->shown())
            QVERIFY2(box.text != QString(msg::teams::CopyQuestion), "the copy question was asked");
        script->clear();
        QCOMPARE(value("SELECT count(*) FROM Teams WHERE eventnum = '0602'").toInt(), 0);
    }

    // A team whose club or captain is not in the lists leaves no choice there, so Update and
    // Delete cannot act on the previous team's; captain 1 gets its own item, once.
    void loadingClearsMissingClubAndCaptain() {
        // Added after the lists were filled: club 1234 and captain 12 are not listed.
        sql("INSERT INTO Captains (capnum, capfname, caplname) VALUES (12, 'Cy', 'New')");
        sql("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('1234', 'Newcomers', 12)");
        sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class) "
            "VALUES ('20240601', '1234', 'Late', 'Late', 20, 12, 0), ('20240601', '123', 'Sys', 'Sys', 20, "
            "1, 0)");
        // Club 123 and captain 2 chosen; the search by contains still finds club 1234's team.
        fill("20240601", "123", "Late", "", "");
        form->cmdSearch->click();
        QCOMPARE(form->txtAlias->text(), QString("Late"));
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        QCOMPARE(form->cboCaptain->ListIndex(), -1);
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::teams::MustSelectClub)});
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString(msg::teams::DeleteNeedsIdentity)});
        QCOMPARE(teamCount(), 2);

        form->cmdClear->click();
        form->txtTeamName->setText(QString("Sys"));
        form->cmdSearch->click();
        QCOMPARE(form->cboCaptain->Text(), QString(msg::teams::SystemCaptainItem));
        form->cmdSearch->click();
        int items = 0;
        for (int i = 0; i < form->cboCaptain->ListCount(); ++i)
            items += form->cboCaptain->List(i) == QString(msg::teams::SystemCaptainItem);
        QCOMPARE(items, 1);
        expectBoxes({});
    }

    // A club or captain deleted since the lists were filled: a refusal, not the end of the program.
    void deletedClubOrCaptainIsRefused() {
        fill("20240601", "456", "Comets A", "CA");
        sql("DELETE FROM Clubs WHERE clubnum = '456'");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::ClubOrCaptainGone)});
        QCOMPARE(teamCount(), 0);

        // The dog's move to that club is refused the same way.
        script->answer(Answer::Yes).answer(Answer::Ok);
        typeCrn("100001");
        expectBoxes({QString(msg::teams::DogOtherClub), QString(msg::teams::DogClubGone)});
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '100001'").toString(), QString("123"));

        fill("20240601", "123", "Rockets A", "RA", "20", "2");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamAdded)});
        sql("DELETE FROM Captains WHERE capnum = 3");
        QVERIFY(chooseListItem(form->cboCaptain, QString("3")));
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::teams::ClubOrCaptainGone)});
    }

    void requiredFieldsAndIdentity() {
        const std::pair<std::function<void()>, QLatin1StringView> steps[] = {
            {[] {}, msg::teams::MustSelectEvent},
            {[&] { QVERIFY(chooseListItem(form->cboEventNum, QString("20240601"))); },
             msg::teams::MustSelectClub},
            {[&] { QVERIFY(chooseListItem(form->cboClubNum, QString("123"))); },
             msg::teams::MustEnterTeamName},
            {[&] {
                 form->txtTeamName->setText(QString("Rockets A"));
                 form->txtAlias->clear();
             },
             msg::teams::MustEnterAlias},
            {[&] { form->txtAlias->setText(QString("RA")); }, msg::teams::MustEnterSeedTime},
            {[&] { form->txtSeedTime->setText(QString("20")); }, msg::teams::MustSelectCaptain},
        };
        for (const auto& [step, message] : steps) {
            step();
            script->answer(Answer::Ok);
            form->cmdAdd->click();
            QCOMPARE(lastIcon(), Icon::Critical);
            expectBoxes({QString(message)});
        }
        QVERIFY(chooseListItem(form->cboCaptain, QString("2")));
        script->answer(Answer::Ok).answer(Answer::Ok);
        form->cmdAdd->click();
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamAdded), QString(msg::teams::TeamExists)});

        // The same name under another club of the event is another team.
        QVERIFY(chooseListItem(form->cboClubNum, QString("456")));
        form->txtAlias->setText(QString("RA2"));
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::teams::TeamAdded)});

        // Update after the team name was changed: no such team.
        form->txtTeamName->setText(QString("Renamed"));
        form->txtAlias->setText(QString("RA2"));
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::teams::UpdateMissing)});

        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString(msg::teams::DeleteMissing)});
        form->txtTeamName->setText(QString("Rockets A"));
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString(msg::teams::TeamDeleted)});
        QCOMPARE(teamCount(), 1);
        // Delete clears the form as Clear does: the event stays, the lists have no choice.
        QCOMPARE(form->txtTeamName->text(), QString());
        QCOMPARE(mdlProgCode::LeftOfDash(form->cboEventNum->Text()), QString("20240601"));
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        form->txtTeamName->setText(QString("Rockets A"));
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString(msg::teams::DeleteNeedsIdentity)});
    }

    // The copy is offered only for an event with no teams and an event the day before.
    void copyOfTheDayBeforesTeams() {
        QVERIFY(chooseListItem(form->cboEventNum, QString("20240601"))); // nothing on May 31
        expectBoxes({});

        sql("UPDATE Tournys SET multidiv = 1, multioverboth = 1, opendiv = 1 WHERE eventnum = '20240601'");
        sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class, dog1) "
            "VALUES "
            "('20240601', '123', 'Regular', 'Reg', 20, 2, 0, '100001'), "
            "('20240601', '123', 'Multi', 'Mul', 21, 2, 1, '100002'), "
            "('20240601', '456', 'Open', 'Ope', 22, 3, 2, '200001')");
        script->answer(Answer::No);
        QVERIFY(chooseListItem(form->cboEventNum, QString("20240602")));
        QCOMPARE(lastIcon(), Icon::Question);
        expectBoxes({QString(msg::teams::CopyQuestion)});
        QCOMPARE(value("SELECT count(*) FROM Teams WHERE eventnum = '20240602'").toInt(), 0);

        // Show All refills the list and chooses the event again: asked again.
        script->answer(Answer::Yes);
        form->chkShowAll->setChecked(true);
        expectBoxes({QString(msg::teams::CopyQuestion)});
        QCOMPARE(value("SELECT group_concat(teamname) FROM (SELECT teamname FROM Teams "
                       "WHERE eventnum = '20240602' ORDER BY teamnum)")
                     .toString(),
                 QString("Regular,Open"));
        QCOMPARE(form->txtTeamName->text(), QString()); // the choice fills nothing

        // Now it has teams: no more question.
        form->chkShowAll->setChecked(false);
        QVERIFY(chooseListItem(form->cboEventNum, QString("20240601")));
        QVERIFY(chooseListItem(form->cboEventNum, QString("20240602")));
        expectBoxes({});
    }
};

QTEST_MAIN(TeamsTest)
#include "teams_guitest.moc"
