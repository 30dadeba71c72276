// The shipped schedule templates and the rules that check them.
#include "TestProgramFolder.h"
#include "platform/db/Database.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/TemplateRules.h"

#include <gtest/gtest.h>
#include <set>

using schedule::Entry;
using schedule::Template;
using schedule::TemplateRow;

namespace {

namespace m = msg::schedule;

// Random results for each race of a template, the same on every run of the tests.
std::vector<bool> someOutcome(std::uint64_t& lcg, size_t races) {
    std::vector<bool> firstWins;
    for (size_t i = 0; i < races; ++i) {
        // Because lcg is unsigned, the multiply and add wrap modulo 2^64. The same starting value
        // therefore always yields the same sequence. lcg is passed by reference, so successive
        // calls continue the sequence instead of repeating it.
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        // One bit of each new state becomes that race's result, so a template with r rows gets r
        // results.
        firstWins.push_back((lcg >> 40) & 1);
    }
    return firstWins;
}

// A race's two seeds, the better one first.
std::pair<int, int> ordered(std::pair<int, int> race) {
    // Putting the lower number first makes a race compare equal whichever lane each seed ran in.
    // For example, (2, 1) and (1, 2) both become (1, 2).
    return {std::min(race.first, race.second), std::max(race.first, race.second)};
}

// Every test of this suite shares one program folder and one reading of the master database, held
// in static pointers.
class ShippedTemplates : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. It reads all templates and the database's problem
    // list a single time so that the tests below only look them up.
    static void SetUpTestSuite() {
        folder_ = new TestProgramFolder();
        // Only the two lists built from this connection outlive it; the connection itself is local
        // to this function.
        db::Connection conn;
        conn.open(folder_->masterPath());
        all_ = new std::vector<Template>(schedule::readTemplates(conn));
        problems_ = new QStringList(schedule::databaseTemplateProblems(conn));
    }
    // Runs once, after the suite's last test, and deletes the objects in reverse order of their
    // creation, the folder last.
    static void TearDownTestSuite() {
        delete problems_;
        delete all_;
        delete folder_;
    }
    // Searches all templates linearly by kind and team count. It throws rather than return an
    // invalid reference, so asking for an unshipped template fails the calling test.
    static const Template& get(int kind, int n) {
        for (const Template& t : *all_)
            if (t.kind == kind && t.numteams == n)
                return t;
        throw std::runtime_error("template missing");
    }
    // Stays null outside the span between SetUpTestSuite and TearDownTestSuite.
    static inline TestProgramFolder* folder_ = nullptr;
    static inline std::vector<Template>* all_ = nullptr;
    static inline QStringList* problems_ = nullptr;
};

TEST_F(ShippedTemplates, EveryNeededTemplateIsThereAndSound) {
    // The problems are joined into one string and compared with an empty one, so any problem is
    // printed in full in the failure message.
    EXPECT_EQ(problems_->join(QLatin1Char('\n')).toStdString(), "");
    // 2-16 teams for both round robin and single elimination, 3-16 for double.
    EXPECT_EQ(all_->size(), 15u + 15u + 14u);
    for (const Template& t : *all_) {
        const size_t n = size_t(t.numteams);
        // Round robin: every pair races once, so 6 teams give 15 rows. Single elimination: each
        // race removes one team, so n - 1 rows. Double elimination: 2n - 2 rows, so 5 teams give
        // 8.
        const size_t rows = t.kind == schedule::RoundRobin          ? n * (n - 1) / 2
                            : t.kind == schedule::SingleElimination ? n - 1
                                                                    : 2 * n - 2;
        EXPECT_EQ(t.rows.size(), rows) << t.kind << "/" << n;
    }
}

// Reads a single template through readTemplateRows on a fresh connection, rather than taking it
// from the fixture's list.
TEST_F(ShippedTemplates, ReadOneTemplateAsTheScheduleDoes) {
    db::Connection conn;
    conn.open(folder_->masterPath());
    const auto rows = schedule::readTemplateRows(conn, schedule::DoubleElimination, 5);
    // A double elimination for 5 teams has 2 * 5 - 2 = 8 rows.
    ASSERT_EQ(rows.size(), 8u);
    // roworder must run 1, 2, 3 and on, in the order the rows are returned.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].roworder, int(i) + 1);
    // Team counts outside the shipped range are expected to come back as an empty list, not as an
    // error. Two teams are below the double-elimination minimum, and 17 is above the maximum.
    EXPECT_TRUE(schedule::readTemplateRows(conn, schedule::DoubleElimination, 2).empty());
    EXPECT_TRUE(schedule::readTemplateRows(conn, schedule::RoundRobin, 17).empty());
}

