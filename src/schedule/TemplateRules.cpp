/*
 * Checks race templates read from rslayout and measures how they spread each team's races. Each
 * template row pairs two entries, which readEntry parses as a seed number, as wN for the winner of
 * row N, or as lN for its loser. templateProblems checks the row order and then runs the
 * round-robin or the elimination checks. The elimination path tests structure first, then the loss
 * counts that can be reached, and only then plays the bracket through runElimination over every
 * outcome or a sampled set. databaseTemplateProblems applies this to every stored template and
 * also reports each kind and team count that has no template.
 */
#include "schedule/TemplateRules.h"

#include "schedule/ScheduleMessages.h"

#include <algorithm>
#include <map>

namespace schedule {

namespace m = msg::schedule;

int minTeams(int kind) {
    // Double elimination asks for at least three teams and the other kinds for two;
    // databaseTemplateProblems uses this as the smallest size it expects.
    return kind == DoubleElimination ? 3 : 2;
}

namespace {

bool allDigits(QStringView text) {
    // Accepts one to four ASCII digits, so "" and "12345" fail and toInt never overflows.
    return !text.isEmpty() && text.size() <= 4 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString arg(QLatin1StringView text) {
    // Wrapping a Latin-1 message as QString lets the arg() calls chain.
    return QString(text);
}

// Losses a team may carry before it is out: one in single elimination, two in double.
int lossLimit(int kind) {
    return kind == DoubleElimination ? 2 : 1;
}

// The number of outcome patterns tried beyond the exhaustive limit.
constexpr int ExhaustiveRows = 14;
// At ExhaustiveRows races or fewer, every one of the 2^races outcome patterns runs (16384 at
// fourteen); above that, only SampledRuns do.
constexpr int SampledRuns = 512;

QStringList roundRobinProblems(const Template& t, const std::vector<Entry>& entries) {
    // Every row must hold two distinct seeds in 1..n, no pair may meet twice, and every pair must
    // meet; for n = 4 that is six pairs. entries holds two per row, in row order.
    QStringList out;
    const int n = t.numteams;
    std::map<std::pair<int, int>, int> met; // pair -> first row
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const int row = int(i) + 1;
        const Entry& a = entries[2 * i];
        const Entry& b = entries[2 * i + 1];
        bool usable = true;
        for (const auto& [e, text] : {std::pair{a, t.rows[i].first}, std::pair{b, t.rows[i].second}}) {
            if (e.kind != Entry::Kind::Seed) {
                out << arg(m::BadEntry).arg(row).arg(text);
                usable = false;
            } else if (e.number < 1 || e.number > n) {
                out << arg(m::SeedOutOfRange).arg(row).arg(e.number).arg(n);
                usable = false;
            }
        }
        if (!usable)
            continue;
        if (a.number == b.number) {
            out << arg(m::SameSeedTwice).arg(row).arg(a.number);
            continue;
        }
        // The pair is stored in order, so rows "3 1" and "1 3" count as the same meeting.
        const std::pair<int, int> key{std::min(a.number, b.number), std::max(a.number, b.number)};
        // emplace keeps the first row, which the message cites when a later row repeats the pair.
        const auto [it, fresh] = met.emplace(key, row);
        if (!fresh)
            out << arg(m::PairTwice).arg(row).arg(key.first).arg(key.second).arg(it->second);
    }
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            if (!met.count({a, b}))
                out << arg(m::PairMissing).arg(a).arg(b);
    return out;
}

// The loss counts a team standing at an entry may carry, as a bit set: bit k means k
// losses are possible. A race's winner may be either entrant, and outcomes are free, so the
// union over the entrants is exact.
QStringList lossCountProblems(const Template& t, const std::vector<Entry>& entries) {
    // Example in double elimination, where the limit is 2: seeds give bit 0, so a race of two
    // seeds has entrants 1. Its loser carries 2, and a race fed only by such losers has entrants
    // 2, whose loser would carry 4, one loss too many. References here are backward, because
    // eliminationProblems returns before this on any forward one.
    QStringList out;
    const int limit = lossLimit(t.kind);
    const size_t races = t.rows.size();
    std::vector<unsigned> entrants(races, 0);
    std::vector<bool> winnerUsed(races, false), loserUsed(races, false);
    for (size_t i = 0; i < races; ++i) {
        for (int side = 0; side < 2; ++side) {
            const Entry& e = entries[2 * i + side];
            unsigned counts = 1; // a seed has lost nothing
            if (e.kind != Entry::Kind::Seed) {
                const size_t from = size_t(e.number - 1);
                counts = entrants[from];
                if (e.kind == Entry::Kind::Winner) {
                    winnerUsed[from] = true;
                } else {
                    counts <<= 1;
                    loserUsed[from] = true;
                    // Any bit at or above the limit means some outcome sends an eliminated team
                    // into race i.
                    if (counts >> limit)
                        out << arg(m::LoserRacesOn).arg(i + 1).arg(from + 1);
                }
            }
            entrants[i] |= counts;
        }
    }
    const size_t last = races - 1;
    for (size_t i = 0; i < races; ++i) {
        // The winner of every race but the last must feed a later race, or a team still in would
        // vanish.
        if (i != last && !winnerUsed[i])
            out << arg(m::WinnerDropped).arg(i + 1);
        const unsigned loserCounts = entrants[i] << 1;
        // Masking keeps only the loss counts that still leave the loser in. In single elimination
        // the mask is bit 0, which the shift always clears, so losers are never required; the
        // loser of the double-elimination final may leave with one loss.
        const unsigned belowLimit = loserCounts & ((1u << limit) - 1);
        if (!loserUsed[i] && belowLimit && !(i == last && t.kind == DoubleElimination))
            out << arg(m::LoserDropped).arg(i + 1);
    }
    return out;
}

// The most races a team can run: the longest chain of races through winner and loser
// references, as each step needs only its own race's result.
int mostRacesPerTeam(const Template& t, const std::vector<Entry>& entries) {
    // In a round robin each team meets every other once, so a team runs n - 1 races.
    if (t.kind == RoundRobin)
        return t.numteams - 1;
    std::vector<int> through(t.rows.size(), 0);
    int most = 0;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        int before = 0;
        for (int side = 0; side < 2; ++side) {
            const Entry& e = entries[2 * i + side];
            // Only backward references lengthen a chain; seeds and malformed entries start at
            // zero.
            const bool backward = e.number >= 1 && size_t(e.number) <= i;
            if ((e.kind == Entry::Kind::Winner || e.kind == Entry::Kind::Loser) && backward)
                before = std::max(before, through[size_t(e.number - 1)]);
        }
        // through[i] is the longest chain that ends at race i: race 3 taking w1 and l2, whose
        // through values are 1 and 1, gets 2.
        through[i] = before + 1;
        most = std::max(most, through[i]);
    }
    return most;
}

QStringList eliminationProblems(const Template& t, const std::vector<Entry>& entries) {
    // Structural checks come first. Every seed in 1..n must appear once, and every reference must
    // point to an earlier row. Each reference text may be used only once, so no race's winner or
    // loser feeds two races.
    QStringList out;
    const int n = t.numteams;
    std::vector<int> seedRow(size_t(n) + 1, 0);
    std::map<QString, int> referenceRow;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const int row = int(i) + 1;
        for (int side = 0; side < 2; ++side) {
            const Entry& e = entries[2 * i + side];
            const QString& text = side == 0 ? t.rows[i].first : t.rows[i].second;
            switch (e.kind) {
            case Entry::Kind::Malformed:
                out << arg(m::BadEntry).arg(row).arg(text);
                break;
            case Entry::Kind::Seed:
                if (e.number < 1 || e.number > n)
                    out << arg(m::SeedOutOfRange).arg(row).arg(e.number).arg(n);
                else if (seedRow[size_t(e.number)])
                    out << arg(m::SeedUsedTwice).arg(row).arg(e.number);
                else
                    seedRow[size_t(e.number)] = row;
                break;
            case Entry::Kind::Winner:
            case Entry::Kind::Loser:
                if (e.number < 1 || e.number >= row)
                    out << arg(m::ForwardReference).arg(row).arg(text);
                else if (!referenceRow.emplace(text, row).second)
                    out << arg(m::ReferenceUsedTwice).arg(row).arg(text);
                break;
            }
        }
        if (entries[2 * i].kind == Entry::Kind::Seed && entries[2 * i + 1].kind == Entry::Kind::Seed &&
            entries[2 * i].number == entries[2 * i + 1].number)
            out << arg(m::SameSeedTwice).arg(row).arg(entries[2 * i].number);
    }
    for (int s = 1; s <= n; ++s)
        if (!seedRow[size_t(s)])
            out << arg(m::SeedMissing).arg(s);
    // For four teams, single elimination needs 3 rows and double elimination needs 6.
    const int needed = t.kind == SingleElimination ? n - 1 : 2 * n - 2;
    if (int(t.rows.size()) != needed)
        out << arg(m::WrongRowCount).arg(t.rows.size()).arg(needed);
    if (!out.isEmpty())
        return out; // the bracket cannot be followed
    out << lossCountProblems(t, entries);
    if (!out.isEmpty())
        return out;

