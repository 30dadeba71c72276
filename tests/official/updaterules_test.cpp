#include "EventRows.h"
#include "RaceMarks.h"
#include "TestProgramFolder.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/EnhancedSheet.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

class UpdateRules : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};
    db::Connection& conn() { return mdlProgCode::MasterConn; }
    void SetUp() override {
        fixtures::addHostClub(conn());
        fixtures::addEvent(conn(), QStringLiteral("E1"), QDate(2030, 5, 1), {true, true, true, true});
        for (auto [cls, div, bo] : {std::tuple{0, 2, 0.0}, std::tuple{0, 12, 0.0}, std::tuple{3, 1, 21.5},
                                    std::tuple{2, 1, 0.0}, std::tuple{1, 1, 0.0}})
            conn().execute(QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES "
                                          "('E1', ?, ?, ?)"),
                           {div, cls, bo});
    }
};

} // namespace

TEST_F(UpdateRules, DivisionsShowTheirClassWordInTextOrder) {
    QStringList texts;
    for (const auto& d : official::eventDivisions(conn(), QStringLiteral("E1")))
        texts << d.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Multibreed 1"), QStringLiteral("Open 1"),
                                  QStringLiteral("Regular 12"), QStringLiteral("Regular 2"),
                                  QStringLiteral("Veterans 1")}));
    EXPECT_TRUE(official::eventDivisions(conn(), QStringLiteral("none")).empty());
}

TEST_F(UpdateRules, TeamsAreThoseOfTheirOwnDivision) {
    fixtures::addTeam(conn(), QStringLiteral("E1"), QStringLiteral("Zoom"), 0, 20, 2);
    fixtures::addTeam(conn(), QStringLiteral("E1"), QStringLiteral("Arrow"), 0, 20, 2);
    fixtures::addTeam(conn(), QStringLiteral("E1"), QStringLiteral("Twelve"), 0, 20, 12);
    const qint64 vet =
        fixtures::addTeam(conn(), QStringLiteral("E1"), QStringLiteral("Old Timers Club"), 3, 20, 1);
    const auto teams = official::divisionTeams(conn(), QStringLiteral("E1"), 0, 2);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].teamName, QStringLiteral("Arrow"));
    EXPECT_EQ(teams[1].teamName, QStringLiteral("Zoom"));
    const auto team = official::updateTeam(conn(), QStringLiteral("E1"), int(vet));
    ASSERT_TRUE(team);
    EXPECT_EQ(team->alias, QStringLiteral("Old Timers"));
    EXPECT_EQ(team->breakOut, 21.5);
    EXPECT_FALSE(official::updateTeam(conn(), QStringLiteral("E1"), 9999));
}

TEST(UpdateSheetKind, ReadFromCellA3) {
    EXPECT_EQ(official::sheetKind(QStringLiteral("C.2")), official::SheetKind::Official);
    EXPECT_EQ(official::sheetKind(QStringLiteral("Judge")), official::SheetKind::Enhanced);
    for (const char* other : {"", "Foo", "c.2", "judge", "C.2 "})
        EXPECT_EQ(official::sheetKind(QString::fromLatin1(other)), official::SheetKind::Unknown) << other;
    EXPECT_EQ(official::pageTwoOf(official::SheetKind::Official).kindRow, 70);
    EXPECT_EQ(official::pageTwoOf(official::SheetKind::Enhanced).kindRow, 79);
}