TEST_F(ShippedTemplates, RoundRobinsMeetTheRestAndLaneTargets) {
    for (int n = 2; n <= schedule::MaxTeams; ++n) {
        SCOPED_TRACE(n);
        const auto q = schedule::roundRobinQuality(get(schedule::RoundRobin, n));
        const auto target = schedule::restTarget(n);
        // (n - 1) % 2 allows an imbalance of 1 when n is even and none when n is odd. In a round
        // robin each team races n - 1 times.
        EXPECT_LE(q.laneImbalance, (n - 1) % 2);
        EXPECT_GE(q.minGapWrapped, target.wrapped);
        EXPECT_GE(q.minGapInRound, target.inRound);
        // No back-to-back races within a round is required only from 5 teams. No back-to-back
        // across the wrap between rounds is required only from 6 teams.
        if (n >= 5) {
            EXPECT_EQ(q.backToBackInRound, 0);
        }
        if (n >= 6) {
            EXPECT_EQ(q.backToBackWrap, 0);
        }
    }
    // What the search reaches beyond the asked minimum: the most any order gives for an even
    // count, and one more than asked for 15 teams.
    EXPECT_EQ(schedule::roundRobinQuality(get(schedule::RoundRobin, 16)).minGapWrapped, 7);
    EXPECT_EQ(schedule::roundRobinQuality(get(schedule::RoundRobin, 15)).minGapWrapped, 6);
}

TEST_F(ShippedTemplates, RoundsAlternateTheLanesOfEveryRow) {
    const Template& t = get(schedule::RoundRobin, 6);
    // Six teams give 15 rows, so four rounds give 4 * 15 = 60 races.
    const auto races = schedule::roundRobinRaces(t, 4);
    ASSERT_EQ(races.size(), 60u);
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const int first = t.rows[i].first.toInt(), second = t.rows[i].second.toInt();
        for (size_t round = 0; round < 4; ++round) {
            // Races are laid out round after round, so row i of round r sits at r * 15 + i.
            const auto& race = races[round * 15 + i];
            // Rounds 1 and 3: the second entry runs the left lane.
            EXPECT_EQ(race.left, round % 2 == 0 ? second : first);
            EXPECT_EQ(race.right, round % 2 == 0 ? first : second);
        }
    }
}

// Seeds as bracket positions: the top seeds get the byes and 1 and 2 meet only in the final.
TEST_F(ShippedTemplates, SingleEliminationSeedsTheStandardWay) {
    for (int n = 2; n <= schedule::MaxTeams; ++n) {
        SCOPED_TRACE(n);
        const Template& t = get(schedule::SingleElimination, n);
        // size becomes the smallest power of two of at least n. For example, 5 teams give 8,
        // leaving 3 byes, while 8 teams give 8 and no byes.
        int size = 1;
        while (size < n)
            size *= 2;
        // Opening races pair s with size + 1 - s; the seeds above that have a bye and meet
        // a winner or another seed with a bye in their first race.
        std::set<int> opening;
        for (const TemplateRow& row : t.rows) {
            const Entry a = schedule::readEntry(row.first), b = schedule::readEntry(row.second);
            // An opening race pairs two seeds that add up to size + 1. With 5 teams that is only 4
            // against 5, which adds up to 9.
            if (a.kind == Entry::Kind::Seed && b.kind == Entry::Kind::Seed &&
                a.number + b.number == size + 1) {
                opening.insert(a.number);
                opening.insert(b.number);
            } else {
                for (const Entry& e : {a, b}) {
                    if (e.kind == Entry::Kind::Seed) {
                        // Any seed racing outside an opening race must be one of the size - n top
                        // seeds. With 5 teams those are seeds 1 to 3.
                        EXPECT_LE(e.number, size - n) << "seed " << e.number << " has a bye";
                    }
                }
            }
        }
        // A seed appears in an opening race exactly when it has no bye. With 5 teams, seeds 4 and
        // 5 open and seeds 1 to 3 do not.
        for (int s = 1; s <= n; ++s)
            EXPECT_EQ(opening.count(s) == 1, s > size - n) << "seed " << s;
        // The favourite winning every race: the final is 1 against 2, the semi-finals 1-4, 2-3.
        const auto run = schedule::runElimination(t, std::vector<bool>(t.rows.size(), true));
        ASSERT_TRUE(run.sound) << run.fault.toStdString();
        EXPECT_EQ(ordered(run.races.back()), std::make_pair(1, 2));
        EXPECT_EQ(run.champion, 1);
        // Semi-finals are checked only from 4 teams, since 3 teams give just 2 rows. The two rows
        // before the final hold the semi-finals.
        if (n >= 4) {
            std::set<std::pair<int, int>> semis{ordered(run.races[t.rows.size() - 2]),
                                                ordered(run.races[t.rows.size() - 3])};
            EXPECT_EQ(semis, (std::set<std::pair<int, int>>{{1, 4}, {2, 3}}));
        }
    }
}