    // Run the bracket: every outcome when there are few races, else a fixed spread of them.
    const size_t races = t.rows.size();
    const bool exhaustive = races <= ExhaustiveRows;
    // In exhaustive mode, bit i of the run number decides race i. When sampling, run 0 lets every
    // first entrant win and run 1 every second entrant. The rest draw bits from a linear
    // congruential generator with a fixed seed, so each check repeats the same outcomes.
    const quint64 runs = exhaustive ? (quint64(1) << races) : quint64(SampledRuns);
    quint64 lcg = 0x9E3779B97F4A7C15ull;
    std::vector<bool> firstWins(races);
    for (quint64 r = 0; r < runs; ++r) {
        for (size_t i = 0; i < races; ++i) {
            if (exhaustive) {
                firstWins[i] = (r >> i) & 1;
            } else if (r < 2) {
                firstWins[i] = r == 0;
            } else {
                lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
                firstWins[i] = (lcg >> 33) & 1;
            }
        }
        const RunResult result = runElimination(t, firstWins);
        // The first failing run is reported with its run number and ends the simulation.
        if (!result.sound) {
            out << arg(m::SimulationFault).arg(r).arg(result.fault);
            break;
        }
    }
    return out;
}

} // namespace

Entry readEntry(const QString& text) {
    // Examples: "7" is seed 7, "w3" the winner of row 3 and "l12" the loser of row 12. "W3", "w"
    // and "w12345" fall through to a default Entry, as only lowercase letters and up to four
    // digits are matched.
    if (allDigits(text))
        return {Entry::Kind::Seed, text.toInt()};
    if (text.size() >= 2 && allDigits(QStringView(text).mid(1))) {
        if (text.front() == u'w')
            return {Entry::Kind::Winner, text.mid(1).toInt()};
        if (text.front() == u'l')
            return {Entry::Kind::Loser, text.mid(1).toInt()};
    }
    return {};
}

