#include "AppSession.h"
#include "EventRows.h"
#include "RaceMarks.h"
#include "ScheduleRows.h"
#include "SplitDialog.h"
#include "UpdateForm.h"
#include "XlsxReader.h"
#include "app/mdimain.h"
#include "core/GridRoutines.h"
#include "core/MaintenanceMessages.h"
#include "core/RaceLineage.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/frmDivisions.h"
#include "events/TeamMessages.h"
#include "events/frmTeams.h"
#include "official/UpdateMessages.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/RecordFormMessages.h"
#include "records/frmClubs.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/frmRS.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/frmCreateSheets.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <zip.h>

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

// The team whose sheet this is.
qint64 teamNumOf(const QString& sheet) {
    return MasterConn
        .scalar(u"SELECT teamnum FROM Teams WHERE eventnum = ? AND teamalias = ?"_s, {Event, sheet})
        .toLongLong();
}

// The races now of the team whose sheet this is, as the update lists them: number, opponent and
// the mark it writes.
std::vector<official::ListedRace> listedRaces(const QString& sheet) {
    return official::teamRaces(MasterConn, Event, int(teamNumOf(sheet)));
}

// A lane that names no team yet.
bool placeholder(const QString& lane) {
    return lane.startsWith(u"Winner of Race "_s) || lane.startsWith(u"Loser of Race "_s) ||
           lane.startsWith(u"Seed "_s);
}

// What the update must do with one typed block: the race it stands under now, or why it cannot.
struct Outcome {
    bool placed = false;
    int day = 0;       // placed: the race's day (0 the event's, 1 the next day's),
    QString race;      // its number now,
    QString opponent;  // the other lane now,
    int position = -1; // and the race's place among the team's races now (from 0)
    QString reason;    // not placed: the reason its sheet is left alone with
};

// The schedule as this test reads it back, and what became of each race the sheets were made
// from, followed through what the test itself did, never through what the program keeps: a race
// moved by Up, Down and Renumber is the row it moved to; when the schedule is made again, a pair
// of teams' k-th meeting in running order over both days is the pair's k-th meeting now, or gone
// when they meet fewer times now; a race deleted from the grid is gone, unless a race made anew
// since is the pair's meeting it was.
class RaceFates {
public:
    // A race as RS holds it; day 0 is the event's, 1 the next day's.
    struct Row {
        int day = 0;
        int number = 0;
        QString division; // class and division
        QString left, right, leftSched, rightSched;
        qint64 leftNum = 0, rightNum = 0; // the entered teams the lanes name; 0 for none
    };

    // The schedule the sheets are made from.
    void start() {
        now_ = read();
        first_ = now_;
        fates_.clear();
        for (int i = 0; i < int(now_.size()); ++i)
            fates_.push_back({Fate::Kind::Here, i, {}, 0, 0});
        started_ = true;
    }
    bool started() const { return started_; }

    // The race (an index of the first schedule) of the team's k-th race as its sheet lists it
    // before anything changed; -1 when it has no such race.
    int token(qint64 teamNum, int k) const {
        const std::vector<int> rows = teamRows(first_, teamNum);
        return k < int(rows.size()) ? rows[std::size_t(k)] : -1;
    }
    const Row& first(int token) const { return first_[std::size_t(token)]; }
    // The other lane of the team's race.
    static const QString& opponentOf(const Row& r, qint64 teamNum) {
        return r.leftNum == teamNum ? r.right : r.left;
    }
    bool twoDays() const {
        return std::any_of(now_.begin(), now_.end(), [](const Row& r) { return r.day == 1; });
    }
    // How many races the team runs now, over both days.
    int raceCount(qint64 teamNum) const { return int(teamRows(now_, teamNum).size()); }

    // The day's races saved from the ring grid, whose rows were the day's rows before in the order
    // was gives (-1 for a race made anew); the other day's are as they were. Empty, or what differs.
    QString ringSaved(int day, const std::vector<int>& was) {
        const std::vector<Row> after = read();
        std::vector<int> before, now;
        for (int i = 0; i < int(now_.size()); ++i)
            if (now_[std::size_t(i)].day == day)
                before.push_back(i);
        for (int j = 0; j < int(after.size()); ++j)
            if (after[std::size_t(j)].day == day)
                now.push_back(j);
        if (now.size() != was.size() || after.size() - now.size() != now_.size() - before.size())
            return u"the save changed the number of races"_s;
        std::vector<int> to(now_.size(), -1);
        for (int i = 0, j = 0; i < int(now_.size()); ++i) {
            if (now_[std::size_t(i)].day == day)
                continue;
            while (after[std::size_t(j)].day == day)
                ++j;
            to[std::size_t(i)] = j++;
        }
        std::vector<bool> anew(after.size(), false);
        for (std::size_t p = 0; p < was.size(); ++p) {
            const Row& saved = after[std::size_t(now[p])];
            if (was[p] < 0) {
                anew[std::size_t(now[p])] = true;
                continue;
            }
            const Row& grid = now_[std::size_t(before[std::size_t(was[p])])];
            // The same race in its new place: its lanes, but where one was to be decided.
            const auto same = [](const QString& a, const QString& b) {
                return a == b || placeholder(a) || placeholder(b);
            };
            if (!same(grid.left, saved.left) || !same(grid.right, saved.right))
                return u"race %1 of the grid was saved as %2 against %3"_s.arg(QString::number(grid.number),
                                                                               saved.left, saved.right);
            to[std::size_t(before[std::size_t(was[p])])] = now[p];
        }
        // A race deleted is gone, unless a race made anew is the pair's meeting it was; where none was
        // made anew, it was taken out.
        const bool anyAnew = std::find(anew.begin(), anew.end(), true) != anew.end();
        const std::vector<Meeting> old = meetings(now_), made = meetings(after);
        for (Fate& f : fates_) {
            if (f.kind != Fate::Kind::Here)
                continue;
            if (const int j = to[std::size_t(f.at)]; j >= 0) {
                f.at = j;
                continue;
            }
            const Meeting& m = old[std::size_t(f.at)];
            const auto at = std::find(made.begin(), made.end(), m);
            if (at != made.end() && anew[std::size_t(at - made.begin())])
                f.at = int(at - made.begin());
            else if (anyAnew)
                f = gone(f.at, m, after);
            else
                f = {Fate::Kind::Gone, -1, now_[std::size_t(f.at)], m.second, -1};
        }
        now_ = after;
        return {};
    }

    // The schedule made again: each pair's k-th meeting over both days is its k-th meeting now.
    void madeAgain() {
        if (!started_)
            return;
        const std::vector<Row> after = read();
        const std::vector<Meeting> old = meetings(now_), made = meetings(after);
        for (Fate& f : fates_) {
            if (f.kind != Fate::Kind::Here)
                continue;
            const Meeting& m = old[std::size_t(f.at)];
            if (const auto at = std::find(made.begin(), made.end(), m); at != made.end())
                f.at = int(at - made.begin());
            else
                f = gone(f.at, m, after);
        }
        now_ = after;
    }

    // A day that had no races made since, the other as it was.
    QString dayMade(int day) {
        const std::vector<Row> after = read();
        if (std::any_of(now_.begin(), now_.end(), [&](const Row& r) { return r.day == day; }))
            return u"the day had races"_s;
        std::vector<int> kept;
        for (int j = 0; j < int(after.size()); ++j)
            if (after[std::size_t(j)].day != day)
                kept.push_back(j);
        if (kept.size() != now_.size())
            return u"the other day changed"_s;
        for (Fate& f : fates_)
            if (f.kind == Fate::Kind::Here)
                f.at = kept[std::size_t(f.at)];
        now_ = after;
        return {};
    }

    // What the update must do with a block typed on the team's sheet for the race (token), shown
    // as race `shown` against `opponent`.
    Outcome outcome(int token, qint64 teamNum, const QString& shown, const QString& opponent) const {
        const Fate& f = fates_[std::size_t(token)];
        Outcome o;
        if (f.kind == Fate::Kind::Here) {
            const Row& r = now_[std::size_t(f.at)];
            const std::vector<int> rows = teamRows(now_, teamNum);
            o.placed = true;
            o.day = r.day;
            o.race = QString::number(r.number);
            o.opponent = opponentOf(r, teamNum);
            o.position = int(std::find(rows.begin(), rows.end(), f.at) - rows.begin());
            return o;
        }
        const QString label =
            twoDays() ? QString(omsg::RaceOfDay).arg(shown, QString::number(f.was.day + 1)) : shown;
        if (f.meetings < 0) {
            o.reason = QString(omsg::RaceTakenOut).arg(label, opponent.trimmed());
            return o;
        }
        if (f.meetings > 0) {
            o.reason = QString(omsg::MeetingGone)
                           .arg(label, opponent.trimmed(), QString::number(f.meeting),
                                f.meetings == 1   ? QString(omsg::Once)
                                : f.meetings == 2 ? QString(omsg::Twice)
                                                  : QString(omsg::Times).arg(f.meetings));
            return o;
        }
        const qint64 other = f.was.leftNum == teamNum ? f.was.rightNum : f.was.leftNum;
        const bool entered =
            MasterConn.scalar(u"SELECT count(*) FROM Teams WHERE teamnum = ?"_s, {other}).toInt() > 0;
        o.reason = QString(entered ? omsg::PairNoLongerMeets : omsg::OpponentNotEntered)
                       .arg(label, opponent.trimmed());
        return o;
    }

private:
    struct Fate {
        enum class Kind { Here, Gone };
        Kind kind = Kind::Here;
        int at = -1;      // Here: its row now
        Row was{};        // Gone: the race it was,
        int meeting = 0;  // which meeting of its pair,
        int meetings = 0; // and how many meetings the pair has now; -1 where it was taken out and no
                          // race made anew
    };
    using Meeting = std::pair<QString, int>;

    static QString laneKey(const QString& lane, qint64 number, const QString& sched,
                           const QString& division) {
        if (number > 0)
            return u'#' + QString::number(number);
        if (placeholder(lane))
            return u'@' + division + u':' + sched;
        return u'=' + lane.trimmed().toCaseFolded();
    }
    static QString pairKey(const Row& r) {
        const QString a = laneKey(r.left, r.leftNum, r.leftSched, r.division),
                      b = laneKey(r.right, r.rightNum, r.rightSched, r.division);
        return std::min(a, b) + u'|' + std::max(a, b);
    }
    // Each race's pair and meeting (from 1) in running order over both days.
    static std::vector<Meeting> meetings(const std::vector<Row>& rows) {
        std::map<QString, int> seen;
        std::vector<Meeting> out;
        for (const Row& r : rows) {
            const QString pair = pairKey(r);
            out.emplace_back(pair, ++seen[pair]);
        }
        return out;
    }
    Fate gone(int at, const Meeting& m, const std::vector<Row>& after) const {
        const std::vector<Meeting> made = meetings(after);
        const int count = int(
            std::count_if(made.begin(), made.end(), [&](const Meeting& n) { return n.first == m.first; }));
        return {Fate::Kind::Gone, -1, now_[std::size_t(at)], m.second, count};
    }

    static std::vector<int> teamRows(const std::vector<Row>& schedule, qint64 teamNum) {
        std::vector<int> rows;
        for (int i = 0; i < int(schedule.size()); ++i)
            if (schedule[std::size_t(i)].leftNum == teamNum || schedule[std::size_t(i)].rightNum == teamNum)
                rows.push_back(i);
        return rows;
    }