namespace {

// The sheet's team in the rule tables: Alpha, team 1, of class 0, division 1; "Alfa" is the name it
// had before it was renamed, and any other team named is team 2. Day 1 is event E1, day 2 E2.
const QString SheetTeam = u"Alpha"_s;
// The master of these plans handed out the ids 1 to this, counting as the last release did.
constexpr qint64 MadeHere = 100'000;
int teamNumOf(const QString& team) {
    return team == SheetTeam || team == u"Alfa" ? 1 : 2;
}

// Takes what follows a mark character from the end of a compact text: "@Bravo" of "7@Bravo".
std::optional<QString> take(QString& text, QChar mark) {
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return std::nullopt;
    QString value = text.mid(at + 1);
    text.truncate(at);
    return value.replace(u'_', u' ');
}

// A number that follows a letter in a compact text ("e4", "o39", "d2"): 0 when there is none.
int numberAfter(QString& text, QChar letter) {
    static const QRegularExpression digits(u"^\\d+"_s);
    const qsizetype at = text.indexOf(letter);
    if (at < 0)
        return 0;
    const QString number = digits.match(text.mid(at + 1)).captured();
    text.remove(at, number.size() + 1);
    return number.toInt();
}

// A block's hidden cell from "{...}" after its number and opponent:
//   "{7}"           this release's mark of the race whose id is 7, written beside what the block shows;
//   "e4", "o39", "d2" after it: a bracket race of row 4; written against team 39 by number; day 2;
//   "@Bravo"        written on the sheet of Bravo;
//   "^Winner_of_Race_16" written against that opponent, which the host wrote over since;
//   "=9/B"          written beside race 9 against B (typed over, or the cell pasted, since);
//   "{third}", "{second}", "{first}" (with "d2" or "e4" after): a mark an earlier release wrote
//   beside what the block shows, which names no race by its id.
QString hiddenOf(QString& entry) {
    const qsizetype open = entry.indexOf(u'{');
    if (open < 0)
        return {};
    QString mark = entry.mid(open + 1, entry.indexOf(u'}') - open - 1);
    entry = entry.left(open) + entry.mid(entry.indexOf(u'}') + 1);
    const QString shown = QString(entry).replace(u'_', u' ');
    const std::optional<QString> beside = take(mark, u'=');
    const std::optional<QString> written = take(mark, u'^');
    const QString team = take(mark, u'@').value_or(SheetTeam);
    timesheets::RaceIdentity id;
    id.bracketRow = numberAfter(mark, u'e');
    id.opponentNum = numberAfter(mark, u'o');
    id.day = u"E%1"_s.arg(std::max(1, numberAfter(mark, u'd')));
    id.division = 1;
    id.team = team;
    id.teamNum = teamNumOf(team);
    const QString race = beside.value_or(shown);
    id.raceNum = race.section(u'/', 0, 0).toInt();
    id.opponent = written.value_or(race.section(u'/', 1));
    if (mark == u"third")
        return fixtures::thirdVersionText(id);
    if (mark == u"second")
        return fixtures::secondVersionText(id);
    if (mark == u"first")
        return fixtures::firstVersionText(id);
    id.raceId = mark.toLongLong();
    return id.text();
}

// Blocks from a compact text: one entry per block, "race/opponent{mark}" with "*" after it for
// results, "!" for results holding a formula (in the block's second time cell); "*" alone for
// results under no race, "-" for an empty block. Blanks are written as '_'.
std::vector<official::RaceBlock> blocksOf(const QString& text) {
    std::vector<official::RaceBlock> blocks;
    for (QString b : text.split(u' ', Qt::SkipEmptyParts)) {
        official::RaceBlock block;
        block.row = 21 + 6 * int(blocks.size());
        if (b.endsWith(u'!')) {
            block.hasResults = block.hasFormula = true;
            block.formulaCell = QStringLiteral("I%1").arg(block.row + 2);
            b.chop(1);
        } else if (b.endsWith(u'*')) {
            block.hasResults = true;
            b.chop(1);
        }
        block.identity = hiddenOf(b);
        b.replace(u'_', u' ');
        block.race = b == u"-" ? QString() : b.section(u'/', 0, 0);
        block.opponent = b.section(u'/', 1);
        blocks.push_back(block);
    }
    while (blocks.size() < 8) {
        blocks.emplace_back();
        blocks.back().row = 21 + 6 * int(blocks.size() - 1);
    }
    return blocks;
}

// The team's list from "race/opponent#id" entries, with after the id: "d2" a race of day 2, "e4"
// a bracket race of row 4, "o39" against team 39, ":w3" the other lane's raw template entry, and
// "[Team,...]" the teams an opponent still to be decided can be. A list of two days labels each
// race with its day.
std::vector<official::ListedRace> racesOf(const QString& text) {
    std::vector<official::ListedRace> races;
    for (QString r : text.split(u' ', Qt::SkipEmptyParts)) {
        official::ListedRace race;
        if (const qsizetype open = r.indexOf(u'['); open >= 0) {
            const QString can = r.mid(open + 1, r.indexOf(u']') - open - 1);
            race.opponentUntold = can == u"?";
            if (!race.opponentUntold)
                race.opponentCanBe = QString(can).replace(u'_', u' ').split(u',');
            r.truncate(open);
        }
        take(r, u':'); // the other lane's raw template entry: the list does not carry it
        QString id = take(r, u'#').value_or(QString());
        r.replace(u'_', u' ');
        race.race = r.section(u'/', 0, 0);
        race.opponent = r.section(u'/', 1);
        timesheets::RaceIdentity& identity = race.identity;
        identity.bracketRow = numberAfter(id, u'e');
        identity.opponentNum = numberAfter(id, u'o');
        identity.day = u"E%1"_s.arg(std::max(1, numberAfter(id, u'd')));
        identity.raceId = id.toLongLong();
        identity.division = 1;
        identity.team = SheetTeam;
        identity.teamNum = teamNumOf(SheetTeam);
        identity.raceNum = race.race.toInt();
        identity.opponent = race.opponent;
        races.push_back(race);
    }
    const bool twoDays = std::any_of(races.begin(), races.end(),
                                     [](const official::ListedRace& r) { return r.identity.day == u"E2"; });
    if (twoDays)
        for (official::ListedRace& r : races)
            r.day = r.identity.day.mid(1);
    return races;
}

// A race of the schedule from "d/n/Left/Right#id", "/Dc.v" after it for class c, division v.
official::ScheduledRace scheduledOf(QString text) {
    QString id = take(text, u'#').value_or(QString());
    const std::optional<QString> division = take(id, u'/');
    const QStringList f = text.split(u'/');
    official::ScheduledRace r{u'E' + f[0], 0, 1, f[1], f[2], f[3], id.section(u'/', 0, 0).toLongLong()};
    if (division && division->startsWith(u'D')) {
        r.classCode = division->mid(1).section(u'.', 0, 0).toInt();
        r.division = division->section(u'.', 1).toInt();
    }
    return r;
}

// What the master and the book tell beyond the list, from a compact text:
//   "race:d/n/Left/Right#id"   a race of the schedule now (class 0, division 1; "/Dc.v" after the id
//                              for class c, division v);
//   "carried:d/n/Left/Right#id" a race carried to the next day, its schedule not made since;
//   "succ:7>9"                 race 7 was made again as race 9;
//   "gone:7=3/2"               race 7 was meeting 3 of its pair, made again with 2 meetings of theirs
//                              ("gone:7=1/-1": taken out, no race made in its place);
//   "base:d/n/Left/Right#id/l/r" a race as the master first recorded it, its lanes teams l and r;
//   "entered:1,3", "name:1=Alpha" the event's teams, a team's race name now;
//   "wrote:d/n/Opponent@Name=39" a sheet of the book written for team 39 with race n against Opponent.
// The list's days are E1 and E2. Blanks are written as '_'.
official::PlacementContext contextOf(const QString& text) {
    official::PlacementContext context;
    context.firstDay = u"E1"_s;
    context.nextDay = u"E2"_s;
    // The ids a master counted up to: a larger one it never handed out.
    context.handedOut.countedUpTo = MadeHere;
    for (QString item : text.split(u' ', Qt::SkipEmptyParts)) {
        item.replace(u'_', u' ');
        const QString kind = item.section(u':', 0, 0);
        QString value = item.section(u':', 1);
        if (kind == u"race") {
            context.schedule.push_back(scheduledOf(value));
        } else if (kind == u"carried") {
            context.carried.push_back(scheduledOf(value));
        } else if (kind == u"succ") {
            context.successors.insert(value.section(u'>', 0, 0).toLongLong(),
                                      {value.section(u'>', 1).toLongLong(), 1, 1});
        } else if (kind == u"gone") {
            const QString m = value.section(u'=', 1);
            context.successors.insert(value.section(u'=', 0, 0).toLongLong(),
                                      {0, m.section(u'/', 0, 0).toInt(), m.section(u'/', 1).toInt()});
        } else if (kind == u"base") {
            const QStringList nums = value.section(u'#', 1).split(u'/');
            official::ScheduledRace r = scheduledOf(value.section(u'#', 0, 0) + u'#' + nums[0]);
            r.leftNum = nums.value(1).toInt();
            r.rightNum = nums.value(2).toInt();
            context.baseline.push_back(r);
        } else if (kind == u"entered") {
            context.entered.emplace();
            for (const QString& n : value.split(u','))
                context.entered->insert(n.toInt());
        } else if (kind == u"name") {
            context.names.insert(value.section(u'=', 0, 0).toInt(), value.section(u'=', 1));
        } else if (kind == u"wrote") {
            timesheets::RaceIdentity id;
            const QString team = value.section(u'@', 1);
            id.team = team.section(u'=', 0, 0);
            id.teamNum = team.section(u'=', 1).toInt();
            const QStringList f = value.section(u'@', 0, 0).split(u'/');
            id.day = u'E' + f[0];
            id.division = 1;
            id.raceNum = f[1].toInt();
            id.opponent = f[2];
            official::addBookIdentity(context, id);
        }
    }
    return context;
}

QString planText(const official::RacePlan& plan) {
    QString text;
    switch (plan.kind) {
    case official::RacePlan::Kind::Keep:
        text = QStringLiteral("keep");
        break;
    case official::RacePlan::Kind::Refuse:
        return QStringLiteral("refuse: ") + plan.reason;
    case official::RacePlan::Kind::Move: {
        QStringList moves;
        for (const auto& [from, to] : plan.moves)
            moves << QStringLiteral("%1>%2").arg(from).arg(to);
        text = QStringLiteral("move ") + moves.join(u' ');
        break;
    }
    }
    for (const auto& [at, name] : plan.keptOpponents)
        text += QStringLiteral("; kept %1=%2").arg(at).arg(name);
    return text;
}

// A reason as the catalogue words it, its places filled with these values.
template <typename... Values> std::string reason(QLatin1StringView text, const Values&... values) {
    return ("refuse: " + QString(text).arg(QString::fromLatin1(values)...)).toStdString();
}

struct PlanCase {
    const char* name;
    const char* blocks;
    const char* races;
    const char* context;
    std::string plan;
    int usable = 8;
    int team = 0; // the team asked for, where the list holds no race
};

void expectPlans(const std::vector<PlanCase>& cases) {
    for (const PlanCase& c : cases) {
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)),
                                               racesOf(QString::fromLatin1(c.races)), c.usable,
                                               contextOf(QString::fromLatin1(c.context)), c.team))
                      .toStdString(),
                  c.plan)
            << c.name;
    }
}

} // namespace