// In every outcome: 1 and 2 meet only in the last race of a single elimination; in a
// double elimination only from the winners' final on.
TEST_F(ShippedTemplates, TopTwoSeedsMeetOnlyAtTheEnd) {
    // A fixed starting value gives the same outcomes on every run. The single generator is shared
    // across all templates, so each template still gets different outcomes.
    std::uint64_t lcg = 7;
    for (int kind : {schedule::SingleElimination, schedule::DoubleElimination})
        for (int n = schedule::minTeams(kind); n <= schedule::MaxTeams; ++n) {
            const Template& t = get(kind, n);
            // Draws 200 random outcomes for each template of each elimination kind.
            for (int run = 0; run < 200; ++run) {
                const auto result = schedule::runElimination(t, someOutcome(lcg, t.rows.size()));
                ASSERT_TRUE(result.sound) << result.fault.toStdString();
                // The winners' bracket has n - 1 races; its final is the first meeting possible.
                size_t firstMeeting = result.races.size();
                for (size_t i = 0; i < result.races.size(); ++i)
                    if (ordered(result.races[i]) == std::pair(1, 2)) {
                        firstMeeting = i;
                        break;
                    }
                // If seeds 1 and 2 never met in this outcome, there is nothing to check.
                if (firstMeeting == result.races.size())
                    continue;
                // For single elimination the earliest allowed meeting is the last row. For double
                // elimination it is index n - 2, the winners' bracket's last race. With 8 teams,
                // both cases give index 6.
                const size_t earliest =
                    kind == schedule::SingleElimination ? t.rows.size() - 1 : size_t(n) - 2;
                EXPECT_GE(firstMeeting, earliest) << kind << "/" << n;
            }
        }
}

// A team dropping from the winners' bracket meets, in its first losers'-bracket race, a team
// from another part of the draw, never one it has already raced; only the losers' final,
// where the winners' final's loser drops, may repeat a pairing. For 5, 9, 10 and 11 teams the
// byes thin the losers' bracket so that no order of the dropping teams keeps every such
// pairing apart; the benchmark reports how often it happens there.
TEST_F(ShippedTemplates, DoubleEliminationAvoidsImmediateRematches) {
    // Uses a starting value different from the previous test's, so the outcomes differ from those
    // drawn there.
    std::uint64_t lcg = 11;
    for (int n = 3; n <= schedule::MaxTeams; ++n) {
        if (n == 5 || n == 9 || n == 10 || n == 11)
            continue;
        const Template& t = get(schedule::DoubleElimination, n);
        const size_t rows = t.rows.size();
        // Holds one flag per row; rows left true are the ones whose pairing must be new.
        std::vector<bool> drop = schedule::droppedLoserRows(t);
        // The last row's second entry must be a winner reference. Its number names the losers'
        // final, the one row allowed to repeat a pairing.
        const Entry losersFinal = schedule::readEntry(t.rows.back().second);
        ASSERT_EQ(losersFinal.kind, Entry::Kind::Winner);
        // Entry numbers count rows from 1, while the vector counts from 0.
        drop[size_t(losersFinal.number - 1)] = false;
        for (int run = 0; run < 300; ++run) {
            const auto result = schedule::runElimination(t, someOutcome(lcg, rows));
            ASSERT_TRUE(result.sound);
            std::set<std::pair<int, int>> met;
            for (size_t i = 0; i < rows; ++i) {
                // Every race is recorded, flagged or not. insert returns false when the ordered
                // pairing has already been raced, in either lane order.
                const bool fresh = met.insert(ordered(result.races[i])).second;
                if (drop[i]) {
                    EXPECT_TRUE(fresh) << n << " teams, row " << i + 1 << ": " << result.races[i].first << "-"
                                       << result.races[i].second;
                }
            }
        }
    }
}

