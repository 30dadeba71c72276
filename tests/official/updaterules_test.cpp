#include "EventRows.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "official/UpdateRules.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// Blocks from a compact text: one entry per block, "race" or "race*" (with results), "*" for
// results under no race, "-" for an empty block; "race!" for results holding a formula.
std::vector<official::RaceBlock> blocksOf(const QString& text) {
    std::vector<official::RaceBlock> blocks;
    for (QString b : text.split(u' ', Qt::SkipEmptyParts)) {
        official::RaceBlock block;
        if (b.endsWith(u'!')) {
            block.hasResults = block.hasFormula = true;
            b.chop(1);
        } else if (b.endsWith(u'*')) {
            block.hasResults = true;
            b.chop(1);
        }
        block.race = b == u"-" ? QString() : b;
        blocks.push_back(block);
    }
    blocks.resize(8);
    return blocks;
}

QString planText(const official::RacePlan& plan) {
    switch (plan.kind) {
    case official::RacePlan::Kind::Keep:
        return QStringLiteral("keep");
    case official::RacePlan::Kind::Refuse:
        return QStringLiteral("refuse");
    case official::RacePlan::Kind::Move:
        break;
    }
    QStringList moves;
    for (const auto& [from, to] : plan.moves)
        moves << QStringLiteral("%1>%2").arg(from).arg(to);
    return QStringLiteral("move ") + moves.join(u' ');
}

} // namespace

// Typed results stay with their race numbers: they move with them, or the sheet is refused.
TEST(UpdateRacePlan, ResultsStayWithTheirRaces) {
    const struct {
        const char* name;
        const char* blocks;
        const char* races;
        int usable;
        const char* plan;
    } cases[] = {
        {"no results", "3 11 17 29", "3 17 29", 8, "keep"},
        {"same races", "3 11* 17* 29", "3 11 17 29", 8, "keep"},
        {"a new opponent only", "3* 11", "3 11", 8, "keep"},
        {"a race without results gone", "5 17* 24 30*", "17 24 30", 8, "move 1>0 3>2"},
        {"a race added before", "3* 11*", "1 3 11", 8, "move 0>1 1>2"},
        {"a race with results gone", "3 11* 17* 29*", "3 17 29", 8, "refuse"},
        {"results under no race stay", "3 - *", "3", 8, "keep"},
        {"a race would come over results under none", "3 *", "3 4", 8, "refuse"},
        {"a race number twice on the sheet", "1* 2 1", "1 2 1", 8, "refuse"},
        {"a race number twice in the list", "3* 4", "3 4 3", 8, "refuse"},
        {"no block to move to", "1 2 3 4 5 6 7* 8", "0 1 2 3 4 5 6 7 8", 7, "refuse"},
        {"a formula among the results", "1 2!", "2", 8, "refuse"},
        {"beyond the sheet's blocks", "1* 2", "0 1 2 3 4 5 6 7 8", 8, "move 0>1"},
    };
    for (const auto& c : cases) {
        const QStringList races = QString::fromLatin1(c.races).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(planText(official::planRaces(blocksOf(QString::fromLatin1(c.blocks)), races, c.usable)),
                  QString::fromLatin1(c.plan))
            << c.name;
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
        const QStringList races{QStringLiteral("17"), QStringLiteral("24"), QStringLiteral("30")};
        const official::RacePlan plan = official::planRaces(blocks, races, layout.page1Blocks);
        ASSERT_EQ(plan.kind, official::RacePlan::Kind::Move);
        official::moveResults(sheet, layout, plan);
        for (int k = 0; k < 3; ++k)
            sheet.writeNumber(layout.raceRow(k), 3, races[k].toInt());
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