// A block of typed results is the race it was typed for: it stays or moves with that race, and
// results under no race stay only where no race comes to stand.
TEST(UpdateRacePlan, ResultsStayWithTheirRaces) {
    using namespace official::msg;
    expectPlans({
        {"no results", "3/A{11} 11/B{12}", "3/A#11", "", "keep"},
        {"same races", "3/A{11}* 11/B{12}*", "3/A#11 11/B#12", "", "keep"},
        {"moved and renumbered", "3/A{11}* 11/B{12}*", "4/B#12 9/A#11", "", "move 0>1 1>0"},
        {"a race without results gone", "5/A{10} 17/B{11}* 24/C{12} 30/D{13}*", "17/B#11 24/C#12 30/D#13",
         "gone:10=1/0", "move 1>0 3>2"},
        {"a race added before", "3/A{11}* 11/B{12}*", "1/Z#10 3/A#11 11/B#12", "", "move 0>1 1>2"},
        {"results under no race stay", "3/A{11} - *", "3/A#11", "", "keep"},
        {"a race would come over results under none", "3/A{11} *", "3/A#11 4/B#12", "",
         reason(ResultsUnderNoRace, "27", "31", "4")},
        {"no block to move to", "1/A{1} 2/B{2} 3/C{3} 4/D{4} 5/E{5} 6/F{6} 7/G{7}* 8/H{8}",
         "0/Z#9 1/A#1 2/B#2 3/C#3 4/D#4 5/E#5 6/F#6 7/G#7 8/H#8", "", reason(NoBlockForRace, "7", "G"), 7},
        {"beyond the sheet's blocks", "1/A{1}* 2/B{2}",
         "0/Z#9 1/A#1 2/B#2 3/C#3 4/D#4 5/E#5 6/F#6 7/G#7 8/H#8", "", "move 0>1"},
        {"a formula among the results", "1/A{1} 2/B{2}!", "2/B#2", "", reason(FormulaTyped, "I29")},
        {"a copy of a block, both typed", "3/A{11}* 3/A{11}*", "3/A#11", "",
         reason(RaceShownTwice, "3", "A", "21", "27")},
        {"a copy of a block without results", "3/A{11}* 3/A{11}", "3/A#11", "", "keep"},
        {"opponents told without case", "3/Rockets~Bravo{11}*", "5/ROCKETS~BRAVO#11", "", "keep"},
    });
}

// A race is followed through every schedule made again: to the pair's race of the same meeting,
// or, where there is none, the sheet is left with what happened; to a next day whose schedule has
// not been made since, or to a race the database does not hold, it is left too.
TEST(UpdateRacePlan, RacesMadeAgainAreFollowed) {
    using namespace official::msg;
    expectPlans({
        {"the same meetings, traded places", "3/A{11}* 9/A{12}*", "4/A#21 10/A#22", "succ:11>22 succ:12>21",
         "move 0>1 1>0"},
        {"made again twice", "3/A{11}*", "5/A#31", "succ:11>21 succ:21>31", "keep"},
        {"made again, then moved", "3/A{11}* 9/B{12}", "2/B#22 6/A#21", "succ:11>21 succ:12>22", "move 0>1"},
        {"a meeting gone", "3/A{11}* 9/A{12}*", "3/A#21", "succ:11>21 gone:12=2/1",
         reason(MeetingGone, "9", "A", "2", "once")},
        {"a meeting of three gone", "9/A{12}*", "3/A#21 6/A#22", "gone:12=3/2",
         reason(MeetingGone, "9", "A", "3", "twice")},
        {"the pair no longer meets", "3/A{11o2}*", "4/B#21", "gone:11=1/0 entered:1,2",
         reason(PairNoLongerMeets, "3", "A")},
        {"the opponent withdrawn", "3/A{11o2}*", "4/B#21o3", "gone:11=1/0 entered:1,3",
         reason(OpponentNotEntered, "3", "A")},
        {"carried to a next day not made since", "3/A{11}* 5/B{12}", "5/B#12",
         "succ:11>21 carried:2/1/A/Alpha#21", reason(NextDayNotMade, "3", "A", "E2")},
        {"the next day's old row still listed, the race made again on the first day", "3/A{11} 2/B{12d2}*",
         "3/A#11 1/C#23 5/B#22 2/B#12d2", "succ:12>22", "move 1>2"},
        {"a race this database made and does not hold", "3/A{99}*", "3/A#11", "",
         reason(RaceNotKept, "3", "A")},
        {"a race this database never made: another copy's, or made after its backup",
         "3/A{900000001}* 9/B{11}", "3/A#11", "", reason(NotFromThisDatabase, "3", "A")},
        {"a record in a circle", "3/A{11}*", "3/A#21", "succ:11>12 succ:12>11",
         reason(RecordDamaged, "3", "A")},
        {"a record leading to a race never held", "3/A{11}*", "3/A#21", "succ:11>13",
         reason(RecordDamaged, "3", "A")},
        {"a race that decides an entry not the race it was", "3/A{11}*", "3/A#21", "gone:11=1/-2",
         reason(DecidingRaceGone, "3", "A")},
        {"a race taken out, none made in its place", "3/A{11}* 9/A{12}", "8/A#12", "gone:11=1/-1",
         reason(RaceTakenOut, "3", "A")},
    });
    // A master that keeps no race ids tells no race, and says why.
    official::PlacementContext without = contextOf({});
    without.idsKept = false;
    EXPECT_EQ(planText(official::planRaces(blocksOf(u"3/A{third}*"_s), racesOf(u"3/A"_s), 8, without))
                  .toStdString(),
              reason(official::msg::IdsNotKept, "3", "A"));
}

// A race whose lanes were changed by hand is no longer the race that was run; a lane decided since,
// or taken back, is no change. A renamed team's own sheet before the schedule is made again lists
// no race, and says why.
TEST(UpdateRacePlan, LanesChangedByHand) {
    using namespace official::msg;
    expectPlans({
        {"an opponent changed on a race holding results", "3/A{11o3}* 11/B{12}", "3/V#11o9 11/B#12", "",
         reason(LaneChanged, "3", "A", "V")},
        {"an opponent changed on a race without results", "3/A{11} 11/B{12}*", "3/V#11 11/B#12", "", "keep"},
        {"the team taken out of its race", "3/A{11}* 5/C{12}", "5/C#12", "race:1/3/V/A#11",
         reason(NoLongerRunsIn, "3", "A", "3", "V", "A")},
        {"a winner filled in", "7/Winner_of_Race_3{11e4}*", "7/Kites#11e4o5", "", "keep"},
        {"a winner taken back", "7/Kites{11e4o5}*", "7/Winner_of_Race_3#11e4", "", "keep"},
        {"a bracket race's team changed by hand", "7/Kites{11e4o5}*", "7/Jets#11e4o6", "",
         reason(LaneChanged, "7", "Kites", "Jets")},
        {"a renamed club's race", "19/Flyers~T39{11o39}*", "19/Flyers~T39#11o39", "", "keep"},
        {"a renamed club's race, the schedule made again", "19/Flyers~T39{11o39}*", "21/Rockets~T39#21o39",
         "succ:11>21", "keep"},
        {"the renamed team's own sheet, the schedule not made again", "19/B{11o2@Alfa}* 25/C{12@Alfa}", "",
         "entered:1,2,3 name:1=Alpha name:2=B race:1/19/Alfa/B#11 race:1/25/C/Alfa#12",
         reason(ScheduleNotMadeAgain, "19", "B", "Alpha", "Alfa"), 8, 1},
    });
}

