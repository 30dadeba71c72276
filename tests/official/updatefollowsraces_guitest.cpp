#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "UpdateForm.h"
#include "XlsxReader.h"
#include "core/GridRoutines.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/UpdateRules.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/ListCombo.h"
#include "schedule/ScheduleRules.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmCreateSheets.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
using dialogs::Answer;
using mdlProgCode::MasterConn;
namespace omsg = official::msg;

namespace {

const QString Event = u"9101"_s;
const QString NextDay = u"9102"_s;

QString raceName(const QString& team) {
    return u"Rockets ~ "_s + team;
}

// The race row of block k (from 0) of page 1, the same on both sheet kinds.
int raceRow(int k) {
    return 21 + 6 * k;
}

// The team's races now, as its sheet lists them: number and opponent.
QList<std::pair<QString, QString>> racesOf(const QString& team) {
    const int teamNum =
        MasterConn.scalar(u"SELECT teamnum FROM Teams WHERE eventnum = ? AND teamname = ?"_s, {Event, team})
            .toInt();
    QList<std::pair<QString, QString>> out;
    for (const official::ListedRace& r : official::teamRaces(MasterConn, Event, teamNum))
        out << std::pair{r.race, r.opponent};
    return out;
}

// The ring as the Racing Schedule window holds it: the saved races in the ring grid, moved,
// renumbered and saved by the window's own rules.
struct Ring {
    QString event;
    FlexGridModel one, two;
    explicit Ring(const QString& eventnum = Event) : event(eventnum) {
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        for (const schedule::Race& race : schedule::loadSchedule(MasterConn, event, false).ring1)
            schedule::appendRace(one, race);
    }
    // Moves the race at row to the bottom, one row at a time as the Down button does.
    void moveToEnd(int row) {
        one.select(row, 0, row, schedule::RaceCols - 1);
        for (int r = row; r < one.Rows() - 1; ++r)
            mdlProgCode::MoveRow(one, false);
    }
    // Moves the race at row down the given number of rows, as the Down button does.
    void moveDown(int row, int rows) {
        one.select(row, 0, row, schedule::RaceCols - 1);
        for (int i = 0; i < rows; ++i)
            mdlProgCode::MoveRow(one, false);
    }
    int rowOf(const std::function<bool(const schedule::Race&)>& match, int from = 0) const {
        for (int r = from; r < one.Rows(); ++r)
            if (match(schedule::raceAt(one, r)))
                return r;
        return -1;
    }
    bool save() {
        schedule::renumber({one, two, false});
        return schedule::saveSchedule(MasterConn, event, {one, two, false});
    }
};

// A made schedule: the event's divisions' races built from the templates, as Create does.
bool makeSchedule() {
    FlexGridModel one, two;
    schedule::resetGrid(one);
    schedule::resetGrid(two);
    schedule::SplitStep noSplit;
    const schedule::Generation made = schedule::createSchedule(MasterConn, Event, {one, two, false}, noSplit);
    return made.built && schedule::saveSchedule(MasterConn, Event, {one, two, false});
}

// One block of typed results: where and against whom it was typed, and the time that tells it
// apart from every other.
struct TypedBlock {
    QString sheet;
    QString race;
    QString opponent;
    int meeting = 0; // the team's how-many-th race against that opponent, from 0
    double time = 0;
};

} // namespace

// Results typed into time sheets and the book saved again by LibreOffice, then the schedule
// changes as a host changes it and the sheets are updated: read back in LibreOffice at its
// default settings, every typed result stands under the number and opponent of the race it was
// typed for, every updated sheet lists the team's races as the schedule has them now (so all
// the division's sheets agree), and a sheet left alone is byte for byte what it was and named
// with its reason.
class UpdateFollowsRacesTest : public QObject, FormSession {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;

