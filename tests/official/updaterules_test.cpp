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

// The sheet's team in the rule tables, and its number; "Alfa" is its name before it was renamed,
// and any other team's number is 2.
const QString SheetTeam = u"Alpha"_s;
int teamNumOf(const QString& team) {
    return team == SheetTeam || team == u"Alfa" ? 1 : 2;
}

// A race's identity from its compact form "{dLk}" (a round-robin meeting on day d, the team in
// the left or right lane, meeting k) or "{dEn}" (bracket row n on day d), written on the sheet of
// Alpha beside the number and opponent shown. Class 0, division 1; day 1 is event E1, day 2 E2.
// What may follow the form, in this order:
//   ":w3"       (a listed race) the other lane's raw template entry;
//   "#39"       the opponent's team number;
//   "@Bravo"    written on another team's sheet;
//   "^Winner_of_Race_16"  written with this opponent, which the host wrote over since;
//   "=9/B"      written beside another block's number and opponent (a pasted hidden cell).
// "{first:...}" is the same in the first version's text, which holds only the race fields;
// "{second:...}" in the second version's, which holds no opponent's number.
struct IdText {
    timesheets::RaceIdentity identity;
    QString sched;
    QString team = SheetTeam;
    std::optional<QString> written;
    std::optional<QString> beside;
    bool firstVersion = false;
    bool secondVersion = false;
};
std::optional<IdText> identityOf(QString& entry) {
    const qsizetype open = entry.indexOf(u'{');
    if (open < 0)
        return std::nullopt;
    QString id = entry.mid(open + 1, entry.indexOf(u'}') - open - 1);
    entry = entry.left(open) + entry.mid(entry.indexOf(u'}') + 1);
    IdText out;
    if (id.startsWith(u"first:")) {
        out.firstVersion = true;
        id = id.mid(6);
    } else if (id.startsWith(u"second:")) {
        out.secondVersion = true;
        id = id.mid(7);
    }
    const auto take = [&](QChar mark) -> std::optional<QString> {
        const qsizetype at = id.indexOf(mark);
        if (at < 0)
            return std::nullopt;
        QString value = id.mid(at + 1);
        id.truncate(at);
        return value.replace(u'_', u' ');
    };
    out.beside = take(u'=');
    out.written = take(u'^');
    if (const std::optional<QString> team = take(u'@'))
        out.team = *team;
    const int opponentNum = take(u'#').value_or(u"0"_s).toInt();
    out.sched = take(u':').value_or(QString());
    timesheets::RaceIdentity& r = out.identity;
    r.day = u'E' + id.left(1);
    r.division = 1;
    r.team = out.team;
    r.teamNum = teamNumOf(out.team);
    r.opponentNum = opponentNum;
    if (id.at(1) == u'E') {
        r.bracketRow = id.mid(2).toInt();
    } else {
        r.leftLane = id.at(1) == u'L';
        r.meeting = id.mid(2).toInt();
    }
    return out;
}

// Blocks from a compact text: one entry per block, "race/opponent" or "race/opponent*" (with
// results), "*" for results under no race, "-" for an empty block; "race/opponent!" for results
// holding a formula (in the block's second time cell); "race/opponent{id}" carries an identity.
// Opponents may hold blanks written as '_'.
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
        const std::optional<IdText> id = identityOf(b);
        b.replace(u'_', u' ');
        block.race = b == u"-" ? QString() : b.section(u'/', 0, 0);
        block.opponent = b.section(u'/', 1);
        if (id) {
            timesheets::RaceIdentity identity = id->identity;
            const QString beside = id->beside.value_or(b);
            identity.raceNum = beside.section(u'/', 0, 0).toInt();
            identity.opponent = id->written.value_or(beside.section(u'/', 1));
            block.identity = id->firstVersion    ? fixtures::firstVersionText(identity)
                             : id->secondVersion ? fixtures::secondVersionText(identity)
                                                 : identity.text();
        }
        blocks.push_back(block);
    }
    while (blocks.size() < 8) {
        blocks.emplace_back();
        blocks.back().row = 21 + 6 * int(blocks.size() - 1);
    }
    return blocks;
}

// The team's list from "race/opponent{id}[Team,...]": races without "{id}" are day-1 round-robin
// meetings counted as the list reads; "[...]" names the teams an opponent still to be decided
// can be; a list of two days labels each race with its day.
std::vector<official::ListedRace> racesOf(const QString& text) {
    std::vector<official::ListedRace> races;
    for (QString r : text.split(u' ', Qt::SkipEmptyParts)) {
        official::ListedRace race;
        if (const qsizetype open = r.indexOf(u'['); open >= 0) {
            race.opponentCanBe = r.mid(open + 1, r.indexOf(u']') - open - 1).split(u',');
            r.truncate(open);
        }
        const std::optional<IdText> id = identityOf(r);
        r.replace(u'_', u' ');
        race.race = r.section(u'/', 0, 0);
        race.opponent = r.section(u'/', 1);
        if (id) {
            race.identity = id->identity;
            race.opponentSched = id->sched;
        } else {
            race.identity.day = u"E1"_s;
            race.identity.division = 1;
            race.identity.team = SheetTeam;
            race.identity.teamNum = teamNumOf(SheetTeam);
            for (const official::ListedRace& before : races)
                race.identity.meeting += before.identity.bracketRow == 0 &&
                                         before.identity.day == race.identity.day &&
                                         before.opponent == race.opponent;
        }
        race.identity.raceNum = race.race.toInt();
        race.identity.opponent = race.opponent;
        races.push_back(race);
    }
    const bool twoDays = std::any_of(races.begin(), races.end(),
                                     [](const official::ListedRace& r) { return r.identity.day == u"E2"; });
    if (twoDays)
        for (official::ListedRace& r : races)
            r.day = r.identity.day.mid(1);
    return races;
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

} // namespace

