#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "events/TeamRules.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace teams;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// --- Seed time ---------------------------------------------------------------------------------

TEST(TeamRulesSeed, ChecksAndFormatsTypedSeedTimes) {
    struct Case {
        const char* typed;
        SeedCheck check;
        const char* shown;
        double stored;
    };
    const Case cases[] = {
        {"", SeedCheck::Empty, "", 0},
        {"abc", SeedCheck::NotNumber, "", 0},
        {"23,4", SeedCheck::NotNumber, "", 0}, // "." is the decimal point whatever the locale
        {"1e3", SeedCheck::NotNumber, "", 0},
        {"2.3.4", SeedCheck::NotNumber, "", 0},
        {".", SeedCheck::NotNumber, "", 0},
        {"-1", SeedCheck::Negative, "", 0},
        {"-0.001", SeedCheck::Negative, "", 0},
        {"23.4", SeedCheck::Valid, "23.400", 23.4},
        {".5", SeedCheck::Valid, "0.500", 0.5},
        {"5.", SeedCheck::Valid, "5.000", 5},
        {" 7 ", SeedCheck::Valid, "7.000", 7},
        {"0", SeedCheck::Valid, "0.000", 0},
        {"23.4567", SeedCheck::Valid, "23.457", 23.457},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const SeedTime seed = checkSeedTime(s(c.typed));
        EXPECT_EQ(seed.check, c.check);
        EXPECT_EQ(seed.text, s(c.shown));
        EXPECT_DOUBLE_EQ(seed.value, c.stored);
    }
}

TEST(TeamRulesSeed, PointIsTheDecimalSeparatorUnderAnyLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the Qt default is set anyway
    const SeedTime seed = checkSeedTime(s("23.4"));
    const QString search = seedSearchValue(s("23.400"));
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
    EXPECT_EQ(seed.check, SeedCheck::Valid);
    EXPECT_EQ(seed.text, s("23.400"));
    EXPECT_DOUBLE_EQ(seed.value, 23.4);
    EXPECT_EQ(search, s("23.4"));
}

TEST(TeamRulesSeed, SearchValueDropsTrailingZerosAndZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"23.400", "23.4"}, {"0.000", ""}, {"", ""}, {"abc", ""}, {"7.000", "7"}, {"12.5s", "12.5"}};
    for (const auto& [typed, value] : cases)
        EXPECT_EQ(seedSearchValue(s(typed)), s(value)) << typed;
}

// --- Short name --------------------------------------------------------------------------------

TEST(TeamRulesAlias, FollowsTheTeamNameWhileItDiffersByTheLastCharacter) {
    // Typing "Fast Dogs": the blank stops the following in the key filter, so the name
    // goes on without the short name.
    QString alias;
    for (const QString& name : {s("F"), s("Fa"), s("Fas"), s("Fast")})
        alias = followTeamName(name, alias);
    EXPECT_EQ(alias, s("Fast"));
    EXPECT_EQ(followTeamName(s("Fast D"), alias), s("Fast")); // two characters apart: stays
    // Deleting back to one character more than the short name starts the following again.
    EXPECT_EQ(followTeamName(s("Fast "), s("Fast")), s("Fast "));

    // A long name: the short name keeps its first 12 characters.
    const QString longName = s("Thunderpaws Flyers");
    alias.clear();
    for (int n = 1; n <= longName.size(); ++n)
        alias = followTeamName(longName.left(n), alias);
    EXPECT_EQ(alias, s("Thunderpaws "));

    EXPECT_EQ(followTeamName(QString(), s("F")), QString()); // one character left, name emptied
    EXPECT_EQ(followTeamName(s("Other"), s("Mine")), s("Mine"));
}

TEST(TeamRulesAlias, SheetNamesAndRefusedKeys) {
    const std::pair<const char*, bool> names[] = {
        {"Fast", true},  {"", false},    {"ABCDEFGHIJKLM", false}, {"ABCDEFGHIJKL", true}, {"A:B", false},
        {"A\\B", false}, {"A/B", false}, {"A?B", false},           {"A*B", false},         {"A[B", false},
        {"A]B", false},  {"'AB", false}, {"AB'", false},           {"A'B", true},          {"A B", true},
        {"\"Q\"", true}};
    for (const auto& [name, valid] : names)
        EXPECT_EQ(isSheetName(s(name)), valid) << name;

    for (QChar c : s("/\\?*[] "))
        EXPECT_TRUE(aliasKeyRefused(c)) << QString(c).toStdString();
    for (QChar c : s("a1'\":-_"))
        EXPECT_FALSE(aliasKeyRefused(c)) << QString(c).toStdString();
    for (QChar c : s("'\"`"))
        EXPECT_TRUE(teamNameKeyRefused(c));
    for (QChar c : s("/ a"))
        EXPECT_FALSE(teamNameKeyRefused(c));
}

