/*
 * Drives the "Refresh List" pop-up menu on a test data window through the real main window. A
 * right-button press on a label opens the main window's pop-up menu, and triggering its refresh
 * action calls refreshList on the active form with the context that label was offered with.
 * refreshList in turn calls the shared list routines. Each test then checks the refilled entries,
 * whether the earlier choice is kept, and how many clicked signals that reselection sent. init
 * fixes today's date and adds two events, and cleanup fails the test if any dialog was left
 * unanswered.
 */
#include "AppSession.h"
#include "RecordRows.h"
#include "app/mdimain.h"
#include "core/DataForm.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using mdlProgCode::MasterConn;

namespace {

// A data window with the three lists the pop-up refills, each beside its label.
class ListsForm : public DataForm {
public:
    // Places every widget in twips, with each label to the left of its list on the same row. The
    // event box is editable only for the typed variant. Each label is offered with the context
    // string that later arrives in refreshList.
    ListsForm(const QString& name, bool typedEvent) : DataForm(name, name), typedEvent(typedEvent) {
        setFrameSizeTwips(8000, 3000);
        lblEvent = label("lblEvent", "Event Number:", 100);
        cboEventNum = list("cboEventNum", 100);
        cboEventNum->setEditable(typedEvent);
        chkShowAll = new QCheckBox(QStringLiteral("Show All Events"), Frame);
        chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
        placeTwips(chkShowAll, 6000, 100, 1800, 300);
        txtEventName = new QLineEdit(Frame);
        txtEventName->setObjectName(QStringLiteral("txtEventName"));
        placeTwips(txtEventName, 2000, 500, 3000, 300);
        lblClub = label("lblClub", "Club Number:", 900);
        cboClubNum = list("cboClubNum", 900);
        lblCaptain = label("lblCaptain", "Captain:", 1300);
        cboCaptain = list("cboCaptain", 1300);
        offerRefreshList(lblEvent, QStringLiteral("event"));
        offerRefreshList(lblClub, QStringLiteral("club"));
        offerRefreshList(lblCaptain, QStringLiteral("captain"));
    }

    // As the real windows do: the typed event box (the tournament form's) keeps its event
    // shown as number and name.
    void refreshList(const QString& context) override {
        // For the typed box the text to keep is built as number plus name, so "20240001" and
        // "Spring Fling" give "20240001 - Spring Fling", which matches the list's own entries.
        // Otherwise the box's text is passed as it is. Any other context falls through and refills
        // nothing.
        if (context == QLatin1String("event"))
            mdlProgCode::RefreshEventList(cboEventNum, chkShowAll->isChecked(),
                                          typedEvent ? cboEventNum->Text() + QStringLiteral(" - ") +
                                                           txtEventName->text()
                                                     : cboEventNum->Text());
        else if (context == QLatin1String("club"))
            mdlProgCode::RefreshClubList(cboClubNum);
        else if (context == QLatin1String("captain"))
            mdlProgCode::RefreshCaptainList(cboCaptain);
    }

    // Puts each label at the left edge, 1800 twips wide, so it ends before the list, which starts
    // at 2000.
    QLabel* label(const char* name, const char* text, int top) {
        auto* l = new QLabel(QString::fromLatin1(text), Frame);
        l->setObjectName(QString::fromLatin1(name));
        placeTwips(l, 100, top, 1800, 300);
        return l;
    }
    ListCombo* list(const char* name, int top) {
        auto* c = new ListCombo(Frame);
        c->setObjectName(QString::fromLatin1(name));
        placeTwips(c, 2000, top, 3800, 300);
        return c;
    }

    QLabel *lblEvent, *lblClub, *lblCaptain;
    ListCombo *cboEventNum, *cboClubNum, *cboCaptain;
    QCheckBox* chkShowAll;
    QLineEdit* txtEventName;
    // True only for the tournament-style form, whose event box holds the bare number and whose
    // name sits in txtEventName.
    bool typedEvent;
};

// The date is stored in ISO form, and the event list compares it against the fixed Today.
void addEvent(const char* eventnum, const char* name, const QDate& date) {
    MasterConn.execute(
        QStringLiteral("INSERT INTO Tournys (eventnum, eventname, date) VALUES (?, ?, ?)"),
        {QString::fromLatin1(eventnum), QString::fromLatin1(name), date.toString(Qt::ISODate)});
}

void addClub(const char* clubnum, const char* name) {
    fixtures::addClub(MasterConn, clubnum, name, 1);
}

int addCaptain(const char* first, const char* last) {
    return int(fixtures::addCaptainNamed(MasterConn, first, last));
}

// Copies the combo's entries in order, so a comparison also checks their sort order.
QStringList items(const ListCombo* combo) {
    QStringList out;
    for (int i = 0; i < combo->ListCount(); ++i)
        out << combo->List(i);
    return out;
}

// Installed as the program's today in init, so whether an event is too old depends on no real
// clock.
const QDate Today(2024, 6, 1);

} // namespace

class RefreshListTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;

    // The form opened last becomes the active window, and mnuPopRef_Click refills only that one.
    ListsForm* openForm(const QString& name, bool typedEvent = false) {
        auto* form = new ListsForm(name, typedEvent);
        form->Load();
        form->Show();
        return form;
    }

    // The user's road: a right-button press on the label, then "Refresh List".
    void refreshFrom(QLabel* label) {
        // The refresh action is triggered only after checking that the press opened the pop-up.
        // The menu is then hidden so it does not stay open into the next step.
        QTest::mousePress(label, Qt::RightButton);
        QVERIFY(main->mnuPop()->isVisible());
        main->mnuPopRef()->trigger();
        main->mnuPop()->hide();
    }