// A block of typed results is the race it was typed for, its number and its opponent: it stays
// or moves with that race, or the sheet is refused with the race that cannot be placed.
TEST(UpdateRacePlan, ResultsStayWithTheirRaces) {
    const struct {
        const char* name;
        const char* blocks;
        const char* races;
        int usable;
        const char* plan;
    } cases[] = {
        {"no results", "3/A 11/B 17/C 29/D", "3/A 17/C 29/D", 8, "keep"},
        {"same races", "3/A 11/B* 17/C* 29/D", "3/A 11/B 17/C 29/D", 8, "keep"},
        {"an opponent changed on a race holding results", "3/A* 11/B", "3/V 11/B", 8,
         "refuse: race 3 against A is no longer in the schedule"},
        {"an opponent changed on a race without results", "3/A 11/B*", "3/V 11/B", 8, "keep"},
        {"a race without results gone", "5/A 17/B* 24/C 30/D*", "17/B 24/C 30/D", 8, "move 1>0 3>2"},
        {"a race added before", "3/A* 11/B*", "1/Z 3/A 11/B", 8, "move 0>1 1>2"},
        {"a race with results gone", "3/A 11/B* 17/C* 29/D*", "3/A 17/C 29/D", 8,
         "refuse: race 11 against B is no longer in the schedule"},
        {"results under no race stay", "3/A - *", "3/A", 8, "keep"},
        {"a race would come over results under none", "3/A *", "3/A 4/B", 8,
         "refuse: results typed in rows 27 to 31 under no race would come under race 4"},
        {"a race number twice on the sheet (two days)", "1/A* 2/B 1/C*", "1/A 2/B 1/C{2L1}", 8, "keep"},
        {"a race number and opponent twice (two days)", "1/A* 2/B 1/A*", "1/A 3/B 1/A{2L1}", 8, "keep"},
        {"a meeting added", "3/A* 4/B", "3/A 4/B 9/A", 8, "keep"},
        {"a meeting added and the race renumbered", "3/A* 4/B", "4/A 5/B 9/A", 8,
         "refuse: race 3 against A cannot be placed: the team's number of races against A changed"},
        {"a meeting gone", "3/A* 9/A", "5/A", 8,
         "refuse: race 3 against A cannot be placed: the team's number of races against A changed"},
        {"no block to move to", "1/A 2/B 3/C 4/D 5/E 6/F 7/G* 8/H", "0/Z 1/A 2/B 3/C 4/D 5/E 6/F 7/G 8/H", 7,
         "refuse: race 7 against G would move past the sheet's last race block"},
        {"a formula among the results", "1/A 2/B!", "2/B", 8, "refuse: a formula is typed in I29"},
        {"beyond the sheet's blocks", "1/A* 2/B", "0/Z 1/A 2/B 3/C 4/D 5/E 6/F 7/G 8/H", 8, "move 0>1"},
        // Ring 2's first three races moved to the end and renumbered: the team's races keep their
        // opponents in their order under new numbers, and 15 now names the race against T48.
        {"renumbered after a move", "15/T2* 18/T48* 21/T36* 24/T22", "12/T2 15/T48 18/T36 21/T22", 8, "keep"},
        {"renumbered by one", "3/A* 9/B* 15/C", "4/A 10/B 16/C", 8, "keep"},
        {"a double round robin renumbered", "3/A* 9/B 15/A*", "4/A 10/B 16/A", 8, "keep"},
        {"two meetings and a race between swapped", "3/A* 9/B* 15/A*", "3/A 9/A 15/B", 8, "move 1>2 2>1"},
        // Numbers that cross: by its number the typed block is the first meeting now, by its order
        // the second. A race inserted before both and two meetings traded by hand show the same.
        {"meetings whose numbers cross", "3/A 4/A*", "4/A 5/A", 8,
         "refuse: race 4 against A cannot be placed: by its number it is race 4 now, but by its order among "
         "the team's races against A it is race 5, so which is its race cannot be told"},
        {"a late team in a re-made schedule", "19/B* 22/T19*", "19/B 22/T99", 8,
         "refuse: race 22 against T19 is no longer in the schedule"},
        {"a moved team's race", "19/B* 22/T19", "19/B 22/T99", 8, "keep"},
        {"opponents told without case", "3/Rockets~Bravo*", "5/ROCKETS~BRAVO", 8, "keep"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)),
                                               racesOf(QString::fromLatin1(c.races)), c.usable))
                      .toStdString(),
                  c.plan)
            << c.name;
    }
}