// What the host did to the sheet itself: a number or opponent typed over its mark, a block or its
// hidden cell pasted from another team's sheet or another division's, the sheet's name swapped
// with another team's.
TEST(UpdateRacePlan, TheHostsEditsOnTheSheet) {
    using namespace official::msg;
    expectPlans({
        {"a number typed over", "9/A{11=3/A}*", "3/A#11", "", reason(NumberTypedOver, "9", "A", "3", "A")},
        {"hidden cells exchanged", "3/A{12=9/B}* 9/B{11=3/A}", "3/A#11 9/B#12", "",
         reason(NumberTypedOver, "3", "A", "9", "B")},
        {"a block pasted over another against the same opponent", "5/C{10} 8/T24{11=6/T24}*",
         "5/C#10 6/T24#11", "wrote:1/8/T24@Team_8=8", reason(TypedOnOtherSheet, "8", "T24", "Team 8")},
        {"a block pasted over another, told by the schedule", "5/C{10} 8/T24{11=6/T24}*", "5/C#10 6/T24#11",
         "race:1/8/Team_8/T24#30 race:1/6/Alpha/T24#11", reason(TypedOnOtherSheet, "8", "T24", "Team 8")},
        {"a block pasted from another division's sheet", "7/X{11=6/Y}*", "6/Y#11", "race:1/4/X/Q#40/D0.2",
         reason(CopiedFromOtherDivision, "7", "X", "Regular Division 2")},
        {"another team's block with its mark", "3/A{11}* 9/B{12@Bravo}*", "3/A#11 9/B#12", "",
         reason(TypedOnOtherSheet, "9", "B", "Bravo")},
        {"another team's sheet", "3/A{11@Bravo}* 9/B{12@Bravo}", "3/A#11 9/B#12", "",
         reason(SheetOfOtherTeam, "Bravo")},
        {"the sheet's own team as an opponent", "3/Alpha*", "3/A#11", "",
         reason(OwnTeamAsOpponent, "3", "Alpha")},
    });
}

// A sheet an earlier release wrote marks no race by its id: while it shows its team's races as the
// master first recorded them, its blocks are those races, followed as any; otherwise, or where the
// master holds no such record, which race each block is cannot be told.
TEST(UpdateRacePlan, SheetsOfEarlierReleases) {
    using namespace official::msg;
    const char* const first = "base:1/3/Alpha/A#11/1/2 base:1/9/B/Alpha#12/3/1";
    const auto with = [&](const char* more) {
        return QString::fromLatin1(first) + u' ' + QString::fromLatin1(more);
    };
    const QByteArray madeAgain = with("succ:12>22").toLatin1();
    expectPlans({
        {"the last release's marks, nothing changed", "3/A{third} 9/B{third}*", "3/A#11 9/B#12", first,
         "keep"},
        {"the last release's marks, made again", "3/A{third} 9/B{third}*", "4/B#22 9/A#11",
         madeAgain.constData(), "move 1>0"},
        {"second-version marks", "3/A{second}* 9/B{second}", "9/A#11 12/B#12", first, "keep"},
        {"first-version marks", "3/A{first}* 9/B{first}*", "3/A#11 9/B#12", first, "keep"},
        {"no marks", "3/A* 9/B*", "3/A#11 9/B#12", first, "keep"},
        {"no marks, the team renamed since (known by its number)", "3/A* 9/B", "3/A#11 9/B#12",
         "base:1/3/Alfa/A#11/1/2 base:1/9/B/Alfa#12/3/1", "keep"},
        {"no record of the races then", "3/A{second}*", "3/A#11", "", reason(EarlierRelease, "3", "A")},
        {"a block showing another race than then", "3/A{third}* 9/C", "3/A#11 9/B#12", first,
         reason(EarlierReleaseChanged, "3", "A", "27")},
        {"no marks, a name where the record had an entry to be decided", "3/A* 9/Golf",
         "3/A#11 9/Winner_of_Race_1#12", "base:1/3/Alpha/A#11/1/2 base:1/9/Winner_of_Race_1/Alpha#12/0/1",
         reason(EarlierReleaseNameWritten, "3", "A", "27", "Golf", "Winner of Race 1")},
        {"no marks, that entry written back", "3/A* 9/Winner_of_Race_1", "3/A#11 9/Winner_of_Race_1#12",
         "base:1/3/Alpha/A#11/1/2 base:1/9/Winner_of_Race_1/Alpha#12/0/1", "keep"},
        {"first-version marks over two days", "1/A{first} 2/B{first}* 1/C{firstd2}*",
         "1/A#11 2/B#12 1/C#13d2", "base:1/1/Alpha/A#11/1/2 base:1/2/B/Alpha#12/3/1 base:2/1/C/Alpha#13/4/1",
         "keep"},
    });
}

// A name the host wrote over an opponent still to be decided goes with its race, until the schedule
// names a team there, and only while that team can be what the entry stands for.
TEST(UpdateRacePlan, NamesWrittenOverAnOpponentToBeDecided) {
    expectPlans({
        {"kept, its race moved", "5/C{10} 7/Kites{11e4^Winner_of_Race_3}",
         "8/Winner_of_Race_3#11e4[Kites,Jets] 9/C#10", "", "keep; kept 0=Kites"},
        {"kept with results", "7/Kites{11e4^Winner_of_Race_3}*", "8/Winner_of_Race_3#11e4[Kites]", "",
         "keep; kept 0=Kites"},
        {"gone once the schedule names a team there", "7/Kites{11e4^Winner_of_Race_3}", "8/Jets#11e4o6", "",
         "keep"},
        {"not kept where that team cannot run in the race", "7/Kites{11e4^Winner_of_Race_3}",
         "8/Winner_of_Race_3#11e4[Jets]", "", "keep"},
        {"the program's own name, the winner taken back", "7/Kites{11e4o5}", "8/Winner_of_Race_3#11e4[Kites]",
         "", "keep"},
        // Results typed against a team that cannot run in the race now are not that race's.
        {"with results, where that team cannot run in the race", "7/Kites{11e4^Winner_of_Race_3}*",
         "8/Winner_of_Race_3#11e4[Jets]", "",
         reason(official::msg::NameCannotRun, "7", "Kites", "Winner of Race 3", "8")},
        {"with results, where the schedule names another team there", "7/Kites{11e4^Winner_of_Race_3}*",
         "8/Jets#11e4o6", "", reason(official::msg::NameCannotRun, "7", "Kites", "Winner of Race 3", "8")},
        {"with results, where the schedule names that team there", "7/Kites{11e4^Winner_of_Race_3}*",
         "8/Kites#11e4o5", "", "keep"},
        // A bracket the schedule holds twice: who can stand there cannot be told.
        {"with results, where who can run there cannot be told", "7/Kites{11e4^Winner_of_Race_3}*",
         "8/Winner_of_Race_3#11e4[?]", "",
         reason(official::msg::NameCannotBeTold, "7", "Kites", "Winner of Race 3", "8")},
        {"kept as written, where who can run there cannot be told", "7/Kites{11e4^Winner_of_Race_3}",
         "8/Winner_of_Race_3#11e4[?]", "", "keep; kept 0=Kites"},
    });
}

