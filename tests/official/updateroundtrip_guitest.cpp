#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "UpdateForm.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/ListCombo.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmCreateSheets.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using dialogs::Answer;
using mdlProgCode::MasterConn;

namespace {

const QString Event = u"9001"_s;

void addRace(int racenum, const QString& left, const QString& right) {
    MasterConn.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                       u"VALUES (?, ?, 0, 1, ?, ?)"_s,
                       {Event, racenum, left, right});
}

QString team(const char* name) {
    return u"Rockets ~ "_s + QString::fromLatin1(name);
}

// The race row of block k (from 0) of page 1, the same on both sheet kinds.
int raceRow(int k) {
    return 21 + 6 * k;
}

// The typed results of one race: dogs, two heat times told apart by the race number, a win
// and a loss, and (on the enhanced sheet) a clean mark.
struct Typed {
    int race;
    double time() const { return 20 + race / 10.0; }
};

} // namespace

// A day as a host lives it: time sheets made, results typed into them and the book saved by a
// spreadsheet program, then the schedule changes and the sheets are updated. LibreOffice with
// its settings left alone (showing stored results) must show what it shows recalculating, and
// no typed result may come to stand under another race.
class UpdateRoundTripTest : public QObject, FormSession {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(MasterConn, u"123"_s, u"Rockets"_s);
        fixtures::addEvent(MasterConn, Event, QDate::currentDate().addDays(10));
        fixtures::DivisionFormat f;
        f.classCode = 0;
        f.division = 1;
        fixtures::addDivision(MasterConn, Event, f);
        fixtures::addTeam(MasterConn, Event, u"Alpha"_s, 0, 20, 1);
        fixtures::addTeam(MasterConn, Event, u"Bravo"_s, 0, 21, 1);
        // Alpha: 3, 11, 17, 29; Bravo: 5, 17, 24, 30.
        addRace(3, team("Alpha"), u"Other ~ Ace"_s);
        addRace(5, u"Other ~ Bolt"_s, team("Bravo"));
        addRace(11, team("Alpha"), u"Other ~ Cobra"_s);
        addRace(17, team("Alpha"), team("Bravo"));
        addRace(24, team("Bravo"), u"Other ~ Dingo"_s);
        addRace(29, u"Other ~ Emu"_s, team("Alpha"));
        addRace(30, team("Bravo"), u"Other ~ Fox"_s);
        folder_ = std::make_unique<QTemporaryDir>();
        MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {folder_->path()});
    }
    void cleanup() {
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    void resavedBookUpdated_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::newRow("official") << false;
        QTest::newRow("enhanced") << true;
    }
    void resavedBookUpdated() {
        QFETCH(bool, enhanced);
        if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const int winCol = enhanced ? 10 : 11; // J or K

        // The sheets, saved automatically.
        auto* create = new frmCreateSheets;
        QVERIFY(loadActive(create));
        QVERIFY(chooseListItem(create->cboEventNum, Event));
        (enhanced ? create->optSheetTypeE : create->optSheetTypeO)->click();
        create->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create->cmdCreateSheets->click();
        QVERIFY(checkBoxes({QString(timesheets::msg::CreateNotice), QString(timesheets::msg::RunSucceeded)}));
        deleteForm(create);
        script->clear();
        const QStringList books = QDir(folder_->path()).entryList({u"*.xlsx"_s}, QDir::Files);
        QCOMPARE(books.size(), 1);
        const QString path = folder_->filePath(books.front());

        // Results typed in a spreadsheet program, which saves the book again.
        const auto typeResults = [&](const QString& sheet, const QList<std::pair<int, Typed>>& blocks) {
            QList<TypedValue> values;
            for (const auto& [k, t] : blocks) {
                const int r = raceRow(k);
                values << TypedValue{u"H%1"_s.arg(r), 1346.0} << TypedValue{u"I%1"_s.arg(r), t.time()}
                       << TypedValue{u"I%1"_s.arg(r + 1), t.time() + 1}
                       << TypedValue{workbook::cellAddress(r, winCol), u"W"_s}
                       << TypedValue{workbook::cellAddress(r + 1, winCol), u"L"_s};
                if (enhanced)
                    values << TypedValue{u"L%1"_s.arg(r), u"C"_s};
            }
            typeIntoBook(path, sheet, values);
        };
        typeResults(u"Alpha"_s, {{1, {11}}, {2, {17}}, {3, {29}}});
        typeResults(u"Bravo"_s, {{1, {17}}, {3, {30}}});
        libreOfficeResave(path);

        // The schedule changes: Alpha's race 11 (with results) and Bravo's race 5 (without) are
        // gone, two opponents and a seed time change.
        MasterConn.execute(u"DELETE FROM RS WHERE eventnum = ? AND racenum IN (5, 11)"_s, {Event});
        MasterConn.execute(u"UPDATE RS SET teamright = 'Other ~ Viper' WHERE eventnum = ? AND racenum = 24"_s,
                           {Event});
        MasterConn.execute(u"UPDATE RS SET teamright = 'Other ~ Wasp' WHERE eventnum = ? AND racenum = 30"_s,
                           {Event});
        MasterConn.execute(u"UPDATE Teams SET seedtime = 20.5 WHERE eventnum = ? AND teamname = 'Bravo'"_s,
                           {Event});

        auto* update = new frmUpdateTS;
        QVERIFY(loadActive(update));
        QVERIFY(fillUpdateForm(update, Event, u"Regular 1"_s, path));
        QCOMPARE(update->lstTeams->selectedItems().size(), 2);
        script->answer(Answer::Ok);
        QTest::mouseClick(update->cmdUpdate, Qt::LeftButton);
        // Alpha's race 11 held results and was taken out of the database; Bravo's race 30 held
        // results and has another opponent now: both sheets are left as they were, each named with
        // what happened to its race, and the run does not say it succeeded.
        const auto leftAlone = [](const QString& sheet, const QString& reason) {
            return QString(official::msg::LeftAlone).arg(u'"' + sheet + u'"', reason);
        };
        QVERIFY(checkBoxes(
            {leftAlone(u"Alpha"_s, QString(official::msg::RaceNotKept).arg(u"11"_s, u"Other ~ Cobra"_s)) +
             u'\n' +
             leftAlone(
                 u"Bravo"_s,
                 QString(official::msg::LaneChanged).arg(u"30"_s, u"Other ~ Fox"_s, u"Other ~ Wasp"_s))}));
        deleteForm(update);

        // Read back as a host's LibreOffice shows it, and recalculated.
        const LibreOfficeViews views = libreOfficeViews(path);
        const XlsxFile file(path);
        for (const QString& sheet : {u"Alpha"_s, u"Bravo"_s}) {
            int formulas = 0;
            const QStringList differ = formulaCellsShownDifferently(file, sheet, views, &formulas);
            QVERIFY2(differ.isEmpty(), qPrintable(sheet + u": "_s + differ.join(u"; "_s)));
            QVERIFY(formulas >= 56);
        }

        const auto shown = [&](const QString& sheet, int row, int col) {
            return shownAt(views.asStored, sheet, workbook::cellAddress(row, col));
        };
        // Every typed result under its own race number.
        const auto expectRace = [&](const QString& sheet, int k, int race, const QString& opponent,
                                    std::optional<Typed> typed) {
            const int r = raceRow(k);
            for (int h = 0; h < 5; ++h) {
                QCOMPARE(shown(sheet, r + h, 3), QString::number(race));
                QCOMPARE(shown(sheet, r + h, 6), opponent);
            }
            if (typed) {
                QCOMPARE(shown(sheet, r, 9), QString::number(typed->time(), 'f', 3));
                QCOMPARE(shown(sheet, r + 1, 9), QString::number(typed->time() + 1, 'f', 3));
                QCOMPARE(shown(sheet, r, winCol), u"W"_s);
                QCOMPARE(shown(sheet, r + 1, winCol), u"L"_s);
                QCOMPARE(shown(sheet, r, 8), u"1346"_s);
            } else {
                QCOMPARE(shown(sheet, r, 9), QString());
                QCOMPARE(shown(sheet, r, winCol), u"W     L     T"_s);
                QCOMPARE(shown(sheet, r, 8), u"1     2     3     4     5     6"_s);
            }
        };
        // Alpha, not updated: as typed.
        expectRace(u"Alpha"_s, 0, 3, u"Other ~ Ace"_s, std::nullopt);
        expectRace(u"Alpha"_s, 1, 11, u"Other ~ Cobra"_s, Typed{11});
        expectRace(u"Alpha"_s, 2, 17, u"Rockets ~ Bravo"_s, Typed{17});
        expectRace(u"Alpha"_s, 3, 29, u"Other ~ Emu"_s, Typed{29});
        // Bravo, not updated either (its race 30 against Other ~ Fox cannot be placed): as typed.
        expectRace(u"Bravo"_s, 0, 5, u"Other ~ Bolt"_s, std::nullopt);
        expectRace(u"Bravo"_s, 1, 17, u"Rockets ~ Alpha"_s, Typed{17});
        expectRace(u"Bravo"_s, 2, 24, u"Other ~ Dingo"_s, std::nullopt);
        expectRace(u"Bravo"_s, 3, 30, u"Other ~ Fox"_s, Typed{30});
        QCOMPARE(shown(u"Bravo"_s, enhanced ? 6 : 7, enhanced ? 10 : 12), u"21.000"_s); // the seed time
        if (enhanced) {
            // The scoring as typed: Bravo won race 17's and 30's first heats.
            QCOMPARE(shown(u"Bravo"_s, 70, 5), u"2"_s);                        // wins
            QCOMPARE(shown(u"Bravo"_s, 71, 7), QString::number(21.7, 'f', 3)); // min of clean runs
        }
    }
};

QTEST_MAIN(UpdateRoundTripTest)
#include "updateroundtrip_guitest.moc"
