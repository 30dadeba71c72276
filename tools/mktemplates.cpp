// Build-time tool: makes the schedule templates of rslayout and keeps them in master.sql.
//
// Round robins: every pair once, in an order found by search that keeps each team's races
// as far apart as possible (also when the rounds run one after the other), then lanes
// oriented so each team runs both lanes equally and changes lane as often as it can.
// Eliminations: standard seeding (byes to the top seeds), the losers' bracket of a double
// elimination placed to keep rematches rare, and the races put in the order that gives the
// teams moving on the most rest. Everything is deterministic: the same tool writes the
// same rows, so --check can prove master.sql holds what it makes.
//
//   hs_mktemplates --write  data/master.sql   rewrite the template block in place
//   hs_mktemplates --check  data/master.sql   exit 1 when the block differs
//   hs_mktemplates --print                    the block and its quality on stdout
#include "schedule/TemplateRules.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using schedule::Template;
using schedule::TemplateRow;

// A small generator of our own, so the rows do not depend on a library's distributions.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
};

// ---------------------------------------------------------------------------------------
// Round robin: the order of the pairs.

struct Pair {
    int a = 0, b = 0; // 0-based teams
};

// Depth-first search for an order in which a team's consecutive races are at least inRound
// apart and its last race of a round at least wrapped before its first of the next round.
class OrderSearch {
public:
    OrderSearch(int n, int inRound, int wrapped) : n_(n), gIn_(inRound), gWrap_(wrapped) {
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                pairs_.push_back({a, b});
        total_ = int(pairs_.size());
    }

    std::optional<std::vector<Pair>> run(std::uint64_t seed, long budget) {
        rng_ = Rng(seed);
        budget_ = budget;
        used_.assign(pairs_.size(), false);
        last_.assign(size_t(n_), -1);
        first_.assign(size_t(n_), -1);
        left_.assign(size_t(n_), n_ - 1);
        order_.clear();
        if (place(0))
            return order_;
        return std::nullopt;
    }

private:
    // The latest index a team's next race may take and still leave room for the rest.
    int deadline(int t) const {
        int end = total_ - 1;
        if (first_[size_t(t)] >= 0)
            end = std::min(end, total_ - gWrap_ + first_[size_t(t)]);
        return end - (left_[size_t(t)] - 1) * gIn_;
    }
    bool ready(int t, int i) const { return last_[size_t(t)] < 0 || i - last_[size_t(t)] >= gIn_; }

    bool place(int i) {
        if (i == total_)
            return true;
        if (--budget_ < 0)
            return false;
        for (int t = 0; t < n_; ++t)
            if (left_[size_t(t)] > 0 && deadline(t) < i)
                return false;
        struct Candidate {
            int pair, slack, sum;
            std::uint32_t tie;
        };
        std::vector<Candidate> cands;
        for (int p = 0; p < total_; ++p) {
            if (used_[size_t(p)])
                continue;
            const Pair& q = pairs_[size_t(p)];
            if (!ready(q.a, i) || !ready(q.b, i))
                continue;
            const int sa = deadline(q.a) - i, sb = deadline(q.b) - i;
            cands.push_back({p, std::min(sa, sb), sa + sb, rng_.next()});
        }
        std::sort(cands.begin(), cands.end(), [](const Candidate& x, const Candidate& y) {
            if (x.slack != y.slack)
                return x.slack < y.slack;
            if (x.sum != y.sum)
                return x.sum < y.sum;
            return x.tie < y.tie;
        });
        for (const Candidate& c : cands) {
            const Pair& q = pairs_[size_t(c.pair)];
            const int la = last_[size_t(q.a)], lb = last_[size_t(q.b)];
            const int fa = first_[size_t(q.a)], fb = first_[size_t(q.b)];
            used_[size_t(c.pair)] = true;
            for (int t : {q.a, q.b}) {
                last_[size_t(t)] = i;
                if (first_[size_t(t)] < 0)
                    first_[size_t(t)] = i;
                --left_[size_t(t)];
            }
            order_.push_back(q);
            if (place(i + 1))
                return true;
            order_.pop_back();
            used_[size_t(c.pair)] = false;
            last_[size_t(q.a)] = la, last_[size_t(q.b)] = lb;
            first_[size_t(q.a)] = fa, first_[size_t(q.b)] = fb;
            ++left_[size_t(q.a)], ++left_[size_t(q.b)];
            if (budget_ < 0)
                return false;
        }
        return false;
    }