std::vector<TemplateRow> readTemplateRows(db::Connection& conn, int kind, int numteams) {
    // The entries stand at positions 3 and 4 whatever their names; roworder fixes the order.
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT * FROM rslayout WHERE ftype = ? AND numteams = ? ORDER BY roworder"),
        {kind, numteams});
    std::vector<TemplateRow> rows;
    rows.reserve(size_t(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(QStringLiteral("roworder")).toInt(), rs.text(3), rs.text(4)});
    return rows;
}

std::vector<Template> readTemplates(db::Connection& conn) {
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT * FROM rslayout ORDER BY ftype, numteams, roworder"));
    std::vector<Template> out;
    for (; !rs.eof(); rs.moveNext()) {
        const int kind = rs.value(QStringLiteral("ftype")).toInt();
        const int numteams = rs.value(QStringLiteral("numteams")).toInt();
        // The ORDER BY keeps each kind and team count together, so a new Template starts exactly
        // when the pair changes.
        if (out.empty() || out.back().kind != kind || out.back().numteams != numteams)
            out.push_back({kind, numteams, {}});
        out.back().rows.push_back({rs.value(QStringLiteral("roworder")).toInt(), rs.text(3), rs.text(4)});
    }
    return out;
}

QStringList templateProblems(const Template& t) {
    if (t.rows.empty())
        return {arg(m::NoRows)};
    QStringList out;
    // roworder must run 1, 2, 3 from the first row: the sequence 1, 2, 4 flags position 3 with
    // roworder 4.
    for (size_t i = 0; i < t.rows.size(); ++i)
        if (t.rows[i].roworder != int(i) + 1)
            out << arg(m::RowOrderGap).arg(i + 1).arg(t.rows[i].roworder);
    std::vector<Entry> entries;
    entries.reserve(t.rows.size() * 2);
    for (const TemplateRow& row : t.rows) {
        entries.push_back(readEntry(row.first));
        entries.push_back(readEntry(row.second));
    }
    // Any kind other than RoundRobin takes the elimination checks; databaseTemplateProblems
    // screens out unknown kinds before calling.
    out << (t.kind == RoundRobin ? roundRobinProblems(t, entries) : eliminationProblems(t, entries));
    // The race-count bound runs only on a template without problems, because the chain walk trusts
    // its references.
    if (out.isEmpty()) {
        const int most = mostRacesPerTeam(t, entries);
        if (most > SheetRaceRows)
            out << arg(m::TooManyRaces).arg(most).arg(SheetRaceRows);
    }
    return out;
}