    // Alpha, Bravo, Charlie and Delta in division 1; Echo, Foxtrot and Golf in division 2; one
    // ring. Over two days the class is Multibreed, run over both: day 2 repeats division 1's
    // round robin under the next day's event, numbered from 1.
    void writeEvent(int rounds, bool twoDays, bool elim = false) {
        const int cls = twoDays ? 1 : 0;
        fixtures::addHostClub(MasterConn, u"123"_s, u"Rockets"_s);
        const std::array<bool, 4> offered{!twoDays, twoDays, false, false};
        fixtures::addEvent(MasterConn, Event, QDate::currentDate().addDays(10), offered);
        fixtures::setDivisionCounts(MasterConn, Event, 1, twoDays ? 0 : 2, twoDays ? 2 : 0);
        for (int division : {1, 2}) {
            fixtures::DivisionFormat f;
            f.classCode = cls;
            f.division = division;
            f.rrnum = division == 1 ? rounds - 1 : 0;
            f.elim = division == 2 && elim;
            fixtures::addDivision(MasterConn, Event, f);
        }
        double seed = 20;
        for (const char* team : {"Alpha", "Bravo", "Charlie", "Delta"})
            fixtures::addTeam(MasterConn, Event, QString::fromLatin1(team), cls, seed++, 1);
        for (const char* team : {"Echo", "Foxtrot", "Golf"})
            fixtures::addTeam(MasterConn, Event, QString::fromLatin1(team), cls, seed++, 2);
        if (!twoDays)
            return;
        fixtures::setOverBoth(MasterConn, Event, 1);
        fixtures::addEvent(MasterConn, NextDay, QDate::currentDate().addDays(11), offered);
        fixtures::setDivisionCounts(MasterConn, NextDay, 1, 0, 1);
        fixtures::DivisionFormat f;
        f.classCode = 1;
        fixtures::addDivision(MasterConn, NextDay, f);
        int racenum = 1;
        for (const auto& [left, right] :
             {std::pair{"Alpha", "Bravo"}, std::pair{"Charlie", "Delta"}, std::pair{"Alpha", "Charlie"},
              std::pair{"Bravo", "Delta"}, std::pair{"Alpha", "Delta"}, std::pair{"Bravo", "Charlie"}})
            MasterConn.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, "
                               u"elimrnum) VALUES (?, ?, 1, 1, ?, ?, 0)"_s,
                               {NextDay, racenum++, raceName(QString::fromLatin1(left)),
                                raceName(QString::fromLatin1(right))});
    }

    // The sheets of every division, saved automatically; the path of the book holding Alpha's.
    QString createSheets(bool enhanced) {
        auto* create = new frmCreateSheets;
        if (!loadActive(create))
            return {};
        if (!chooseListItem(create->cboEventNum, Event))
            return {};
        (enhanced ? create->optSheetTypeE : create->optSheetTypeO)->click();
        create->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create->cmdCreateSheets->click();
        const bool made =
            checkBoxes({QString(timesheets::msg::CreateNotice), QString(timesheets::msg::RunSucceeded)});
        deleteForm(create);
        script->clear();
        if (!made)
            return {};
        for (const QString& book : QDir(folder_->path()).entryList({u"*.xlsx"_s}, QDir::Files)) {
            const QString path = folder_->filePath(book);
            if (XlsxFile(path).sheetNames().contains(u"Alpha"_s))
                return path;
        }
        return {};
    }

    // Types results into the blocks of the sheet whose race wants: dogs, two heat times, a win
    // and a loss (and a clean mark on the enhanced sheet).
    QList<TypedBlock> typeResults(const QString& path, const QString& sheet, bool enhanced,
                                  const std::function<bool(const TypedBlock&)>& wants) {
        const XlsxFile file(path);
        const int winCol = enhanced ? 10 : 11; // J or K
        QList<TypedBlock> typed;
        QList<TypedValue> values;
        std::map<QString, int> meetings;
        for (int k = 0; k < 7; ++k) {
            const int r = raceRow(k);
            TypedBlock b{sheet, file.cell(sheet, u"C%1"_s.arg(r)).value,
                         file.cell(sheet, u"F%1"_s.arg(r)).value, 0, 0};
            if (b.race.isEmpty())
                continue;
            b.meeting = meetings[b.opponent]++;
            if (!wants(b))
                continue;
            b.time = 30 + (typedSoFar_++) / 100.0;
            typed << b;
            values << TypedValue{u"H%1"_s.arg(r), 1346.0} << TypedValue{u"I%1"_s.arg(r), b.time}
                   << TypedValue{u"I%1"_s.arg(r + 1), b.time + 1}
                   << TypedValue{workbook::cellAddress(r, winCol), u"W"_s}
                   << TypedValue{workbook::cellAddress(r + 1, winCol), u"L"_s};
            if (enhanced)
                values << TypedValue{u"L%1"_s.arg(r), u"C"_s};
        }
        typeIntoBook(path, sheet, values);
        return typed;
    }

    // Update of every team of the division through the window; the boxes it shows.
    QStringList update(const QString& path, const QString& division, int boxes) {
        auto* form = new frmUpdateTS;
        if (!loadActive(form) || !fillUpdateForm(form, Event, division, path))
            return {u"the window could not be filled"_s};
        for (int i = 0; i < boxes; ++i)
            script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        deleteForm(form);
        return script->messages();
    }

    int typedSoFar_ = 0;
    // The typed and re-saved book of each kind of event, and what was typed into it.
    QMap<QString, std::pair<QByteArray, QList<TypedBlock>>> resaved_;