private slots:
    void init() {
        openSession();
        // Set before any list is filled. The event 10 days ahead always lists, while the one 300
        // days back lists only with Show All.
        mdlProgCode::setTodayFunction([] { return Today; });
        QVERIFY(showMainWindow(main));
        addEvent("20240001", "Spring Fling", Today.addDays(10));
        addEvent("20230001", "Old Times", Today.addDays(-300));
    }

    // Everything is torn down before the check, so a failure over unanswered dialogs still leaves
    // no window or session behind.
    void cleanup() {
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        mdlProgCode::setTodayFunction(nullptr);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void tournamentFormKeepsItsEvent() {
        ListsForm* form = openForm(QStringLiteral("frmTourny"), true);
        mdlProgCode::PopEventNumCbo(form->cboEventNum, false, QString());
        // The tournament form shows the chosen event's number in the box and its name beside.
        form->cboEventNum->setText(QStringLiteral("20240001"));
        form->txtEventName->setText(QStringLiteral("Spring Fling"));
        // Added after the first fill, so only the refresh can bring it into the list.
        addEvent("20240002", "Summer Heat", Today.addDays(40));
        QSignalSpy clicks(form->cboEventNum, &ListCombo::clicked);
        refreshFrom(form->lblEvent);
        QCOMPARE(mdlProgCode::PopupContext, QStringLiteral("event"));
        QCOMPARE(items(form->cboEventNum),
                 QStringList({"20240001 - Spring Fling", "20240002 - Summer Heat"}));
        QCOMPARE(form->cboEventNum->ListIndex(), 0);
        // Reselecting the kept event fires exactly one click.
        QCOMPARE(clicks.count(), 1);
    }

    // With Show All on, the old event can be filled and chosen. Once Show All is unchecked, the
    // refresh drops it, leaves nothing selected and sends no click.
    void eventTooOldIsDroppedWithoutAClick() {
        ListsForm* form = openForm(QStringLiteral("frmTeams"));
        form->chkShowAll->setChecked(true);
        mdlProgCode::PopEventNumCbo(form->cboEventNum, true, QStringLiteral("20230001 - Old Times"));
        QCOMPARE(form->cboEventNum->Text(), QStringLiteral("20230001 - Old Times"));
        form->chkShowAll->setChecked(false);
        QSignalSpy clicks(form->cboEventNum, &ListCombo::clicked);
        refreshFrom(form->lblEvent);
        QCOMPARE(items(form->cboEventNum), QStringList{"20240001 - Spring Fling"});
        QCOMPARE(form->cboEventNum->ListIndex(), -1);
        QCOMPARE(clicks.count(), 0);
    }

    void clubListDropsTheSystemClubAndKeepsTheChoice() {
        addClub("007", "Bond Flyers");
        ListsForm* form = openForm(QStringLiteral("frmDogs"));
        // The dog form's own fill lists the system club.
        mdlProgCode::PopClubNumCbo(form->cboClubNum, true);
        // This fill is called with true and shows the system club, which the refresh must then
        // leave out.
        QVERIFY(items(form->cboClubNum).contains(QStringLiteral("000 - System Generated")));
        form->cboClubNum->setText(QStringLiteral("007 - Bond Flyers"));
        addClub("123", "New Club");
        QSignalSpy clicks(form->cboClubNum, &ListCombo::clicked);
        refreshFrom(form->lblClub);
        QCOMPARE(mdlProgCode::PopupContext, QStringLiteral("club"));
        const QStringList listed = items(form->cboClubNum);
        QVERIFY(!listed.contains(QStringLiteral("000 - System Generated")));
        QVERIFY(listed.contains(QStringLiteral("123 - New Club")));
        QCOMPARE(form->cboClubNum->Text(), QStringLiteral("007 - Bond Flyers"));
        // The kept club is reselected after the refill, firing one click.
        QCOMPARE(clicks.count(), 1);
    }

    void captainListKeepsTheChoice() {
        const int ann = addCaptain("Ann", "Archer");
        ListsForm* form = openForm(QStringLiteral("frmTeams"));
        mdlProgCode::PopCaptainCbo(form->cboCaptain);
        const QString chosen = QStringLiteral("Ann Archer - %1").arg(ann);
        form->cboCaptain->setText(chosen);
        const int bob = addCaptain("Bob", "Baker");
        QSignalSpy clicks(form->cboCaptain, &ListCombo::clicked);
        refreshFrom(form->lblCaptain);
        QVERIFY(items(form->cboCaptain).contains(QStringLiteral("Bob Baker - %1").arg(bob)));
        QCOMPARE(form->cboCaptain->Text(), chosen);
        QCOMPARE(clicks.count(), 1);
    }

    // Calls the menu handler directly with a context set by hand. Only the second form, the active
    // one, is refilled, getting the single event that is not too old.
    void theActiveWindowsListIsRefilled() {
        ListsForm* first = openForm(QStringLiteral("frmTeams"));
        ListsForm* second = openForm(QStringLiteral("frmReports"));
        mdlProgCode::PopupContext = QStringLiteral("event");
        main->mnuPopRef_Click();
        QCOMPARE(second->cboEventNum->ListCount(), 1);
        QCOMPARE(first->cboEventNum->ListCount(), 0);
        // Any other context refills nothing.
        mdlProgCode::PopupContext = QStringLiteral("dog");
        // Cleared first, so an empty list after the call proves that the "dog" context filled
        // nothing.
        second->cboEventNum->Clear();
        main->mnuPopRef_Click();
        QCOMPARE(second->cboEventNum->ListCount(), 0);
    }
};

QTEST_MAIN(RefreshListTest)
#include "refreshlist_guitest.moc"