QStringList databaseTemplateProblems(db::Connection& conn) {
    const std::vector<Template> all = readTemplates(conn);
    auto name = [](int kind, int numteams) {
        // KindNames is indexed by kind only inside the known range; other kinds get a generic name
        // carrying the number.
        const QString kindName = kind >= RoundRobin && kind <= DoubleElimination
                                     ? QString(m::KindNames[kind])
                                     : arg(m::UnknownKindName).arg(kind);
        return arg(m::TemplateName).arg(kindName).arg(numteams);
    };
    QStringList out;
    for (const Template& t : all) {
        const QString prefix = name(t.kind, t.numteams) + QStringLiteral(": ");
        if (t.kind < RoundRobin || t.kind > DoubleElimination) {
            out << prefix + QString(m::UnknownKindName).arg(t.kind);
            continue;
        }
        for (const QString& problem : templateProblems(t))
            out << prefix + problem;
    }
    // Each known kind needs a template for every team count from minTeams to MaxTeams; for double
    // elimination that starts at three.
    for (int kind = RoundRobin; kind <= DoubleElimination; ++kind)
        for (int n = minTeams(kind); n <= MaxTeams; ++n) {
            const bool present = std::any_of(
                all.begin(), all.end(), [&](const Template& t) { return t.kind == kind && t.numteams == n; });
            if (!present)
                out << name(kind, n) + QStringLiteral(": ") + QString(m::TemplateMissing);
        }
    return out;
}

RunResult runElimination(const Template& t, const std::vector<bool>& firstWins) {
    // Plays the rows in order with the outcomes given, tracking each seed's losses in losses[1..n]
    // and each race's winner and loser. Races past the end of firstWins go to the second entrant.
    // The first fault found returns at once through fail; sound is set only after every check has
    // passed.
    RunResult result;
    const int n = t.numteams;
    const int limit = lossLimit(t.kind);
    result.losses.assign(size_t(n) + 1, 0);
    std::vector<int> winner(t.rows.size(), 0), loser(t.rows.size(), 0);
    auto fail = [&](const QString& why) {
        result.fault = why;
        return result;
    };
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const int row = int(i) + 1;
        int seeds[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const QString& text = side == 0 ? t.rows[i].first : t.rows[i].second;
            const Entry e = readEntry(text);
            const bool backward = e.number >= 1 && e.number < row;
            switch (e.kind) {
            case Entry::Kind::Seed:
                seeds[side] = e.number;
                break;
            case Entry::Kind::Winner:
                // A forward or out-of-range reference resolves to 0, which the range check below
                // reports as a bad entry.
                seeds[side] = backward ? winner[size_t(e.number - 1)] : 0;
                break;
            case Entry::Kind::Loser:
                seeds[side] = backward ? loser[size_t(e.number - 1)] : 0;
                break;
            case Entry::Kind::Malformed:
                break;
            }
            if (seeds[side] < 1 || seeds[side] > n)
                return fail(arg(m::BadEntry).arg(row).arg(text));
            // A team that already carries limit losses is out and may not race again.
            if (result.losses[size_t(seeds[side])] >= limit)
                return fail(arg(m::RacesWhenOut).arg(row).arg(seeds[side]));
        }
        if (seeds[0] == seeds[1])
            return fail(arg(m::SameSeedTwice).arg(row).arg(seeds[0]));
        const bool first = i < firstWins.size() && firstWins[i];
        winner[i] = first ? seeds[0] : seeds[1];
        loser[i] = first ? seeds[1] : seeds[0];
        ++result.losses[size_t(loser[i])];
        result.races.emplace_back(seeds[0], seeds[1]);
    }
    // An empty template skips the loop entirely, so this check has to come before winner.back().
    if (t.rows.empty())
        return fail(arg(m::NoRows));
    result.champion = winner.back();
    const int finalLoser = loser.back();
    int standing = 0;
    for (int s = 1; s <= n; ++s) {
        const int lost = result.losses[size_t(s)];
        // With no deciding extra race, the last race's loser may leave with one loss.
        const bool out = lost >= limit || (t.kind == DoubleElimination && s == finalLoser);
        if (!out)
            ++standing;
        else if (lost > limit)
            return fail(arg(m::TeamLossCount).arg(s).arg(lost));
    }
    // Exactly one team may remain standing, and the last race's winner must stay under the loss
    // limit.
    if (standing != 1 || result.losses[size_t(result.champion)] >= limit)
        return fail(arg(m::NotOneChampion));
    result.sound = true;
    return result;
}