// --- Roster ------------------------------------------------------------------------------------

TEST(TeamRulesRoster, PlacesOfARoster) {
    const std::optional<QString> none;
    const auto sys = std::optional<QString>(s(SystemDog));
    auto crn = [](const char* c) { return std::optional<QString>(QString::fromLatin1(c)); };
    EXPECT_EQ(rosterPlaces({}), (Places{sys, sys, sys, sys, none, none}));
    EXPECT_EQ(rosterPlaces({s("100001"), s("100002")}),
              (Places{crn("100001"), crn("100002"), sys, sys, none, none}));
    EXPECT_EQ(rosterPlaces({s("1"), s("2"), s("3"), s("4"), s("5")}),
              (Places{crn("1"), crn("2"), crn("3"), crn("4"), crn("5"), none}));

    const std::array<QVariant, RosterPlaces> stored{QVariant(s("100001")), QVariant(s(SystemDog)),
                                                    QVariant(s("")),       QVariant(),
                                                    QVariant(s("abc")),    QVariant(s("100002"))};
    EXPECT_EQ(rosterDogs(stored), (QStringList{s("100001"), s("100002")}));
}

// --- Against the database ----------------------------------------------------------------------

class TeamRulesDb : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};
    db::Connection& conn = mdlProgCode::MasterConn;

    void SetUp() override {
        conn.execute(s(
            "INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee'), (3, 'Bo', 'Ray')"));
        conn.execute(s("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2), ('456', "
                       "'Comets', 3)"));
        addEvent("20240601", "2024-06-01");
        addEvent("20240602", "2024-06-02");
    }
    void TearDown() override { mdlProgCode::resetState(); }

    void addEvent(const char* eventnum, const char* date) {
        conn.execute(s("INSERT INTO Tournys (eventnum, eventname, date) VALUES (?, 'Event', ?)"),
                     {s(eventnum), s(date)});
    }
    Team team(const char* event, const char* club, const char* name, const char* alias, int cls = 0,
              QStringList dogs = {}) {
        Team t;
        t.key = {s(event), s(club), s(name)};
        t.alias = s(alias);
        t.seedtime = 23.4;
        t.capnum = 2;
        t.cls = cls;
        t.dogs = dogs;
        return t;
    }
    // dog1..dog6 of a team as stored; a place without a value reads "<null>".
    QStringList places(const TeamKey& key) {
        db::Recordset rs = readTeam(conn, key);
        QStringList out;
        for (int p = 0; p < RosterPlaces; ++p) {
            const QVariant v = rs.value(FirstRosterField + p);
            out << (v.isNull() ? s("<null>") : v.toString());
        }
        return out;
    }
};

TEST_F(TeamRulesDb, RosterPlacesOnAddAndUpdate) {
    Team t = team("20240601", "123", "Rockets A", "RocketsA", 0, {s("100001"), s("100002")});
    addTeam(conn, t);
    EXPECT_EQ(places(t.key),
              (QStringList{s("100001"), s("100002"), s("999999"), s("999999"), s("<null>"), s("<null>")}));
    db::Recordset rs = readTeam(conn, t.key);
    EXPECT_EQ(rs.value(s("divisionnum")).toInt(), 0);
    EXPECT_EQ(rosterDogsOf(rs), t.dogs);

    t.dogs = {s("1"), s("2"), s("3"), s("4"), s("5")};
    ASSERT_TRUE(updateTeam(conn, t));
    t.dogs = {s("1"), s("2")};
    ASSERT_TRUE(updateTeam(conn, t));
    EXPECT_EQ(places(t.key), (QStringList{s("1"), s("2"), s("999999"), s("999999"), s(""), s("")}));

    Team gone = t;
    gone.key.teamname = s("Renamed");
    EXPECT_FALSE(updateTeam(conn, gone));
}

