/*
 * Checks the team rules behind the team form: checking and formatting typed seed times, the short
 * name that follows the team name and must be a valid sheet name, and the six roster places. It
 * also covers adding, updating, searching, deleting and copying teams in the master database. Pure
 * rules are tested through tables of cases. The TeamRulesDb fixture opens the shared master
 * connection, seeds two captains, two clubs and events on two consecutive days, and resets
 * mdlProgCode state after each test. The copy tests pin which classes of the day before carry
 * teams over and that a failed copy leaves nothing behind.
 */
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "events/TeamRules.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace teams;

namespace {

// --- Seed time ---------------------------------------------------------------------------------

TEST(TeamRulesSeed, ChecksAndFormatsTypedSeedTimes) {
    struct Case {
        const char* typed;
        SeedCheck check;
        const char* shown;
        // The number kept for the database, rounded to three decimals like the shown text, so
        // 23.4567 is stored as 23.457.
        double stored;
    };
    // Only a plain decimal with a point passes. A comma, an exponent, two points or a lone point
    // give NotNumber, and a minus sign gives Negative even for tiny values. Surrounding blanks are
    // trimmed, the shown text always has three decimals, and invalid input shows and stores
    // nothing.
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
        const SeedTime seed = checkSeedTime(QString(c.typed));
        EXPECT_EQ(seed.check, c.check);
        EXPECT_EQ(seed.text, QString(c.shown));
        EXPECT_DOUBLE_EQ(seed.value, c.stored);
    }
}

// Switches both the Qt default locale and the C numeric locale to German, where the comma is the
// decimal separator, and runs both conversions. Both locales are restored before any expectation
// is checked, so later tests never run under the German locale.
TEST(TeamRulesSeed, PointIsTheDecimalSeparatorUnderAnyLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Passing null only queries the current setting. The result is copied into a std::string
    // because the returned pointer may be overwritten by the next setlocale call.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the Qt default is set anyway
    const SeedTime seed = checkSeedTime(QString("23.4"));
    const QString search = seedSearchValue(QString("23.400"));
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
    EXPECT_EQ(seed.check, SeedCheck::Valid);
    EXPECT_EQ(seed.text, QString("23.400"));
    EXPECT_DOUBLE_EQ(seed.value, 23.4);
    EXPECT_EQ(search, QString("23.4"));
}

// Trailing zeros and a trailing point are dropped, so 7.000 gives 7. Zero, empty text and text
// that does not start with a number give an empty string. Letters after a number are cut off, as
// 12.5s shows.
TEST(TeamRulesSeed, SearchValueDropsTrailingZerosAndZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"23.400", "23.4"}, {"0.000", ""}, {"", ""}, {"abc", ""}, {"7.000", "7"}, {"12.5s", "12.5"}};
    for (const auto& [typed, value] : cases)
        EXPECT_EQ(seedSearchValue(QString(typed)), QString(value)) << typed;
}

// --- Short name --------------------------------------------------------------------------------

TEST(TeamRulesAlias, FollowsTheTeamNameWhileItDiffersByTheLastCharacter) {
    // Typing "Fast Dogs": the blank stops the following in the key filter, so the name
    // goes on without the short name.
    QString alias;
    // Each call passes the previous short name back in. It follows the name while the two differ
    // only by one character added or removed at the end, so F, Fa, Fas and Fast are all taken
    // over.
    for (const QString& name : {QString("F"), QString("Fa"), QString("Fas"), QString("Fast")})
        alias = followTeamName(name, alias);
    EXPECT_EQ(alias, QString("Fast"));
    EXPECT_EQ(followTeamName(QString("Fast D"), alias), QString("Fast")); // two characters apart: stays
    // Deleting back to one character more than the short name starts the following again.
    EXPECT_EQ(followTeamName(QString("Fast "), QString("Fast")), QString("Fast "));

    // A long name: the short name keeps its first 12 characters.
    const QString longName = QString("Thunderpaws Flyers");
    alias.clear();
    // From the thirteenth character on, the short name stays at the first 12 characters, which
    // here end in a blank.
    for (int n = 1; n <= longName.size(); ++n)
        alias = followTeamName(longName.left(n), alias);
    EXPECT_EQ(alias, QString("Thunderpaws "));

    EXPECT_EQ(followTeamName(QString(), QString("F")), QString()); // one character left, name emptied
    EXPECT_EQ(followTeamName(QString("Other"), QString("Mine")), QString("Mine"));
}

