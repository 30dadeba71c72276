/*
 * Tests the Update Time Sheets form on its own inside a form session, without the main menu. init
 * seeds event 7001 with divisions 1, 12 and 2 (three teams in 1, one in 12, none in 2) and an
 * empty event 7002, then loads a new form. makeBook builds the workbooks each test feeds in. Each
 * test queues its dialog answers on script before the click that raises them. checkBoxes then
 * compares the boxes shown, in order, and the saved bytes are compared with a copy taken before
 * the update. cleanup deletes the form and the workbook and fails on anything closeSession reports
 * as unexpected.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "TestProgramFolder.h"
#include "UpdateForm.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/ListCombo.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/frmProgress.h"
#include "timesheets/mdlExcelCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using dialogs::Answer;
namespace omsg = official::msg;

namespace {

// Fixtures write through the program's own master connection, so the form reads the very rows a
// test inserts or changes mid-test.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// 7001 is the event every test fills in. 7002 is added in init with no divisions, to raise the
// no-divisions box.
const QString Event = QString("7001");

// One sheet of a test book: its name, its A3 text, the team it shows (its name when null) and the
// time typed into it (20.25 when null).
struct SheetSpec {
    const char* name;
    // "C.2" marks an official sheet and "Judge" an enhanced one. Any other text, empty included,
    // makes a sheet of neither kind.
    const char* kind;
    const char* team = nullptr;
    const char* time = nullptr;
};

// A workbook of time sheets; enhanced ones protected with password (empty as creation leaves
// them). Each shows its team's name where the kind puts it (C7 official, C5 enhanced).
void makeBook(const QString& path, const QList<SheetSpec>& sheets, const QString& password = {}) {
    workbook::Workbook book;
    for (const SheetSpec& spec : sheets) {
        workbook::Sheet& sh = book.addSheet(QString(spec.name));
        sh.writeText(3, 1, QString(spec.kind));
        // The time is parsed from text, so "21.5" writes 21.5 into I22. That differs from the
        // default 20.25, which is how the data rows make a copy that was typed into.
        sh.writeNumber(22, 9, spec.time ? QString(spec.time).toDouble() : 20.25); // a typed time
        const QString team = QString(spec.team ? spec.team : spec.name);
        // Only the two known kinds get a team cell. A "Foo" or blank sheet holds just its A3 text
        // and the time.
        if (QString(spec.kind) == u"C.2")
            sh.writeText(7, 3, team);
        if (QString(spec.kind) == u"Judge") {
            sh.writeText(5, 3, team);
            sh.protect(password);
        }
    }
    workbook::saveXlsx(book, path);
}

} // namespace

// form is a QPointer, so cleanup reads null rather than a dangling pointer if the form was
// destroyed during a test.
class UpdateTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmUpdateTS> form;
    // The tests check that this folder holds nothing but the workbook afterwards, so an update
    // must leave no temporary or backup files beside it.
    QTemporaryDir out;
    QString path;

    // A real mouse click at the item's centre, not a selection change, so clicking the division
    // already chosen still reaches the form. The re-read test relies on this.
    void chooseDivision(const char* text) {
        const auto items = form->lstDivs->findItems(QString(text), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        const QRect r = form->lstDivs->visualItemRect(items.first());
        QTest::mouseClick(form->lstDivs->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The first click makes the form see a user choice. selectAll then widens the selection to
    // every team listed.
    void chooseAllTeams() {
        form->lstTeams->setFocus();
        const QRect r = form->lstTeams->visualItemRect(form->lstTeams->item(0));
        QTest::mouseClick(form->lstTeams->viewport(), Qt::LeftButton, {}, r.center());
        form->lstTeams->selectAll();
    }
    // fillUpdateForm chooses the event, division "Regular 1" and the file. A failed QVERIFY here
    // returns only from this helper, though the test is still marked failed.
    void fillForm(const QString& file) { QVERIFY(fillUpdateForm(form, Event, QString("Regular 1"), file)); }
    void update() { QTest::mouseClick(form->cmdUpdate, Qt::LeftButton); }
    // Cancelled runs end with the cancellation box, so the tests that expect one add it as the
    // last box.
    QStringList withCancelled(QStringList boxes) { return boxes << QString(omsg::UpdateCancelled); }

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), Event, QDate::currentDate().addDays(10));
        fixtures::addEvent(master(), QString("7002"), QDate::currentDate().addDays(11));
        // Division 2 gets no teams and 12 gets only Zed, so choosing them raises the no-teams box
        // or shows a one-team list.
        for (int d : {1, 12, 2})
            master().execute(
                QString("INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES (?, ?, 0, 0)"),
                {Event, d});
        fixtures::addTeam(master(), Event, QString("Alpha"), 0, 20, 1);
        fixtures::addTeam(master(), Event, QString("Beta"), 0, 21, 1);
        fixtures::addTeam(master(), Event, QString("Gamma"), 0, 22, 1);
        // The last argument places a team in a division: Zed is division 12's only team, as
        // listsFollowTheChoices checks.
        fixtures::addTeam(master(), Event, QString("Zed"), 0, 23, 12);
        path = out.filePath(QString("sheets.xlsx"));
        form = new frmUpdateTS;
        QVERIFY(loadActive(form));
    }
    void cleanup() {
        frmUpdateTS* f = form.data();
        deleteForm(f);
        QFile::remove(path);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    // Until an event is chosen, both lists, the file box and Browse stay disabled. Ticking
    // chkShowAll flips its tooltip from show to hide past events.
    void opensAsLaidOut() {
        QCOMPARE(form->Caption(), QString("Update Time Sheets"));
        QCOMPARE(form->Frame->title(), QString("Select an Event Number"));
        QCOMPARE(form->cboEventNum->toolTip(),
                 QString("Click to select an event number from the drop down list."));
        QCOMPARE(form->chkShowAll->toolTip(), QString("Click to show past events."));
        QVERIFY(!form->lstDivs->isEnabled());
        QVERIFY(!form->lstTeams->isEnabled());
        QVERIFY(!form->txtFileName->isEnabled());
        QVERIFY(!form->cmdBrowse->isEnabled());
        QVERIFY(form->Label1->text().startsWith(QString("Only enhanced and official time sheets")));
        form->chkShowAll->click();
        QCOMPARE(form->chkShowAll->toolTip(), QString("Click to hide past events."));
    }

    void listsFollowTheChoices() {
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        QVERIFY(form->lstDivs->isEnabled());
        QStringList divisions;
        for (int i = 0; i < form->lstDivs->count(); ++i)
            divisions << form->lstDivs->item(i)->text();
        QCOMPARE(divisions, (QStringList{QString("Regular 1"), QString("Regular 12"), QString("Regular 2")}));
        chooseDivision("Regular 12");
        QCOMPARE(form->lstTeams->count(), 1);
        QCOMPARE(form->lstTeams->item(0)->text(), QString("Zed")); // not division 1's or 2's teams
        QVERIFY(form->lstTeams->isEnabled());
        // The file box opens only once a team is chosen, not when the division is.
        QVERIFY(!form->txtFileName->isEnabled());
        chooseAllTeams();
        QVERIFY(form->txtFileName->isEnabled());
        QVERIFY(form->cmdBrowse->isEnabled());
        script->answerFile(path);
        form->cmdBrowse->click();
        QCOMPARE(form->txtFileName->text(), path);
        // The file dialog must be asked for with the workbook filter.
        QCOMPARE(script->shown().last().request.filter, QString(omsg::WorkbookFilter));
        // This OK is for the no-teams box that choosing Regular 2 raises. That choice also
        // disables the file box again.
        script->answer(Answer::Ok);
        chooseDivision("Regular 2");
        QVERIFY(checkBoxes({QString("This division has no teams.")}));
        QVERIFY(!form->txtFileName->isEnabled());
        script->clear();
        script->answer(Answer::Ok);
        // clear() drops what was shown so far, so the next check sees only the no-divisions box of
        // 7002.
        QVERIFY(chooseListItem(form->cboEventNum, QString("7002")));
        QVERIFY(checkBoxes({QString("This tournament has no divisions.")}));
    }

    // The window left open while a team is renamed and another entered in the division: a click
    // on the division already chosen shows its teams as they are now, as choosing it does.
    void theChosenDivisionClickedAgainReadsItsTeamsAgain() {
        // Reads the team list's texts in their shown order.
        const auto teams = [this] {
            QStringList shown;
            for (int i = 0; i < form->lstTeams->count(); ++i)
                shown << form->lstTeams->item(i)->text();
            return shown;
        };
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        chooseDivision("Regular 1");
        QCOMPARE(teams(), (QStringList{QString("Alpha"), QString("Beta"), QString("Gamma")}));
        chooseAllTeams();
        QVERIFY(form->txtFileName->isEnabled());
        master().execute(
            QString("UPDATE Teams SET teamname = 'Bravo' WHERE eventnum = ? AND teamname = 'Beta'"), {Event});
        fixtures::addTeam(master(), Event, QString("Delta"), 0, 24, 1);
        chooseDivision("Regular 1");
        // Delta was entered last but shows third, so the list is ordered by name, and Bravo shows
        // the rename made behind the form's back.
        QCOMPARE(teams(),
                 (QStringList{QString("Alpha"), QString("Bravo"), QString("Delta"), QString("Gamma")}));
        // Reading the teams again clears the selection, so the file box closes until teams are
        // chosen again.
        QVERIFY(form->lstTeams->selectedItems().isEmpty());
        QVERIFY(!form->txtFileName->isEnabled());
        // Re-reading a division with teams shows no box.
        QVERIFY(checkBoxes({}));
        // Each click reads the division once, the click that chooses it and a click again: a
        // division without teams says so once a click.
        script->answer(Answer::Ok).answer(Answer::Ok);
        chooseDivision("Regular 2");
        QVERIFY(checkBoxes({QString(omsg::NoTeams)}));
        chooseDivision("Regular 2");
        QVERIFY(checkBoxes({QString(omsg::NoTeams), QString(omsg::NoTeams)}));
    }

    // Each update is tried with one more choice made. The boxes name what is missing in the order
    // event, division, team, file, and the test stops before any file exists.
    void missingChoicesAreNamed() {
        script->answer(Answer::Ok);
        update();
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        script->answer(Answer::Ok);
        update();
        chooseDivision("Regular 1");
        script->answer(Answer::Ok);
        update();
        chooseAllTeams();
        script->answer(Answer::Ok);
        update();
        QVERIFY(
            checkBoxes({QString("You must select an event number."), QString("You must select a division."),
                        QString("You must select a team."), QString("You must select a file to update.")}));
    }

    // An event deleted in another window while it stands chosen here counts as none chosen; the
    // book is not touched.
    void anEventDeletedElsewhereIsNoneChosen() {
        makeBook(path, {{"Alpha", "C.2"}});
        // The bytes are taken before the update. If the file cannot be opened they are empty, and
        // the comparison below fails.
        const QByteArray before = [this] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        fillForm(path);
        // The event row goes after the form is filled, so the check happens at Update time, not
        // when choosing.
        master().execute(QString("DELETE FROM Tournys WHERE eventnum = ?"), {Event});
        script->answer(Answer::Ok);
        update();
        QVERIFY(checkBoxes({QString("You must select an event number.")}));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // Each row's sheet list becomes a workbook through makeBook. A missing team falls back to the
    // sheet's name and a missing time to 20.25.
    void outcomes_data() {
        QTest::addColumn<QString>("sheets"); // name:kind[:team[:typed time]],...
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("rewritten"); // a found sheet took the team's values
        QTest::newRow("all found") << QString("Alpha:C.2,Beta:C.2,Gamma:C.2")
                                   << QStringList{QString("Time sheets updated successfully.")} << true;
        QTest::newRow("one renamed") << QString("Alpha:C.2,Beta2:C.2:Beta,Gamma:C.2")
                                     << QStringList{QString("The sheet \"Beta\" could not be found."),
                                                    QString(omsg::SomeTeamsMissing)}
                                     << true;
        QTest::newRow("none") << QString("Other:C.2")
                              << QStringList{QString("The sheet \"Alpha\" could not be found."),
                                             QString("The sheet \"Beta\" could not be found."),
                                             QString("The sheet \"Gamma\" could not be found."),
                                             QString(omsg::NoTeamsInFile)}
                              << false;
        QTest::newRow("mixed kinds")
            << QString("Alpha:C.2,Beta:Judge,Gamma:C.2")
            << QStringList{QString("The sheet \"Beta\" is not an official time sheet and was not updated."),
                           QString(omsg::SomeTeamsMissing)}
            << true;
        // The kind is that of the first time sheet: a first sheet of another kind is only itself
        // left alone.
        QTest::newRow("not a time sheet")
            << QString("Alpha:Foo,Beta:C.2")
            << QStringList{QString("The sheet \"Alpha\" is not an official time sheet and was not updated."),
                           QString(omsg::NoSheetForTeam).arg(QString("Gamma")),
                           QString(omsg::SomeTeamsMissing)}
            << true;
        QTest::newRow("no time sheet at all")
            << QString("Notes:,Alpha:Foo")
            << QStringList{QString(omsg::InvalidFormat), QString(omsg::UpdateCancelled)} << false;
        QTest::newRow("a blank sheet in front")
            << QString("Notes:,Alpha:C.2,Beta:Judge:Beta,Gamma:C.2")
            << QStringList{QString("The sheet \"Beta\" is not an official "
                                   "time sheet and was not updated."),
                           QString(omsg::SomeTeamsMissing)}
            << true;
        // The enhanced sheets here carry the empty password makeBook gives by default, which the
        // update accepts.
        QTest::newRow("enhanced after a blank sheet")
            << QString("Notes:,Alpha:Judge,Beta:Judge,Gamma:Judge")
            << QStringList{QString(omsg::UpdatedSuccessfully)} << true;
        // A sheet copied inside the book and typed into since (every sheet here holds a typed
        // time, the copy another than its original's): not read, and named so instead of a
        // success. A copy holding only what its original holds is no matter.
        QTest::newRow("a copy of a team's sheet typed into")
            << QString("Alpha:C.2,Alpha_2:C.2:Alpha:21.5,Beta:C.2,Gamma:C.2")
            << QStringList{QString(omsg::CopyNotRead).arg(QString("\"Alpha_2\""), QString("\"Alpha\""))}
            << true;
        QTest::newRow("a copy of a team's sheet not typed into since")
            << QString("Alpha:C.2,Alpha_2:C.2:Alpha,Beta:C.2,Gamma:C.2")
            << QStringList{QString("Time sheets updated successfully.")} << true;
        QTest::newRow("an enhanced copy typed into")
            << QString("Alpha:Judge,Beta:Judge,Beta 2:Judge:Beta:19.75,Gamma:Judge")
            << QStringList{QString(omsg::CopyNotRead).arg(QString("\"Beta 2\""), QString("\"Beta\""))}
            << true;
        QTest::newRow("an enhanced copy not typed into since")
            << QString("Alpha:Judge,Beta:Judge,Beta 2:Judge:Beta,Gamma:Judge")
            << QStringList{QString("Time sheets updated successfully.")} << true;
        // A team entered after the book was made: the book shows it nowhere.
        QTest::newRow("a team the book never had")
            << QString("Alpha:C.2,Beta:C.2")
            << QStringList{QString(omsg::NoSheetForTeam).arg(QString("Gamma"))} << true;
        // A book that has only Alpha yields one no-sheet box per absent team, Beta then Gamma, and
        // still counts as rewritten.
        QTest::newRow("only a team the book never had, of a book of the division")
            << QString("Alpha:C.2")
            << QStringList{QString(omsg::NoSheetForTeam).arg(QString("Beta")),
                           QString(omsg::NoSheetForTeam).arg(QString("Gamma"))}
            << true;
    }
    void outcomes() {
        QFETCH(QString, sheets);
        QFETCH(QStringList, boxes);
        QFETCH(bool, rewritten);
        QList<SheetSpec> spec;
        std::vector<QByteArray> keep;
        // Each sheet's four fields are cut out with section(), which yields empty text past the
        // last colon. For example, "Beta2:C.2:Beta" gives "Beta2", "C.2", "Beta" and "".
        for (const QString& one : sheets.split(u','))
            for (int field = 0; field < 4; ++field)
                keep.push_back(one.section(u':', field, field).toUtf8());
        const auto orNull = [](const QByteArray& field) {
            return field.isEmpty() ? nullptr : field.constData();
        };
        // The pointers are taken only after every field is in keep, and keep lives until makeBook
        // has run. orNull turns an empty team or time into null, so the defaults apply.
        for (std::size_t i = 0; i < keep.size(); i += 4)
            spec << SheetSpec{keep[i].constData(), keep[i + 1].constData(), orNull(keep[i + 2]),
                              orNull(keep[i + 3])};
        makeBook(path, spec);
        const QByteArray before = fileBytes(path);
        fillForm(path);
        // One OK for each expected box, since every box waits for an answer.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            script->answer(Answer::Ok);
        update();
        QVERIFY(checkBoxes(boxes));
        // Only a run that wrote a sheet rewrites the file.
        QCOMPARE(fileBytes(path) != before, rewritten);
        // The folder must hold only the workbook, including hidden files, so no temporary, backup
        // or lock file is left.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString("sheets.xlsx")});
        // CancelSheets may be left set only by a run whose last box was the cancellation.
        QVERIFY(!mdlProgCode::CancelSheets || boxes.last() == QString(omsg::UpdateCancelled));
    }

    void enhancedSheetsAreProtectedWithTheWorkbookPassword() {
        makeBook(path, {{"Alpha", "Judge"}, {"Beta", "Judge"}, {"Gamma", "Judge"}});
        fillForm(path);
        script->answer(Answer::Ok);
        update();
        QVERIFY(checkBoxes({QString("Time sheets updated successfully.")}));
        workbook::XlsxPatcher book(path);
        for (int i = 1; i <= 3; ++i) {
            // Sheets made with an empty password come back protected with the program's workbook
            // password. The "zzz" check keeps passwordIs from passing on any input.
            QVERIFY(book.sheet(i).passwordIs(mdlExcelCode::workbookPassword()));
            QVERIFY(!book.sheet(i).passwordIs(QString("zzz")));
            QCOMPARE(book.sheet(i).text(22, 9), QString("20.25")); // the typed time stays
        }
    }

    // Results typed on sheets that mark no race, in a master that never knew those races: no sheet
    // is touched, the file stays as it was, and one warning names every sheet instead of a success.
    void sheetsWithResultsOfRacesGoneAreLeftAlone() {
        workbook::Workbook book;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            workbook::Sheet& sh = book.addSheet(QString(name));
            sh.writeText(3, 1, QString("C.2"));
            // Row 21 gets race number 99 in C21, a race name in F21 and a time in I21, none of
            // which the seeded master knows.
            sh.writeNumber(21, 3, 99);
            sh.writeText(21, 6, QString("Gone ~ Away"));
            sh.writeNumber(21, 9, 22.5);
        }
        workbook::saveXlsx(book, path);
        const QByteArray before = fileBytes(path);
        fillForm(path);
        script->answer(Answer::Ok);
        update();
        // The expected box is a single text, one LeftAlone line per sheet joined by newlines. Each
        // line quotes the sheet name and carries the 99 and F21 text read from that sheet.
        QStringList lines;
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            lines << QString(omsg::LeftAlone)
                         .arg(u'"' + QString(name) + u'"',
                              QString(omsg::EarlierRelease).arg("99", "Gone ~ Away"));
        QVERIFY(checkBoxes({lines.join(u'\n')}));
        // The box must be a warning, not the information a success shows.
        QCOMPARE(script->shown().first().icon, dialogs::Icon::Warning);
        QCOMPARE(fileBytes(path), before);
    }

    // A block with no race number whose hidden identity cell holds a text that is not an identity
    // (a note, another version's identity, one with a field missing, one far too long), with
    // results or without: the update runs to its end, results and the text stay where they are.
    void aHiddenTextThatIsNoIdentityEndsNothing_data() {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<bool>("results");
        // Each text is written as it stands. "far too long" adds 16,000 copies of "|x", that is
        // 32,000 more characters.
        const QList<std::pair<const char*, QString>> texts{
            {"a note", QString("see the judge")},
            {"a later version's", QString("HSRACE9|1|Rockets ~ Alpha|7001|0|1|3|Rockets ~ Beta|R|L|1")},
            {"a field missing", QString("HSRACE2|1|Rockets ~ Alpha|7001|0|1|3|Rockets ~ Beta|R|L")},
            {"far too long", QString("HSRACE1|7001|0|1|R|L|1|A") + QString("|x").repeated(16'000)}};
        // Four texts, each with and without a result, give eight rows.
        for (const auto& [name, text] : texts)
            for (const bool results : {true, false})
                QTest::newRow(qPrintable(QString(name) + (results ? ", with results" : ", without results")))
                    << text << results;
    }
    void aHiddenTextThatIsNoIdentityEndsNothing() {
        QFETCH(QString, hidden);
        QFETCH(bool, results);
        workbook::Workbook book;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            workbook::Sheet& sh = book.addSheet(QString(name));
            sh.writeText(3, 1, QString("C.2"));
            sh.writeText(7, 3, QString(name));
        }
        workbook::Sheet& alpha = *book.findSheet(QString("Alpha"));
        // The hidden text goes in P27. The optional result goes in I28.
        alpha.writeText(27, 16, hidden);
        if (results)
            alpha.writeNumber(28, 9, 20.25);
        workbook::saveXlsx(book, path);
        fillForm(path);
        script->answer(Answer::Ok);
        update();
        QVERIFY(checkBoxes({QString(omsg::UpdatedSuccessfully)}));
        workbook::XlsxPatcher saved(path);
        const workbook::PatchedSheet& sheet = *saved.findSheet(QString("Alpha"));
        QCOMPARE(sheet.text(27, 16), hidden);
        // Without a result, I28 must still read empty, so the update wrote nothing there.
        QCOMPARE(sheet.text(28, 9), results ? QString("20.25") : QString());
    }

    void aForeignPasswordStopsUnsaved() {
        // All three enhanced sheets carry "abc", a password the program does not know.
        makeBook(path, {{"Alpha", "Judge"}, {"Beta", "Judge"}, {"Gamma", "Judge"}}, QString("abc"));
        const QByteArray before = fileBytes(path);
        fillForm(path);
        // Two OKs: one for the password box and one for the cancellation box after it.
        script->answer(Answer::Ok).answer(Answer::Ok);
        update();
        QVERIFY(checkBoxes(withCancelled(
            {QString("The sheet \"Alpha\" is protected with a password Heatsmith does not know, so "
                     "the workbook was not updated.  Remove the sheet's password and try again.")})));
        QCOMPARE(fileBytes(path), before);
    }

    void refusedFilesStayAsTheyWere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");
        // Each kind of refusal must raise one box that contains the given phrase.
        QTest::newRow("lock file") << QString("lock") << QString("is open in another program");
        QTest::newRow("not a workbook")
            << QString("text") << QString("is not a workbook that can be updated");
        QTest::newRow("absent") << QString("absent") << QString("could not be found");
    }
    void refusedFilesStayAsTheyWere() {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        makeBook(path, {{"Alpha", "C.2"}});
        if (kind == u"lock")
            QFile(out.filePath(QString(".~lock.sheets.xlsx#"))).open(QIODevice::WriteOnly);
        if (kind == u"text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a workbook");
        }
        if (kind == u"absent")
            QFile::remove(path);
        // The bytes and modification time are both taken, so even a rewrite with the same content
        // would fail the test.
        const QByteArray before = fileBytes(path);
        const QDateTime mtime = QFileInfo(path).lastModified();
        fillForm(path);
        script->answer(Answer::Ok);
        update();
        QCOMPARE(script->messages().size(), 1);
        QVERIFY2(script->messages().first().contains(box), qPrintable(script->messages().first()));
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), mtime);
        // The lock file is removed first so that the count covers only the workbook: none when
        // absent, one otherwise.
        QFile::remove(out.filePath(QString(".~lock.sheets.xlsx#")));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), kind == u"absent" ? 0 : 1);
    }

    void cancelAtAnyPauseSavesNothing_data() {
        QTest::addColumn<int>("pause");
        // Eight rows, cancelling at the first through the eighth pass that finds the progress
        // window shown.
        for (int k = 1; k <= 8; ++k)
            QTest::newRow(qPrintable(QString::number(k))) << k;
    }
    void cancelAtAnyPauseSavesNothing() {
        QFETCH(int, pause);
        // Enhanced sheets would be saved re-protected; a cancel must leave them as they were.
        makeBook(path, {{"Alpha", "Judge"}, {"Beta", "Judge"}, {"Gamma", "Judge"}});
        const QByteArray before = fileBytes(path);
        fillForm(path);
        int passes = 0;
        // A zero-interval timer fires on each event-loop pass while the update runs. Each firing
        // that finds the frmProgress window visible counts one pass, and the pass numbered pause
        // clicks Cancel.
        QTimer clicker;
        clicker.setInterval(0);
        connect(&clicker, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<frmProgress*>(w); dlg && dlg->isVisible() && ++passes == pause)
                    dlg->cmdCancel->click();
        });
        clicker.start();
        script->answer(Answer::Ok);
        update();
        clicker.stop();
        // At least pause passes prove that the Cancel click really happened before the update
        // ended.
        QVERIFY(passes >= pause);
        // Cancelling must end with the cancellation box alone, the workbook byte for byte as it
        // was, and no stray file left in the folder.
        QVERIFY(checkBoxes({QString(omsg::UpdateCancelled)}));
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString("sheets.xlsx")});
    }
};

QTEST_MAIN(UpdateTest)
#include "updatets_guitest.moc"
