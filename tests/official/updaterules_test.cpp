#include "EventRows.h"
#include "TestProgramFolder.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/UpdateRules.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/EnhancedSheet.h"

#include <QTemporaryDir>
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

// A race's identity from its compact form "{dLk}" (a round-robin meeting on day d, the team in
// the left or right lane, meeting k) or "{dEn}" (bracket row n on day d), with the opponent shown;
// "{dEn:w3}" also gives the other lane's raw template entry. Class 0, division 1; day 1 is event
// E1, day 2 E2.
struct IdText {
    timesheets::RaceIdentity identity;
    QString sched;
};
std::optional<IdText> identityOf(QString& entry) {
    const qsizetype open = entry.indexOf(u'{');
    if (open < 0)
        return std::nullopt;
    const QString id = entry.mid(open + 1, entry.indexOf(u'}') - open - 1);
    entry = entry.left(open) + entry.mid(entry.indexOf(u'}') + 1);
    IdText out;
    timesheets::RaceIdentity& r = out.identity;
    r.day = u'E' + id.left(1);
    r.division = 1;
    if (id.at(1) == u'E') {
        r.bracketRow = id.mid(2).section(u':', 0, 0).toInt();
        out.sched = id.section(u':', 1);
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
            if (identity.bracketRow == 0)
                identity.opponent = block.opponent;
            block.identity = identity.text();
        }
        blocks.push_back(block);
    }
    while (blocks.size() < 8) {
        blocks.emplace_back();
        blocks.back().row = 21 + 6 * int(blocks.size() - 1);
    }
    return blocks;
}

// The team's list from "race/opponent{id} ...": races without "{id}" are day-1 round-robin
// meetings counted as the list reads; a list of two days labels each race with its day.
std::vector<official::ListedRace> racesOf(const QString& text) {
    std::vector<official::ListedRace> races;
    for (QString r : text.split(u' ', Qt::SkipEmptyParts)) {
        official::ListedRace race;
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
            for (const official::ListedRace& before : races)
                race.identity.meeting += before.identity.bracketRow == 0 &&
                                         before.identity.day == race.identity.day &&
                                         before.opponent == race.opponent;
        }
        if (race.identity.bracketRow == 0)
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
        {"a race number twice on the sheet (two days)", "1/A* 2/B 1/C*", "1/A 2/B 1/C", 8, "keep"},
        {"a race number and opponent twice (two days)", "1/A* 2/B 1/A*", "1/A 3/B 1/A", 8, "keep"},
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
        // The second meeting is the second meeting still: numbers that cross are no reason to stop.
        {"meetings whose numbers cross", "3/A 4/A*", "4/A 5/A", 8, "keep"},
        {"a late team in a re-made schedule", "19/B* 22/T19*", "19/B 22/T99", 8,
         "refuse: race 22 against T19 is no longer in the schedule"},
        {"a moved team's race", "19/B* 22/T19", "19/B 22/T99", 8, "keep"},
        {"opponents told without case", "3/Rockets~Bravo*", "5/ROCKETS~BRAVO", 8, "keep"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)),
                                               racesOf(QString::fromLatin1(c.races)), c.usable)),
                  QString::fromLatin1(c.plan))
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
        {"two days, without identities", "2/B 5/C* 8/D", "1/B 4/C 7/D 2/B{2R1} 5/C{2L1} 9/D{2R1}",
         "refuse: race 5 against C cannot be placed: the team's number of races against C changed"},
        {"two days, the day-1 race gone", "5/C{1L1}* 8/D{1L1}", "7/D 5/C{2L1}",
         "refuse: race 5 of day 1 against C is no longer in the schedule"},
        {"two days, the race moved to day 2 on a re-made split", "5/C{1L1}* 8/D{1L1}", "8/D 1/C{2L1}",
         "refuse: race 5 of day 1 against C is no longer in the schedule"},
        // A double round robin's two meetings trade places and are renumbered.
        {"double round robin trade, with identities", "24/T48{1L1}* 61/T48{1R1}*", "24/T48{1R1} 25/T48{1L1}",
         "move 0>1 1>0"},
        // Without identities a sheet cannot tell the lanes apart: running order decides.
        {"double round robin trade, without identities", "24/T48* 61/T48*", "24/T48{1R1} 25/T48{1L1}",
         "keep"},
        {"a race deleted and another made against A", "3/A{1L1}* 9/B{1L1}", "9/B 12/A{1R1}",
         "refuse: race 3 against A is no longer in the schedule"},
        // Elimination: the bracket row holds through renumbering and whatever its lane becomes.
        {"bracket renumbered", "58/Winner_of_Race_16{1E4}*", "57/Winner_of_Race_15{1E4:w2}", "keep"},
        {"bracket renumbered, without identities", "58/Winner_of_Race_16*", "57/Winner_of_Race_15{1E4:w2}",
         "keep"},
        {"a loser placeholder is not a winner's", "58/Winner_of_Race_16*", "57/Loser_of_Race_15{1E4:L2}",
         "refuse: race 58 against Winner of Race 16 is no longer in the schedule"},
        {"bracket renumbered and moved", "3/A{1L1} 58/Winner_of_Race_16{1E4}*",
         "57/Winner_of_Race_15{1E4:w2} 60/A", "move 1>0"},
        {"the winner written over the placeholder", "58/Hawks{1E4}*", "57/Winner_of_Race_15{1E4:w2}",
         "keep; kept 0=Hawks"},
        {"the winner written over the placeholder, no results", "3/A{1L1} 58/Hawks{1E4}",
         "57/Winner_of_Race_15{1E4:w2} 60/A", "keep; kept 0=Hawks"},
        {"the winner written over the placeholder, without identities", "58/Hawks*",
         "58/Winner_of_Race_16{1E4:w2}", "keep; kept 0=Hawks"},
        // The winner is one of the team's round-robin opponents too: one more race against it.
        {"the winner written over the placeholder, a round-robin opponent too, without identities",
         "4/Foxtrot 7/Golf 13/Golf*", "4/Foxtrot 7/Golf 13/Winner_of_Race_10{1E3:w1}", "keep; kept 2=Golf"},
        {"the same renumbered, without identities", "4/Foxtrot 7/Golf 13/Golf*",
         "3/Foxtrot 6/Golf 12/Winner_of_Race_9{1E3:w1}",
         "refuse: race 13 against Golf cannot be placed: the team's number of races against Golf changed"},
        {"a gone race's number now a bracket race's, without identities", "13/Golf* 20/Winner_of_Race_10",
         "13/Winner_of_Race_9{1E3:w1}", "refuse: race 13 against Golf is no longer in the schedule"},
        {"the winner filled in the schedule", "58/Winner_of_Race_16{1E4}*", "57/Kites{1E4:w2}", "keep"},
        {"the winner filled in the schedule, without identities", "58/Winner_of_Race_16*", "58/Kites{1E4:w2}",
         "keep"},
        {"the schedule names a team over the host's", "58/Hawks{1E4}*", "57/Kites{1E4:w2}", "keep"},
        {"a filled-in winner renumbered, without identities", "3/A 58/Kites*", "4/A 59/Kites{1E4:w2}",
         "keep"},
        // A first-round race whose opponent came from a seed is that pairing: reseeded, it is gone.
        {"reseeded first round", "3/Delta{1E1}*", "3/Charlie{1E1:4}",
         "refuse: race 3 against Delta is no longer in the schedule"},
        {"first round renumbered", "3/Delta{1E1}*", "5/Delta{1E1:4}", "keep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)),
                                               racesOf(QString::fromLatin1(c.races)), 8)),
                  QString::fromLatin1(c.plan))
            << c.name;
    // A hidden cell the program does not read as an identity (another version's) counts as none.
    std::vector<official::RaceBlock> blocks = blocksOf(u"3/A* 9/B"_s);
    blocks[0].identity = u"HSRACE9|E1|0|1|R|L|1|A"_s;
    EXPECT_EQ(planText(official::planRaces(blocks, racesOf(u"9/B 12/A"_s), 8)), u"move 0>1"_s);
}