// Blocks carrying their race's identity follow it through renumbering, days, lanes and brackets;
// the same changes in a book without identities are placed only where number, opponent and
// meeting agree, or by meeting while the count of meetings is unchanged, or left alone.
TEST(UpdateRacePlan, IdentitiesTellRacesTheSheetCannot) {
    const struct {
        const char* name;
        const char* blocks;
        const char* races;
        const char* plan;
    } cases[] = {
        // Day 1 moved and renumbered, then day 2 made with a race 5 against C.
        {"two days, with identities", "2/B{1L1} 5/C{1L1}* 8/D{1L1}", "1/B 4/C 7/D 2/B{2R1} 5/C{2L1} 9/D{2R1}",
         "keep"},
        // The sheet's numbers rise throughout: it does not show which day race 5 is.
        {"two days, without identities", "2/B 5/C* 8/D", "1/B 4/C 7/D 2/B{2R1} 5/C{2L1} 9/D{2R1}",
         "refuse: race 5 against C cannot be placed: the team races on two days, and the sheet, written "
         "before its races were marked, does not show which day's race this is"},
        // Where its numbers fall back, the second day's races begin.
        {"two days, without identities, the days parted by the numbers", "4/B 9/C* 2/D*",
         "3/B 8/C 2/D{2L1} 5/C{2R1}", "keep"},
        {"two days, the day-1 race gone", "5/C{1L1}* 8/D{1L1}", "7/D 5/C{2L1}",
         "refuse: race 5 of day 1 against C is no longer in the schedule"},
        {"two days, the race moved to day 2 on a re-made split", "5/C{1L1}* 8/D{1L1}", "8/D 1/C{2L1}",
         "refuse: race 5 of day 1 against C is no longer in the schedule"},
        // A double round robin's two meetings trade places and are renumbered.
        // Lanes alone would trade them; a seeding corrected shows the same lanes.
        {"double round robin trade, with identities", "24/T48{1L1}* 61/T48{1R1}*", "24/T48{1R1} 25/T48{1L1}",
         "refuse: race 24 against T48 cannot be placed: the team meets T48 more than once that day, and by "
         "its lane it is race 25 now while by its order among those races it is race 24 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        // Without identities a sheet cannot tell the lanes apart: running order decides.
        {"double round robin trade, without identities", "24/T48* 61/T48*", "24/T48{1R1} 25/T48{1L1}",
         "keep"},
        // The pair meets once that day on the sheet and in the schedule: whatever the lanes, that
        // meeting is the race (a seed correction swaps them too).
        {"a race deleted and another made against A", "3/A{1L1}* 9/B{1L1}", "9/B 12/A{1R1}", "move 0>1"},
        {"a seed correction swapped a single round robin's lanes", "3/A{1L1}* 9/B{1R1}*",
         "5/B{1L1} 11/A{1R1}", "move 0>1 1>0"},
        {"a seed correction, first-version identities", "3/A{first:1L1}* 9/B{first:1R1}*",
         "5/B{1L1} 11/A{1R1}", "move 0>1 1>0"},
        {"two meetings, the other gone", "3/A{1L1}* 9/A{1R1}", "11/A{1L1}", "keep"},
        {"two meetings, one gone, its results on the other's lane", "3/A{1L1}* 9/A{1R1}*", "11/A{1L1}",
         "refuse: race 9 against A cannot be placed: the team's number of races against A changed"},
        {"two meetings, one gone", "3/A{1L1}* 9/A{1R1}", "11/A{1R1}",
         "refuse: race 3 against A cannot be placed: the team's number of races against A changed"},
        // By its lane the typed meeting is race 11; by its order it is the second, which is gone: a
        // meeting deleted by hand and a round taken away with the seeding corrected show the same.
        {"two meetings, one gone, its results on its own lane", "3/A{1L1} 9/A{1R1}*", "11/A{1R1}",
         "refuse: race 9 against A cannot be placed: the team's number of races against A changed"},
        {"the pairing gone that day, another day's stays", "3/A{1L1}* 9/B{1L1}", "9/B 4/A{2L1}",
         "refuse: race 3 of day 1 against A is no longer in the schedule"},
        // Elimination: the bracket row holds through renumbering and whatever its lane becomes.
        {"bracket renumbered", "58/Winner_of_Race_16{1E4}*", "57/Winner_of_Race_15{1E4:w2}", "keep"},
        // Without identities a bracket race is told by its number: renumbered, it is a reseeded one.
        {"bracket renumbered, without identities", "58/Winner_of_Race_16*", "57/Winner_of_Race_15{1E4:w2}",
         "refuse: race 58 against Winner of Race 16 cannot be placed: the sheet was written before its races "
         "were marked, and a bracket race renumbered or reseeded since cannot be told apart"},
        {"a loser placeholder is not a winner's", "58/Winner_of_Race_16*", "57/Loser_of_Race_15{1E4:L2}",
         "refuse: race 58 against Winner of Race 16 is no longer in the schedule"},
        {"bracket renumbered and moved", "3/A{1L1} 58/Winner_of_Race_16{1E4}*",
         "57/Winner_of_Race_15{1E4:w2} 60/A", "move 1>0"},
        {"the winner written over the placeholder", "58/Hawks{1E4^Winner_of_Race_16}*",
         "57/Winner_of_Race_15{1E4:w2}[Hawks,Kites]", "keep; kept 0=Hawks"},
        {"the winner written over the placeholder, no results", "3/A{1L1} 58/Hawks{1E4^Winner_of_Race_16}",
         "57/Winner_of_Race_15{1E4:w2}[Hawks,Kites] 60/A", "keep; kept 0=Hawks"},
        // Without a mark that holds the opponent written, a team shown over a lane still to be
        // decided is the host's or the program's from before the bracket changed: the other team's
        // sheet no longer lists the race in the second case, so this one cannot place it either.
        {"the winner written over the placeholder, first-version identity", "58/Hawks{first:1E4}*",
         "57/Winner_of_Race_15{1E4:w2}[Hawks,Kites]",
         "refuse: race 58 against Hawks cannot be placed: its bracket race is now against Winner of Race 15, "
         "and the sheet, written before its races were marked, cannot tell whether Hawks was written over "
         "that by hand or the bracket changed since"},
        {"the winner written over the placeholder, without identities", "58/Hawks*",
         "58/Winner_of_Race_16{1E4:w2}[Hawks,Kites]",
         "refuse: race 58 against Hawks cannot be placed: its bracket race is now against Winner of Race 16, "
         "and the sheet, written before its races were marked, cannot tell whether Hawks was written over "
         "that by hand or the bracket changed since"},
        // The winner is one of the team's round-robin opponents too: one more race against it.
        {"the winner written over the placeholder, a round-robin opponent too, without identities",
         "4/Foxtrot 7/Golf 13/Golf*", "4/Foxtrot 7/Golf 13/Winner_of_Race_10{1E3:w1}[Foxtrot,Golf]",
         "refuse: race 13 against Golf cannot be placed: its bracket race is now against Winner of Race 10, "
         "and the sheet, written before its races were marked, cannot tell whether Golf was written over "
         "that by hand or the bracket changed since"},
        {"the same renumbered, without identities", "4/Foxtrot 7/Golf 13/Golf*",
         "3/Foxtrot 6/Golf 12/Winner_of_Race_9{1E3:w1}[Foxtrot,Golf]",
         "refuse: race 13 against Golf cannot be placed: the team's number of races against Golf changed"},
        {"a gone race's number now a bracket race's, without identities", "13/Golf* 20/Winner_of_Race_10",
         "13/Winner_of_Race_9{1E3:w1}[Foxtrot,Golf]",
         "refuse: race 13 against Golf is no longer in the schedule"},
        // Delta cannot be the winner of a race it does not run in: its race was deleted.
        {"a gone race's number now a bracket race's its team cannot stand for, without identities",
         "5/Delta*", "5/Winner_of_Race_2{1E3:w1}[Echo,Foxtrot]",
         "refuse: race 5 against Delta is no longer in the schedule"},
        {"a name over a placeholder it cannot stand for, no results, without identities", "5/Delta 9/B*",
         "5/Winner_of_Race_2{1E3:w1}[Echo,Foxtrot] 9/B", "keep"},
        {"the winner filled in the schedule", "58/Winner_of_Race_16{1E4}*", "57/Kites{1E4:w2}", "keep"},
        {"the winner filled in the schedule, without identities", "58/Winner_of_Race_16*", "58/Kites{1E4:w2}",
         "keep"},
        // The program wrote the name the schedule gave; the schedule took it back. Kites's own sheet
        // no longer lists race 58, so this one does not place it either, until the winner is back.
        {"a winner the schedule took back", "58/Kites{1E4}*", "58/Winner_of_Race_16{1E4:w2}[Hawks,Kites]",
         "refuse: race 58 against Kites cannot be placed: its bracket race is now against Winner of Race 16"},
        {"a winner the schedule took back, no results", "58/Kites{1E4}",
         "57/Winner_of_Race_15{1E4:w2}[Hawks,Kites]", "keep"},
        {"the schedule names a team over the host's", "58/Hawks{1E4^Winner_of_Race_16}*", "57/Kites{1E4:w2}",
         "keep"},
        {"the host wrote another team over the schedule's", "58/Kites{1E4^Golf}*", "57/Golf{1E4:w2}", "keep"},
        // Written against Golf, which the schedule took back: Golf's sheet no longer lists the race.
        {"the host's team over the schedule's, the schedule taking its own back", "58/Kites{1E4^Golf}*",
         "57/Winner_of_Race_15{1E4:w2}[Golf,Kites]",
         "refuse: race 58 against Kites cannot be placed: its bracket race is now against Winner of Race 15"},
        // Without results the race is written as the schedule has it: no longer the race written
        // against Golf, so the name the host wrote over Golf does not follow it.
        {"the host's team over the schedule's, the schedule taking its own back, no results",
         "58/Kites{1E4^Golf}", "57/Winner_of_Race_15{1E4:w2}[Golf,Kites]", "keep"},
        // An identity counts only beside what the program wrote with it.
        {"two blocks' identities swapped", "3/A{1L1=9/B}* 9/B{1L1=3/A}*", "3/A 9/B", "keep"},
        {"two blocks' identities swapped, first version", "3/A{first:1L1=9/B}* 9/B{first:1L1=3/A}*",
         "3/A 9/B", "keep"},
        {"two meetings' identities swapped", "3/A{1L1=9/A}* 9/A{1R1=3/A}*", "3/A{1L1} 9/A{1R1}", "keep"},
        {"an identity pasted beside a race renumbered since", "4/A{1L1=3/A}* 10/B{1L1}*", "3/A 9/B", "keep"},
        // A block carries the team whose sheet it was written on.
        {"a block copied from another team's sheet", "3/A{1L1} 7/C{1L1@Bravo}*", "3/A 9/C",
         "refuse: race 7 against C was copied from the sheet of Bravo"},
        {"another team's sheet (the sheet names swapped)", "4/Alpha{1R1@Bravo}* 9/C{1L1@Bravo}*",
         "6/Bravo 11/C", "refuse: its races were written for another team, Bravo"},
        {"another team's sheet, without identities", "4/Alpha* 9/C*", "6/Bravo 11/C",
         "refuse: race 4 is against Alpha, the team of this sheet, so the sheet holds another team's races"},
        {"a renamed team's sheet", "3/A{1L1@Alfa}* 9/B{1L1@Alfa}*", "4/A 10/B", "keep"},
        {"another team's sheet without results", "4/Alpha{1R1@Bravo} 9/C{1L1@Bravo}", "6/Bravo 11/C", "keep"},
        {"a filled-in winner renumbered, without identities", "3/A 58/Kites*", "4/A 59/Kites{1E4:w2}",
         "refuse: race 58 against Kites cannot be placed: the sheet was written before its races were "
         "marked, "
         "and a bracket race renumbered or reseeded since cannot be told apart"},
        // A first-round race whose opponent came from a seed is that pairing: reseeded, it is gone.
        {"reseeded first round", "3/Delta{1E1}*", "3/Charlie{1E1:4}",
         "refuse: race 3 against Delta cannot be placed: its bracket race is now against Charlie"},
        {"first round renumbered", "3/Delta{1E1}*", "5/Delta{1E1:4}", "keep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)),
                                               racesOf(QString::fromLatin1(c.races)), 8))
                      .toStdString(),
                  c.plan)
            << c.name;
    // A hidden cell the program does not read as an identity (another version's) counts as none.
    std::vector<official::RaceBlock> blocks = blocksOf(u"3/A* 9/B"_s);
    blocks[0].identity = u"HSRACE9|E1|0|1|R|L|1|A"_s;
    EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"9/B 12/A"_s), 8)), u"move 0>1"_s);
}