    // Both days' races, each day's by number; the lanes' teams by the names entered now.
    static std::vector<Row> read() {
        QHash<QString, qint64> numbers;
        const db::Recordset teams =
            MasterConn.query(u"SELECT t.teamnum, c.clubname, t.teamname FROM Teams t JOIN Clubs c "
                             u"ON c.clubnum = t.clubnum WHERE t.eventnum = ?"_s,
                             {Event});
        for (const auto& t : teams.rows())
            numbers.insert((t[1].toString() + u" ~ "_s + t[2].toString()).trimmed().toCaseFolded(),
                           t[0].toLongLong());
        std::vector<Row> rows;
        for (const int day : {0, 1}) {
            const db::Recordset rs = MasterConn.query(
                u"SELECT racenum, class || '/' || divisionnum, teamleft, teamright, coalesce(leftsched, ''), "
                u"coalesce(rightsched, '') FROM RS WHERE eventnum = ? ORDER BY racenum, rowid"_s,
                {day == 0 ? Event : NextDay});
            for (const auto& r : rs.rows()) {
                Row row{day,
                        r[0].toInt(),
                        r[1].toString(),
                        r[2].toString(),
                        r[3].toString(),
                        r[4].toString(),
                        r[5].toString()};
                row.leftNum = numbers.value(row.left.trimmed().toCaseFolded(), 0);
                row.rightNum = numbers.value(row.right.trimmed().toCaseFolded(), 0);
                rows.push_back(std::move(row));
            }
        }
        return rows;
    }

    std::vector<Row> first_, now_;
    std::vector<Fate> fates_; // by token: the index of a race in first_
    bool started_ = false;
};

// The ring as the Racing Schedule window holds it: the saved races in the ring grid, moved,
// renumbered and saved by the window's own rules. It keeps which race each row was, so the
// races' fates follow the save.
struct Ring {
    RaceFates& fates;
    QString event;
    FlexGridModel one, two;
    std::vector<int> was; // the day's race (from 0, in number order) each row holds; -1 made anew
    explicit Ring(RaceFates& raceFates, const QString& eventnum = Event) : fates(raceFates), event(eventnum) {
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        for (const schedule::Race& race : schedule::loadSchedule(MasterConn, event, false).ring1) {
            was.push_back(int(was.size()));
            schedule::appendRace(one, race);
        }
    }
    // Moves the race at row to the bottom, one row at a time as the Down button does.
    void moveToEnd(int row) { moveDown(row, one.Rows() - 1 - row); }
    // Moves the race at row down (or up, rows below 0) the given number of rows, as the Down
    // and Up buttons do.
    void moveDown(int row, int rows) {
        one.select(row, 0, row, schedule::RaceCols - 1);
        for (int i = 0; i < std::abs(rows); ++i)
            mdlProgCode::MoveRow(one, rows < 0);
        const int moving = was[std::size_t(row)];
        was.erase(was.begin() + row);
        was.insert(was.begin() + row + rows, moving);
    }
    // Deletes the race at row.
    void remove(int row) {
        one.RemoveItem(row);
        was.erase(was.begin() + row);
    }
    // A race made anew at the bottom: it has no id yet.
    void append(schedule::Race race) {
        race[schedule::RaceIdCol].clear();
        schedule::appendRace(one, race);
        was.push_back(-1);
    }
    int rowOf(const std::function<bool(const schedule::Race&)>& match, int from = 0) const {
        for (int r = from; r < one.Rows(); ++r)
            if (match(schedule::raceAt(one, r)))
                return r;
        return -1;
    }
    bool save() {
        schedule::renumber({one, two, false});
        if (!schedule::saveSchedule(MasterConn, event, {one, two, false}))
            return false;
        if (!fates.started())
            return true;
        const QString differs = fates.ringSaved(event == NextDay ? 1 : 0, was);
        if (!differs.isEmpty())
            QTest::qFail(qPrintable(differs), __FILE__, __LINE__);
        return differs.isEmpty();
    }
};

// A made schedule: the event's divisions' races built from the templates, as Create does.
bool makeSchedule(RaceFates& fates) {
    FlexGridModel one, two;
    schedule::resetGrid(one);
    schedule::resetGrid(two);
    schedule::SplitStep noSplit;
    const schedule::Generation made = schedule::createSchedule(MasterConn, Event, {one, two, false}, noSplit);
    const bool saved = made.built && schedule::saveSchedule(MasterConn, Event, {one, two, false});
    fates.madeAgain();
    return saved;
}

// One block of typed results: where and against whom it was typed, and the time that tells it
// apart from every other.
struct TypedBlock {
    QString sheet;
    QString race;
    QString opponent;
    double time = 0;
    QString hostOpponent{}; // a name the host wrote over the opponent shown
    int block = 0;          // where it was typed, from 0
    int inPair = 0;         // its place among the sheet's races against its opponent, from 0
    int token = -1;         // the race it was typed for (RaceFates)
};

// What a file is on disk: a file written again, even with the same bytes, is another file.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};
FileState fileState(const QString& path) {
    FileState s;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        s.bytes = f.readAll();
    s.modified = QFileInfo(path).lastModified();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        s.inode = st.st_ino;
    return s;
}

} // namespace

// Results typed into time sheets and the book saved again by LibreOffice, then the schedule
// changes as a host changes it and the sheets are updated: read back in LibreOffice at its
// default settings, every typed result stands under the number and opponent of the race it was
// typed for as the schedule numbers it now, every updated sheet lists the team's races as the
// schedule has them now (so all the division's sheets agree), and a sheet left alone is byte for
// byte what it was and named with its reason. Where each race went is followed by RaceFates from
// what the test did.
class UpdateFollowsRacesTest : public QObject, FormSession {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;

    // What the next day holds of a class run over both days: division 1's round robin again,
    // written now; nothing yet; or its own Regular class (Kilo, Lima and Mike), the Multibreed races
    // being those the first day's split carries over.
    enum class DayTwo { Repeat, Later, Carried };

    // Alpha, Bravo, Charlie and Delta in division 1 (run `rounds` times); Echo, Foxtrot and Golf in
    // division 2 (run `rounds2` times, or an elimination); one ring. Over two days the class is
    // Multibreed, run over both.
    void writeEvent(int rounds, bool twoDays, bool elim = false, DayTwo dayTwo = DayTwo::Repeat,
                    int rounds2 = 1) {
        const int cls = twoDays ? 1 : 0;
        fixtures::addHostClub(MasterConn, u"123"_s, u"Rockets"_s);
        const std::array<bool, 4> offered{!twoDays, twoDays, false, false};
        fixtures::addEvent(MasterConn, Event, QDate::currentDate().addDays(10), offered);
        fixtures::setDivisionCounts(MasterConn, Event, 1, twoDays ? 0 : 2, twoDays ? 2 : 0);
        for (int division : {1, 2}) {
            fixtures::DivisionFormat f;
            f.classCode = cls;
            f.division = division;
            f.rrnum = division == 1 ? rounds - 1 : rounds2 - 1;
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
        const bool itsOwn = dayTwo == DayTwo::Carried;
        fixtures::addEvent(MasterConn, NextDay, QDate::currentDate().addDays(11),
                           {itsOwn, !itsOwn, false, false});
        fixtures::setDivisionCounts(MasterConn, NextDay, 1, itsOwn ? 1 : 0, itsOwn ? 0 : 1);
        fixtures::DivisionFormat f;
        f.classCode = itsOwn ? 0 : 1;
        fixtures::addDivision(MasterConn, NextDay, f);
        if (itsOwn)
            for (const char* team : {"Kilo", "Lima", "Mike"})
                fixtures::addTeam(MasterConn, NextDay, QString::fromLatin1(team), 0, seed++, 1);
        if (dayTwo == DayTwo::Repeat)
            writeDayTwoRaces({{u"Alpha"_s, u"Bravo"_s},
                              {u"Charlie"_s, u"Delta"_s},
                              {u"Alpha"_s, u"Charlie"_s},
                              {u"Bravo"_s, u"Delta"_s},
                              {u"Alpha"_s, u"Delta"_s},
                              {u"Bravo"_s, u"Charlie"_s}});
    }
    // Day 2's round robin of division 1, numbered from 1 in the order given.
    static void writeDayTwoRaces(const QList<std::pair<QString, QString>>& races) {
        int racenum = 1;
        for (const auto& [left, right] : races)
            MasterConn.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, "
                               u"elimrnum) VALUES (?, ?, 1, 1, ?, ?, 0)"_s,
                               {NextDay, racenum++, raceName(left), raceName(right)});
    }