TEST_F(TeamRulesDb, UpdateKeepsIdentityAndDivision) {
    Team t = team("20240601", "123", "Rockets A", "RA", 0);
    addTeam(conn, t);
    conn.execute(s("UPDATE Teams SET divisionnum = 3"));
    t.alias = s("RA2");
    t.seedtime = 19.5;
    t.capnum = 3;
    t.cls = 2;
    ASSERT_TRUE(updateTeam(conn, t));
    db::Recordset rs = readTeam(conn, t.key);
    EXPECT_EQ(rs.text(s("teamalias")), s("RA2"));
    EXPECT_DOUBLE_EQ(rs.value(s("seedtime")).toDouble(), 19.5);
    EXPECT_EQ(rs.value(s("capnum")).toInt(), 3);
    EXPECT_EQ(rs.value(s("class")).toInt(), 2);
    EXPECT_EQ(rs.value(s("divisionnum")).toInt(), 3);
}

TEST_F(TeamRulesDb, ShortNameIsUniquePerEventWhateverTheClub) {
    const Team a = team("20240601", "123", "Rockets A", "Fast");
    const Team b = team("20240601", "456", "Comets A", "Slow");
    addTeam(conn, a);
    addTeam(conn, b);
    EXPECT_TRUE(aliasTaken(conn, s("20240601"), s("Fast")));         // another club's team
    EXPECT_TRUE(aliasTaken(conn, s("20240601"), s("FAST")));         // letter case ignored, as sheet names
    EXPECT_FALSE(aliasTaken(conn, s("20240602"), s("Fast")));        // another event
    EXPECT_FALSE(aliasTaken(conn, s("20240601"), s("Fast"), a.key)); // the team itself on Update
    EXPECT_TRUE(aliasTaken(conn, s("20240601"), s("Slow"), a.key));  // Update collision
}

TEST_F(TeamRulesDb, IdentityAndDelete) {
    addTeam(conn, team("20240601", "123", "Flyers", "F1"));
    EXPECT_TRUE(teamExists(conn, {s("20240601"), s("123"), s("Flyers")}));
    EXPECT_FALSE(teamExists(conn, {s("20240601"), s("456"), s("Flyers")}));
    addTeam(conn, team("20240601", "456", "Flyers", "F2")); // same name, another club
    EXPECT_EQ(deleteTeam(conn, {s("20240601"), s("123"), s("Flyers")}), 1);
    EXPECT_TRUE(teamExists(conn, {s("20240601"), s("456"), s("Flyers")}));
}

TEST_F(TeamRulesDb, MissingClubOrCaptainIsRecognised) {
    Team t = team("20240601", "999", "Nobody", "N");
    try {
        addTeam(conn, t);
        FAIL() << "a team of a missing club was stored";
    } catch (const AppError& e) {
        EXPECT_TRUE(db::isForeignKeyFailure(e)) << e.number();
    }
    addTeam(conn, team("20240601", "123", "Rockets A", "RA"));
    t = team("20240601", "123", "Rockets A", "RA");
    t.capnum = 77;
    try {
        updateTeam(conn, t);
        FAIL() << "a team of a missing captain was stored";
    } catch (const AppError& e) {
        EXPECT_TRUE(db::isForeignKeyFailure(e)) << e.number();
    }
}

TEST_F(TeamRulesDb, SearchMatchesContainsAndClass) {
    Team a = team("20240601", "123", "Rockets A", "RA", 0);
    Team b = team("20240601", "456", "100% Comets", "CB", 0);
    b.seedtime = 123.45;
    Team c = team("20240602", "123", "Rockets O", "RO", 2);
    addTeam(conn, a);
    addTeam(conn, b);
    addTeam(conn, c);
    auto names = [&](const TeamSearch& search) {
        QStringList out;
        const db::Recordset found = searchTeams(conn, search);
        for (const auto& row : found.rows())
            out << row.value(3).toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(names({}), (QStringList{s("100% Comets"), s("Rockets A")}));
    TeamSearch open;
    open.cls = 2;
    EXPECT_EQ(names(open), (QStringList{s("Rockets O")}));
    TeamSearch seed;
    seed.seed = seedSearchValue(s("23.400"));
    EXPECT_EQ(names(seed), (QStringList{s("100% Comets"), s("Rockets A")})); // 23.4 and 123.45
    TeamSearch percent;
    percent.teamname = s("0%");
    EXPECT_EQ(names(percent), (QStringList{s("100% Comets")})); // "%" taken literally
    TeamSearch underscore;
    underscore.teamname = s("R_ckets");
    EXPECT_EQ(names(underscore), QStringList{});
    TeamSearch club;
    club.clubnum = s("12");
    club.capnum = s("2");
    EXPECT_EQ(names(club), (QStringList{s("Rockets A")}));
}

// --- Copy of the day-before's teams ------------------------------------------------------------

TEST(TeamRulesCopy, ClassRuleMatrix) {
    struct Case {
        int cls;
        bool offered;
        bool overBoth;
        bool copied;
    };
    const Case cases[] = {
        {0, false, false, true},  {0, true, true, true},   {1, true, false, true}, {1, true, true, false},
        {1, false, false, false}, {1, false, true, false}, {2, true, false, true}, {2, true, true, false},
        {2, false, false, false}, {3, true, false, true},  {3, true, true, false}, {3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "class " << c.cls << " offered " << c.offered << " over both " << c.overBoth);
        DayBefore day;
        if (c.cls > 0)
            day.classes[c.cls - 1] = {c.offered, c.overBoth, false, false};
        // The other classes' flags are set the opposite way and must not matter.
        for (int other = 1; other <= 3; ++other)
            if (other != c.cls)
                day.classes[other - 1] = {!c.offered, !c.overBoth, false, false};
        EXPECT_EQ(copiesClass(c.cls, day), c.copied);
    }
    EXPECT_FALSE(copiesClass(QVariant(), DayBefore{}));
}

TEST_F(TeamRulesDb, DayBeforeLookup) {
    EXPECT_FALSE(dayBeforeEvent(conn, s("20240601")).has_value()); // nothing on May 31
    const auto day = dayBeforeEvent(conn, s("20240602"));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->eventnum, s("20240601"));
    EXPECT_FALSE(dayBeforeEvent(conn, s("99999999")).has_value()); // no such event
    EXPECT_FALSE(eventHasTeams(conn, s("20240601")));
    addTeam(conn, team("20240601", "123", "Rockets A", "RA"));
    EXPECT_TRUE(eventHasTeams(conn, s("20240601")));
}