TEST(TeamRulesAlias, SheetNamesAndRefusedKeys) {
    const std::pair<const char*, bool> names[] = {
        {"Fast", true},  {"", false},      {"ABCDEFGHIJKLM", false}, {"ABCDEFGHIJKL", true}, {"A:B", false},
        {"A\\B", false}, {"A/B", false},   {"A?B", false},           {"A*B", false},         {"A[B", false},
        {"A]B", false},  {"'AB", false},   {"AB'", false},           {"A'B", true},          {"A B", true},
        {"\"Q\"", true}, {"A\x01", false}, {"Tab\tX", false},        {"Bell\x07", false}};
    for (const auto& [name, valid] : names)
        EXPECT_EQ(isSheetName(QString(name)), valid) << name;

    // The short-name key filter refuses these characters and the blank, which is what stops the
    // following in the alias test. A colon passes the key filter even though isSheetName refuses
    // it.
    for (QChar c : QString("/\\?*[] "))
        EXPECT_TRUE(aliasKeyRefused(c)) << QString(c).toStdString();
    for (QChar c : QString("a1'\":-_"))
        EXPECT_FALSE(aliasKeyRefused(c)) << QString(c).toStdString();
    // The team name refuses only the quote characters, not the slash or the blank.
    for (QChar c : QString("'\"`"))
        EXPECT_TRUE(teamNameKeyRefused(c));
    for (QChar c : QString("/ a"))
        EXPECT_FALSE(teamNameKeyRefused(c));
}

// --- Roster ------------------------------------------------------------------------------------

TEST(TeamRulesRoster, PlacesOfARoster) {
    const std::optional<QString> none;
    const auto sys = std::optional<QString>(QString(SystemDog));
    auto crn = [](const char* c) { return std::optional<QString>(QString::fromLatin1(c)); };
    // Unfilled places among the first four get the system dog, and unfilled places five and six
    // get no value. Given dogs keep their order.
    EXPECT_EQ(rosterPlaces({}), (Places{sys, sys, sys, sys, none, none}));
    EXPECT_EQ(rosterPlaces({QString("100001"), QString("100002")}),
              (Places{crn("100001"), crn("100002"), sys, sys, none, none}));
    EXPECT_EQ(rosterPlaces({QString("1"), QString("2"), QString("3"), QString("4"), QString("5")}),
              (Places{crn("1"), crn("2"), crn("3"), crn("4"), crn("5"), none}));

    // Reading back drops the system dog, empty text, null and non-numeric text such as abc,
    // keeping the real dogs in place order.
    const std::array<QVariant, RosterPlaces> stored{QVariant(QString("100001")), QVariant(QString(SystemDog)),
                                                    QVariant(QString("")),       QVariant(),
                                                    QVariant(QString("abc")),    QVariant(QString("100002"))};
    EXPECT_EQ(rosterDogs(stored), (QStringList{QString("100001"), QString("100002")}));
}

// --- Against the database ----------------------------------------------------------------------

class TeamRulesDb : public ::testing::Test {
protected:
    TestProgramFolder folder;
    // Members are built in declaration order, so OpenMaster is built after the folder it opens.
    // conn refers to the shared mdlProgCode::MasterConn rather than a connection of its own, which
    // is why TearDown resets that state.
    OpenMaster open{folder};
    db::Connection& conn = mdlProgCode::MasterConn;

    void SetUp() override {
        conn.execute(QString(
            "INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee'), (3, 'Bo', 'Ray')"));
        conn.execute(
            QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2), ('456', "
                    "'Comets', 3)"));
        addEvent("20240601", "2024-06-01");
        addEvent("20240602", "2024-06-02");
    }
    void TearDown() override { mdlProgCode::resetState(); }

    void addEvent(const char* eventnum, const char* date) {
        conn.execute(QString("INSERT INTO Tournys (eventnum, eventname, date) VALUES (?, 'Event', ?)"),
                     {QString(eventnum), QString(date)});
    }
    Team team(const char* event, const char* club, const char* name, const char* alias, int cls = 0,
              QStringList dogs = {}) {
        Team t;
        t.key = {QString(event), QString(club), QString(name)};
        t.alias = QString(alias);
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
            // FirstRosterField is the column index of dog1, so the six places are read by
            // position.
            const QVariant v = rs.value(FirstRosterField + p);
            out << (v.isNull() ? QString("<null>") : v.toString());
        }
        return out;
    }
};