// A hidden cell that holds no mark of ours counts as none wherever it stands: beside a race number
// the block is told as an earlier release's, and without one its results stand under no race.
TEST(UpdateRacePlan, AHiddenTextThatIsNoMarkCountsAsNone) {
    QString fields = u"HSRACE1|E1|0|1|R|L|1|A"_s;
    fields += QString(u"|x"_s).repeated(1'500'000);
    const QString opponent = u"HSRACE1|E1|0|1|R|L|1|A"_s + QString(3'000'000, u' ');
    const official::PlacementContext first = contextOf(u"base:1/3/Alpha/A#11/1/2 base:1/9/B/Alpha#12/3/1"_s);
    for (const QString& hidden :
         {u"typed by the host"_s, u"HSRACE9|1|Alpha|E1|0|1|3|A|R|L|1"_s, u"HSRACE2|1|Alpha|E1|0|1|3|A|R|L"_s,
          u"HSRACE1|E1|0|1|R|L|1"_s, u"HSRACE5|1|Alpha||E1|0|1|3|A|2|0|R|L|1"_s, fields, opponent}) {
        const std::string name = hidden.left(40).toStdString();
        EXPECT_FALSE(timesheets::RaceIdentity::fromText(hidden)) << name;
        std::vector<official::RaceBlock> blocks = blocksOf(u"3/A* 9/B - * -"_s);
        for (const int p : {0, 2, 3, 4})
            blocks[std::size_t(p)].identity = hidden;
        EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A#11 9/B#12 14/A#13"_s), 8, first))
                      .toStdString(),
                  "keep")
            << name;
        EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A#11 9/B#12 11/C#13 12/D#14"_s), 8, first))
                      .toStdString(),
                  "refuse: " +
                      QString(official::msg::ResultsUnderNoRace).arg(u"39"_s, u"43"_s, u"12"_s).toStdString())
            << name;
    }
}

// A race row's number or opponent longer than any can be names no race: its block is left with
// that reason, and no comparison runs over the text.
TEST(UpdateRacePlan, TextsLongerThanARaceNamesNone) {
    std::vector<official::RaceBlock> blocks = blocksOf(u"3/A{11}* 9/B{12}"_s);
    const std::vector<official::ListedRace> races = racesOf(u"3/A#11 9/B#12"_s);
    const std::string tooLong = "refuse: " + QString(official::msg::TextTooLong).arg(21).toStdString();
    blocks[0].opponent = u"A"_s + QString(timesheets::MaxEntryLength, u' ');
    EXPECT_EQ(planText(official::planRaces(blocks, races, 8)).toStdString(), tooLong);
    blocks[0].opponent = u"A"_s;
    blocks[0].race = u"3"_s + QString(100, u' ');
    EXPECT_EQ(planText(official::planRaces(blocks, races, 8)).toStdString(), tooLong);
    // Without results such a block is written over as usual.
    blocks[0].hasResults = false;
    EXPECT_EQ(planText(official::planRaces(blocks, races, 8)).toStdString(), "keep");
    EXPECT_FALSE(timesheets::sameEntry(u"A"_s + QString(timesheets::MaxEntryLength, u' '), u"A"_s));
    EXPECT_TRUE(timesheets::sameEntry(u" rockets ~ A "_s, u"Rockets ~ a"_s));
}