std::vector<bool> droppedLoserRows(const Template& t) {
    // winners[i] says whether race i belongs to the winners' side. It stays true for races of
    // seeds and of winners from that side, and turns false on any loser or on a winner from
    // elsewhere. dropped[i] marks races that take a loser from the winners' side. For the rows 1
    // 2, 3 4, w1 w2, l1 l2, race 4 is the only one dropped.
    const size_t rows = t.rows.size();
    std::vector<bool> winners(rows, true), dropped(rows, false);
    for (size_t i = 0; i < rows; ++i)
        for (const QString& text : {t.rows[i].first, t.rows[i].second}) {
            const Entry e = readEntry(text);
            const bool reference = e.kind == Entry::Kind::Winner || e.kind == Entry::Kind::Loser;
            if (!reference)
                continue;
            const bool fromWinners = e.number >= 1 && size_t(e.number) <= i && winners[size_t(e.number - 1)];
            if (e.kind == Entry::Kind::Loser || !fromWinners)
                winners[i] = false;
            if (e.kind == Entry::Kind::Loser && fromWinners)
                dropped[i] = true;
        }
    return dropped;
}

std::vector<LaneRace> roundRobinRaces(const Template& t, int rounds) {
    std::vector<LaneRace> out;
    // Entries are read as plain numbers. Odd rounds put the row's second entry first and even
    // rounds its first, so the lanes swap from round to round; zero or fewer rounds give nothing.
    out.reserve(t.rows.size() * size_t(std::max(rounds, 0)));
    for (int round = 1; round <= rounds; ++round)
        for (const TemplateRow& row : t.rows) {
            const int first = row.first.toInt();
            const int second = row.second.toInt();
            if (round % 2 == 1)
                out.push_back({second, first});
            else
                out.push_back({first, second});
        }
    return out;
}

std::vector<TeamRest> teamRest(const std::vector<std::pair<int, int>>& order, int teams) {
    // Teams are indexed 1..teams, and a team outside that range is skipped. A team at positions 0,
    // 2 and 3 gets races 3, minGap 1 and backToBack 1. minGap is set directly on the first gap,
    // while races is still 1.
    std::vector<TeamRest> rest(size_t(teams) + 1);
    std::vector<int> last(size_t(teams) + 1, -1);
    for (int i = 0; i < int(order.size()); ++i)
        for (int team : {order[size_t(i)].first, order[size_t(i)].second}) {
            if (team < 1 || team > teams)
                continue;
            TeamRest& r = rest[size_t(team)];
            if (last[size_t(team)] >= 0) {
                const int gap = i - last[size_t(team)];
                r.minGap = r.races > 1 ? std::min(r.minGap, gap) : gap;
                r.backToBack += gap == 1;
            }
            ++r.races;
            last[size_t(team)] = i;
        }
    return rest;
}