    int n_, gIn_, gWrap_, total_ = 0;
    std::vector<Pair> pairs_;
    std::vector<bool> used_;
    std::vector<int> last_, first_, left_;
    std::vector<Pair> order_;
    Rng rng_{0};
    long budget_ = 0;
};

// Rest of an order, for comparing orders of the small round robins exhaustively: a larger
// tuple is better.
std::array<int, 5> orderScore(const std::vector<Pair>& order, int n) {
    const int total = int(order.size());
    std::vector<int> first(size_t(n), -1), last(size_t(n), -1);
    int minIn = total, minWrap = total, b2bIn = 0, b2bWrap = 0, atMin = 0;
    std::vector<int> gaps;
    for (int i = 0; i < total; ++i)
        for (int t : {order[size_t(i)].a, order[size_t(i)].b}) {
            if (last[size_t(t)] >= 0) {
                const int gap = i - last[size_t(t)];
                gaps.push_back(gap);
                minIn = std::min(minIn, gap);
                b2bIn += gap == 1;
            } else {
                first[size_t(t)] = i;
            }
            last[size_t(t)] = i;
        }
    for (int t = 0; t < n; ++t) {
        const int wrap = total - last[size_t(t)] + first[size_t(t)];
        gaps.push_back(wrap);
        minWrap = std::min({minWrap, wrap, minIn});
        b2bWrap += wrap == 1;
    }
    for (int g : gaps)
        atMin += g == minWrap;
    return {minIn, minWrap, -b2bIn, -b2bWrap, -atMin};
}