private slots:
    void init() {
        openSession();
        folder_ = std::make_unique<QTemporaryDir>();
        MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {folder_->path()});
        typedSoFar_ = 0;
    }
    void cleanup() {
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    void scheduleChanges_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QString>("change");
        for (const char* change :
             {"renumber after a move", "two races trade places", "re-made with a moved and a late team",
              "double round robin", "race deleted", "row inserted", "two-day renumber"})
            QTest::newRow(qPrintable(u"official, "_s + QString::fromLatin1(change)))
                << false << QString::fromLatin1(change);
        for (const char* change :
             {"renumber after a move", "two races trade places", "re-made with a moved and a late team"})
            QTest::newRow(qPrintable(u"enhanced, "_s + QString::fromLatin1(change)))
                << true << QString::fromLatin1(change);
    }
    void scheduleChanges() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool doubleRR = change == u"double round robin";
        const bool twoDays = change == u"two-day renumber";
        writeEvent(doubleRR ? 2 : 1, twoDays);
        QVERIFY(makeSchedule());
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QString division = twoDays ? u"Multibreed 1"_s : u"Regular 1"_s;

        // Results typed: every race of Alpha; Bravo's but against Delta; none on Charlie's.
        // In the double round robin only Alpha's, and the races moved later are not among them.
        Ring before;
        QList<int> moving; // rows moved to the end, from the top
        for (int r = 0; r < before.one.Rows() && moving.size() < 3; ++r) {
            const schedule::Race race = schedule::raceAt(before.one, r);
            if (!doubleRR || (race[2] != raceName(u"Alpha"_s) && race[3] != raceName(u"Alpha"_s)))
                moving << r;
        }
        QStringList movedNumbers;
        for (int r : moving)
            movedNumbers << schedule::raceAt(before.one, r)[0];
        // The same event gives the same book: one typed and re-saved book serves every change.
        const QString key = QStringLiteral("%1 %2 %3").arg(enhanced).arg(doubleRR).arg(twoDays);
        QList<TypedBlock> typed;
        if (!resaved_.contains(key)) {
            typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
                return !doubleRR || !movedNumbers.contains(b.race);
            });
            if (!doubleRR)
                typed += typeResults(path, u"Bravo"_s, enhanced,
                                     [](const TypedBlock& b) { return b.opponent != raceName(u"Delta"_s); });
            libreOfficeResave(path);
            QFile book(path);
            QVERIFY(book.open(QIODevice::ReadOnly));
            resaved_[key] = {book.readAll(), typed};
        } else {
            typed = resaved_[key].second;
            QFile book(path);
            QVERIFY(book.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(book.write(resaved_[key].first) == resaved_[key].first.size());
        }
        QVERIFY(!typed.isEmpty());

        // The change, as the host makes it.
        QMap<QString, QString> leftAlone; // sheet -> the reason it is named with
        QStringList during;               // boxes shown while the run goes
        if (change == u"renumber after a move" || doubleRR || change == u"row inserted") {
            Ring ring;
            for (int k = int(moving.size()) - 1; k >= 0; --k)
                ring.moveToEnd(moving[k]);
            QVERIFY(ring.save());
        } else if (change == u"two races trade places") {
            // Alpha's first race moved down past its second, then Renumber: each keeps its
            // opponent and takes the other's place in the running order.
            Ring ring;
            const auto alphas = [](const schedule::Race& r) {
                return r[2] == raceName(u"Alpha"_s) || r[3] == raceName(u"Alpha"_s);
            };
            const int first = ring.rowOf(alphas);
            const int second = ring.rowOf(alphas, first + 1);
            QVERIFY(first >= 0 && second > first);
            ring.moveDown(first, second - first);
            QVERIFY(ring.save());
        } else if (change == u"re-made with a moved and a late team") {
            MasterConn.execute(
                u"UPDATE Teams SET divisionnum = 2 WHERE eventnum = ? AND teamname = 'Delta'"_s, {Event});
            fixtures::addTeam(MasterConn, Event, u"Hotel"_s, 0, 30, 1);
            QVERIFY(makeSchedule());
            for (const TypedBlock& b : typed)
                if (b.sheet == u"Alpha" && b.opponent == raceName(u"Delta"_s) &&
                    !leftAlone.contains(u"Alpha"_s))
                    leftAlone[u"Alpha"_s] = QString(omsg::RaceGone).arg(b.race, b.opponent);
            during << QString(omsg::NoSheetForTeam).arg(u"Hotel"_s);
        } else if (twoDays) {
            // Day 2's first race moved to its end and day 2 renumbered: the day-1 book lists day
            // 2's races after day 1's, and their results follow them.
            Ring day2(NextDay);
            day2.moveToEnd(0);
            QVERIFY(day2.save());
        } else if (change == u"race deleted") {
            Ring ring;
            const int row = ring.rowOf([](const schedule::Race& r) {
                return QSet<QString>{r[2], r[3]} == QSet<QString>{raceName(u"Alpha"_s), raceName(u"Bravo"_s)};
            });
            QVERIFY(row >= 0);
            const QString gone = schedule::raceAt(ring.one, row)[0];
            ring.one.RemoveItem(row);
            QVERIFY(ring.save());
            // Alpha's and Bravo's results of that race cannot be placed: each sheet names it.
            for (const TypedBlock& b : typed)
                if (b.race == gone)
                    leftAlone[b.sheet] = QString(omsg::RaceGone).arg(b.race, b.opponent);
        }
        if (change == u"row inserted") {
            // Charlie's sheet holds no results; the host inserted a row above its third block.
            insertRowIntoBook(path, u"Charlie"_s, raceRow(2));
            leftAlone[u"Charlie"_s] = QString(omsg::RowsMoved);
        }

        QMap<QString, QByteArray> bytesBefore;
        for (const QString& sheet : XlsxFile(path).sheetNames())
            bytesBefore[sheet] = sheetBytes(path, sheet);

        QStringList expected = during;
        if (leftAlone.isEmpty()) {
            expected << QString(omsg::UpdatedSuccessfully);
        } else {
            QStringList lines;
            for (auto it = leftAlone.cbegin(); it != leftAlone.cend(); ++it)
                lines << QString(omsg::LeftAlone).arg(u'"' + it.key() + u'"', it.value());
            expected << lines.join(u'\n');
        }
        const QStringList boxes = update(path, division, int(expected.size()));
        QCOMPARE(boxes, expected);

        // Read back as a host's LibreOffice shows it, and as it shows it recalculated: every
        // formula cell alike in both.
        const LibreOfficeViews views = libreOfficeViews(path);
        const SheetRows& shown = views.asStored;
        const XlsxFile file(path);
        for (const QString& sheet : file.sheetNames()) {
            const QStringList differ = formulaCellsShownDifferently(file, sheet, views);
            QVERIFY2(differ.isEmpty(), qPrintable(sheet + u": "_s + differ.join(u"; "_s)));
        }
        const auto at = [&](const QString& sheet, int row, int col) {
            return shownAt(shown, sheet, workbook::cellAddress(row, col));
        };
        for (const QString& sheet : {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s}) {
            if (leftAlone.contains(sheet)) {
                QCOMPARE(sheetBytes(path, sheet), bytesBefore[sheet]);
                continue;
            }
            // The sheet lists the team's races as the schedule has them now, every heat row.
            const auto races = racesOf(sheet);
            QVERIFY(!races.isEmpty());
            for (int k = 0; k < int(races.size()) && k < 7; ++k)
                for (int h = 0; h < 5; ++h) {
                    QCOMPARE(at(sheet, raceRow(k) + h, 3), races[k].first);
                    QCOMPARE(at(sheet, raceRow(k) + h, 6), races[k].second);
                }
            // Each typed block stands under its race: the same opponent, the same meeting.
            for (const TypedBlock& b : typed) {
                if (b.sheet != sheet)
                    continue;
                int found = -1;
                for (int k = 0; k < 7; ++k)
                    if (at(sheet, raceRow(k), 9) == QString::number(b.time, 'f', 3))
                        found = k;
                QVERIFY2(found >= 0,
                         qPrintable(sheet + u": the results of race "_s + b.race + u" are gone"_s));
                QCOMPARE(at(sheet, raceRow(found), 6), b.opponent);
                int meeting = 0;
                for (int k = 0; k < found; ++k)
                    meeting += races[k].second == b.opponent ? 1 : 0;
                QCOMPARE(meeting, b.meeting);
                QCOMPARE(at(sheet, raceRow(found) + 1, 9), QString::number(b.time + 1, 'f', 3));
                QCOMPARE(at(sheet, raceRow(found), 8), u"1346"_s);
            }
        }
    }
};

QTEST_MAIN(UpdateFollowsRacesTest)
#include "updatefollowsraces_guitest.moc"