namespace {

// What the book and the schedule tell beyond the list, from a compact text: "book:Name=39" a
// sheet of the book written for team 39 under that name, "book:Name=39<First" one rewritten under
// that name since it was first written under First; "wrote:d/n/Opponent@Name=39" that sheet's
// block of race n of day d against Opponent; "race:d/n/Left/Right" race n of day d in the
// schedule now (class 0, division 1), "race:d/n/Left/Right/Er" a bracket race of row r,
// "race:d/n/Left/Right/Dc.v" a race of class c, division v; "entered:1,3" the event's teams;
// "name:39=Rockets~T39" the race name team 39 has now.
// Names may hold blanks written as '_'.
official::PlacementContext contextOf(const QString& text) {
    official::PlacementContext context;
    for (QString item : text.split(u' ', Qt::SkipEmptyParts)) {
        item.replace(u'_', u' ');
        const QString value = item.section(u':', 1);
        if (item.startsWith(u"book:") && value.contains(u'<')) {
            // As the hidden cell holds it: the sheet's team, the name it was first written under.
            const QString text = u"HSRACE4|%1|%2|%3|E1|0|1|1|X|0|R|L|1"_s.arg(
                value.section(u'<', 0, 0).section(u'=', 1), value.section(u'=', 0, 0),
                value.section(u'<', 1));
            if (const auto id = timesheets::RaceIdentity::fromText(text))
                official::addBookIdentity(context, *id);
        } else if (item.startsWith(u"book:") || item.startsWith(u"wrote:")) {
            timesheets::RaceIdentity id;
            const QString team = item.startsWith(u"book:") ? value : value.section(u'@', 1);
            id.team = team.section(u'=', 0, 0);
            id.teamNum = team.section(u'=', 1).toInt();
            id.day = u"E1"_s;
            id.division = 1;
            if (item.startsWith(u"wrote:")) {
                const QStringList f = value.section(u'@', 0, 0).split(u'/');
                id.day = u'E' + f[0];
                id.raceNum = f[1].toInt();
                id.opponent = f[2];
            }
            official::addBookIdentity(context, id);
        } else if (item.startsWith(u"race:")) {
            const QStringList f = value.split(u'/');
            const QString more = f.value(4);
            const int cls = more.startsWith(u'D') ? more.mid(1).section(u'.', 0, 0).toInt() : 0;
            const int division = more.startsWith(u'D') ? more.section(u'.', 1).toInt() : 1;
            context.schedule.push_back({u'E' + f[0], cls, division, f[1],
                                        more.startsWith(u'E') ? more.mid(1).toInt() : 0, f[2], f[3]});
        } else if (item.startsWith(u"entered:")) {
            context.entered.emplace();
            for (const QString& n : value.split(u','))
                context.entered->insert(n.toInt());
        } else if (item.startsWith(u"name:")) {
            context.names.insert(value.section(u'=', 0, 0).toInt(), value.section(u'=', 1));
        }
    }
    return context;
}

} // namespace