TEST_F(TeamRulesDb, CopiesByTheDayBeforesClassRules) {
    // Day one runs Multibreed over both days and Open on that day only.
    conn.execute(
        s("UPDATE Tournys SET multidiv = 1, multioverboth = 1, opendiv = 1 WHERE eventnum = '20240601'"));
    addTeam(conn, team("20240601", "123", "Regular A", "RegA", 0,
                       {s("100001"), s("100002"), s("100003"), s("100004"), s("100005")}));
    addTeam(conn, team("20240601", "123", "Multi A", "MulA", 1));
    addTeam(conn, team("20240601", "456", "Open A", "OpeA", 2, {s("200001")}));
    addTeam(conn, team("20240601", "456", "Vets A", "VetA", 3)); // Veterans not run that day
    conn.execute(s("UPDATE Teams SET divisionnum = 2"));

    const auto day = dayBeforeEvent(conn, s("20240602"));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(copyDayBeforeTeams(conn, *day, s("20240602")), 2);

    db::Recordset copied = conn.query(s("SELECT * FROM Teams WHERE eventnum = '20240602' ORDER BY teamnum"));
    ASSERT_EQ(copied.recordCount(), 2);
    EXPECT_EQ(copied.text(s("teamname")), s("Regular A"));
    EXPECT_EQ(copied.text(s("teamalias")), s("RegA"));
    EXPECT_EQ(copied.text(s("clubnum")), s("123"));
    EXPECT_EQ(copied.value(s("capnum")).toInt(), 2);
    EXPECT_DOUBLE_EQ(copied.value(s("seedtime")).toDouble(), 23.4);
    EXPECT_EQ(copied.value(s("divisionnum")).toInt(), 0);
    EXPECT_GT(copied.value(s("teamnum")).toInt(), 4);
    EXPECT_TRUE(copied.isNull(s("dog6"))); // an empty place stays empty
    copied.moveNext();
    EXPECT_EQ(copied.text(s("teamname")), s("Open A"));
    EXPECT_EQ(copied.text(s("dog2")), s("999999")); // the system dog is kept
    EXPECT_TRUE(copied.isNull(s("dog5")));
}

TEST_F(TeamRulesDb, ACopyThatFailsAddsNothing) {
    addTeam(conn, team("20240601", "123", "First", "T1"));
    addTeam(conn, team("20240601", "123", "Second", "T2"));
    addTeam(conn, team("20240601", "123", "Third", "T3"));
    conn.execute(s("CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON Teams "
                   "WHEN NEW.eventnum = '20240602' AND NEW.teamname = 'Second' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto day = dayBeforeEvent(conn, s("20240602"));
    ASSERT_TRUE(day.has_value());
    EXPECT_THROW(copyDayBeforeTeams(conn, *day, s("20240602")), AppError);
    EXPECT_FALSE(eventHasTeams(conn, s("20240602")));
    EXPECT_FALSE(conn.inTransaction());
}

} // namespace