// What a block carries reads back as it was written, and a cell that is not one of ours is none.
TEST(UpdateRaceIdentity, TextRoundTrip) {
    timesheets::RaceIdentity rr;
    rr.day = u"20270605"_s;
    rr.classCode = 1;
    rr.division = 12;
    rr.opponent = u"Pipe | Dreams ~ A"_s;
    rr.leftLane = false;
    rr.meeting = 2;
    timesheets::RaceIdentity elim = rr;
    elim.bracketRow = 7;
    for (const timesheets::RaceIdentity& id : {rr, elim}) {
        const auto back = timesheets::RaceIdentity::fromText(id.text());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->sameRace(id)) << id.text().toStdString();
        EXPECT_EQ(back->text(), id.text());
    }
    timesheets::RaceIdentity otherCase = rr;
    otherCase.opponent = u"PIPE | DREAMS ~ a"_s;
    EXPECT_TRUE(otherCase.sameRace(rr));
    for (auto change : {+[](timesheets::RaceIdentity& r) { r.meeting = 1; },
                        +[](timesheets::RaceIdentity& r) { r.leftLane = true; },
                        +[](timesheets::RaceIdentity& r) { r.day = u"20270606"_s; },
                        +[](timesheets::RaceIdentity& r) { r.division = 2; }}) {
        timesheets::RaceIdentity other = rr;
        change(other);
        EXPECT_FALSE(other.sameRace(rr)) << other.text().toStdString();
    }
    for (const char* text :
         {"", "5", "Rockets ~ Bravo", "HSRACE1", "HSRACE1|E1|0|1|E|0", "HSRACE1|E1|x|1|E|3",
          "HSRACE1|E1|0|1|R|X|1|A", "HSRACE1|E1|0|1|R|L|0|A", "HSRACE2|E1|0|1|E|3", "HSRACE1||0|1|E|3"})
        EXPECT_FALSE(timesheets::RaceIdentity::fromText(QString::fromLatin1(text))) << text;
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