// A renamed club's races are followed by the opponent's number, a block whose visible columns came
// from another team's sheet is never placed, a double round robin's meetings are not traded by
// their lanes alone, and a sheet that cannot be placed says what changed for its team.
TEST(UpdateRacePlan, RenamesPastesAndReseedsToldTruly) {
    const struct {
        const char* name;
        const char* blocks;
        const char* races;
        const char* context;
        const char* plan;
    } cases[] = {
        // Club Flyers renamed Rockets, the schedule made again: the identity names T39 by number.
        {"a renamed club's race", "19/Flyers~T39{1L1#39}* 22/B{1L1#2}*", "19/Rockets~T39{1L1#39} 22/B{1L1#2}",
         "", "keep"},
        {"a renamed club's race, renumbered", "19/Flyers~T39{1L1#39}* 22/B{1L1#2}*",
         "20/B{1L1#2} 21/Rockets~T39{1L1#39}", "", "move 0>1 1>0"},
        // An identity of the previous version names the opponent by name: the book's sheet of T39
        // names its team by number and that name.
        {"a renamed club's race, previous identities", "19/Flyers~T39{second:1L1}* 22/B{second:1L1}*",
         "20/B{1L1#2} 21/Rockets~T39{1L1#39}", "book:Flyers~T39=39", "move 0>1 1>0"},
        {"a renamed club's race, previous identities, the book not telling", "19/Flyers~T39{second:1L1}*",
         "21/Rockets~T39{1L1#39}", "", "refuse: race 19 against Flyers~T39 is no longer in the schedule"},
        {"a renamed club's name taken by another team", "19/Flyers~T39{1L1#39}*",
         "19/Rockets~T39{1L1#39} 25/Flyers~T39{1L1#40}", "", "keep"},
        {"two names in the book for one team's old name", "19/Flyers~T39{second:1L1}*",
         "21/Rockets~T39{1L1#39}", "book:Flyers~T39=39 book:Flyers~T39=40",
         "refuse: race 19 against Flyers~T39 is no longer in the schedule"},
        // Team 8's race 8 against T24, columns A:M, pasted over this team's race 6 against T24:
        // Team 8's sheet in the book shows that block; or the schedule runs T24 against Team 8
        // in race 8.
        {"a block pasted over another against the same opponent", "5/C{1L1} 8/T24{1L1=6/T24}*", "5/C 6/T24",
         "wrote:1/8/T24@Team_8=8", "refuse: race 8 against T24 was copied from the sheet of Team 8"},
        {"a block pasted over another against the same opponent, by the schedule",
         "5/C{1L1} 8/T24{1L1=6/T24}*", "5/C 6/T24", "race:1/8/Team_8/T24 race:1/6/Alpha/T24",
         "refuse: race 8 against T24 was copied from the sheet of Team 8"},
        // The sheet's own hidden cells exchanged since the schedule was renumbered: race 9 now runs
        // B against another team, but this sheet was written with a race 9.
        {"hidden cells exchanged, the number another team's race now", "3/A{1L1=9/B}* 9/B{1L1=3/A}*",
         "3/A 9/B", "race:1/3/Kilo/A race:1/9/B/Lima", "keep"},
        {"a block pasted over another against another opponent", "7/X{1L1=6/Y}* 12/X{1R1}*", "6/Y 12/X",
         "race:1/7/X/Team_52", "refuse: race 7 against X was copied from the sheet of Team 52"},
        {"a block pasted showing the sheet's own team", "7/Alpha{1L1=6/Y}*", "6/Y", "race:1/7/Team_52/Alpha",
         "refuse: race 7 against Alpha was copied from the sheet of Team 52"},
        // This team's own race: the hidden cells were exchanged, not another team's block pasted.
        {"this team's race beside another of its identities", "3/A{1L1=9/B}* 9/B{1L1=3/A}*", "3/A 9/B",
         "race:1/3/Alpha/A race:1/9/B/Alpha", "keep"},
        // A double round robin's meetings after a seed correction: both changed lanes, numbers kept.
        {"meetings' lanes swapped", "3/A{1L1}* 9/A{1R1}*", "3/A{1R1} 9/A{1L1}", "",
         "refuse: race 3 against A cannot be placed: the team meets A more than once that day, and by "
         "its lane it is race 9 now while by its order among those races it is race 3 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"meetings' lanes swapped, one typed", "3/A{1L1} 9/A{1R1}*", "3/A{1R1} 9/A{1L1}", "",
         "refuse: race 9 against A cannot be placed: the team meets A more than once that day, and by "
         "its lane it is race 3 now while by its order among those races it is race 9 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"meetings renumbered in their lanes", "3/A{1L1}* 9/A{1R1}*", "4/A{1L1} 10/A{1R1}", "", "keep"},
        // A double round robin made triple and its seeds corrected: the two meetings keep their
        // numbers and swap lanes, and a third comes. The lanes alone would trade them.
        {"meetings' lanes swapped, a meeting added", "1/Bravo{1L1}* 7/Bravo{1R1}*",
         "1/Bravo{1R1} 7/Bravo{1L1} 13/Bravo{1R2}", "",
         "refuse: race 1 against Bravo cannot be placed: the team meets Bravo more than once that day, and "
         "by "
         "its lane it is race 7 now while by its order among those races it is race 1 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"meetings' lanes swapped, a meeting added, one typed", "1/Bravo{1L1}* 7/Bravo{1R1}",
         "1/Bravo{1R1} 7/Bravo{1L1} 13/Bravo{1R2}", "",
         "refuse: race 1 against Bravo cannot be placed: the team meets Bravo more than once that day, and "
         "by "
         "its lane it is race 7 now while by its order among those races it is race 1 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"meetings' lanes swapped, a meeting added, the other typed", "1/Bravo{1L1} 7/Bravo{1R1}*",
         "1/Bravo{1R1} 7/Bravo{1L1} 13/Bravo{1R2}", "",
         "refuse: race 7 against Bravo cannot be placed: the team meets Bravo more than once that day, and "
         "by "
         "its lane it is race 1 now while by its order among those races it is race 7 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"meetings' lanes swapped, a meeting added, first-version identities",
         "1/Bravo{first:1L1}* 7/Bravo{first:1R1}*", "1/Bravo{1R1} 7/Bravo{1L1} 13/Bravo{1R2}", "",
         "refuse: race 1 against Bravo cannot be placed: the team meets Bravo more than once that day, and "
         "by "
         "its lane it is race 7 now while by its order among those races it is race 1 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"a meeting added, lanes as they were", "1/Bravo{1L1}* 7/Bravo{1R1}*",
         "1/Bravo{1L1} 7/Bravo{1R1} 13/Bravo{1L2}", "", "keep"},
        {"a meeting added, all renumbered in their lanes", "1/Bravo{1L1}* 7/Bravo{1R1}*",
         "2/Bravo{1L1} 8/Bravo{1R1} 14/Bravo{1L2}", "", "keep"},
        // A meeting gone, and the number of the other's empty block retyped by hand: that block
        // still shows the pairing, so the pair still meets twice on the sheet.
        {"a meeting gone", "3/A{1L1} 9/A{1R1}*", "3/A{1L1}", "",
         "refuse: race 9 against A cannot be placed: the team's number of races against A changed"},
        {"a meeting gone, the other's number retyped", "4/A{1L1=3/A} 9/A{1R1}*", "3/A{1L1}", "",
         "refuse: race 9 against A cannot be placed: the team's number of races against A changed"},
        // The sheet's own block (with its hidden cell) pasted over its other block.
        {"a block pasted over another of the sheet", "3/A{1L1}* 3/A{1L1}*", "3/A 9/B", "",
         "refuse: it shows race 3 against A twice, in rows 21 and 27"},
        {"a block pasted over another of the sheet, without identities", "3/A* 3/A*", "3/A 9/B", "",
         "refuse: it shows race 3 against A twice, in rows 21 and 27"},
        // The visible columns of a block of another division's book pasted over this team's: the
        // opponent shown races in that division. Its number another ring's, or this block's own.
        {"a block pasted from another division's book", "3/A{1L1} 14/Golf{1L1=9/B}*", "3/A 9/B",
         "race:1/15/Echo/Golf/D0.2",
         "refuse: race 14 against Golf was copied from another division's sheet: Golf races in Regular "
         "Division 2"},
        {"a block pasted from another division's book, the number the same", "3/A{1L1} 9/Golf{1L1=9/B}*",
         "3/A 9/B", "race:1/9/Echo/Golf/D0.2 race:1/9/Alpha/B",
         "refuse: race 9 against Golf was copied from another division's sheet: Golf races in Regular "
         "Division 2"},
        // An opponent known by its number: another team holding its old name now is not it, while
        // that number is entered; a team entered again is a new entry.
        {"an opponent still entered, its old name another team's now", "19/Flyers~T39{1L1#39}* 22/B{1L1#2}",
         "22/B{1L1#2} 25/Flyers~T39{1L1#40}", "entered:1,2,39,40",
         "refuse: race 19 against Flyers~T39 is no longer in the schedule"},
        {"an opponent no longer entered, a team of its name entered since",
         "19/Flyers~T39{1L1#39}* 22/B{1L1#2}", "22/B{1L1#2} 25/Flyers~T39{1L1#40}", "entered:1,2,40",
         "move 0>1"},
        {"an opponent entered again under a new name", "30/Zoomers~T12{1L1#12}* 33/B{1L1#2}",
         "30/Zoomers~T12b{1L1#70} 33/B{1L1#2}", "entered:1,2,70",
         "refuse: race 30 against Zoomers~T12 cannot be placed: Zoomers~T12 is no longer entered, and race "
         "30 "
         "is now against Zoomers~T12b (a team deleted and entered again is a new entry, whose results do not "
         "follow it by themselves)"},
        {"an opponent no longer entered, its race gone", "30/Zoomers~T12{1L1#12}* 33/B{1L1#2}", "33/B{1L1#2}",
         "entered:1,2",
         "refuse: race 30 against Zoomers~T12 cannot be placed: Zoomers~T12 is no longer entered (a team "
         "deleted and entered again is a new entry, whose results do not follow it by themselves)"},
        // A book of the previous version, the renamed team's sheet rewritten since under its new
        // name: it keeps the name it was first written under, which the older identities know.
        {"previous identities, the opponent's sheet rewritten under its new name",
         "19/Flyers~T39{second:1L1}* 22/B{second:1L1}*", "20/B{1L1#2} 21/Rockets~T39{1L1#39}",
         "book:Rockets~T39=39<Flyers~T39", "move 0>1 1>0"},
        {"previous identities, another team given the opponent's old name since",
         "19/Flyers~T39{second:1L1}*", "19/Rockets~T39{1L1#39} 25/Flyers~T39{1L1#40}",
         "book:Rockets~T39=39<Flyers~T39 book:Flyers~T39=40<Jets~T40", "keep"},
        // A double round robin of four made triple and two seeds traded, the schedule made again: the
        // pair's meetings 19 (left) and 43 (right) are now 21 (right), 47 (left) and 73 (right). By
        // their lanes the typed races would trade meetings; by their order they keep them.
        {"a round added and seeds traded", "19/T18{1L1}* 43/T18{1R1}*", "21/T18{1R1} 47/T18{1L1} 73/T18{1R2}",
         "",
         "refuse: race 19 against T18 cannot be placed: the team meets T18 more than once that day, and by "
         "its lane it is race 47 now while by its order among those races it is race 21 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"a round added and seeds traded, only the first meeting typed", "19/T18{1L1}* 43/T18{1R1}",
         "21/T18{1R1} 47/T18{1L1} 73/T18{1R2}", "",
         "refuse: race 19 against T18 cannot be placed: the team meets T18 more than once that day, and by "
         "its lane it is race 47 now while by its order among those races it is race 21 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"a single round robin made double and seeds traded", "39/T5{1L1}*", "40/T5{1R1} 72/T5{1L1}", "",
         "refuse: race 39 against T5 cannot be placed: the team meets T5 more than once that day, and by "
         "its lane it is race 72 now while by its order among those races it is race 40 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"a single round robin made double, lanes as they were", "39/T5{1L1}*", "40/T5{1L1} 72/T5{1R1}", "",
         "keep"},
        // A meeting gone while another keeps its number, or takes the number the sheet still shows.
        {"the first of three meetings gone", "2/Xray{1R1}* 5/Xray{1L1}* 8/Xray{1R2}",
         "5/Xray{1L1} 8/Xray{1R1}", "",
         "refuse: race 2 against Xray cannot be placed: the team meets Xray more than once that day, and by "
         "its lane it is race 8 now while by its order among those races it is race 5 (a corrected "
         "seeding, a changed number of rounds and races traded by hand all do this), so which result is "
         "which cannot be told"},
        {"a meeting gone, the other keeping the number the sheet shows", "3/A{1L1}* 15/A{1L2}", "15/A{1L1}",
         "",
         "refuse: race 3 against A cannot be placed: it would come under race 15, which row 27 still shows, "
         "so which of the two races is gone cannot be told"},
        {"a meeting gone, the other's opponent retyped", "3/A2{1L1=3/A} 9/A{1R1}*", "3/A{1L1}", "",
         "refuse: race 9 against A cannot be placed: the team's number of races against A changed"},
        // The pair's third meeting moved by hand before its first and Renumber: lane and order agree
        // on the typed block, but not on the pair's others, so neither can be trusted.
        {"a later meeting moved before the first", "3/A{1L1}* 9/A{1R1} 15/A{1L2}",
         "3/A{1L1} 4/A{1L2} 10/A{1R1}", "",
         "refuse: race 3 against A cannot be placed: the team meets A more than once that day, and its race "
         "9 "
         "(row 27) is race 10 by its lane but race 4 by its order, so the order of these races changed and "
         "which result is which cannot be told"},
        // Two clubs swapped names: the block names its opponent (team 2) by number, though it shows
        // the name the sheet's own team has now.
        {"the opponent shown by the name the sheet's team has now", "36/Alpha{1L1#2@Alfa}* 40/C{1L1#3@Alfa}",
         "36/Alfa{1L1#2} 40/C{1L1#3}", "entered:1,2,3", "keep"},
        // A club renamed and the schedule not made again: it still lists race 19 by the old name.
        {"a club renamed, the schedule not made again", "19/Flyers~T39{1L1#39}* 22/B{1L1#2}",
         "19/Flyers~T39{1L1} 22/B{1L1#2}",
         "entered:1,2,39 name:1=Alpha name:2=B name:39=Rockets~T39 race:1/19/Alpha/Flyers~T39",
         "refuse: race 19 against Flyers~T39 cannot be placed: the schedule still names Rockets~T39 by its "
         "old name, Flyers~T39; make the schedule again, then update the sheet"},
        // A first-version book whose opponent was renamed since: its name is no team's now.
        {"a first-version block, its opponent renamed", "19/Flyers~T39{first:1L1}* 22/B{first:1L1}",
         "19/Rockets~T39{1L1#39} 22/B{1L1#2}", "entered:1,2,39 name:1=Alpha name:2=B name:39=Rockets~T39",
         "refuse: race 19 against Flyers~T39 cannot be placed: no team entered now is named Flyers~T39, and "
         "the sheet was written before it named teams by number, so it cannot tell which team that is now; "
         "if Flyers~T39 was renamed, give it that name again, make the schedule again and update this "
         "sheet, then rename it"},
        // Two days without identities: a number repeated on day 2 is no block pasted twice, and which
        // of the two blocks showing race 1 against A is the race gone cannot be told.
        {"two days without identities, day 2's race against A gone", "1/A* 2/B 1/A*", "1/A 2/B 1/C{2L1}", "",
         "refuse: race 1 of day 2 against A is no longer in the schedule"},
        {"a block pasted twice, its opponent holding a place marker", "3/A%1* 3/A%1*", "3/A%1 9/B", "",
         "refuse: it shows race 3 against A%1 twice, in rows 21 and 27"},
        // Seeds corrected in a single elimination: the team now runs in row 2; row 1 is still race 20.
        {"a team seeded elsewhere in the bracket", "20/Charlie{1E1}*", "21/Beta{1E2:5}",
         "race:1/20/Yankee/Charlie/E1 race:1/21/Alpha/Beta/E2",
         "refuse: race 20 against Charlie cannot be placed: the team no longer runs in that bracket race, "
         "which is now race 20, Yankee against Charlie"},
        {"a bracket race gone", "20/Charlie{1E1}*", "21/Beta{1E2:5}", "race:1/21/Alpha/Beta/E2",
         "refuse: race 20 against Charlie is no longer in the schedule"},
        // The sheet's team deleted and entered again under a new name: a new entry.
        {"a team entered again", "4/A{1L1@Bravo}* 9/C{1L1@Bravo}*", "6/A 11/C", "entered:1",
         "refuse: its races were written for Bravo, a team no longer entered (a team deleted and entered "
         "again is a new entry, whose results do not follow it by themselves)"},
        {"another team's sheet, that team entered", "4/A{1L1@Bravo}* 9/C{1L1@Bravo}*", "6/A 11/C",
         "entered:1,2", "refuse: its races were written for another team, Bravo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)),
                                               racesOf(QString::fromLatin1(c.races)), 8,
                                               contextOf(QString::fromLatin1(c.context))))
                      .toStdString(),
                  c.plan)
            << c.name;
}