// What a block carries reads back as it was written, and a cell that is not one of ours is none.
TEST(UpdateRaceIdentity, TextRoundTrip) {
    timesheets::RaceIdentity rr;
    rr.day = u"20270605"_s;
    rr.classCode = 1;
    rr.division = 12;
    rr.opponent = u"Pipe | Dreams %7C ~ A"_s;
    rr.leftLane = false;
    rr.meeting = 2;
    rr.teamNum = 41;
    rr.team = u"100% | Club ~ Team"_s;
    rr.raceNum = 57;
    timesheets::RaceIdentity elim = rr;
    elim.bracketRow = 7;
    elim.opponent = u"Winner of Race 12"_s;
    for (const timesheets::RaceIdentity& id : {rr, elim}) {
        const auto back = timesheets::RaceIdentity::fromText(id.text());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->sameRace(id)) << id.text().toStdString();
        EXPECT_EQ(back->text(), id.text());
        EXPECT_EQ(back->team, id.team);
        EXPECT_EQ(back->opponent, id.opponent);
        EXPECT_EQ(back->teamNum, 41);
        EXPECT_EQ(back->raceNum, 57);
        EXPECT_FALSE(back->firstVersion);
        EXPECT_LE(id.text().size(), timesheets::MaxIdentityLength);
    }
    timesheets::RaceIdentity otherCase = rr;
    otherCase.opponent = u"PIPE | DREAMS %7c ~ a"_s;
    EXPECT_TRUE(otherCase.sameRace(rr));
    for (auto change : {+[](timesheets::RaceIdentity& r) { r.meeting = 1; },
                        +[](timesheets::RaceIdentity& r) { r.leftLane = true; },
                        +[](timesheets::RaceIdentity& r) { r.day = u"20270606"_s; },
                        +[](timesheets::RaceIdentity& r) { r.division = 2; }}) {
        timesheets::RaceIdentity other = rr;
        change(other);
        EXPECT_FALSE(other.sameRace(rr)) << other.text().toStdString();
    }
    // A pairing is the same whatever its lanes and meeting.
    timesheets::RaceIdentity lanes = rr;
    lanes.leftLane = true;
    lanes.meeting = 1;
    EXPECT_TRUE(lanes.samePairing(rr));
    // The opponent by its number (its club renamed since) or by its name.
    timesheets::RaceIdentity renamed = rr;
    rr.opponentNum = 7;
    renamed.opponentNum = 7;
    renamed.opponent = u"Renamed ~ A"_s;
    EXPECT_TRUE(renamed.samePairing(rr));
    renamed.opponentNum = 8;
    EXPECT_FALSE(renamed.samePairing(rr));
    renamed.opponent = rr.opponent;
    EXPECT_TRUE(renamed.samePairing(rr));
    EXPECT_EQ(timesheets::RaceIdentity::fromText(rr.text())->opponentNum, 7);
    // The second version's texts hold no opponent's number; they are read still.
    const auto second =
        timesheets::RaceIdentity::fromText(u"HSRACE2|41|A ~ B|E1|0|1|3|Pipe %7C Dreams|R|L|2"_s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->opponent, u"Pipe | Dreams"_s);
    EXPECT_EQ(second->opponentNum, 0);
    EXPECT_EQ(second->meeting, 2);
    EXPECT_EQ(second->teamNum, 41);
    EXPECT_FALSE(second->firstVersion);
    const auto secondElim = timesheets::RaceIdentity::fromText(u"HSRACE2|41|A ~ B|E1|0|1|3|W|E|4"_s);
    ASSERT_TRUE(secondElim);
    EXPECT_EQ(secondElim->bracketRow, 4);
    // The sheet's team by number (renamed since) or by race name (entered again).
    EXPECT_TRUE(rr.namesTeam(41, u"New Name"_s));
    EXPECT_TRUE(rr.namesTeam(9, u"100% | CLUB ~ TEAM"_s));
    EXPECT_FALSE(rr.namesTeam(9, u"Other ~ Team"_s));

    // Texts the first version wrote are read still; they name any team.
    const auto first = timesheets::RaceIdentity::fromText(u"HSRACE1|E1|0|1|R|L|2|Pipe | Dreams"_s);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->firstVersion);
    EXPECT_EQ(first->opponent, u"Pipe | Dreams"_s);
    EXPECT_EQ(first->meeting, 2);
    EXPECT_TRUE(first->namesTeam(9, u"Anyone"_s));
    const auto firstElim = timesheets::RaceIdentity::fromText(u"HSRACE1|E1|0|1|E|3"_s);
    ASSERT_TRUE(firstElim);
    EXPECT_EQ(firstElim->bracketRow, 3);

    for (const char* text :
         {"", "5", "Rockets ~ Bravo", "HSRACE1", "HSRACE1|E1|0|1|E|0", "HSRACE1|E1|x|1|E|3",
          "HSRACE1|E1|0|1|R|X|1|A", "HSRACE1|E1|0|1|R|L|0|A", "HSRACE2|E1|0|1|E|3", "HSRACE1||0|1|E|3",
          "HSRACE2|1|A|E1|0|1|3|B|E|3|9", "HSRACE2|1|A|E1|0|1|3|B|R|L|1|C", "HSRACE2|1|A|E1|0|1|3|B%|E|3",
          "HSRACE2|x|A|E1|0|1|3|B|E|3", "HSRACE2|1|A||0|1|3|B|E|3", "HSRACE3|1|A|E1|0|1|3|B|E|3",
          "HSRACE3|1|A|E1|0|1|3|B|x|E|3", "HSRACE3|1|A|E1|0|1|3|B|2|R|L|1|C", "HSRACE3|1|A|E1|0|1|3|B|2|R|L"})
        EXPECT_FALSE(timesheets::RaceIdentity::fromText(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(timesheets::RaceIdentity::fromText(u"HSRACE2|1|A|E1|0|1|3|B|E|3"_s));
    EXPECT_TRUE(timesheets::RaceIdentity::fromText(u"HSRACE3|1|A|E1|0|1|3|B|0|E|3"_s));
}

// A sheet whose team's race name changed since it was first written keeps that first name with
// its identities (the fourth version); one whose team kept its name is written as before.
TEST(UpdateRaceIdentity, TheNameASheetWasFirstWrittenUnder) {
    timesheets::RaceIdentity id;
    id.day = u"E1"_s;
    id.division = 1;
    id.teamNum = 39;
    id.team = u"Rockets ~ T39"_s;
    id.raceNum = 19;
    id.opponent = u"Jets ~ B"_s;
    id.opponentNum = 2;
    EXPECT_EQ(id.text(), u"HSRACE3|39|Rockets ~ T39|E1|0|1|19|Jets ~ B|2|R|L|1"_s);
    EXPECT_EQ(id.firstName(), id.team);
    id.writtenAs = u"Flyers | 100% ~ T39"_s;
    EXPECT_EQ(id.text(), u"HSRACE4|39|Rockets ~ T39|Flyers %7C 100%25 ~ T39|E1|0|1|19|Jets ~ B|2|R|L|1"_s);
    const auto back = timesheets::RaceIdentity::fromText(id.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->writtenAs, id.writtenAs);
    EXPECT_EQ(back->firstName(), id.writtenAs);
    EXPECT_EQ(back->team, id.team);
    EXPECT_TRUE(back->sameRace(id));
    EXPECT_EQ(back->text(), id.text());
    for (const char* text : {"HSRACE4|39|A||E1|0|1|19|B|2|R|L|1", "HSRACE4|39|A|F%|E1|0|1|19|B|2|R|L|1",
                             "HSRACE4|39|A|F|E1|0|1|19|B|R|L|1", "HSRACE4|39|A", "HSRACE4"})
        EXPECT_FALSE(timesheets::RaceIdentity::fromText(QString::fromLatin1(text))) << text;
    // The longest: three entries of the longest length, every character escaped.
    id.team = id.writtenAs = id.opponent = QString(timesheets::MaxEntryLength, u'%');
    id.day = u"20300601"_s;
    EXPECT_LE(id.text().size(), timesheets::MaxIdentityLength);
    EXPECT_TRUE(timesheets::RaceIdentity::fromText(id.text()));

    // What the update keeps of a sheet it rewrites: the name its identities were first written
    // under, where the team has another now.
    std::vector<official::RaceBlock> blocks = blocksOf(u"19/B* 22/C"_s);
    const auto second = [](const char* team, int num) {
        return u"HSRACE2|%1|%2|E1|0|1|19|B|R|L|1"_s.arg(num).arg(QString::fromLatin1(team));
    };
    blocks[0].identity = second("Flyers ~ T39", 39);
    EXPECT_EQ(official::firstNameOf(blocks, 39, u"Rockets ~ T39"_s), u"Flyers ~ T39"_s);
    EXPECT_EQ(official::firstNameOf(blocks, 39, u" flyers ~ t39"_s), QString());
    EXPECT_EQ(official::firstNameOf(blocks, 40, u"Rockets ~ T39"_s), QString()); // another team's
    timesheets::RaceIdentity rewritten;
    rewritten.day = u"E1"_s;
    rewritten.division = 1;
    rewritten.teamNum = 39;
    rewritten.team = u"Rockets ~ T39"_s;
    rewritten.writtenAs = u"Flyers ~ T39"_s;
    rewritten.raceNum = 19;
    rewritten.opponent = u"B"_s;
    blocks[0].identity = rewritten.text();
    EXPECT_EQ(official::firstNameOf(blocks, 39, u"Comets ~ T39"_s), u"Flyers ~ T39"_s);
}

// A sheet whose placement may turn on the book's other sheets is planned with all of them read:
// a block beside a mark it does not agree with, which the book may show as another team's.
TEST(UpdateRacePlan, SheetsThatTurnOnTheBookReadItFirst) {
    const struct {
        const char* blocks;
        bool wants;
    } cases[] = {
        {"8/T24{11=6/T24}*", true},
        {"9/Golf{11o2=9/B}*", true},
        {"9/Golf{third=9/B}*", true},
        {"3/A{11}*", false},
        {"3/A{third}*", false},
        {"3/A{first}*", false},
        {"58/Kites{11e4^Winner_of_Race_16}*", false},
        {"3/A*", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(official::wantsWholeBook(blocksOf(QString::fromLatin1(c.blocks))), c.wants) << c.blocks;
    }
}

namespace {

// The mark of race n of the rule tables' team, its id 100 + n.
timesheets::RaceIdentity markOf(int race) {
    timesheets::RaceIdentity id;
    id.day = u"E1"_s;
    id.division = 1;
    id.team = SheetTeam;
    id.teamNum = teamNumOf(SheetTeam);
    id.raceNum = race;
    id.opponent = u"Opp %1"_s.arg(race);
    id.raceId = 100 + race;
    return id;
}

} // namespace

// On a saved official sheet: the results of races 17 and 30 move up with their races, the
// blocks they leave show the layout's texts again, and the race past the new list is emptied.
TEST(UpdateRaceMoves, ResultsMoveAndStaleRacesEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moves.xlsx"));
    {
        workbook::Workbook book;
        workbook::Sheet& s = book.addSheet(QStringLiteral("T"));
        s.writeText(3, 1, QStringLiteral("C.2"));
        s.setText(u"h21:h61", QStringLiteral("1     2     3     4     5     6"));
        s.setText(u"k21:k61", QStringLiteral("W     L     T"));
        for (const auto& [row, race] :
             {std::pair{21, 5}, std::pair{27, 17}, std::pair{33, 24}, std::pair{39, 30}}) {
            s.writeNumber(row, 3, race);
            s.writeText(row, 6, QStringLiteral("Opp %1").arg(race));
            s.writeText(row, timesheets::RaceIdentityColumn, markOf(race).text());
        }
        s.writeNumber(27, 8, 1346);
        s.writeNumber(27, 9, 21.7);
        s.writeText(27, 11, QStringLiteral("W"));
        s.writeNumber(28, 9, 22.7);
        s.writeText(28, 11, QStringLiteral("L"));
        s.writeNumber(39, 9, 23);
        s.writeText(40, 12, QStringLiteral("re-run")); // a mark in a column the layout leaves empty
        workbook::saveXlsx(book, path);
    }
    {
        workbook::XlsxPatcher book(path);
        workbook::PatchedSheet& sheet = book.sheet(1);
        const official::RaceLayout layout = official::raceLayoutOf(official::SheetKind::Official);
        const auto blocks = official::readRaceBlocks(sheet, layout);
        ASSERT_EQ(blocks.size(), 15u);
        EXPECT_EQ(blocks[1].race, QStringLiteral("17"));
        EXPECT_TRUE(blocks[1].hasResults);
        EXPECT_FALSE(blocks[2].hasResults);
        const std::vector<official::ListedRace> races{
            {QStringLiteral("17"), QStringLiteral("Opp 17"), markOf(17)},
            {QStringLiteral("24"), QStringLiteral("Opp 24"), markOf(24)},
            {QStringLiteral("30"), QStringLiteral("Opp 30"), markOf(30)}};
        const official::RacePlan plan = official::planRaces(blocks, races, layout.page1Blocks);
        ASSERT_EQ(plan.kind, official::RacePlan::Kind::Move);
        official::moveResults(sheet, layout, plan);
        for (int k = 0; k < 3; ++k)
            sheet.writeNumber(layout.raceRow(k), 3, races[std::size_t(k)].race.toInt());
        official::clearStaleRaces(sheet, layout, blocks, int(races.size()));
        EXPECT_TRUE(book.save());
    }
    workbook::XlsxPatcher book(path);
    const workbook::PatchedSheet& sheet = book.sheet(1);
    const struct {
        int row, col;
        const char* text;
    } cells[] = {
        {21, 3, "17"},
        {21, 8, "1346"},
        {21, 9, "21.7"},
        {21, 11, "W"},
        {22, 9, "22.7"},
        {22, 11, "L"},
        {23, 11, "W     L     T"},
        {27, 3, "24"},
        {27, 8, "1     2     3     4     5     6"},
        {27, 9, ""},
        {27, 11, "W     L     T"},
        {28, 11, "W     L     T"},
        {33, 3, "30"},
        {33, 9, "23"},
        {34, 12, "re-run"},
        {39, 3, ""},
        {39, 6, ""},
        {39, 9, ""},
        {40, 12, ""},
    };
    for (const auto& c : cells)
        EXPECT_EQ(sheet.text(c.row, c.col), QString::fromLatin1(c.text)) << c.row << "," << c.col;
}

namespace {

// A book of laid-out sheets as creation makes them: "Official" (one page), "Two" (official, two
// pages), "Enhanced" (one page), "Bare" (nothing but its kind) and "Enhanced2" (two pages).
QString laidOutBook(const QTemporaryDir& dir) {
    using namespace mdExcelCodeOfficial;
    mdlProgCode::resetState();
    workbook::Workbook book;
    mdlProgCode::xlSheets.assign(6, nullptr);
    mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("Official"));
    mdlProgCode::xlSheets[2] = &book.addSheet(QStringLiteral("Two"));
    mdlProgCode::xlSheets[3] = &book.addSheet(QStringLiteral("Enhanced"));
    mdlProgCode::xlSheets[4] = &book.addSheet(QStringLiteral("Bare"));
    mdlProgCode::xlSheets[5] = &book.addSheet(QStringLiteral("Enhanced2"));
    for (int i : {1, 2}) {
        OFormatSheetP1(i);
        OFormatBordersP1(i);
        OFormatFontsP1(i);
        OSetFormulasP1(i);
        OFormatTextP1(i);
    }
    OFormatSheetP2(2);
    OFormatBordersP2(2);
    OFormatFontsP2(2);
    OFormatTextP2(2);
    OSetFormulasP2(2);
    for (const auto& [i, offset] :
         {std::pair{3, 0}, std::pair{5, 0}, std::pair{5, mdlExcelCode::Page2Offset}}) {
        mdlExcelCode::formatSheet(i, offset);
        mdlExcelCode::FormatBorders(i, offset);
        mdlExcelCode::FormatFonts(i, offset);
        mdlExcelCode::FormatText(i, offset);
        mdlExcelCode::SetFormulas(i, offset);
        if (offset == 0)
            mdlExcelCode::SetSheetFooter(i);
    }
    book.sheet(4).writeText(3, 1, QStringLiteral("C.2"));
    EXPECT_FALSE(mdlProgCode::CancelSheets);
    const QString path = dir.filePath(QStringLiteral("laid.xlsx"));
    workbook::saveXlsx(book, path);
    mdlProgCode::resetState();
    return path;
}

} // namespace

// The race blocks must stand where the kind puts them before races are written: a row the host
// inserted anywhere above or between them leaves the sheet alone with that reason.
TEST(UpdateSheetLayout, RowsInsertedAreFound) {
    const struct {
        const char* name;
        const char* sheet;
        int insertAbove; // 0: none
        bool inPlace;
    } cases[] = {
        {"official as made", "Official", 0, true},
        {"two pages as made", "Two", 0, true},
        {"enhanced as made", "Enhanced", 0, true},
        {"a sheet with no layout", "Bare", 0, true},
        {"official, above a block", "Official", 45, false},
        {"official, in the header", "Official", 9, false},
        {"official, in a block", "Official", 23, false},
        {"official, above the footer", "Official", 64, false},
        {"official, between the pages", "Two", 67, false},
        {"official, in page 2", "Two", 100, false},
        {"official, below page 2", "Two", 140, true},
        {"enhanced, in the header", "Enhanced", 5, false},
        {"enhanced, above the last block", "Enhanced", 63, false},
        {"enhanced, above the totals", "Enhanced", 69, false},
        {"enhanced two pages as made", "Enhanced2", 0, true},
        {"enhanced, between the pages", "Enhanced2", 76, false},
        {"enhanced, in page 2", "Enhanced2", 120, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = laidOutBook(dir);
        if (c.insertAbove > 0)
            insertRowIntoBook(path, QString::fromLatin1(c.sheet), c.insertAbove);
        workbook::XlsxPatcher book(path);
        const workbook::PatchedSheet& sheet = *book.findSheet(QString::fromLatin1(c.sheet));
        const official::SheetKind kind = QByteArray(c.sheet).startsWith("Enhanced")
                                             ? official::SheetKind::Enhanced
                                             : official::SheetKind::Official;
        EXPECT_EQ(official::blocksWhereLaidOut(sheet, kind), c.inPlace) << c.name;
        const official::SheetPlan plan =
            official::planSheet(sheet, kind, {{QStringLiteral("3"), QStringLiteral("A")}});
        EXPECT_EQ(plan.races.kind == official::RacePlan::Kind::Refuse, !c.inPlace) << c.name;
        if (!c.inPlace) {
            EXPECT_EQ(plan.races.reason, QString(official::msg::RowsMoved)) << c.name;
        }
    }
}

// A block's heat rows sorted among themselves (its heat numbers all there, out of order) are told
// as that, not as rows inserted; heat numbers that are not the block's five still are.
TEST(UpdateSheetLayout, HeatRowsSortedAreToldSo) {
    const struct {
        const char* name;
        const char* sheet;
        int firstRow;
        std::array<const char*, 5> heats;
        const char* reason; // empty: rows inserted or deleted
    } cases[] = {
        {"official, sorted", "Official", 27, {"3", "1", "2", "5", "4"}, "the heat rows 27 to 31"},
        {"official page 2, sorted", "Two", 92, {"2", "1", "3", "4", "5"}, "the heat rows 92 to 96"},
        {"enhanced, sorted", "Enhanced", 21, {"5", "4", "3", "2", "1"}, "the heat rows 21 to 25"},
        {"official, a heat number twice", "Official", 27, {"1", "1", "3", "4", "5"}, ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = laidOutBook(dir);
        {
            workbook::XlsxPatcher book(path);
            workbook::PatchedSheet& sheet = *book.findSheet(QString::fromLatin1(c.sheet));
            for (int h = 0; h < 5; ++h)
                sheet.writeNumber(c.firstRow + h, 1, QString::fromLatin1(c.heats[std::size_t(h)]).toInt());
            ASSERT_TRUE(book.save());
        }
        workbook::XlsxPatcher book(path);
        const official::SheetKind kind = QByteArray(c.sheet).startsWith("Enhanced")
                                             ? official::SheetKind::Enhanced
                                             : official::SheetKind::Official;
        const official::SheetPlan plan =
            official::planSheet(*book.findSheet(QString::fromLatin1(c.sheet)), kind, {{u"3"_s, u"A"_s}});
        EXPECT_EQ(plan.races.kind, official::RacePlan::Kind::Refuse) << c.name;
        const QString expected =
            *c.reason ? QString(official::msg::HeatRowsSorted).arg(c.firstRow).arg(c.firstRow + 4)
                      : QString(official::msg::RowsMoved);
        EXPECT_EQ(plan.races.reason.toStdString(), expected.toStdString()) << c.name;
        if (*c.reason) {
            EXPECT_TRUE(plan.races.reason.startsWith(QString::fromLatin1(c.reason))) << c.name;
        }
    }
}

// A formula typed among the results is named by its cell.
TEST(UpdateSheetLayout, AFormulaAmongResultsIsNamed) {
    QTemporaryDir dir;
    const QString path = laidOutBook(dir);
    {
        workbook::XlsxPatcher book(path);
        workbook::PatchedSheet& sheet = *book.findSheet(QStringLiteral("Official"));
        sheet.writeNumber(27, 3, 4);
        sheet.writeText(27, 6, QStringLiteral("B"));
        sheet.writeFormula(29, 9, QStringLiteral("=I28+1"));
        EXPECT_TRUE(book.save());
    }
    workbook::XlsxPatcher book(path);
    const official::SheetPlan plan =
        official::planSheet(*book.findSheet(QStringLiteral("Official")), official::SheetKind::Official,
                            {{QStringLiteral("4"), QStringLiteral("B")}});
    EXPECT_EQ(plan.races.kind, official::RacePlan::Kind::Refuse);
    EXPECT_EQ(plan.races.reason, QString(official::msg::FormulaTyped).arg(QStringLiteral("I29")));
}

// The book's kind is its first time sheet's; whether it shows a team, from its sheets' team cells
// and opponents.
TEST(UpdateBook, KindAndTeamsShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        workbook::Workbook book;
        book.addSheet(QStringLiteral("Notes")).writeText(1, 1, QStringLiteral("typed by the host"));
        workbook::Sheet& alpha = book.addSheet(QStringLiteral("Alpha"));
        alpha.writeText(3, 1, QStringLiteral("C.2"));
        alpha.writeText(7, 3, QStringLiteral("Alpha"));
        alpha.writeNumber(27, 3, 5);
        alpha.writeText(27, 6, QStringLiteral("Rockets ~ Bravo"));
        workbook::Sheet& renamed = book.addSheet(QStringLiteral("Old C"));
        renamed.writeText(3, 1, QStringLiteral("C.2"));
        renamed.writeText(7, 3, QStringLiteral("Charlie"));
        workbook::Sheet& enhanced = book.addSheet(QStringLiteral("Delta"));
        enhanced.writeText(3, 1, QStringLiteral("Judge"));
        enhanced.writeText(5, 3, QStringLiteral("Echo"));
        workbook::saveXlsx(book, path);
    }
    workbook::XlsxPatcher book(path);
    EXPECT_EQ(official::bookKind(book), official::SheetKind::Official);
    const auto shows = [&](const char* team) {
        return official::bookShowsTeam(book, official::SheetKind::Official, QString::fromLatin1(team),
                                       QStringLiteral("Rockets ~ ") + QString::fromLatin1(team));
    };
    EXPECT_TRUE(shows("Bravo"));   // an opponent on Alpha's sheet
    EXPECT_TRUE(shows("charlie")); // a renamed sheet's team
    EXPECT_FALSE(shows("Echo"));   // only on a sheet of the other kind
    EXPECT_FALSE(shows("Foxtrot"));

    QTemporaryDir none;
    const QString other = none.filePath(QStringLiteral("none.xlsx"));
    workbook::Workbook notOurs;
    notOurs.addSheet(QStringLiteral("Notes"));
    notOurs.addSheet(QStringLiteral("More")).writeText(3, 1, QStringLiteral("Foo"));
    workbook::saveXlsx(notOurs, other);
    workbook::XlsxPatcher foreign(other);
    EXPECT_EQ(official::bookKind(foreign), official::SheetKind::Unknown);
}