    // The sheets of every division, saved automatically; the path of the book holding Alpha's.
    // The races they show are those whose fates the test follows from here on.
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
        fates_.start();
        pageBlocks_ = enhanced ? 8 : 7;
        for (const QString& book : QDir(folder_->path()).entryList({u"*.xlsx"_s}, QDir::Files)) {
            const QString path = folder_->filePath(book);
            if (XlsxFile(path).sheetNames().contains(u"Alpha"_s))
                return path;
        }
        return {};
    }

    // A book an earlier release made, copied into the folder: its races are those whose fates
    // the test follows from here on.
    QString copyEarlierBook(const QString& name) {
        const QString path = folder_->filePath(u"9101 - made before.xlsx"_s);
        if (!QFile::copy(QStringLiteral(HEATSMITH_SOURCE_DIR) + u"/tests/official/data/"_s + name, path) ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            return {};
        fates_.start();
        pageBlocks_ = 7; // official sheets
        return path;
    }

    // This release opens a master an earlier release wrote the book from: it keeps the races as
    // they stand, which the book's sheets show.
    static void firstOpenedByThisRelease() { lineage::recordBaseline(MasterConn); }

    // The host club renamed in the club form: its number, the new name, its owner picked again
    // from the captains list, Update.
    bool renameClub(const QString& clubnum, const QString& name) {
        auto* clubs = new frmClubs;
        if (!loadActive(clubs))
            return false;
        script->answerDialog(pickListRow(3, u"2"_s));
        clubs->cmdload->click();
        clubs->mskClubNum->setText(clubnum);
        clubs->txtclubName->clear();
        QTest::keyClicks(clubs->txtclubName, name);
        script->answer(Answer::Ok);
        QTest::mouseClick(clubs->cmdUpdate, Qt::LeftButton);
        const bool renamed = checkBoxes({QString(msg::recordforms::ClubNumberPrefix) + clubnum +
                                         QString(msg::recordforms::ClubUpdatedSuffix)});
        deleteForm(clubs);
        script->clear();
        return renamed;
    }

    // A team withdrawn in the team form: the event, its club and name, Delete.
    bool withdrawTeam(const QString& team) {
        auto* teams = new frmTeams;
        if (!loadActive(teams) || !chooseListItem(teams->cboEventNum, Event) ||
            !chooseListItem(teams->cboClubNum, u"123"_s))
            return false;
        teams->txtTeamName->setText(team);
        script->answer(Answer::Ok);
        QTest::mouseClick(teams->cmdDelete, Qt::LeftButton);
        const bool deleted = checkBoxes({QString(msg::teams::TeamDeleted)});
        deleteForm(teams);
        script->clear();
        return deleted;
    }

    // The event's schedule made again in the Racing Schedule window: Create, then Save.
    bool remakeScheduleInWindow() {
        auto* rs = new frmRS;
        if (!loadActive(rs) || !chooseListItem(rs->cboEventNum, Event))
            return false;
        QTest::mouseClick(rs->cmdCreateRS, Qt::LeftButton);
        script->answer(Answer::Ok);
        QTest::mouseClick(rs->cmdSave, Qt::LeftButton);
        const bool saved = checkBoxes({QString(msg::schedule::Saved)});
        deleteForm(rs);
        script->clear();
        fates_.madeAgain();
        return saved;
    }

    // Both days' schedules made in the Racing Schedule window: the first day's Create, its
    // division 1 split in the dialog at the race of the list (from 0) that begins the next day and
    // division 2 kept whole on the first day, Save; then the next day's Create, which takes up the
    // races carried, and Save.
    bool makeBothDaysInWindow(int split) {
        for (const QString& day : {Event, NextDay}) {
            auto* rs = new frmRS;
            if (!loadActive(rs) || !chooseListItem(rs->cboEventNum, day))
                return false;
            if (day == Event)
                script->answerDialog(fixtures::splitAt(split))
                    .answerDialog(fixtures::splitAt(-1, fixtures::SplitPress::Close));
            QTest::mouseClick(rs->cmdCreateRS, Qt::LeftButton);
            script->answer(Answer::Ok);
            QTest::mouseClick(rs->cmdSave, Qt::LeftButton);
            const bool saved = checkBoxes({QString(msg::schedule::Saved)});
            deleteForm(rs);
            script->clear();
            if (!saved)
                return false;
        }
        fates_.madeAgain();
        return true;
    }

    // The book's hidden race marks as the release before ids wrote them (without the opponent's
    // number), or as the first release wrote them (the race fields alone, a round-robin meeting's
    // opponent last).
    static void writeEarlierMarks(const QString& path, bool firstRelease) {
        const XlsxFile file(path);
        for (const QString& sheet : file.sheetNames()) {
            QList<TypedValue> earlier;
            for (int k = 0; k < 8; ++k) {
                const QString address = workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn);
                const auto id = timesheets::RaceIdentity::fromText(file.cell(sheet, address).value);
                if (id)
                    earlier << TypedValue{address, firstRelease ? fixtures::firstVersionText(*id)
                                                                : fixtures::secondVersionText(*id)};
            }
            if (!earlier.isEmpty())
                typeIntoBook(path, sheet, earlier);
        }
    }

    // Divisions Setup with the event chosen, its division item ("Regular Division 1") chosen, the
    // change made, then Save.
    bool setUpDivision(const QString& division, const std::function<bool(frmDivisions&)>& change) {
        auto* form = new frmDivisions;
        if (!loadActive(form) || !chooseListItem(form->cboEventNum, Event))
            return false;
        int item = -1;
        for (int i = 0; i < form->cboPopDiv->ListCount(); ++i)
            if (form->cboPopDiv->List(i) == division)
                item = i;
        if (item < 0) {
            QTest::qFail(qPrintable(u"no division "_s + division), __FILE__, __LINE__);
            return false;
        }
        form->cboPopDiv->setListIndex(item);
        if (!change(*form))
            return false;
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        const bool saved = checkBoxes({QString(msg::divisions::Saved)});
        deleteForm(form);
        script->clear();
        return saved;
    }

    // A division's number of rounds (1 to 4) chosen in Divisions Setup.
    bool setRounds(const QString& division, int rounds) {
        return setUpDivision(division, [&](frmDivisions& form) {
            form.optRR[std::size_t(rounds - 1)]->click();
            return true;
        });
    }

    // A team entered late: in the team form (the event, its club, name, short name, seed time and
    // captain, Add), then placed in its division in Divisions Setup (the team clicked, Add).
    bool enterLateTeam(const QString& team, const QString& seed, const QString& division) {
        auto* teams = new frmTeams;
        if (!loadActive(teams) || !chooseListItem(teams->cboEventNum, Event) ||
            !chooseListItem(teams->cboClubNum, u"123"_s))
            return false;
        teams->txtTeamName->setText(team);
        teams->txtAlias->setText(team);
        teams->txtSeedTime->setText(seed);
        if (!chooseListItem(teams->cboCaptain, u"2"_s))
            return false;
        script->answer(Answer::Ok);
        QTest::mouseClick(teams->cmdAdd, Qt::LeftButton);
        const bool added = checkBoxes({QString(msg::teams::TeamAdded)});
        deleteForm(teams);
        script->clear();
        return added && setUpDivision(division, [&](frmDivisions& form) {
                   const FlexGridModel& grid = form.flgDiv->grid();
                   for (int r = 0; r < grid.Rows(); ++r)
                       if (grid.TextMatrix(r, 2) == team) {
                           QTest::mouseClick(
                               form.flgDiv->viewport(), Qt::LeftButton, {},
                               form.flgDiv->visualRect(form.flgDiv->model()->index(r, 2)).center());
                           QTest::mouseClick(form.cmdAdd, Qt::LeftButton);
                           return true;
                       }
                   QTest::qFail(qPrintable(u"Divisions Setup does not list "_s + team), __FILE__, __LINE__);
                   return false;
               });
    }

    // Alpha's and Bravo's seed times, swapped by mistake, corrected.
    static void correctSeeds() {
        MasterConn.execute(u"UPDATE Teams SET seedtime = CASE teamname WHEN 'Alpha' THEN 21 ELSE 20 END "
                           u"WHERE eventnum = ? AND teamname IN ('Alpha', 'Bravo')"_s,
                           {Event});
    }

    // The sheet copied inside the book under another name, its cells (the hidden ones too) as
    // they are, as a spreadsheet's Move/Copy makes it (a LibreOffice save afterwards writes the
    // book as that program writes it).
    static void copySheetInBook(const QString& path, const QString& from, const QString& to) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
        QVERIFY(z);
        std::vector<std::string> kept; // the buffers libzip writes from when it closes
        const auto read = [&](const std::string& name) {
            zip_stat_t st;
            std::string data;
            if (zip_stat(z, name.c_str(), 0, &st) != 0)
                return data;
            data.resize(st.size);
            zip_file_t* f = zip_fopen(z, name.c_str(), 0);
            if (f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size))
                zip_fclose(f);
            return data;
        };
        const auto write = [&](const std::string& name, std::string data) {
            kept.push_back(std::move(data));
            zip_source_t* src = zip_source_buffer(z, kept.back().data(), kept.back().size(), 0);
            return src && zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) >= 0;
        };
        const auto xml = [](pugi::xml_document& doc) {
            std::ostringstream out;
            doc.save(out, "", pugi::format_raw);
            return out.str();
        };
        kept.reserve(8);
        pugi::xml_document workbookXml, rels, types;
        QVERIFY(workbookXml.load_string(read("xl/workbook.xml").c_str()));
        QVERIFY(rels.load_string(read("xl/_rels/workbook.xml.rels").c_str()));
        QVERIFY(types.load_string(read("[Content_Types].xml").c_str()));
        pugi::xml_node sheets = workbookXml.child("workbook").child("sheets");
        pugi::xml_node original;
        int lastId = 0;
        for (pugi::xml_node sheet : sheets.children("sheet")) {
            lastId = std::max(lastId, sheet.attribute("sheetId").as_int());
            if (QString::fromUtf8(sheet.attribute("name").value()) == from)
                original = sheet;
        }
        QVERIFY(original);
        std::string target;
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (std::string(r.attribute("Id").value()) == original.attribute("r:id").value())
                target = r.attribute("Target").value();
        QVERIFY(!target.empty());
        pugi::xml_node copy = sheets.insert_copy_after(original, original);
        copy.attribute("name").set_value(to.toUtf8().constData());
        copy.attribute("sheetId").set_value(lastId + 1);
        copy.attribute("r:id").set_value("rIdCopied");
        pugi::xml_node rel = rels.child("Relationships").append_child("Relationship");
        rel.append_attribute("Id") = "rIdCopied";
        rel.append_attribute("Type") =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
        rel.append_attribute("Target") = "worksheets/copied.xml";
        pugi::xml_node type = types.child("Types").append_child("Override");
        type.append_attribute("PartName") = "/xl/worksheets/copied.xml";
        type.append_attribute("ContentType") =
            "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
        const std::string part = (target.front() == '/' ? target.substr(1) : "xl/" + target);
        const std::string sheetXml = read(part);
        QVERIFY(!sheetXml.empty());
        const std::string sheetRels =
            read(part.substr(0, part.rfind('/')) + "/_rels" + part.substr(part.rfind('/')) + ".rels");
        QVERIFY(write("xl/worksheets/copied.xml", sheetXml));
        if (!sheetRels.empty())
            QVERIFY(write("xl/worksheets/_rels/copied.xml.rels", sheetRels));
        QVERIFY(write("xl/workbook.xml", xml(workbookXml)));
        QVERIFY(write("xl/_rels/workbook.xml.rels", xml(rels)));
        QVERIFY(write("[Content_Types].xml", xml(types)));
        QVERIFY(zip_close(z) == 0);
    }

    // Update of the named teams of the division through the window: the others unticked with
    // Ctrl and a click; the boxes it shows.
    QStringList updateTeams(const QString& path, const QString& division, const QStringList& teams,
                            int boxes) {
        auto* form = new frmUpdateTS;
        script->clear();
        if (!loadActive(form) || !fillUpdateForm(form, Event, division, path))
            return {u"the window could not be filled"_s};
        for (int i = 0; i < form->lstTeams->count(); ++i) {
            QListWidgetItem* item = form->lstTeams->item(i);
            if (item->isSelected() != teams.contains(item->text()))
                QTest::mouseClick(form->lstTeams->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  form->lstTeams->visualItemRect(item).center());
        }
        QStringList chosen;
        for (const QListWidgetItem* item : form->lstTeams->selectedItems())
            chosen << item->text();
        chosen.sort();
        QStringList wanted = teams;
        wanted.sort();
        if (chosen != wanted)
            return {u"chosen: "_s + chosen.join(u", "_s)};
        for (int i = 0; i < boxes; ++i)
            script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        deleteForm(form);
        return script->messages();
    }

    // Types results into the blocks of the sheet whose race wants: dogs, two heat times, a win
    // and a loss (and a clean mark on the enhanced sheet). Each block shows the team's race of its
    // place as the schedule had it when the sheets were made, the race the results are for.
    QList<TypedBlock> typeResults(const QString& path, const QString& sheet, bool enhanced,
                                  const std::function<bool(const TypedBlock&)>& wants) {
        const XlsxFile file(path);
        const int winCol = enhanced ? 10 : 11; // J or K
        const qint64 team = teamNumOf(sheet);
        QList<TypedBlock> typed;
        QList<TypedValue> values;
        for (int k = 0; k < pageBlocks_; ++k) {
            const int r = raceRow(k);
            TypedBlock b{sheet, file.cell(sheet, u"C%1"_s.arg(r)).value,
                         file.cell(sheet, u"F%1"_s.arg(r)).value};
            b.block = k;
            if (b.race.isEmpty())
                continue;
            b.token = fates_.token(team, k);
            if (b.token < 0 || QString::number(fates_.first(b.token).number) != b.race ||
                RaceFates::opponentOf(fates_.first(b.token), team) != b.opponent) {
                QTest::qFail(qPrintable(sheet + u": block "_s + QString::number(k) +
                                        u" does not show the team's race of its place"_s),
                             __FILE__, __LINE__);
                return {};
            }
            for (int j = 0; j < k; ++j)
                if (file.cell(sheet, u"F%1"_s.arg(raceRow(j))).value == b.opponent)
                    ++b.inPair;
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
        script->clear();
        if (!loadActive(form) || !fillUpdateForm(form, Event, division, path))
            return {u"the window could not be filled"_s};
        for (int i = 0; i < boxes; ++i)
            script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        deleteForm(form);
        return script->messages();
    }

    // The division item of the team whose sheet this is ("Regular 2").
    static QString divisionOf(const QString& sheet) {
        db::Recordset rs = MasterConn.query(
            u"SELECT class, divisionnum FROM Teams WHERE eventnum = ? AND teamalias = ?"_s, {Event, sheet});
        return rs.eof() ? QString() : official::classWord(rs.value(0).toInt()) + u' ' + rs.text(1);
    }

    Outcome outcome(const TypedBlock& b) const {
        return fates_.outcome(b.token, teamNumOf(b.sheet), b.race, b.opponent);
    }

    // The sheets the update must leave alone, each with its reason: the first typed block, in the
    // sheet's order, whose race is gone, or that would move past the blocks the sheet has
    // (pageBlocks on its one page). Reasons the schedule cannot tell (a block pasted, rows
    // inserted) are given by the scenario and stand for those.
    QMap<QString, QString> expectedLeftAlone(const QList<TypedBlock>& typed, int pageBlocks,
                                             const QMap<QString, QString>& told = {}) const {
        QMap<QString, QString> leftAlone = told;
        QList<TypedBlock> inOrder = typed;
        std::stable_sort(inOrder.begin(), inOrder.end(),
                         [](const TypedBlock& a, const TypedBlock& b) { return a.block < b.block; });
        for (const TypedBlock& b : inOrder) {
            if (leftAlone.contains(b.sheet))
                continue;
            const Outcome o = outcome(b);
            if (!o.placed)
                leftAlone[b.sheet] = o.reason;
            else if (o.position != b.block && o.position >= pageBlocks)
                leftAlone[b.sheet] = QString(omsg::NoBlockForRace).arg(b.race, b.opponent);
        }
        return leftAlone;
    }

    // The box naming the division's updated sheets whose races run past their one page, in the
    // order the update takes the teams.
    QStringList secondPageBox(const QStringList& sheets, const QMap<QString, QString>& leftAlone,
                              int pageBlocks) const {
        QStringList longer;
        for (const QString& sheet : sheets)
            if (!leftAlone.contains(sheet) && fates_.raceCount(teamNumOf(sheet)) > pageBlocks)
                longer << u'"' + sheet + u'"';
        return longer.isEmpty() ? QStringList{}
                                : QStringList{QString(omsg::NeedSecondPage).arg(longer.join(u", "_s))};
    }

    // Updates every team of each division through the window, the first run showing during and
    // then the success box or one line per sheet left alone; then reads the book back as a host's
    // LibreOffice shows it and as it shows it recalculated: every formula cell alike in both; a
    // sheet left alone byte for byte what it was; every other sheet listing its team's races as
    // the schedule has them now, each with its identity, and every typed block standing under the
    // race it was typed for, as the schedule numbers it now.
    // leftAlone: the sheets left alone and their reasons (expectedLeftAlone);
    // after: the boxes that follow the closing one, or stand for it where no sheet was left alone
    // (sheets whose races need a second page);
    // notRead: the lines naming copied sheets with typed results, after those of sheets left alone.
    // A second update right after the first writes nothing: the file is the same file, its bytes
    // and its time unchanged.
    void updateAndCheck(const QString& path, const QStringList& divisions, const QList<TypedBlock>& typed,
                        const QMap<QString, QString>& leftAlone, const QStringList& during,
                        const QStringList& sheets, const QStringList& after = {},
                        const QStringList& notRead = {}) {
        QMap<QString, QByteArray> bytesBefore;
        for (const QString& sheet : XlsxFile(path).sheetNames())
            bytesBefore[sheet] = sheetBytes(path, sheet);
        // Success is told only where no sheet is named, in any box, and every team chosen had one
        // (during tells of those without); a sheet left alone is named by the run over its own
        // division.
        const auto endingOf = [&](const QString& division) {
            QStringList lines;
            for (auto it = leftAlone.cbegin(); it != leftAlone.cend(); ++it)
                if (divisionOf(it.key()) == division)
                    lines << QString(omsg::LeftAlone).arg(u'"' + it.key() + u'"', it.value());
            QStringList ending;
            if (lines.isEmpty() && notRead.isEmpty() && after.isEmpty() &&
                (division != divisions.front() || during.isEmpty()))
                ending << QString(omsg::UpdatedSuccessfully);
            if (!lines.isEmpty() || !notRead.isEmpty())
                ending = QStringList{(lines + notRead).join(u'\n')};
            return ending + after;
        };
        for (const QString& division : divisions) {
            const QStringList expected =
                (division == divisions.front() ? during : QStringList{}) + endingOf(division);
            const QStringList boxes = update(path, division, int(expected.size()));
            QCOMPARE(boxes.join(u"\n|"_s), expected.join(u"\n|"_s));
        }
        const QStringList ending = endingOf(divisions.back());
        // A second update right after the first changes nothing, so it writes nothing (a run that
        // told of a team without a sheet tells it otherwise once the team stands on the others as
        // an opponent).
        if (during.isEmpty()) {
            QMap<QString, QByteArray> bytesUpdated;
            for (const QString& sheet : XlsxFile(path).sheetNames())
                bytesUpdated[sheet] = sheetBytes(path, sheet);
            const FileState updated = fileState(path);
            QCOMPARE(update(path, divisions.back(), int(ending.size())).join(u"\n|"_s),
                     ending.join(u"\n|"_s));
            for (const QString& sheet : XlsxFile(path).sheetNames())
                QVERIFY2(sheetBytes(path, sheet) == bytesUpdated[sheet], qPrintable(sheet + u" changed"_s));
            QVERIFY2(fileState(path) == updated, "the second update wrote the file again");
        }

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
        const auto identityAt = [&](const QString& sheet, int k) {
            return file.cell(sheet, workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn)).value;
        };
        for (const QString& sheet : sheets) {
            if (leftAlone.contains(sheet)) {
                QCOMPARE(sheetBytes(path, sheet), bytesBefore[sheet]);
                continue;
            }
            // The sheet lists the team's races as the schedule has them now, every heat row, and
            // a name the host wrote over a placeholder stays above its race.
            const std::vector<official::ListedRace> races = listedRaces(sheet);
            QVERIFY(!races.empty());
            for (int k = 0; k < int(races.size()) && k < pageBlocks_; ++k) {
                const official::ListedRace& race = races[std::size_t(k)];
                QString opponent = race.opponent;
                for (const TypedBlock& b : typed) {
                    if (b.sheet != sheet || b.hostOpponent.isEmpty() || !placeholder(race.opponent))
                        continue;
                    const Outcome o = outcome(b);
                    if (o.placed && o.race == race.race &&
                        (o.day == 0 ? Event : NextDay) == race.identity.day)
                        opponent = b.hostOpponent;
                }
                // What the block was written with, and the name the sheet was first written
                // under where its team has another now.
                std::optional<timesheets::RaceIdentity> written =
                    timesheets::RaceIdentity::fromText(identityAt(sheet, k));
                QVERIFY2(written, qPrintable(sheet + u": "_s + identityAt(sheet, k)));
                QCOMPARE(written->writtenAs, firstNames_.value(sheet));
                written->writtenAs.clear();
                QCOMPARE(written->text(), race.identity.text());
                for (int h = 0; h < 5; ++h) {
                    QCOMPARE(at(sheet, raceRow(k) + h, 3), race.race);
                    QCOMPARE(at(sheet, raceRow(k) + h, 6), opponent);
                }
            }
            // Each typed block stands under the race it was typed for, by its number and opponent
            // now (a name the host wrote over an opponent still to be decided stays).
            for (const TypedBlock& b : typed) {
                if (b.sheet != sheet)
                    continue;
                const Outcome o = outcome(b);
                QVERIFY2(o.placed,
                         qPrintable(sheet + u" was updated, while race "_s + b.race + u": "_s + o.reason));
                int found = -1;
                for (int k = 0; k < pageBlocks_; ++k)
                    if (at(sheet, raceRow(k), 9) == QString::number(b.time, 'f', 3))
                        found = k;
                QVERIFY2(found >= 0,
                         qPrintable(sheet + u": the results of race "_s + b.race + u" are gone"_s));
                const QString opponent =
                    !b.hostOpponent.isEmpty() && placeholder(o.opponent) ? b.hostOpponent : o.opponent;
                QVERIFY2(at(sheet, raceRow(found), 3) == o.race && at(sheet, raceRow(found), 6) == opponent,
                         qPrintable(sheet + u": the results of race "_s + b.race + u" against "_s +
                                    b.opponent + u" stand under race "_s + at(sheet, raceRow(found), 3) +
                                    u" against "_s + at(sheet, raceRow(found), 6) + u", not under race "_s +
                                    o.race + u" against "_s + opponent));
                QCOMPARE(at(sheet, raceRow(found) + 1, 9), QString::number(b.time + 1, 'f', 3));
                QCOMPARE(at(sheet, raceRow(found), 8), u"1346"_s);
            }
        }
    }

    // A row per change on official sheets, then per change on enhanced ones.
    static void changeRows(std::initializer_list<const char*> official,
                           std::initializer_list<const char*> enhanced) {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QString>("change");
        for (const bool isEnhanced : {false, true})
            for (const char* change : isEnhanced ? enhanced : official)
                QTest::newRow(qPrintable((isEnhanced ? u"enhanced, "_s : u"official, "_s) +
                                         QString::fromLatin1(change)))
                    << isEnhanced << QString::fromLatin1(change);
    }
    // LibreOffice reads the books back; without it the round trips cannot run.
    static bool noLibreOffice() { return QStandardPaths::findExecutable(u"soffice"_s).isEmpty(); }

    int typedSoFar_ = 0;
    // The race blocks each sheet of the book has on its one page.
    int pageBlocks_ = 7;
    // Where each race the sheets were made from went.
    RaceFates fates_;
    // The race name each sheet was first written under, where its team is called otherwise now.
    QMap<QString, QString> firstNames_;
    // The typed and re-saved book of each kind of event, and what was typed into it.
    QMap<QString, std::pair<QByteArray, QList<TypedBlock>>> resaved_;
    // The master each of those books was made from, as it stood then: a race's id is drawn anew in
    // every master, so a book serves another case only with the ids it was written with.
    QTemporaryDir masters_;
    QMap<QString, QString> bookMasters_;

    // Gives the races of the master the ids they had in the one the book was made from (the same event
    // and schedule, made the same way), wherever the master keeps them, and that master's record of
    // the ids it handed out.
    void takeIdsOf(const QString& snapshot) {
        MasterConn.execute(u"ATTACH DATABASE ? AS made"_s, {snapshot});
        db::Transaction tx(MasterConn);
        MasterConn.executeScript(
            u"CREATE TEMP TABLE ids AS SELECT m.raceid AS now, s.raceid AS was FROM main.RS m JOIN made.RS s "
            u"ON s.eventnum = m.eventnum AND s.racenum = m.racenum UNION ALL SELECT m.raceid, s.raceid "
            u"FROM main.Temprs m JOIN made.Temprs s ON s.eventnum = m.eventnum AND s.class = m.class AND "
            u"s.divisionnum = m.divisionnum AND s.racenum = m.racenum;"
            u"DELETE FROM main.RaceBatches; INSERT INTO main.RaceBatches SELECT * FROM made.RaceBatches;"_s);
        for (const auto& [table, column] :
             {std::pair{"RS", "raceid"}, std::pair{"Temprs", "raceid"}, std::pair{"RaceCarry", "raceid"},
              std::pair{"RaceBaseline", "raceid"}, std::pair{"RaceSuccession", "oldid"},
              std::pair{"RaceSuccession", "newid"}})
            MasterConn.execute(
                QStringLiteral("UPDATE main.%1 SET %2 = (SELECT was FROM temp.ids WHERE now = %2) "
                               "WHERE %2 IN (SELECT now FROM temp.ids)")
                    .arg(QString::fromLatin1(table), QString::fromLatin1(column)));
        MasterConn.execute(u"DROP TABLE temp.ids"_s);
        tx.commit();
        MasterConn.execute(u"DETACH DATABASE made"_s);
    }