// The renamed team's own sheet while the schedule, not made again, still lists its races by its old
// name: the team has no race listed, and the reason says why.
TEST(UpdateRacePlan, ARenamedTeamsOwnSheetBeforeTheScheduleIsMadeAgain) {
    EXPECT_EQ(
        planText(official::planRaces(blocksOf(u"19/B{1L1#2@Alfa}* 25/C{1L1#3@Alfa}"_s), {}, 8,
                                     contextOf(u"entered:1,2,3 name:1=Alpha name:2=B name:3=C "
                                               u"race:1/19/Alfa/B race:1/25/C/Alfa"_s),
                                     1))
            .toStdString(),
        "refuse: race 19 against B cannot be placed: the schedule still names Alpha by its old name, Alfa; "
        "make the schedule again, then update the sheet");
}

namespace {

// Texts of a hidden cell that are not identities: a note, another version's, one with a field
// missing, and ones longer than any identity (a valid start and a million and a half fields).
QStringList notIdentities() {
    QString fields = u"HSRACE1|E1|0|1|R|L|1|A"_s;
    fields += QString(u"|x"_s).repeated(1'500'000);
    QString opponent = u"HSRACE1|E1|0|1|R|L|1|A"_s + QString(3'000'000, u' ');
    return {u"typed by the host"_s,
            u"HSRACE9|1|Alpha|E1|0|1|3|A|R|L|1"_s,
            u"HSRACE2|1|Alpha|E1|0|1|3|A|R|L"_s,
            u"HSRACE1|E1|0|1|R|L|1"_s,
            fields,
            opponent};
}

} // namespace