TEST(TemplateEntries, ReadOnlyTheShippedForms) {
    struct Case {
        const char* text;
        Entry::Kind kind;
        int number;
    };
    const Case cases[] = {
        {"3", Entry::Kind::Seed, 3},        {"16", Entry::Kind::Seed, 16},
        {"w12", Entry::Kind::Winner, 12},   {"l4", Entry::Kind::Loser, 4},
        {"W4", Entry::Kind::Malformed, 0}, // the schedule would take it for a loser: ambiguous
        {"", Entry::Kind::Malformed, 0},    {"w", Entry::Kind::Malformed, 0},
        {"12a", Entry::Kind::Malformed, 0}, {" 3", Entry::Kind::Malformed, 0},
        {"x3", Entry::Kind::Malformed, 0},
    };
    for (const Case& c : cases) {
        const Entry e = schedule::readEntry(QString::fromLatin1(c.text));
        EXPECT_EQ(e.kind, c.kind) << c.text;
        // The number is checked only for well-formed entries; for malformed ones the table's 0 is
        // not compared.
        if (c.kind != Entry::Kind::Malformed) {
            EXPECT_EQ(e.number, c.number) << c.text;
        }
    }
}

// Numbers rows 1, 2, 3 and on, in list order. Only a case that needs a wrong roworder has to build
// its Template directly.
Template make(int kind, int n, std::initializer_list<std::pair<const char*, const char*>> rows) {
    Template t{kind, n, {}};
    for (const auto& [a, b] : rows)
        t.rows.push_back({int(t.rows.size()) + 1, QString::fromLatin1(a), QString::fromLatin1(b)});
    return t;
}

// Each QString::arg call fills the lowest-numbered placeholder still left, so args must be listed
// in placeholder order.
QString fill(QLatin1StringView text, std::initializer_list<QString> args) {
    QString out(text);
    for (const QString& a : args)
        out = out.arg(a);
    return out;
}

QString n(int v) {
    return QString::number(v);
}