// An add leaves places five and six null, while an update that shrinks the roster from five dogs
// to two leaves empty text there. Places three and four hold the system dog as 999999 either way.
// updateTeam returns false when no team has the key, as after the rename.
TEST_F(TeamRulesDb, RosterPlacesOnAddAndUpdate) {
    Team t = team("20240601", "123", "Rockets A", "RocketsA", 0, {QString("100001"), QString("100002")});
    addTeam(conn, t);
    EXPECT_EQ(places(t.key), (QStringList{QString("100001"), QString("100002"), QString("999999"),
                                          QString("999999"), QString("<null>"), QString("<null>")}));
    db::Recordset rs = readTeam(conn, t.key);
    EXPECT_EQ(rs.value(QString("divisionnum")).toInt(), 0);
    EXPECT_EQ(rosterDogsOf(rs), t.dogs);

    t.dogs = {QString("1"), QString("2"), QString("3"), QString("4"), QString("5")};
    ASSERT_TRUE(updateTeam(conn, t));
    t.dogs = {QString("1"), QString("2")};
    ASSERT_TRUE(updateTeam(conn, t));
    EXPECT_EQ(places(t.key), (QStringList{QString("1"), QString("2"), QString("999999"), QString("999999"),
                                          QString(""), QString("")}));

    Team gone = t;
    gone.key.teamname = QString("Renamed");
    EXPECT_FALSE(updateTeam(conn, gone));
}

// The division is changed directly in the table to show that updateTeam writes short name, seed,
// captain and class but keeps divisionnum.
TEST_F(TeamRulesDb, UpdateKeepsIdentityAndDivision) {
    Team t = team("20240601", "123", "Rockets A", "RA", 0);
    addTeam(conn, t);
    conn.execute(QString("UPDATE Teams SET divisionnum = 3"));
    t.alias = QString("RA2");
    t.seedtime = 19.5;
    t.capnum = 3;
    t.cls = 2;
    ASSERT_TRUE(updateTeam(conn, t));
    db::Recordset rs = readTeam(conn, t.key);
    EXPECT_EQ(rs.text(QString("teamalias")), QString("RA2"));
    EXPECT_DOUBLE_EQ(rs.value(QString("seedtime")).toDouble(), 19.5);
    EXPECT_EQ(rs.value(QString("capnum")).toInt(), 3);
    EXPECT_EQ(rs.value(QString("class")).toInt(), 2);
    EXPECT_EQ(rs.value(QString("divisionnum")).toInt(), 3);
}

// The clash check spans every club of the event and ignores letter case. A passed team key
// excludes only that team, so an update may keep its own short name but not take another team's.
TEST_F(TeamRulesDb, ShortNameIsUniquePerEventWhateverTheClub) {
    const Team a = team("20240601", "123", "Rockets A", "Fast");
    const Team b = team("20240601", "456", "Comets A", "Slow");
    addTeam(conn, a);
    addTeam(conn, b);
    EXPECT_TRUE(aliasTaken(conn, QString("20240601"), QString("Fast"))); // another club's team
    EXPECT_TRUE(
        aliasTaken(conn, QString("20240601"), QString("FAST"))); // letter case ignored, as sheet names
    EXPECT_FALSE(aliasTaken(conn, QString("20240602"), QString("Fast")));        // another event
    EXPECT_FALSE(aliasTaken(conn, QString("20240601"), QString("Fast"), a.key)); // the team itself on Update
    EXPECT_TRUE(aliasTaken(conn, QString("20240601"), QString("Slow"), a.key));  // Update collision
}

// Deleting by the full key returns 1 and leaves the team of the same name in the other club.
TEST_F(TeamRulesDb, IdentityAndDelete) {
    addTeam(conn, team("20240601", "123", "Flyers", "F1"));
    EXPECT_TRUE(teamExists(conn, {QString("20240601"), QString("123"), QString("Flyers")}));
    EXPECT_FALSE(teamExists(conn, {QString("20240601"), QString("456"), QString("Flyers")}));
    addTeam(conn, team("20240601", "456", "Flyers", "F2")); // same name, another club
    EXPECT_EQ(deleteTeam(conn, {QString("20240601"), QString("123"), QString("Flyers")}), 1);
    EXPECT_TRUE(teamExists(conn, {QString("20240601"), QString("456"), QString("Flyers")}));
}

// Club 999 and captain 77 do not exist, so both the insert and the update must throw an AppError
// that isForeignKeyFailure recognises. The error number is streamed so a different failure is
// visible.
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
        // Column 3 of each found row holds the team name.
        for (const auto& row : found.rows())
            out << row.value(3).toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(names({}), (QStringList{QString("100% Comets"), QString("Rockets A")}));
    TeamSearch open;
    open.cls = 2;
    EXPECT_EQ(names(open), (QStringList{QString("Rockets O")}));
    TeamSearch seed;
    seed.seed = seedSearchValue(QString("23.400"));
    EXPECT_EQ(names(seed), (QStringList{QString("100% Comets"), QString("Rockets A")})); // 23.4 and 123.45
    TeamSearch percent;
    percent.teamname = QString("0%");
    EXPECT_EQ(names(percent), (QStringList{QString("100% Comets")})); // "%" taken literally
    TeamSearch underscore;
    underscore.teamname = QString("R_ckets");
    EXPECT_EQ(names(underscore), QStringList{});
    TeamSearch club;
    club.clubnum = QString("12");
    club.capnum = QString("2");
    EXPECT_EQ(names(club), (QStringList{QString("Rockets A")}));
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
        // classes is indexed from 0, so class n uses slot n-1.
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