// A hidden cell that holds no identity of ours counts as none wherever it stands: beside a race
// number the block is told by what it shows, and without one its results stand under no race.
TEST(UpdateRacePlan, AHiddenTextThatIsNoIdentityCountsAsNone) {
    for (const QString& hidden : notIdentities()) {
        const std::string name = hidden.left(40).toStdString();
        EXPECT_FALSE(timesheets::RaceIdentity::fromText(hidden)) << name;
        // Block 0 shows race 3 against A, whom the team meets a second time now: it is placed by what
        // it shows. Blocks 2 to 4 show no race number, block 3 with results.
        std::vector<official::RaceBlock> blocks = blocksOf(u"3/A* 9/B - * -"_s);
        for (const int p : {0, 2, 3, 4})
            blocks[std::size_t(p)].identity = hidden;
        EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A 9/B 14/A"_s), 8)).toStdString(), "keep")
            << name;
        // Where a race comes to stand over them, results under no race are told so.
        EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A 9/B 11/C 12/D"_s), 8)).toStdString(),
                  "refuse: results typed in rows 39 to 43 under no race would come under race 12")
            << name;
    }
}

// A race row's number or opponent longer than any can be names no race: its block is left with
// that reason, and no comparison runs over the text.
TEST(UpdateRacePlan, TextsLongerThanARaceNamesNone) {
    std::vector<official::RaceBlock> blocks = blocksOf(u"3/A* 9/B"_s);
    blocks[0].opponent = u"A"_s + QString(timesheets::MaxEntryLength, u' ');
    EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A 9/B"_s), 8)).toStdString(),
              "refuse: row 21 holds a text longer than any race number or opponent where its race is shown");
    blocks[0].opponent = u"A"_s;
    blocks[0].race = u"3"_s + QString(100, u' ');
    EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A 9/B"_s), 8)).toStdString(),
              "refuse: row 21 holds a text longer than any race number or opponent where its race is shown");
    // Without results such a block is written over as usual.
    blocks[0].hasResults = false;
    EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"3/A 9/B"_s), 8)).toStdString(), "keep");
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