TEST(TemplateChecks, NameEachFault) {
    using schedule::DoubleElimination;
    using schedule::RoundRobin;
    using schedule::SingleElimination;
    struct Case {
        const char* name;
        Template t;
        QString expected; // one of the problems reported
    };
    const Case cases[] = {
        {"a sound round robin", make(RoundRobin, 3, {{"1", "2"}, {"3", "1"}, {"2", "3"}}), QString()},
        {"a pair twice", make(RoundRobin, 3, {{"1", "2"}, {"2", "1"}, {"2", "3"}}),
         fill(m::PairTwice, {n(2), n(1), n(2), n(1)})},
        {"a pair missing", make(RoundRobin, 3, {{"1", "2"}, {"2", "3"}}), fill(m::PairMissing, {n(1), n(3)})},
        {"a seed out of range", make(RoundRobin, 3, {{"1", "2"}, {"1", "3"}, {"2", "4"}}),
         fill(m::SeedOutOfRange, {n(3), n(4), n(3)})},
        {"a team against itself", make(RoundRobin, 2, {{"2", "2"}}), fill(m::SameSeedTwice, {n(1), n(2)})},
        {"a reference in a round robin", make(RoundRobin, 2, {{"1", "w1"}}),
         fill(m::BadEntry, {n(1), QStringLiteral("w1")})},
        {"an empty template", make(SingleElimination, 2, {}), QString(m::NoRows)},
        {"a sound single elimination", make(SingleElimination, 3, {{"2", "3"}, {"1", "w1"}}), QString()},
        {"a reference forward", make(SingleElimination, 3, {{"1", "w2"}, {"2", "3"}}),
         fill(m::ForwardReference, {n(1), QStringLiteral("w2")})},
        {"a reference to its own row", make(SingleElimination, 3, {{"2", "3"}, {"1", "w2"}}),
         fill(m::ForwardReference, {n(2), QStringLiteral("w2")})},
        {"a seed placed twice", make(SingleElimination, 3, {{"2", "3"}, {"2", "w1"}}),
         fill(m::SeedUsedTwice, {n(2), n(2)})},
        {"a seed left out", make(SingleElimination, 3, {{"2", "3"}, {"w1", "w1"}}),
         fill(m::SeedMissing, {n(1)})},
        {"a winner taken twice", make(SingleElimination, 3, {{"2", "3"}, {"w1", "w1"}}),
         fill(m::ReferenceUsedTwice, {n(2), QStringLiteral("w1")})},
        {"an upper-case W", make(SingleElimination, 3, {{"2", "3"}, {"1", "W1"}}),
         fill(m::BadEntry, {n(2), QStringLiteral("W1")})},
        {"a loser racing on in a single elimination",
         make(SingleElimination, 4, {{"1", "4"}, {"2", "3"}, {"w1", "l2"}}),
         fill(m::LoserRacesOn, {n(3), n(2)})},
        {"a winner dropped", make(SingleElimination, 4, {{"1", "4"}, {"2", "3"}, {"w1", "3"}}),
         fill(m::SeedUsedTwice, {n(3), n(3)})},
        {"a winner never racing again",
         make(DoubleElimination, 3, {{"2", "3"}, {"1", "l1"}, {"w2", "l2"}, {"w3", "w3"}}), QString()},
        {"a sound double elimination",
         make(DoubleElimination, 3, {{"2", "3"}, {"1", "w1"}, {"l1", "l2"}, {"w2", "w3"}}), QString()},
        {"a loser left out of the losers' bracket",
         make(DoubleElimination, 3, {{"2", "3"}, {"1", "w1"}, {"l1", "w2"}, {"w3", "l3"}}),
         fill(m::LoserDropped, {n(2)})},
        {"a deciding extra race after the grand final",
         make(DoubleElimination, 3, {{"2", "3"}, {"1", "w1"}, {"l1", "l2"}, {"w2", "w3"}, {"w4", "l4"}}),
         fill(m::WrongRowCount, {n(5), n(4)})},
        {"rows out of order", Template{SingleElimination, 2, {{2, "1", "2"}}},
         fill(m::RowOrderGap, {n(1), n(2)})},
    };
    for (const Case& c : cases) {
        const QStringList problems = schedule::templateProblems(c.t);
        // A case with no expected message either must be fault-free, when its name starts with "a
        // sound", or needs just any reported problem. "a winner never racing again" is an example
        // of the second kind.
        if (c.expected.isEmpty()) {
            if (QByteArray(c.name).startsWith("a sound"))
                EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << problems.join(u'|').toStdString();
            else
                EXPECT_FALSE(problems.isEmpty()) << c.name;
        } else {
            // The expected message must appear exactly in the list; other problems may be reported
            // alongside it.
            EXPECT_TRUE(problems.contains(c.expected)) << c.name << ": " << problems.join(u'|').toStdString()
                                                       << " lacks " << c.expected.toStdString();
        }
    }
}

// Uses its own folder rather than the fixture's, because it changes the database.
TEST(TemplateChecks, MissingAndForeignTemplatesInTheDatabase) {
    TestProgramFolder folder;
    db::Connection conn;
    conn.open(folder.masterPath());
    // Removes the whole 7-team template of ftype 2, which should be reported as missing.
    conn.execute(QStringLiteral("DELETE FROM rslayout WHERE ftype = 2 AND numteams = 7"));
    // Seed 9 in a 4-team template is out of range. It is reported with the row, the seed and the
    // team count: 1, 9, 4.
    conn.execute(QStringLiteral("UPDATE rslayout SET rightentry = '9' WHERE ftype = 1 AND numteams = 4 AND "
                                "roworder = 1"));
    const QStringList problems = schedule::databaseTemplateProblems(conn);
    // The template name is built from KindNames at the same index as the ftype value changed
    // above.
    const QString doubleName = fill(m::TemplateName, {QString(m::KindNames[2]), n(7)});
    const QString singleName = fill(m::TemplateName, {QString(m::KindNames[1]), n(4)});
    // Database problems carry the template's name and ": " before the message itself.
    EXPECT_TRUE(problems.contains(doubleName + QStringLiteral(": ") + QString(m::TemplateMissing)))
        << problems.join(u'\n').toStdString();
    EXPECT_TRUE(
        problems.contains(singleName + QStringLiteral(": ") + fill(m::SeedOutOfRange, {n(1), n(9), n(4)})))
        << problems.join(u'\n').toStdString();
}

} // namespace