// The first day has no event before it and an unknown number has no event at all, so both give
// nothing. eventHasTeams turns true once a team is added.
TEST_F(TeamRulesDb, DayBeforeLookup) {
    EXPECT_FALSE(dayBeforeEvent(conn, QString("20240601")).has_value()); // nothing on May 31
    const auto day = dayBeforeEvent(conn, QString("20240602"));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->eventnum, QString("20240601"));
    EXPECT_FALSE(dayBeforeEvent(conn, QString("99999999")).has_value()); // no such event
    EXPECT_FALSE(eventHasTeams(conn, QString("20240601")));
    addTeam(conn, team("20240601", "123", "Rockets A", "RA"));
    EXPECT_TRUE(eventHasTeams(conn, QString("20240601")));
}

// Only the regular and the Open team are copied: Multibreed ran over both days and Veterans was
// not offered. Copies get new team numbers above the four originals and division 0 instead of the
// 2 set here. Name, short name, club, captain, seed and roster are kept, and empty places stay
// null.
TEST_F(TeamRulesDb, CopiesByTheDayBeforesClassRules) {
    // Day one runs Multibreed over both days and Open on that day only.
    conn.execute(QString(
        "UPDATE Tournys SET multidiv = 1, multioverboth = 1, opendiv = 1 WHERE eventnum = '20240601'"));
    addTeam(conn, team("20240601", "123", "Regular A", "RegA", 0,
                       {QString("100001"), QString("100002"), QString("100003"), QString("100004"),
                        QString("100005")}));
    addTeam(conn, team("20240601", "123", "Multi A", "MulA", 1));
    addTeam(conn, team("20240601", "456", "Open A", "OpeA", 2, {QString("200001")}));
    addTeam(conn, team("20240601", "456", "Vets A", "VetA", 3)); // Veterans not run that day
    conn.execute(QString("UPDATE Teams SET divisionnum = 2"));

    const auto day = dayBeforeEvent(conn, QString("20240602"));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(copyDayBeforeTeams(conn, *day, QString("20240602")), 2);

    db::Recordset copied =
        conn.query(QString("SELECT * FROM Teams WHERE eventnum = '20240602' ORDER BY teamnum"));
    ASSERT_EQ(copied.recordCount(), 2);
    EXPECT_EQ(copied.text(QString("teamname")), QString("Regular A"));
    EXPECT_EQ(copied.text(QString("teamalias")), QString("RegA"));
    EXPECT_EQ(copied.text(QString("clubnum")), QString("123"));
    EXPECT_EQ(copied.value(QString("capnum")).toInt(), 2);
    EXPECT_DOUBLE_EQ(copied.value(QString("seedtime")).toDouble(), 23.4);
    EXPECT_EQ(copied.value(QString("divisionnum")).toInt(), 0);
    EXPECT_GT(copied.value(QString("teamnum")).toInt(), 4);
    EXPECT_TRUE(copied.isNull(QString("dog6"))); // an empty place stays empty
    copied.moveNext();
    EXPECT_EQ(copied.text(QString("teamname")), QString("Open A"));
    EXPECT_EQ(copied.text(QString("dog2")), QString("999999")); // the system dog is kept
    EXPECT_TRUE(copied.isNull(QString("dog5")));
}

// A temporary trigger aborts the insert of the second copy. copyDayBeforeTeams must then throw and
// undo the first copy, leaving the next day without teams and no transaction open.
TEST_F(TeamRulesDb, ACopyThatFailsAddsNothing) {
    addTeam(conn, team("20240601", "123", "First", "T1"));
    addTeam(conn, team("20240601", "123", "Second", "T2"));
    addTeam(conn, team("20240601", "123", "Third", "T3"));
    conn.execute(QString("CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON Teams "
                         "WHEN NEW.eventnum = '20240602' AND NEW.teamname = 'Second' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto day = dayBeforeEvent(conn, QString("20240602"));
    ASSERT_TRUE(day.has_value());
    EXPECT_THROW(copyDayBeforeTeams(conn, *day, QString("20240602")), AppError);
    EXPECT_FALSE(eventHasTeams(conn, QString("20240602")));
    EXPECT_FALSE(conn.inTransaction());
}

} // namespace