// A sheet whose placement may turn on the book's other sheets is planned with all of them read,
// whatever it comes to without them: an identity that knows its opponent by name alone, or a block
// beside an identity it does not agree with.
TEST(UpdateRacePlan, SheetsThatTurnOnTheBookReadItFirst) {
    const struct {
        const char* blocks;
        bool wants;
    } cases[] = {
        {"19/Flyers~T39{second:1L1}*", true},
        {"19/Flyers~T39{second:1L1}", true},
        {"19/Flyers~T39{1L1}*", true},
        {"19/Flyers~T39{first:1L1}*", true},
        {"19/Flyers~T39{1L1#39}*", false},
        {"8/T24{1L1#24=6/T24}*", true},
        {"9/Golf{1L1#2=9/B}*", true},
        {"58/Winner_of_Race_16{1E4}*", false},
        {"58/Kites{1E4^Winner_of_Race_16}*", false},
        {"3/A*", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(official::wantsWholeBook(blocksOf(QString::fromLatin1(c.blocks))), c.wants) << c.blocks;
    }
}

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
        const std::vector<official::ListedRace> races{{QStringLiteral("17"), QStringLiteral("Opp 17")},
                                                      {QStringLiteral("24"), QStringLiteral("Opp 24")},
                                                      {QStringLiteral("30"), QStringLiteral("Opp 30")}};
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