RoundRobinQuality roundRobinQuality(const Template& t) {
    RoundRobinQuality q;
    const std::vector<LaneRace> races = roundRobinRaces(t, 1);
    const int total = int(races.size());
    const int n = t.numteams;
    // Records, for one round of the template, the position and lane of each team's races.
    std::vector<std::vector<int>> at(size_t(n) + 1);
    std::vector<std::vector<bool>> left(size_t(n) + 1);
    for (int i = 0; i < total; ++i) {
        for (int side = 0; side < 2; ++side) {
            const int team = side == 0 ? races[size_t(i)].left : races[size_t(i)].right;
            if (team < 1 || team > n)
                continue;
            at[size_t(team)].push_back(i);
            left[size_t(team)].push_back(side == 0);
        }
    }
    q.minGapInRound = total;
    q.minGapWrapped = total;
    bool anyInRound = false;
    for (int team = 1; team <= n; ++team) {
        const auto& pos = at[size_t(team)];
        const auto& lanes = left[size_t(team)];
        if (pos.empty())
            continue;
        const int lefts = int(std::count(lanes.begin(), lanes.end(), true));
        // Imbalance is |lefts - rights|: three races with two of them on the left give 1.
        q.laneImbalance = std::max(q.laneImbalance, std::abs(2 * lefts - int(lanes.size())));
        for (size_t k = 1; k < pos.size(); ++k) {
            const int gap = pos[k] - pos[k - 1];
            anyInRound = true;
            q.minGapInRound = std::min(q.minGapInRound, gap);
            q.minGapWrapped = std::min(q.minGapWrapped, gap);
            q.backToBackInRound += gap == 1;
            q.sameLaneRepeats += lanes[k] == lanes[k - 1];
        }
        // The next round runs the same rows with the lanes exchanged.
        const int wrap = total - pos.back() + pos.front();
        // Example: ten races with a team at positions 1 and 8 give a wrap gap of 10 - 8 + 1 = 3.
        q.minGapWrapped = std::min(q.minGapWrapped, wrap);
        q.backToBackWrap += wrap == 1;
        // Because the lanes swap in the next round, the team's first race there runs in the lane
        // opposite to its first race here. It therefore repeats its last lane exactly when its
        // last and first lanes differ.
        q.sameLaneRepeats += lanes.back() != lanes.front();
    }
    // When no team races twice in one round, the in-round gap is reported as 0 rather than as the
    // race total.
    if (!anyInRound)
        q.minGapInRound = 0;
    return q;
}

EliminationQuality eliminationQuality(const Template& t) {
    EliminationQuality q;
    std::vector<Entry> entries;
    for (size_t i = 0; i < t.rows.size(); ++i)
        for (const QString& text : {t.rows[i].first, t.rows[i].second}) {
            const Entry e = readEntry(text);
            entries.push_back(e);
            if (e.kind == Entry::Kind::Winner || e.kind == Entry::Kind::Loser) {
                // Rest is the row distance to the referenced race: row 5 taking w3 gives 2.
                // minRest 0 means no reference has been seen yet, so the first one sets it.
                const int rest = int(i) + 1 - e.number;
                q.minRest = q.minRest == 0 ? rest : std::min(q.minRest, rest);
                q.backToBack += rest == 1;
            }
        }
    q.mostRaces = mostRacesPerTeam(t, entries);
    return q;
}

RestTarget restTarget(int n) {
    // Examples: n = 8 gives wrapped 3 and n / 2 - 1 = 3, so {3, 3}; n = 7 is odd and gives {2, 2};
    // n = 5 gives {1, 2}; below five the target is left at its defaults.
    if (n < 5)
        return {};
    if (n == 5)
        return {1, 2};
    int wrapped = 0;
    switch (n) {
    case 6:
    case 7:
        wrapped = 2;
        break;
    case 8:
    case 9:
        wrapped = 3;
        break;
    case 10:
    case 11:
        wrapped = 4;
        break;
    case 12:
    case 13:
        wrapped = 5;
        break;
    case 14:
        wrapped = 6;
        break;
    case 15:
        wrapped = 5;
        break;
    default:
        wrapped = 7;
        break;
    }
    const int inRound = n % 2 == 0 ? n / 2 - 1 : wrapped;
    return {wrapped, std::max(inRound, wrapped)};
}

} // namespace schedule
