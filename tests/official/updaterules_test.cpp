#include "EventRows.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "official/UpdateRules.h"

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