std::vector<Pair> bestSmallOrder(int n) {
    std::vector<Pair> pairs;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            pairs.push_back({a, b});
    std::vector<int> idx(pairs.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::vector<Pair> best, cur(pairs.size());
    std::array<int, 5> bestScore{};
    bool any = false;
    do {
        for (size_t k = 0; k < idx.size(); ++k)
            cur[k] = pairs[size_t(idx[k])];
        const auto score = orderScore(cur, n);
        if (!any || score > bestScore) {
            best = cur;
            bestScore = score;
            any = true;
        }
    } while (std::next_permutation(idx.begin(), idx.end()));
    return best;
}

// Search effort per rest pair tried: restarts, and steps of each. Fixed, so the rows are too.
constexpr std::uint64_t Tries = 12;
constexpr long Budget = 20000;

struct OrderFound {
    std::vector<Pair> order;
    int inRound = 0, wrapped = 0;
};

// Rounds of the circle method with each round's races ordered by how far apart the two
// teams sit on the circle. A team's place in its round then moves by at most one from round
// to round, so with k races a round its races are at least k - 1 apart, across the last
// round into the first as well. An odd count plays with a phantom team whose races are left
// out, one race of every round.
std::vector<Pair> circleOrder(int n) {
    const int teams = n % 2 == 0 ? n : n + 1; // the last one is the phantom when n is odd
    const int m = teams - 1;                  // circle positions; team m sits in the middle
    std::vector<Pair> order;
    for (int r = 0; r < m; ++r) {
        std::vector<Pair> round{{r, m}};
        for (int d = 1; d <= (m - 1) / 2; ++d)
            round.push_back({(r + d) % m, (r - d + m) % m});
        for (const Pair& p : round)
            if (p.a < n && p.b < n)
                order.push_back({std::min(p.a, p.b), std::max(p.a, p.b)});
    }
    return order;
}

// The best rest found: the circle order, or better where a search finds better (an odd
// count may let a team rest longer within a round). The wrapped distance counts first.
OrderFound bestOrder(int n) {
    if (n <= 5)
        return {bestSmallOrder(n), 0, 0};
    const std::vector<Pair> circle = circleOrder(n);
    const auto base = orderScore(circle, n);
    // No order does better than this: a window of that many races must hold distinct teams.
    const int upper = n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
    for (int wrapped = upper; wrapped >= base[1]; --wrapped)
        for (int inRound = upper; inRound >= wrapped; --inRound) {
            if (wrapped == base[1] && inRound <= base[0])
                return {circle, base[0], base[1]};
            OrderSearch search(n, inRound, wrapped);
            for (std::uint64_t seed = 1; seed <= Tries; ++seed)
                if (auto order = search.run(seed * 1000 + std::uint64_t(n), Budget)) {
                    return {*order, inRound, wrapped};
                }
        }
    return {circle, base[0], base[1]};
}

// ---------------------------------------------------------------------------------------
// Round robin: the lanes. second[r] says which team of race r stands second in the row;
// the second entry runs the left lane in round 1, and round 2 runs every row the other way.

struct LaneCost {
    int imbalance = 0; // over the allowed difference, summed over teams
    int repeats = 0;   // consecutive races of a team in one lane, wrap included
    int total() const { return imbalance * 1000 + repeats; }
};

class LaneSearch {
public:
    LaneSearch(const std::vector<Pair>& order, int n) : order_(order), n_(n), races_(size_t(n)) {
        for (int r = 0; r < int(order.size()); ++r) {
            races_[size_t(order[size_t(r)].a)].push_back(r);
            races_[size_t(order[size_t(r)].b)].push_back(r);
        }
        // Start balanced: team a is second against the (n-1)/2 teams after it, round the ring.
        leftOfA_.assign(order.size(), false);
        for (size_t r = 0; r < order.size(); ++r) {
            const int d = (order[r].b - order[r].a + n) % n;
            leftOfA_[r] =
                n % 2 == 1 ? d <= (n - 1) / 2 : (d <= n / 2 - 1 || (d == n / 2 && order[r].a % 2 == 0));
        }
    }

    bool left(int team, int race) const {
        const Pair& p = order_[size_t(race)];
        return leftOfA_[size_t(race)] == (team == p.a);
    }

    LaneCost teamCost(int t) const {
        LaneCost c;
        const auto& rs = races_[size_t(t)];
        int lefts = 0;
        for (size_t k = 0; k < rs.size(); ++k) {
            const bool l = left(t, rs[k]);
            lefts += l;
            if (k > 0)
                c.repeats += l == left(t, rs[k - 1]);
        }
        if (!rs.empty())
            c.repeats += left(t, rs.back()) != left(t, rs.front()); // the next round is mirrored
        const int diff = std::abs(2 * lefts - int(rs.size()));
        c.imbalance = std::max(0, diff - int(rs.size() % 2));
        return c;
    }
    int cost() const {
        int total = 0;
        for (int t = 0; t < n_; ++t)
            total += teamCost(t).total();
        return total;
    }

    // Hill climbing with sideways moves. A move flips one race, or three races that form a
    // lane cycle among three teams, which keeps every team's lane counts.
    void improve(std::uint64_t seed, int steps) {
        Rng rng(seed);
        std::vector<std::vector<int>> raceOf(size_t(n_), std::vector<int>(size_t(n_), -1));
        for (int r = 0; r < int(order_.size()); ++r) {
            raceOf[size_t(order_[size_t(r)].a)][size_t(order_[size_t(r)].b)] = r;
            raceOf[size_t(order_[size_t(r)].b)][size_t(order_[size_t(r)].a)] = r;
        }
        int current = cost();
        std::vector<bool> best = leftOfA_;
        int bestCost = current;
        std::vector<int> flips, touched;
        for (int s = 0; s < steps; ++s) {
            const int r = rng.below(int(order_.size()));
            const Pair& p = order_[size_t(r)];
            flips.assign(1, r);
            touched = {p.a, p.b};
            if (rng.below(4) != 0 && n_ >= 3) {
                // x runs left against y, y against z, z against x: flipping all three keeps counts.
                const int x = left(p.a, r) ? p.a : p.b, y = x == p.a ? p.b : p.a;
                const int z = rng.below(n_);
                if (z == x || z == y)
                    continue;
                const int yz = raceOf[size_t(y)][size_t(z)], zx = raceOf[size_t(z)][size_t(x)];
                if (!left(y, yz) || !left(z, zx))
                    continue;
                flips.push_back(yz);
                flips.push_back(zx);
                touched.push_back(z);
            }
            int before = 0, after = 0;
            for (int t : touched)
                before += teamCost(t).total();
            for (int f : flips)
                leftOfA_[size_t(f)] = !leftOfA_[size_t(f)];
            for (int t : touched)
                after += teamCost(t).total();
            if (after <= before) {
                current += after - before;
                if (current < bestCost) {
                    bestCost = current;
                    best = leftOfA_;
                }
            } else {
                for (int f : flips)
                    leftOfA_[size_t(f)] = !leftOfA_[size_t(f)];
            }
        }
        leftOfA_ = best;
    }

    // The rows: first entry, second entry (1-based seeds).
    std::vector<TemplateRow> rows() const {
        std::vector<TemplateRow> out;
        for (size_t r = 0; r < order_.size(); ++r) {
            const Pair& p = order_[r];
            const int second = leftOfA_[r] ? p.a : p.b;
            const int first = second == p.a ? p.b : p.a;
            out.push_back({int(r) + 1, QString::number(first + 1), QString::number(second + 1)});
        }
        return out;
    }

private:
    const std::vector<Pair>& order_;
    int n_;
    std::vector<std::vector<int>> races_;
    std::vector<bool> leftOfA_;
};

Template roundRobin(int n) {
    const OrderFound found = bestOrder(n);
    LaneSearch lanes(found.order, n);
    lanes.improve(std::uint64_t(n) * 7919, 300000);
    return {schedule::RoundRobin, n, lanes.rows()};
}

// ---------------------------------------------------------------------------------------
// Eliminations.

struct Source {
    enum Kind { Bye, Seed, Winner, Loser } kind = Bye;
    int value = 0; // seed number or race index
};

struct Bracket {
    struct Race {
        Source first, second;
    };
    std::vector<Race> races;

    // A race between two sources; a bye lets the other through without a race.
    std::pair<Source, Source> match(Source a, Source b) {
        if (a.kind == Source::Bye)
            return {b, {}};
        if (b.kind == Source::Bye)
            return {a, {}};
        races.push_back({a, b});
        const int id = int(races.size()) - 1;
        return {{Source::Winner, id}, {Source::Loser, id}};
    }
};

// Bracket positions of the seeds: 1 meets the lowest seed, 1 and 2 only in the final.
std::vector<int> seedPositions(int size) {
    std::vector<int> order{1};
    while (int(order.size()) < size) {
        const int next = int(order.size()) * 2;
        std::vector<int> grown;
        for (int s : order) {
            grown.push_back(s);
            grown.push_back(next + 1 - s);
        }
        order = grown;
    }
    return order;
}

int bracketSize(int n) {
    int size = 1;
    while (size < n)
        size *= 2;
    return size;
}

// Winners' bracket rounds: the winners and losers of each round, byes as Bye sources.
void winnersBracket(Bracket& b, int n, std::vector<std::vector<Source>>& losersByRound, Source& champion) {
    const int size = bracketSize(n);
    std::vector<Source> alive;
    for (int s : seedPositions(size))
        alive.push_back(s <= n ? Source{Source::Seed, s} : Source{});
    while (alive.size() > 1) {
        std::vector<Source> winners, losers;
        for (size_t i = 0; i + 1 < alive.size(); i += 2) {
            const auto [w, l] = b.match(alive[i], alive[i + 1]);
            winners.push_back(w);
            losers.push_back(l);
        }
        losersByRound.push_back(losers);
        alive = winners;
    }
    champion = alive.front();
}

// The order in which a round's losers are laid against the losers' bracket: the
// how-th permutation, so every order can be tried (a round drops at most four teams into
// a place where the order matters).
std::vector<Source> arrange(const std::vector<Source>& in, int how) {
    std::vector<int> index(in.size());
    std::iota(index.begin(), index.end(), 0);
    for (int k = 0; k < how; ++k)
        std::next_permutation(index.begin(), index.end());
    std::vector<Source> out;
    for (int i : index)
        out.push_back(in[size_t(i)]);
    return out;
}

Bracket doubleBracket(int n, const std::vector<int>& arrangement) {
    Bracket b;
    std::vector<std::vector<Source>> dropped;
    Source wbChampion;
    winnersBracket(b, n, dropped, wbChampion);
    std::vector<Source> alive;
    for (size_t i = 0; i + 1 < dropped[0].size(); i += 2)
        alive.push_back(b.match(dropped[0][i], dropped[0][i + 1]).first);
    for (size_t k = 1; k < dropped.size(); ++k) {
        const std::vector<Source> drop = arrange(dropped[k], arrangement[k - 1]);
        for (size_t i = 0; i < alive.size(); ++i)
            alive[i] = b.match(alive[i], drop[i]).first;
        if (alive.size() > 1) {
            std::vector<Source> next;
            for (size_t i = 0; i + 1 < alive.size(); i += 2)
                next.push_back(b.match(alive[i], alive[i + 1]).first);
            alive = next;
        }
    }
    b.match(wbChampion, alive.front());
    return b;
}

// Races, other than the last, where two teams could meet a second time, in draw order:
// first those where a team enters on its first loss in the winners' bracket, then -1, then
// all of them. Two teams can only have met in a race both their roads here passed through.
std::vector<int> possibleRematches(const Bracket& b) {
    std::vector<std::uint32_t> teams(b.races.size()), roads(b.races.size());
    auto roadOf = [&](const Source& s) -> std::uint32_t {
        return s.kind == Source::Winner || s.kind == Source::Loser ? roads[size_t(s.value)] : 0;
    };
    auto setOf = [&](const Source& s) -> std::uint32_t {
        switch (s.kind) {
        case Source::Seed:
            return 1u << s.value;
        case Source::Winner:
        case Source::Loser:
            return teams[size_t(s.value)];
        case Source::Bye:
            break;
        }
        return 0;
    };
    std::vector<bool> winners(b.races.size(), true);
    std::vector<int> flagged, drops;
    for (size_t r = 0; r < b.races.size(); ++r) {
        bool drop = false;
        for (const Source& s : {b.races[r].first, b.races[r].second}) {
            if (s.kind == Source::Loser || (s.kind == Source::Winner && !winners[size_t(s.value)]))
                winners[r] = false;
            drop = drop || (s.kind == Source::Loser && winners[size_t(s.value)]);
        }
        const std::uint32_t x = setOf(b.races[r].first), y = setOf(b.races[r].second);
        teams[r] = x | y;
        const std::uint32_t shared = roadOf(b.races[r].first) & roadOf(b.races[r].second);
        roads[r] = (1u << r) | roadOf(b.races[r].first) | roadOf(b.races[r].second);
        if (r + 1 == b.races.size())
            break;
        for (size_t q = 0; q < r; ++q) {
            if (!(shared >> q & 1))
                continue;
            const std::uint32_t qx = setOf(b.races[q].first), qy = setOf(b.races[q].second);
            if (((x & qx) && (y & qy)) || ((x & qy) && (y & qx))) {
                flagged.push_back(int(r));
                if (drop)
                    drops.push_back(int(r));
                break;
            }
        }
    }
    drops.push_back(-1); // the divider
    drops.insert(drops.end(), flagged.begin(), flagged.end());
    return drops;
}

// Fewer possible rematches where a team drops from the winners' bracket is better, then fewer
// in all, then the ones that come later in the draw.
bool fewerOrLaterRematches(const std::vector<int>& a, const std::vector<int>& b) {
    const auto split = [](const std::vector<int>& v) {
        return size_t(std::find(v.begin(), v.end(), -1) - v.begin());
    };
    if (split(a) != split(b))
        return split(a) < split(b);
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

// The order of the races: each race after those it takes teams from, the teams moving on
// given as much rest as the draw allows (the smallest rest first, then how often it falls).
std::vector<int> raceOrder(const Bracket& b, std::uint64_t seed) {
    const int count = int(b.races.size());
    std::vector<int> best;
    std::vector<int> bestHist;
    Rng rng(seed);
    for (int attempt = 0; attempt < 400; ++attempt) {
        std::vector<int> pos(size_t(count), -1), order;
        for (int p = 0; p < count; ++p) {
            int pick = -1;
            std::pair<int, std::uint32_t> pickKey{-1, 0};
            for (int r = 0; r < count; ++r) {
                if (pos[size_t(r)] >= 0)
                    continue;
                int rest = 1 << 20;
                bool readyToRun = true;
                for (const Source& s : {b.races[size_t(r)].first, b.races[size_t(r)].second})
                    if (s.kind == Source::Winner || s.kind == Source::Loser) {
                        if (pos[size_t(s.value)] < 0)
                            readyToRun = false;
                        else
                            rest = std::min(rest, p - pos[size_t(s.value)]);
                    }
                if (!readyToRun)
                    continue;
                // The first try keeps the draw order among equals.
                const std::uint32_t tie = attempt == 0 ? ~std::uint32_t(r) : rng.next();
                const std::pair<int, std::uint32_t> key{std::min(rest, count), tie};
                if (key > pickKey) {
                    pickKey = key;
                    pick = r;
                }
            }
            pos[size_t(pick)] = p;
            order.push_back(pick);
        }
        std::vector<int> hist(size_t(count) + 1, 0);
        for (int r = 0; r < count; ++r)
            for (const Source& s : {b.races[size_t(r)].first, b.races[size_t(r)].second})
                if (s.kind == Source::Winner || s.kind == Source::Loser)
                    ++hist[size_t(pos[size_t(r)] - pos[size_t(s.value)])];
        // Fewer short rests is better: at the first rest length where the counts differ.
        bool better = best.empty();
        for (size_t g = 1; g < hist.size() && !better; ++g)
            if (hist[g] != bestHist[g]) {
                better = hist[g] < bestHist[g];
                break;
            }
        if (better) {
            best = order;
            bestHist = hist;
        }
    }
    return best;
}

Template toTemplate(const Bracket& b, int kind, int n, std::uint64_t seed) {
    const std::vector<int> order = raceOrder(b, seed);
    std::vector<int> row(b.races.size());
    for (size_t p = 0; p < order.size(); ++p)
        row[size_t(order[p])] = int(p) + 1;
    auto entry = [&](const Source& s) {
        switch (s.kind) {
        case Source::Seed:
            return QString::number(s.value);
        case Source::Winner:
            return QStringLiteral("w%1").arg(row[size_t(s.value)]);
        case Source::Loser:
            return QStringLiteral("l%1").arg(row[size_t(s.value)]);
        case Source::Bye:
            break;
        }
        return QString();
    };
    Template t{kind, n, {}};
    for (size_t p = 0; p < order.size(); ++p) {
        const auto& race = b.races[size_t(order[p])];
        t.rows.push_back({int(p) + 1, entry(race.first), entry(race.second)});
    }
    return t;
}

Template singleElimination(int n) {
    Bracket b;
    std::vector<std::vector<Source>> losers;
    Source champion;
    winnersBracket(b, n, losers, champion);
    return toTemplate(b, schedule::SingleElimination, n, std::uint64_t(n) * 31);
}

Template doubleElimination(int n) {
    int rounds = 0;
    for (int size = bracketSize(n); size > 1; size /= 2)
        ++rounds;
    // Round k (from 2) drops size / 2^k losers: try every order of each.
    std::vector<int> orders;
    for (int k = 2, size = bracketSize(n) / 4; k <= rounds; ++k, size /= 2) {
        int count = 1;
        for (int f = 2; f <= size; ++f)
            count *= f;
        orders.push_back(count);
    }
    std::vector<int> arrangement(orders.size(), 0), best;
    std::vector<int> bestRematches;
    const int combos = std::accumulate(orders.begin(), orders.end(), 1, std::multiplies<int>());
    for (int c = 0; c < combos; ++c) {
        for (size_t k = 0, v = size_t(c); k < orders.size(); v /= size_t(orders[k]), ++k)
            arrangement[k] = int(v % size_t(orders[k]));
        const std::vector<int> rematches = possibleRematches(doubleBracket(n, arrangement));
        if (best.empty() || fewerOrLaterRematches(rematches, bestRematches)) {
            bestRematches = rematches;
            best = arrangement;
        }
    }
    return toTemplate(doubleBracket(n, best), schedule::DoubleElimination, n, std::uint64_t(n) * 37);
}

// A division's elimination runs right after its round robin. The round robin's teams are
// named so that the team done earliest with the round robin is the seed that races first in
// the elimination (single or double, whichever comes sooner), and so on: the smallest rest
// from a team's last round-robin race to its first elimination race is then the largest
// the two templates allow. Renaming teams keeps every rest and lane count of the round robin.
Template seededForElimination(const Template& rr, const std::vector<Template>& eliminations) {
    const int n = rr.numteams;
    std::vector<int> first(size_t(n) + 1, 1 << 20);
    for (const Template& e : eliminations) {
        if (e.numteams != n)
            continue;
        for (size_t i = 0; i < e.rows.size(); ++i)
            for (const QString& text : {e.rows[i].first, e.rows[i].second}) {
                const schedule::Entry entry = schedule::readEntry(text);
                if (entry.kind == schedule::Entry::Kind::Seed)
                    first[size_t(entry.number)] = std::min(first[size_t(entry.number)], int(i));
            }
    }
    std::vector<int> last(size_t(n) + 1, -1);
    for (size_t i = 0; i < rr.rows.size(); ++i) {
        last[size_t(rr.rows[i].first.toInt())] = int(i);
        last[size_t(rr.rows[i].second.toInt())] = int(i);
    }
    std::vector<int> teams(static_cast<size_t>(n)), seeds(static_cast<size_t>(n));
    std::iota(teams.begin(), teams.end(), 1);
    std::iota(seeds.begin(), seeds.end(), 1);
    std::stable_sort(teams.begin(), teams.end(),
                     [&](int a, int b) { return last[size_t(a)] < last[size_t(b)]; });
    std::stable_sort(seeds.begin(), seeds.end(),
                     [&](int a, int b) { return first[size_t(a)] < first[size_t(b)]; });
    std::vector<int> seedOf(size_t(n) + 1);
    for (size_t k = 0; k < size_t(n); ++k)
        seedOf[size_t(teams[k])] = seeds[k];
    Template out = rr;
    for (TemplateRow& row : out.rows) {
        row.first = QString::number(seedOf[size_t(row.first.toInt())]);
        row.second = QString::number(seedOf[size_t(row.second.toInt())]);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Output.

const char* BeginMark =
    "-- BEGIN rslayout rows: made by tools/mktemplates.cpp (target mktemplates); do not edit.";
const char* EndMark = "-- END rslayout rows.";

QString sqlBlock(const std::vector<Template>& all) {
    QString out;
    QTextStream s(&out);
    s << BeginMark << "\n";
    for (const Template& t : all) {
        s << "INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES";
        for (size_t i = 0; i < t.rows.size(); ++i) {
            s << (i % 6 == 0 ? "\n    " : " ");
            s << "(" << t.kind << ", " << t.numteams << ", " << t.rows[i].roworder << ", '" << t.rows[i].first
              << "', '" << t.rows[i].second << "')" << (i + 1 == t.rows.size() ? ";" : ",");
        }
        s << "\n";
    }
    s << EndMark << "\n";
    return out;
}

std::vector<Template> allTemplates() {
    std::vector<Template> all;
    std::vector<Template> eliminations;
    for (int n = 2; n <= schedule::MaxTeams; ++n)
        eliminations.push_back(singleElimination(n));
    for (int n = 3; n <= schedule::MaxTeams; ++n)
        eliminations.push_back(doubleElimination(n));
    for (int n = 2; n <= schedule::MaxTeams; ++n)
        all.push_back(seededForElimination(roundRobin(n), eliminations));
    all.insert(all.end(), eliminations.begin(), eliminations.end());
    bool sound = true;
    for (const Template& t : all)
        for (const QString& problem : schedule::templateProblems(t)) {
            std::fprintf(stderr, "hs_mktemplates: kind %d, %d teams: %s\n", t.kind, t.numteams,
                         qPrintable(problem));
            sound = false;
        }
    if (!sound)
        std::exit(1);
    return all;
}

// master.sql with the block replaced, or put right after the rslayout table when absent.
std::optional<QString> withBlock(const QString& script, const QString& block) {
    const qsizetype begin = script.indexOf(QLatin1String(BeginMark));
    if (begin >= 0) {
        const qsizetype end = script.indexOf(QLatin1String(EndMark), begin);
        if (end < 0)
            return std::nullopt;
        const qsizetype after = script.indexOf(u'\n', end);
        return script.left(begin) + block + script.mid(after < 0 ? script.size() : after + 1);
    }
    const qsizetype table = script.indexOf(QLatin1String("CREATE TABLE rslayout"));
    const qsizetype close = table < 0 ? -1 : script.indexOf(u';', table);
    if (close < 0)
        return std::nullopt;
    const qsizetype lineEnd = script.indexOf(u'\n', close);
    const qsizetype at = lineEnd < 0 ? script.size() : lineEnd + 1;
    return script.left(at) + QLatin1Char('\n') + block + script.mid(at);
}

void printQuality(const std::vector<Template>& all) {
    std::printf("%6s %9s %8s %8s %6s %6s %6s\n", "teams", "imbalance", "gap", "wrapped", "b2b", "b2bw",
                "lanes");
    for (const Template& t : all) {
        if (t.kind != schedule::RoundRobin)
            continue;
        const auto q = schedule::roundRobinQuality(t);
        std::printf("%6d %9d %8d %8d %6d %6d %6d\n", t.numteams, q.laneImbalance, q.minGapInRound,
                    q.minGapWrapped, q.backToBackInRound, q.backToBackWrap, q.sameLaneRepeats);
    }
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--print") && argc == 2) {
        const auto all = allTemplates();
        std::fputs(qPrintable(sqlBlock(all)), stdout);
        printQuality(all);
        return 0;
    }
    if ((mode != QLatin1String("--write") && mode != QLatin1String("--check")) || argc != 3) {
        std::fprintf(stderr, "usage: hs_mktemplates --write|--check MASTER.sql | --print\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hs_mktemplates: cannot read %s\n", argv[2]);
        return 1;
    }
    const QString script = QString::fromUtf8(in.readAll());
    in.close();
    const std::optional<QString> updated = withBlock(script, sqlBlock(allTemplates()));
    if (!updated) {
        std::fprintf(stderr, "hs_mktemplates: %s has no rslayout table or a broken template block\n",
                     argv[2]);
        return 1;
    }
    if (mode == QLatin1String("--check")) {
        if (*updated != script) {
            std::fprintf(stderr, "hs_mktemplates: the templates in %s are not what the tool makes\n",
                         argv[2]);
            return 1;
        }
        return 0;
    }
    if (*updated == script)
        return 0;
    QSaveFile out(in.fileName());
    if (!out.open(QIODevice::WriteOnly) || out.write(updated->toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "hs_mktemplates: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