private slots:
    void init() {
        openSession();
        folder_ = std::make_unique<QTemporaryDir>();
        MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {folder_->path()});
        typedSoFar_ = 0;
        pageBlocks_ = 7;
        fates_ = RaceFates();
        firstNames_.clear();
    }
    void cleanup() {
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    void scheduleChanges_data() {
        changeRows({"renumber after a move", "two races trade places", "re-made with a moved and a late team",
                    "double round robin", "race deleted", "row inserted", "two-day renumber",
                    "seeds corrected", "two blocks' identities swapped",
                    "a block copied from another team's sheet", "hidden cells the program did not write",
                    "hidden cells the program did not write, in a master an earlier release made",
                    "a block pasted without its hidden column", "club renamed",
                    "club renamed, identities of the previous version",
                    "double round robin, seeds corrected"},
                   {"renumber after a move", "two races trade places", "re-made with a moved and a late team",
                    "seeds corrected", "club renamed, identities of the previous version"});
    }
    void scheduleChanges() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool doubleRR = change.startsWith(u"double round robin");
        const bool twoDays = change == u"two-day renumber";
        const bool previousIdentities = change.endsWith(u"identities of the previous version");
        const bool migrated = change.endsWith(u"in a master an earlier release made");
        if (twoDays) {
            // Division 1's round robin split between the days in the split dialog, its last three
            // races carried to the next day.
            writeEvent(1, true, false, DayTwo::Carried);
            QVERIFY(makeBothDaysInWindow(3));
        } else {
            writeEvent(doubleRR ? 2 : 1, false);
            QVERIFY(makeSchedule(fates_));
        }
        // The event and its schedule made by an earlier release, whose master this one opened
        // before it made the sheets.
        if (migrated)
            firstOpenedByThisRelease();
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QString division = twoDays ? u"Multibreed 1"_s : u"Regular 1"_s;

        // Results typed: every race of Alpha; Bravo's but against Delta; none on Charlie's.
        // In the double round robin only Alpha's, and the races moved later are not among them.
        Ring before(fates_);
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
        const QString key =
            QStringLiteral("%1 %2 %3 %4").arg(enhanced).arg(doubleRR).arg(twoDays).arg(previousIdentities);
        QList<TypedBlock> typed;
        if (!resaved_.contains(key)) {
            typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
                return !doubleRR || !movedNumbers.contains(b.race);
            });
            if (!doubleRR)
                typed += typeResults(path, u"Bravo"_s, enhanced,
                                     [](const TypedBlock& b) { return b.opponent != raceName(u"Delta"_s); });
            if (previousIdentities)
                writeEarlierMarks(path, false);
            libreOfficeResave(path);
            QFile book(path);
            QVERIFY(book.open(QIODevice::ReadOnly));
            resaved_[key] = {book.readAll(), typed};
            bookMasters_[key] = masters_.filePath(QString::number(bookMasters_.size()) + u".hxd"_s);
            MasterConn.execute(u"VACUUM INTO ?"_s, {bookMasters_[key]});
        } else {
            typed = resaved_[key].second;
            takeIdsOf(bookMasters_[key]);
            QFile book(path);
            QVERIFY(book.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(book.write(resaved_[key].first) == resaved_[key].first.size());
        }
        QVERIFY(!typed.isEmpty());
        // A book of the release before race ids: this release first opened the master after it
        // was made.
        if (previousIdentities)
            firstOpenedByThisRelease();

        // The change, as the host makes it.
        QMap<QString, QString> told; // sheet -> a reason the schedule cannot tell
        QStringList during;          // boxes shown while the run goes
        const auto alphasBlock = [&](int k) {
            return *std::find_if(typed.begin(), typed.end(),
                                 [&](const TypedBlock& b) { return b.sheet == u"Alpha" && b.block == k; });
        };
        if (change == u"two blocks' identities swapped") {
            // The hidden cells of Alpha's first two blocks exchanged (a paste of the hidden column),
            // each block still showing its own race; then races move and are renumbered. Two blocks
            // whose marks were exchanged look just as two whose numbers and opponents were typed
            // over each other's: which race each block's results are cannot be told.
            told[u"Alpha"_s] = QString(omsg::NumberTypedOver)
                                   .arg(alphasBlock(0).race, alphasBlock(0).opponent, alphasBlock(1).race,
                                        alphasBlock(1).opponent);
            const XlsxFile file(path);
            const auto hidden = [&](int k) {
                return file
                    .cell(u"Alpha"_s, workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn))
                    .value;
            };
            typeIntoBook(path, u"Alpha"_s,
                         {{workbook::cellAddress(raceRow(0), timesheets::RaceIdentityColumn), hidden(1)},
                          {workbook::cellAddress(raceRow(1), timesheets::RaceIdentityColumn), hidden(0)}});
        }
        if (change.startsWith(u"hidden cells the program did not write")) {
            // What a host or another program may leave in the hidden cells of typed blocks: a
            // note, a mark of a later release, a text longer than any mark; and a note beside a
            // block without results. None is a mark of this release; then races move and are
            // renumbered. A block without a mark is told by the races as the master first kept
            // them, which the sheet still shows; a master that kept no such record cannot tell it.
            if (!migrated)
                told[u"Alpha"_s] =
                    QString(omsg::EarlierRelease).arg(alphasBlock(0).race, alphasBlock(0).opponent);
            typeIntoBook(path, u"Alpha"_s,
                         {{workbook::cellAddress(raceRow(0), timesheets::RaceIdentityColumn),
                           u"checked by the judge"_s},
                          {workbook::cellAddress(raceRow(1), timesheets::RaceIdentityColumn),
                           u"HSRACE9|9101|0|1|R|L|1|Rockets ~ Bravo"_s},
                          {workbook::cellAddress(raceRow(2), timesheets::RaceIdentityColumn),
                           u"HSRACE2|"_s + QString(100000, u'x')}});
            typeIntoBook(path, u"Charlie"_s,
                         {{workbook::cellAddress(raceRow(0), timesheets::RaceIdentityColumn), u"spare"_s}});
        }
        if (change == u"renumber after a move" || change == u"double round robin" ||
            change == u"row inserted" || change == u"two blocks' identities swapped" ||
            change.startsWith(u"hidden cells the program did not write")) {
            Ring ring(fates_);
            for (int k = int(moving.size()) - 1; k >= 0; --k)
                ring.moveToEnd(moving[k]);
            QVERIFY(ring.save());
        } else if (change == u"two races trade places") {
            // Alpha's first race moved down past its second, then Renumber: each keeps its
            // opponent and takes the other's place in the running order.
            Ring ring(fates_);
            const auto alphas = [](const schedule::Race& r) {
                return r[2] == raceName(u"Alpha"_s) || r[3] == raceName(u"Alpha"_s);
            };
            const int first = ring.rowOf(alphas);
            const int second = ring.rowOf(alphas, first + 1);
            QVERIFY(first >= 0 && second > first);
            ring.moveDown(first, second - first);
            QVERIFY(ring.save());
        } else if (change == u"re-made with a moved and a late team") {
            // Delta moved to division 2 and Hotel entered late in division 1, the schedule made
            // again: Alpha and Delta no longer race each other.
            MasterConn.execute(
                u"UPDATE Teams SET divisionnum = 2 WHERE eventnum = ? AND teamname = 'Delta'"_s, {Event});
            fixtures::addTeam(MasterConn, Event, u"Hotel"_s, 0, 30, 1);
            QVERIFY(makeSchedule(fates_));
            during << QString(omsg::NoSheetForTeam).arg(u"Hotel"_s);
        } else if (twoDays) {
            // Day 2's first race moved to its end and day 2 renumbered: the day-1 book lists day
            // 2's races after day 1's, and their results follow them.
            Ring day2(fates_, NextDay);
            day2.moveToEnd(0);
            QVERIFY(day2.save());
        } else if (change == u"seeds corrected" || change == u"double round robin, seeds corrected") {
            // Alpha's and Bravo's seed times were swapped by mistake; corrected, the schedule is made
            // again: the races of the two take other numbers, and their meetings run in the other
            // lanes. Each typed result goes with its pair's meeting.
            correctSeeds();
            QVERIFY(makeSchedule(fates_));
        } else if (change.startsWith(u"club renamed")) {
            // The host club, whose teams these are, renamed in the club form and the schedule made
            // again in its window: every race stands under the new name; each typed block follows
            // its race, whose opponent now shows that name.
            QVERIFY(renameClub(u"123"_s, u"Comets"_s));
            QVERIFY(remakeScheduleInWindow());
            for (const QString& sheet : {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s})
                firstNames_[sheet] = raceName(sheet);
        } else if (change == u"a block copied from another team's sheet" ||
                   change == u"a block pasted without its hidden column") {
            // Bravo's typed block against Charlie pasted over Alpha's (its values and its hidden
            // cell, or only the visible columns A to M as a spreadsheet's paste copies them):
            // Alpha's sheet is left alone, naming the block and the sheet it came from.
            const bool visibleOnly = change == u"a block pasted without its hidden column";
            const auto against = [&](const QString& sheet) {
                return std::find_if(typed.begin(), typed.end(), [&](const TypedBlock& b) {
                    return b.sheet == sheet && b.opponent == raceName(u"Charlie"_s);
                });
            };
            const auto from = against(u"Bravo"_s), to = against(u"Alpha"_s);
            QVERIFY(from != typed.end() && to != typed.end());
            const XlsxFile file(path);
            QList<TypedValue> pasted;
            for (int h = 0; h < 5; ++h)
                for (int col = visibleOnly ? 1 : 3;
                     col <= (visibleOnly ? 13 : timesheets::RaceIdentityColumn); ++col) {
                    const XlsxFile::Cell cell =
                        file.cell(u"Bravo"_s, workbook::cellAddress(raceRow(from->block) + h, col));
                    if (!cell.exists || !cell.formula.isEmpty() || cell.value.isEmpty())
                        continue;
                    const bool number = cell.type.isEmpty() || cell.type == u"n";
                    pasted << TypedValue{workbook::cellAddress(raceRow(to->block) + h, col),
                                         number ? QVariant(cell.value.toDouble()) : QVariant(cell.value)};
                }
            typeIntoBook(path, u"Alpha"_s, pasted);
            libreOfficeResave(path); // the host's program saves the paste, its formulas calculated
            told[u"Alpha"_s] = QString(omsg::TypedOnOtherSheet)
                                   .arg(from->race, raceName(u"Charlie"_s), raceName(u"Bravo"_s));
            typed.erase(to);
        } else if (change == u"race deleted") {
            // The race of Alpha and Bravo deleted from the grid: the pair no longer races each other,
            // and both typed sheets name it.
            Ring ring(fates_);
            const int row = ring.rowOf([](const schedule::Race& r) {
                return QSet<QString>{r[2], r[3]} == QSet<QString>{raceName(u"Alpha"_s), raceName(u"Bravo"_s)};
            });
            QVERIFY(row >= 0);
            ring.remove(row);
            QVERIFY(ring.save());
        }
        if (change == u"row inserted") {
            // Charlie's sheet holds no results; the host inserted a row above its third block.
            insertRowIntoBook(path, u"Charlie"_s, raceRow(2));
            told[u"Charlie"_s] = QString(omsg::RowsMoved);
        }

        updateAndCheck(path, {division}, typed, expectedLeftAlone(typed, pageBlocks_, told), during,
                       {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s});
    }

    // The race mark each block carries: results typed against a placeholder, a double round
    // robin's meetings, a second day made after the sheets, and books an earlier release made
    // (without marks, or with the first release's), followed from the races as this release first
    // found them in the master, or refused where the master has no record of them.
    void identityChanges_data() {
        changeRows({"day 2 made after the sheets", "bracket renumbered", "winner written on the sheet",
                    "winner filled in the schedule", "winner filled in the schedule, then taken back",
                    "double round robin trade", "race deleted and another made",
                    "older book, renumber after a move", "older book, winner written on the sheet",
                    "older book, no record of its races", "first identities, renumber after a move",
                    "first identities, winner written on the sheet"},
                   {"day 2 made after the sheets", "bracket renumbered", "double round robin trade"});
    }
    void identityChanges() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool firstIdentities = change.startsWith(u"first identities");
        const bool olderBook = change.startsWith(u"older book") || firstIdentities;
        const bool twoDays = change == u"day 2 made after the sheets";
        const bool doubleRR = change == u"double round robin trade";
        const bool bracket = change.contains(u"bracket") || change.contains(u"winner");
        writeEvent(doubleRR || olderBook ? 2 : 1, twoDays, bracket || olderBook, DayTwo::Later);
        QVERIFY(makeSchedule(fates_));
        QString path;
        if (olderBook) {
            // Made by the program from this event before race blocks carried their mark, or when
            // they carried its first version (the race without the sheet's team, number and
            // opponent); this release first opened the master after, but where it has no record.
            path = copyEarlierBook(firstIdentities ? u"book-with-first-race-identities.xlsx"_s
                                                   : u"book-without-race-identities.xlsx"_s);
            if (change != u"older book, no record of its races")
                firstOpenedByThisRelease();
        } else {
            path = createSheets(enhanced);
        }
        QVERIFY(!path.isEmpty());
        const QStringList divisions = olderBook ? QStringList{u"Regular 1"_s, u"Regular 2"_s}
                                      : twoDays ? QStringList{u"Multibreed 1"_s}
                                      : bracket ? QStringList{u"Regular 2"_s}
                                                : QStringList{u"Regular 1"_s};

        // Echo (seed 1 of division 2) meets the winner of Foxtrot and Golf's race in the bracket.
        const QString typedTeam = bracket && !olderBook ? u"Echo"_s : u"Alpha"_s;
        // Over two days only the race against Charlie: its number comes again on day 2.
        QList<TypedBlock> typed = typeResults(path, typedTeam, enhanced, [&](const TypedBlock& b) {
            return doubleRR  ? b.opponent == raceName(u"Bravo"_s)
                   : twoDays ? b.opponent == raceName(u"Charlie"_s)
                             : true;
        });
        if (olderBook)
            typed += typeResults(path, u"Echo"_s, enhanced, [](const TypedBlock&) { return true; });
        QVERIFY(!typed.isEmpty());
        const auto againstPlaceholder = [&](const TypedBlock& b) {
            return b.sheet == u"Echo" && placeholder(b.opponent);
        };
        if (change.endsWith(u"winner written on the sheet"))
            for (TypedBlock& b : typed)
                if (againstPlaceholder(b)) {
                    b.hostOpponent = raceName(u"Golf"_s);
                    typeIntoBook(path, b.sheet, {{u"F%1"_s.arg(raceRow(b.block)), b.hostOpponent}});
                }
        QVERIFY(!bracket || std::any_of(typed.begin(), typed.end(), againstPlaceholder));
        libreOfficeResave(path);

        if (twoDays) {
            // Day 1's first race moved to its end and renumbered; that evening day 2 is made with
            // Alpha against Charlie in the race whose number Alpha's typed day-1 race against
            // Charlie had: the typed result stays with its day-1 race.
            const auto charlie = std::find_if(typed.begin(), typed.end(), [](const TypedBlock& b) {
                return b.opponent == raceName(u"Charlie"_s);
            });
            QVERIFY(charlie != typed.end());
            Ring ring(fates_);
            ring.moveToEnd(0);
            QVERIFY(ring.save());
            QList<std::pair<QString, QString>> day2{{u"Alpha"_s, u"Bravo"_s},
                                                    {u"Charlie"_s, u"Delta"_s},
                                                    {u"Bravo"_s, u"Delta"_s},
                                                    {u"Bravo"_s, u"Charlie"_s},
                                                    {u"Alpha"_s, u"Delta"_s}};
            const int at = charlie->race.toInt() - 1;
            QVERIFY(at >= 0 && at <= day2.size());
            day2.insert(at, {u"Alpha"_s, u"Charlie"_s});
            writeDayTwoRaces(day2);
            const QString made = fates_.dayMade(1);
            QVERIFY2(made.isEmpty(), qPrintable(made));
        } else if (doubleRR) {
            // Alpha's second meeting with Bravo, lanes the other way round, moved above its first:
            // each typed result goes with its own race, the first meeting's now below the second's.
            Ring ring(fates_);
            const auto withBravo = [](const schedule::Race& r) {
                return QSet<QString>{r[2], r[3]} == QSet<QString>{raceName(u"Alpha"_s), raceName(u"Bravo"_s)};
            };
            const int first = ring.rowOf(withBravo);
            const int second = ring.rowOf(withBravo, first + 1);
            QVERIFY(first >= 0 && second > first);
            ring.moveDown(second, first - second);
            QVERIFY(ring.save());
        } else if (change == u"race deleted and another made") {
            // The race of Alpha (left) and Bravo deleted, and one of Bravo (left) and Alpha made
            // anew: the two meet once that day still, so the typed results are that meeting's,
            // whichever lanes it runs in now.
            Ring ring(fates_);
            const int row = ring.rowOf([](const schedule::Race& r) {
                return r[2] == raceName(u"Alpha"_s) && r[3] == raceName(u"Bravo"_s);
            });
            QVERIFY(row >= 0);
            schedule::Race made = schedule::raceAt(ring.one, row);
            const QString gone = made[0];
            std::swap(made[2], made[3]);
            ring.remove(row);
            ring.append(made);
            QVERIFY(ring.save());
            QVERIFY(
                std::any_of(typed.begin(), typed.end(), [&](const TypedBlock& b) { return b.race == gone; }));
        } else if (!change.endsWith(u", winner written on the sheet")) {
            // The ring's first race that none of the typed teams runs moved to the end and
            // Renumber: every later race and every winner reference takes a new number.
            Ring ring(fates_);
            const int row = ring.rowOf([&](const schedule::Race& r) {
                for (const QString& team : {u"Alpha"_s, u"Echo"_s})
                    if (r[2] == raceName(team) || r[3] == raceName(team))
                        return false;
                return true;
            });
            QVERIFY(row >= 0);
            ring.moveToEnd(row);
            if (change.startsWith(u"winner filled in the schedule"))
                for (int r = 0; r < ring.one.Rows(); ++r) {
                    schedule::Race race = schedule::raceAt(ring.one, r);
                    if (race[2] == raceName(u"Echo"_s) && race[3].startsWith(u"Winner of Race"))
                        ring.one.setTextMatrix(r, 3, raceName(u"Golf"_s));
                }
            QVERIFY(ring.save());
        }
        // A book of an earlier release in a master that kept no record of its races: which race
        // each block is cannot be told, and each sheet names its first typed block.
        QMap<QString, QString> told;
        if (change == u"older book, no record of its races")
            for (const TypedBlock& b : typed)
                if (!told.contains(b.sheet))
                    told[b.sheet] = QString(omsg::EarlierRelease).arg(b.race, b.opponent);
        // Such a book with a name where the master first recorded an entry to be decided: without a
        // mark the host's winner cannot be told from an older race's opponent, so the sheet is left
        // alone until the entry is written back, and then followed as any.
        const auto written = std::find_if(typed.begin(), typed.end(),
                                          [](const TypedBlock& b) { return !b.hostOpponent.isEmpty(); });
        if (olderBook && written != typed.end()) {
            // The sheet is named by its first typed block.
            const TypedBlock* first = &*written;
            for (const TypedBlock& b : typed)
                if (b.sheet == written->sheet && b.block < first->block)
                    first = &b;
            told[written->sheet] =
                QString(omsg::EarlierReleaseNameWritten)
                    .arg(first->race, first->opponent, QString::number(raceRow(written->block)),
                         written->hostOpponent, written->opponent);
        }
        const QStringList sheets = olderBook ? QStringList{u"Alpha"_s, u"Echo"_s} : QStringList{typedTeam};
        updateAndCheck(path, divisions, typed, expectedLeftAlone(typed, pageBlocks_, told), {}, sheets);
        if (olderBook && written != typed.end()) {
            typeIntoBook(path, written->sheet, {{u"F%1"_s.arg(raceRow(written->block)), written->opponent}});
            written->hostOpponent.clear();
            libreOfficeResave(path);
            updateAndCheck(path, divisions, typed, expectedLeftAlone(typed, pageBlocks_), {}, sheets);
        }
        if (change.endsWith(u"then taken back")) {
            // The winner was filled in by mistake: the schedule shows the placeholder again, and so
            // does the sheet, which showed the name only because the update wrote it; the typed
            // results stay with their race.
            Ring ring(fates_);
            int corrected = 0;
            for (int r = 0; r < ring.one.Rows(); ++r) {
                const schedule::Race race = schedule::raceAt(ring.one, r);
                if (race[2] == raceName(u"Echo"_s) && race[3] == raceName(u"Golf"_s) &&
                    race[6].startsWith(u'w')) {
                    ring.one.setTextMatrix(r, 3, QString(schedule::WinnerText));
                    ++corrected;
                }
            }
            QCOMPARE(corrected, 1);
            QVERIFY(ring.save());
            updateAndCheck(path, divisions, typed, expectedLeftAlone(typed, pageBlocks_), {}, sheets);
        }
    }

    // A double round robin made triple in Divisions Setup, two seeds corrected and the schedule
    // made again in its window: Alpha and Bravo keep races numbered as their two meetings were,
    // each in the other lanes, and meet a third time. Each typed result goes with its meeting in
    // running order, the first to the first and the second to the second, whatever lanes they run
    // in; the sheets, nine races long now, are told to need a second page.
    void roundsChanged_data() {
        changeRows({"both meetings typed", "the first meeting typed", "the second meeting typed",
                    "first identities"},
                   {"both meetings typed", "the first meeting typed"});
    }
    void roundsChanged() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(2, false);
        QVERIFY(makeSchedule(fates_));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        int meeting = 0;
        const QList<TypedBlock> typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
            if (b.opponent != raceName(u"Bravo"_s))
                return false;
            ++meeting;
            return change == u"the first meeting typed"    ? meeting == 1
                   : change == u"the second meeting typed" ? meeting == 2
                                                           : true;
        });
        QCOMPARE(meeting, 2);
        QVERIFY(!typed.isEmpty());
        if (change == u"first identities") {
            // A book of the first release, whose master this release first opened after.
            writeEarlierMarks(path, true);
            firstOpenedByThisRelease();
        }
        libreOfficeResave(path);

        // Alpha's meetings with Bravo: number and lane.
        const auto meetings = [] {
            QStringList out;
            for (const official::ListedRace& r : listedRaces(u"Alpha"_s))
                if (r.opponent == raceName(u"Bravo"_s))
                    out << r.race + (r.identity.leftLane ? u" left"_s : u" right"_s);
            return out;
        };
        const QStringList before = meetings();
        QVERIFY(setRounds(u"Regular Division 1"_s, 3));
        correctSeeds();
        QVERIFY(remakeScheduleInWindow());
        // The two meetings kept their numbers, each in the other lanes, and a third came.
        const QStringList now = meetings();
        QCOMPARE(now.size(), 3);
        QCOMPARE(before.size(), 2);
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(now[k].section(u' ', 0, 0), before[k].section(u' ', 0, 0));
            QVERIFY(now[k].section(u' ', 1) != before[k].section(u' ', 1));
        }
        // Each typed meeting stands where it was: the race whose number it shows, now against the
        // same team in the other lane.
        for (const TypedBlock& b : typed) {
            const Outcome o = outcome(b);
            QVERIFY(o.placed);
            QCOMPARE(o.race, b.race);
        }
        const QStringList sheets{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s};
        const QMap<QString, QString> leftAlone = expectedLeftAlone(typed, pageBlocks_);
        updateAndCheck(path, {u"Regular 1"_s}, typed, leftAlone, {}, sheets,
                       secondPageBox(sheets, leftAlone, pageBlocks_));
    }

    // A seeding corrected, with the number of rounds kept or changed in Divisions Setup, and the
    // schedule made again in its window. Every pair meets another number of times, many in the
    // other lanes, and the races take other numbers. On every sheet of the division each typed
    // result stands under its pair's meeting at the same place in running order, or the sheet is
    // left as it was, named with the typed race that is gone (the pair meets fewer times now) or
    // has no block to go to on the sheet's one page.
    // typed: "every race", "first meetings", "second meetings" or "the slowest two's meetings"
    // (Charlie's and Delta's, whose seeds stay).
    void seedsCorrectedWithNewRounds_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typedRaces");
        for (const bool enhanced : {false, true}) {
            const QString kind = enhanced ? u"enhanced, "_s : u"official, "_s;
            for (const QString& typed :
                 {u"every race"_s, u"first meetings"_s, u"the slowest two's meetings"_s})
                QTest::newRow(qPrintable(kind + u"double made triple, "_s + typed + u" typed"_s))
                    << enhanced << 2 << 3 << typed;
            QTest::newRow(qPrintable(kind + u"single made double"_s))
                << enhanced << 1 << 2 << u"every race"_s;
        }
        QTest::newRow("official, double kept double") << false << 2 << 2 << u"every race"_s;
        QTest::newRow("enhanced, double kept double") << true << 2 << 2 << u"every race"_s;
    }
    void seedsCorrectedWithNewRounds() {
        QFETCH(bool, enhanced);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typedRaces);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(from, false);
        QVERIFY(makeSchedule(fates_));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QStringList sheets{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s};
        QList<TypedBlock> typed;
        for (const QString& sheet : sheets)
            typed += typeResults(path, sheet, enhanced, [&](const TypedBlock& b) {
                if (typedRaces == u"first meetings")
                    return b.inPair == 0;
                if (typedRaces == u"the slowest two's meetings")
                    return QSet<QString>{b.sheet, b.opponent.section(u" ~ "_s, 1)} ==
                           QSet<QString>{u"Charlie"_s, u"Delta"_s};
                return true;
            });
        QCOMPARE(typed.size(), typedRaces == u"first meetings"               ? 12
                               : typedRaces == u"the slowest two's meetings" ? 2 * from
                                                                             : 12 * from);
        libreOfficeResave(path);

        if (to != from)
            QVERIFY(setRounds(u"Regular Division 1"_s, to));
        correctSeeds();
        QVERIFY(remakeScheduleInWindow());
        for (const QString& sheet : sheets)
            QCOMPARE(fates_.raceCount(teamNumOf(sheet)), 3 * to);
        // The correction moves Alpha's and Bravo's meetings into the other lanes and to other
        // numbers (Charlie's and Delta's may keep theirs).
        QVERIFY(typedRaces == u"the slowest two's meetings" ||
                std::any_of(typed.begin(), typed.end(), [&](const TypedBlock& b) {
                    const Outcome o = outcome(b);
                    return o.placed && o.race != b.race;
                }));
        const QMap<QString, QString> leftAlone = expectedLeftAlone(typed, pageBlocks_);
        updateAndCheck(path, {u"Regular 1"_s}, typed, leftAlone, {}, sheets,
                       secondPageBox(sheets, leftAlone, pageBlocks_));
    }

    // A club renamed and the schedule made again, in a book whose marks are of the release before
    // race ids (they know opponents by name), the master first opened by this release after the
    // book was made: however the host picks the sheets to update (the renamed club's teams first,
    // or a sheet alone while another team holds the renamed one's old name), every typed block
    // follows its race and no sheet is refused.
    void renamedClubInAnyOrder_data() {
        changeRows({"the renamed club's teams first", "another team given the old name"},
                   {"the renamed club's teams first", "another team given the old name"});
    }
    void renamedClubInAnyOrder() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool nameTaken = change == u"another team given the old name";
        writeEvent(1, false);
        // Charlie and Delta are Flyers' teams; with another name taken, Jets have a Charlie too
        // (its sheet "Charlie J").
        fixtures::addHostClub(MasterConn, u"456"_s, u"Flyers"_s);
        MasterConn.execute(u"UPDATE Teams SET clubnum = '456' WHERE eventnum = ? AND teamname IN "
                           u"('Charlie', 'Delta')"_s,
                           {Event});
        if (nameTaken) {
            fixtures::addHostClub(MasterConn, u"789"_s, u"Jets"_s);
            fixtures::addTeam(MasterConn, Event, u"Charlie"_s, 0, 24, 1, u"789"_s);
            MasterConn.execute(u"UPDATE Teams SET teamalias = 'Charlie J' WHERE clubnum = '789'"_s);
        }
        QVERIFY(makeSchedule(fates_));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        // Alpha's races and Charlie's. Where Alpha's sheet is updated alone first, only those its
        // first update can place by what the book says (against Bravo and Flyers' Charlie): a race
        // whose opponent's name is no team's now would have the whole book read anyway.
        QList<TypedBlock> typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
            return !nameTaken || b.opponent == raceName(u"Bravo"_s) || b.opponent == u"Flyers ~ Charlie";
        });
        typed += typeResults(path, u"Charlie"_s, enhanced, [](const TypedBlock&) { return true; });
        writeEarlierMarks(path, false);
        libreOfficeResave(path);
        firstOpenedByThisRelease();

        // Flyers renamed Comets (and Jets renamed Flyers: "Flyers ~ Charlie" is Jets' team now),
        // and the schedule made again.
        QVERIFY(renameClub(u"456"_s, u"Comets"_s));
        if (nameTaken)
            QVERIFY(renameClub(u"789"_s, u"Flyers"_s));
        QVERIFY(remakeScheduleInWindow());
        firstNames_[u"Charlie"_s] = u"Flyers ~ Charlie"_s;
        firstNames_[u"Delta"_s] = u"Flyers ~ Delta"_s;

        // The first run: the renamed club's teams, or Alpha's sheet alone.
        const QStringList first = nameTaken ? QStringList{u"Alpha"_s} : QStringList{u"Charlie"_s, u"Delta"_s};
        QCOMPARE(updateTeams(path, u"Regular 1"_s, first, 1),
                 QStringList{QString(omsg::UpdatedSuccessfully)});
        if (nameTaken) {
            // Alpha's results against Charlie stand under its race against Comets ~ Charlie.
            const XlsxFile file(path);
            int placed = 0;
            for (const TypedBlock& b : typed) {
                if (b.sheet != u"Alpha" || b.opponent != u"Flyers ~ Charlie")
                    continue;
                const Outcome o = outcome(b);
                QCOMPARE(o.opponent, u"Comets ~ Charlie"_s);
                for (int k = 0; k < pageBlocks_; ++k)
                    if (file.cell(u"Alpha"_s, u"I%1"_s.arg(raceRow(k))).value.toDouble() == b.time) {
                        ++placed;
                        QCOMPARE(file.cell(u"Alpha"_s, u"C%1"_s.arg(raceRow(k))).value, o.race);
                        QCOMPARE(file.cell(u"Alpha"_s, u"F%1"_s.arg(raceRow(k))).value, o.opponent);
                    }
            }
            QCOMPARE(placed, 1);
        }
        // Then every team of the division.
        updateAndCheck(path, {u"Regular 1"_s}, typed, expectedLeftAlone(typed, pageBlocks_), {},
                       {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s});
    }

    // A team's sheet copied inside the book with the spreadsheet's Move/Copy and typed into: the
    // update reads only the team's own sheet, and names the copy holding typed results in its
    // closing box instead of telling success; a copy without results of its own is no matter: one
    // without any, or one of a typed sheet not typed into since, on this update and the next (whose
    // original's results moved with their races).
    void copiedSheet_data() {
        changeRows({"typed into", "not typed into", "typed before the copy, not typed into since",
                    "typed before the copy, typed into since"},
                   {"typed into", "typed before the copy, not typed into since"});
    }
    void copiedSheet() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(1, false);
        QVERIFY(makeSchedule(fates_));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        QList<TypedBlock> typed;
        if (change.startsWith(u"typed before the copy"))
            typed = typeResults(path, u"Alpha"_s, enhanced, [](const TypedBlock&) { return true; });
        copySheetInBook(path, u"Alpha"_s, u"Alpha_2"_s);
        if (QTest::currentTestFailed())
            return;
        const bool typedInto =
            change == u"typed into" || change == u"typed before the copy, typed into since";
        if (typedInto)
            typeIntoBook(path, u"Alpha_2"_s, {{u"H21"_s, 1346.0}, {u"I21"_s, 31.25}});
        libreOfficeResave(path);
        QVERIFY(XlsxFile(path).sheetNames().contains(u"Alpha_2"_s));
        // The schedule renumbered, so the update rewrites the sheets.
        Ring ring(fates_);
        ring.moveToEnd(0);
        QVERIFY(ring.save());
        const QByteArray copyBefore = sheetBytes(path, u"Alpha_2"_s);
        const QStringList notRead{QString(omsg::CopyNotRead).arg(u"\"Alpha_2\""_s, u"\"Alpha\""_s)};
        updateAndCheck(path, {u"Regular 1"_s}, typed, expectedLeftAlone(typed, pageBlocks_), {},
                       {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s}, {}, typedInto ? notRead : QStringList{});
        QCOMPARE(sheetBytes(path, u"Alpha_2"_s), copyBefore);
    }

    // What a host does to a tournament's entries and formats after the sheets were typed into,
    // each through the windows where there is one, then the schedule made again in its window:
    // every typed result stands under its pair's meeting at the same place in running order, or
    // its sheet is left alone naming the race that is gone and why.
    void hostChanges_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QString>("change");
        const std::pair<bool, const char*> rows[] = {
            {true, "a late entry to a round robin run twice"},
            {false, "a team withdrawn, nothing typed against it"},
            {true, "a team withdrawn, results typed against it"},
            {false, "double made single, first meetings typed"},
            {true, "double made single, second meetings typed"},
        };
        for (const auto& [enhanced, change] : rows)
            QTest::newRow(
                qPrintable((enhanced ? u"enhanced, "_s : u"official, "_s) + QString::fromLatin1(change)))
                << enhanced << QString::fromLatin1(change);
    }
    void hostChanges() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool lateEntry = change.startsWith(u"a late entry");
        const bool withdrawn = change.startsWith(u"a team withdrawn");
        writeEvent(lateEntry || withdrawn ? 1 : 2, false, false, DayTwo::Repeat, lateEntry ? 2 : 1);
        QVERIFY(makeSchedule(fates_));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QString division = lateEntry ? u"Regular 2"_s : u"Regular 1"_s;
        const QStringList sheets = lateEntry ? QStringList{u"Echo"_s, u"Foxtrot"_s, u"Golf"_s}
                                   : withdrawn
                                       ? QStringList{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s}
                                       : QStringList{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s};
        QList<TypedBlock> typed;
        for (const QString& sheet : sheets)
            typed += typeResults(path, sheet, enhanced, [&](const TypedBlock& b) {
                if (change == u"a team withdrawn, nothing typed against it")
                    return b.opponent != raceName(u"Delta"_s);
                if (change == u"a team withdrawn, results typed against it")
                    return b.sheet == u"Alpha" || b.opponent != raceName(u"Delta"_s);
                if (change == u"double made single, first meetings typed")
                    return b.inPair == 0;
                if (change == u"double made single, second meetings typed")
                    return b.inPair == (b.sheet == u"Alpha" ? 1 : 0);
                return true;
            });
        QVERIFY(!typed.isEmpty());
        libreOfficeResave(path);

        QStringList during;
        if (lateEntry) {
            // Hotel entered late in division 2, run twice: Echo, Foxtrot and Golf meet twice still.
            QVERIFY(enterLateTeam(u"Hotel"_s, u"19"_s, u"Regular Division 2"_s));
            during << QString(omsg::NoSheetForTeam).arg(u"Hotel"_s);
        } else if (withdrawn) {
            QVERIFY(withdrawTeam(u"Delta"_s));
        } else {
            QVERIFY(setRounds(u"Regular Division 1"_s, 1));
        }
        QVERIFY(remakeScheduleInWindow());
        // Four teams meet twice: six races each.
        if (lateEntry)
            for (const QString& sheet : sheets)
                QCOMPARE(fates_.raceCount(teamNumOf(sheet)), 6);

        const QMap<QString, QString> leftAlone = expectedLeftAlone(typed, pageBlocks_);
        // Only what the change takes away is refused: Alpha's race against the team withdrawn, or
        // the meetings no longer run.
        QStringList refused = leftAlone.keys();
        QCOMPARE(refused,
                 change.endsWith(u"results typed against it") || change.endsWith(u"second meetings typed")
                     ? QStringList{u"Alpha"_s}
                     : QStringList{});
        updateAndCheck(path, {division}, typed, leftAlone, during, sheets,
                       secondPageBox(sheets, leftAlone, pageBlocks_));
    }

    // A class run over both days, its round robin run twice and split between them in the split
    // dialog; the sheets typed on both days; then the split moved, earlier or later, and both
    // days made again in the Racing Schedule window: every typed result stands under its pair's
    // meeting at the same place in running order over both days, on whichever day it runs now.
    void splitMoved_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("official, split moved earlier") << false << 8 << 3;
        QTest::newRow("enhanced, split moved later") << true << 3 << 8;
    }
    void splitMoved() {
        QFETCH(bool, enhanced);
        QFETCH(int, from);
        QFETCH(int, to);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(2, true, false, DayTwo::Carried);
        QVERIFY(makeBothDaysInWindow(from));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QStringList sheets{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s};
        QList<TypedBlock> typed;
        for (const QString& sheet : sheets)
            typed += typeResults(path, sheet, enhanced, [](const TypedBlock&) { return true; });
        QCOMPARE(typed.size(), 24);
        libreOfficeResave(path);

        QVERIFY(makeBothDaysInWindow(to));
        // Races typed on one day run on the other now.
        QVERIFY(std::any_of(typed.begin(), typed.end(), [&](const TypedBlock& b) {
            const Outcome o = outcome(b);
            return o.placed && o.day != fates_.first(b.token).day;
        }));
        const QMap<QString, QString> leftAlone = expectedLeftAlone(typed, pageBlocks_);
        QCOMPARE(leftAlone, (QMap<QString, QString>{}));
        updateAndCheck(path, {u"Multibreed 1"_s}, typed, leftAlone, {}, sheets);
    }

    // An update run again with nothing changed since writes nothing: the file is the same file,
    // with the same bytes and time, and the run tells its success.
    void secondUpdateWritesNothing_data() {
        changeRows({"races moved", "club renamed, the schedule made again"},
                   {"club renamed, the schedule made again"});
    }
    void secondUpdateWritesNothing() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(1, false);
        QVERIFY(makeSchedule(fates_));
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        QVERIFY(!typeResults(path, u"Alpha"_s, enhanced, [](const TypedBlock&) { return true; }).isEmpty());
        libreOfficeResave(path);
        if (change == u"races moved") {
            Ring ring(fates_);
            ring.moveToEnd(0);
            QVERIFY(ring.save());
        } else {
            QVERIFY(renameClub(u"123"_s, u"Comets"_s));
            QVERIFY(remakeScheduleInWindow());
        }
        const FileState typedIn = fileState(path);
        const QStringList success{QString(omsg::UpdatedSuccessfully)};
        QCOMPARE(update(path, u"Regular 1"_s, 1), success);
        const FileState updated = fileState(path);
        QVERIFY(updated.inode != typedIn.inode || updated.bytes != typedIn.bytes);
        QCOMPARE(update(path, u"Regular 1"_s, 1), success);
        const FileState again = fileState(path);
        QVERIFY(again.bytes == updated.bytes);
        QVERIFY2(again.inode == updated.inode && again.modified == updated.modified,
                 "the second update wrote the file again");
    }

    // A backup restored through the Tools menu: a race's id names one race forever. The sheets
    // written before the backup follow their races through the restore and a late entry; those
    // written after it, from a schedule made again since, carry ids the restored master never made:
    // they are left as they were, told so, never taken for the races made after the restore.
    void restoredBackup_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::newRow("official") << false;
        QTest::newRow("enhanced") << true;
    }
    void restoredBackup() {
        QFETCH(bool, enhanced);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        mdimain* main = nullptr;
        QVERIFY(showMainWindow(main));
        // Tools > Backup or Restore, the file chosen: the box that tells it done.
        const auto menu = [&](const char* name, const QString& file) {
            script->clear();
            script->answerFile(file).answer(Answer::Ok);
            QAction* action = main->findChild<QAction*>(QString::fromLatin1(name));
            if (action)
                action->trigger();
            const QStringList boxes = script->messages();
            script->clear();
            return boxes.isEmpty() ? QString() : boxes.last();
        };
        writeEvent(2, false);
        QVERIFY(makeSchedule(fates_));
        const QString made = createSheets(enhanced);
        QVERIFY(!made.isEmpty());
        // Kept apart, so the next book is made under its own name.
        QVERIFY(QDir(folder_->path()).mkdir(u"before"_s));
        const QString before = folder_->filePath(u"before/"_s + QFileInfo(made).fileName());
        QVERIFY(QFile::rename(made, before));
        const QList<TypedBlock> typedBefore =
            typeResults(before, u"Alpha"_s, enhanced, [](const TypedBlock&) { return true; });
        QVERIFY(!typedBefore.isEmpty());
        libreOfficeResave(before);
        const RaceFates beforeFates = fates_;

        const QString backup = folder_->filePath(u"before.hxb"_s);
        QCOMPARE(menu("mnuToolsBkp", backup), QString(msg::maint::BackupCompleted));
        QVERIFY(QFileInfo::exists(backup));
        // The schedule made again after the backup: the same races, each with a new id.
        RaceFates discarded;
        QVERIFY(makeSchedule(discarded));
        const QString after = createSheets(enhanced);
        QVERIFY(!after.isEmpty());
        const QList<TypedBlock> typedAfter =
            typeResults(after, u"Alpha"_s, enhanced, [](const TypedBlock&) { return true; });
        QVERIFY(!typedAfter.isEmpty());
        libreOfficeResave(after);

        QCOMPARE(menu("mnuToolsRestore", backup), QString(msg::maint::RestoreCompleted));
        fates_ = beforeFates;
        QVERIFY(enterLateTeam(u"Hotel"_s, u"19"_s, u"Regular Division 1"_s));
        QVERIFY(remakeScheduleInWindow());

        const QStringList during{QString(omsg::NoSheetForTeam).arg(u"Hotel"_s)};
        const QStringList sheets{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s};
        const QByteArray alphaAfter = sheetBytes(after, u"Alpha"_s);
        const QMap<QString, QString> notMade{
            {u"Alpha"_s, QString(omsg::NotFromThisDatabase).arg(typedAfter[0].race, typedAfter[0].opponent)}};
        const QStringList told =
            during + QStringList{QString(omsg::LeftAlone).arg(u"\"Alpha\""_s, notMade[u"Alpha"_s])} +
            secondPageBox(sheets, notMade, pageBlocks_);
        QCOMPARE(update(after, u"Regular 1"_s, int(told.size())).join(u"\n|"_s), told.join(u"\n|"_s));
        QVERIFY(sheetBytes(after, u"Alpha"_s) == alphaAfter);

        const QMap<QString, QString> leftAlone = expectedLeftAlone(typedBefore, pageBlocks_);
        updateAndCheck(before, {u"Regular 1"_s}, typedBefore, leftAlone, during, sheets,
                       secondPageBox(sheets, leftAlone, pageBlocks_));
        deleteMainWindow(main);
    }
};

QTEST_MAIN(UpdateFollowsRacesTest)
#include "updatefollowsraces_guitest.moc"
