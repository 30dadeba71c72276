#include "official/UpdateRules.h"

#include "official/UpdateMessages.h"
#include "schedule/LaneRules.h"
#include "timesheets/SheetDataRules.h"

#include <QSet>
#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace official {

namespace {

using schedule::EntryKind;
using timesheets::MaxEntryLength;
using timesheets::RaceIdentity;
using timesheets::sameEntry;

// A shown text as a reason prints it: trimmed, or its start and "..." when it was cut.
QString printed(const QString& text, int most = MaxEntryLength) {
    return text.size() > most ? text.left(40).trimmed() + u"..."_s : text.trimmed();
}

} // namespace

bool isPlaceholder(const QString& entry) {
    return schedule::laneKind(entry) != EntryKind::Team;
}

namespace {

// --- where a typed block goes -----------------------------------------------------------------
//
// A typed result belongs to the race that was run, and goes where that race is now. The sheet is
// first checked as a whole: when the marks its blocks agree with name only other teams, or a block
// without one shows the sheet's own team as its opponent, it holds another team's races. Then each
// typed block is told by the race it was written for:
//
//   - its mark names the race by its id (the schedule's RS raceid), counted only while the block
//     still shows the number and opponent written with it: what the host typed over since, or
//     pasted over it, is not the race the mark names;
//   - a sheet written by an earlier release carries no id: while it shows its team's races
//     exactly as the master held them when it first kept ids (RaceBaseline), each block is the race
//     of its place there; otherwise its races cannot be told.
//
// From that race the master tells where it is now: a race moved by hand (Up, Down, Renumber, the
// order of classes, a carry to the next day) keeps its id; when its division's schedule was made
// again, the save recorded the pair's race of the same meeting in running order over the days, or
// that the pair meets fewer times now (RaceSuccession; an entry still to be decided is the race that
// decides it, as that race is followed), and a race is followed through as many schedules made
// again as there were. The block goes under the listed race it comes to, while a name the host wrote
// over an entry still to be decided can still run there. It is left, with the sheet, where the race
// is gone, went to a next day whose schedule has not been made since, or names no race of this team
// now (its lanes changed by hand, a renamed team's schedule not made again); where its own race's
// lanes were changed since it was written; where its mark names a race this database never made (a
// copy of it used apart, or the backup it was restored from), or the record of what became of the
// race is damaged; and where two typed blocks would come under one race.
// tests/official/placementproperty_test.cpp proves this against what the program's own schedule makers did,
// step by step.

// Whether a name can stand for the listed race's opponent still to be decided: a team that can
// run in the race its placeholder names.
bool canBe(const ListedRace& r, const QString& name) {
    return std::any_of(r.opponentCanBe.begin(), r.opponentCanBe.end(),
                       [&](const QString& team) { return sameEntry(team, name); });
}

// Whether a block still shows what the program wrote beside its identity: its number, and
// a round-robin meeting's opponent (a bracket race's is the schedule's or the host's to fill in).
// A first-version text holds no number.
bool agrees(const RaceBlock& b, const RaceIdentity& id) {
    if (b.race.isEmpty() || (!id.firstVersion && b.race != QString::number(id.raceNum)))
        return false;
    return id.bracketRow > 0 || b.opponent.trimmed().isEmpty() || sameEntry(b.opponent, id.opponent);
}

// Where one numbered block goes: a listed race, or none, with the reason.
struct Verdict {
    int race = -1;
    QString reason{};
};

// The race a block was written for, as its mark or the master's first record of the schedule
// tells it; or why that cannot be told.
struct Written {
    qint64 id = 0;
    QString day;
    QString opponent; // the opponent written with it
    int opponentNum = 0;
    QString team;              // the sheet's team's race name when it was written
    bool hostOpponent = false; // the name shown over the opponent is the host's
    QString reason{};
};

Written refused(const QString& reason) {
    Written w;
    w.reason = reason;
    return w;
}

class Placement {
public:
    Placement(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races,
              const PlacementContext& context, int teamNum)
        : blocks_(blocks), races_(races), context_(context) {
        if (!races.empty()) {
            teamNum_ = races.front().identity.teamNum;
            team_ = races.front().identity.team;
        } else if (teamNum > 0) {
            teamNum_ = teamNum;
            team_ = context.names.value(teamNum);
        }
        for (const RaceBlock& b : blocks) {
            const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
            pasted_.push_back(id && !agrees(b, *id) ? pastedOver(blocks, b, *id) : QString());
            hidden_.push_back(id);
            identities_.push_back(id && agrees(b, *id) ? id : std::nullopt);
        }
        readings_.resize(blocks.size());
        written_.resize(blocks.size());
        for (const ScheduledRace& r : context.schedule)
            if (r.id > 0)
                scheduled_.insert(r.id, &r);
        for (const ScheduledRace& r : context.carried)
            if (r.id > 0)
                carried_.insert(r.id, &r);
        for (int i = 0; i < int(races.size()); ++i)
            if (const qint64 id = races[std::size_t(i)].identity.raceId; id > 0)
                listed_.insert(id, i);
    }

    // Why the sheet holds another team's races; empty when it is this team's (or cannot tell).
    // A block's identity is read before the name it shows: a block naming its opponent by number
    // shows, after two clubs swapped names, the name the sheet's own team has now.
    QString otherTeamsSheet() const {
        if (!knowsTeam())
            return {};
        bool ours = false;
        QString other;
        for (const auto& id : identities_)
            if (id && id->namesTeam(teamNum_, team_))
                ours = true;
            else if (id && other.isEmpty())
                other = id->team;
        if (!ours && !other.isEmpty())
            return QString(notEntered(other) ? msg::SheetTeamNotEntered : msg::SheetOfOtherTeam)
                .arg(printed(other));
        for (int p = 0; p < int(blocks_.size()); ++p) {
            const RaceBlock& b = block(p);
            const std::optional<RaceIdentity>& id = identities_[std::size_t(p)];
            if (b.race.isEmpty() || !pasted_[std::size_t(p)].isEmpty() || (id && !id->firstVersion))
                continue;
            if (sameEntry(b.opponent, team_))
                return QString(msg::OwnTeamAsOpponent)
                    .arg(printed(b.race, MaxRaceNumberLength), printed(team_));
        }
        return {};
    }

    // Where numbered block p goes, read once when first asked.
    const Verdict& reading(int p) const {
        std::optional<Verdict>& v = readings_[std::size_t(p)];
        if (!v)
            v = block(p).race.isEmpty() ? Verdict{} : read(p);
        return *v;
    }

    // Why two typed blocks cannot both go under the listed race i.
    QString twoUnderOne(int first, int second, int i) const {
        const RaceBlock &a = block(first), &b = block(second);
        if (written(first).id == written(second).id)
            return arg(msg::RaceShownTwice, printed(b.race, MaxRaceNumberLength), printed(b.opponent),
                       QString::number(a.row), QString::number(b.row));
        const ListedRace& r = races_[std::size_t(i)];
        return arg(msg::TwoBlocksOneRace, label(first), printed(a.opponent), label(second),
                   printed(b.opponent), raceLabel(r.race, r.identity.day));
    }

    // Whether block p's name over its opponent is the host's: not what the program wrote there.
    bool hostWroteOpponent(int p) const { return written(p).hostOpponent; }

private:
    const RaceBlock& block(int p) const { return blocks_[std::size_t(p)]; }
    // The sheet's team is known from its races' identities, or from the team asked for.
    bool knowsTeam() const { return teamNum_ > 0 || !team_.isEmpty(); }

    // One pass over the text, so a name holding "%1" is never read as a place for another value.
    template <typename... Values> static QString arg(QLatin1StringView text, const Values&... values) {
        return QString(text).arg(values...);
    }

    // Whether the team's class runs over two days: the list holds both days' races (each labelled
    // with its day), or the schedule the update reads holds races of two days.
    bool twoDays() const {
        if (std::any_of(races_.begin(), races_.end(), [](const ListedRace& r) { return !r.day.isEmpty(); }))
            return true;
        return std::any_of(context_.schedule.begin(), context_.schedule.end(), [&](const ScheduledRace& r) {
            return !sameEntry(r.day, context_.schedule.front().day);
        });
    }

    // A race as the reasons name it: its number, and its day where the team races on two.
    QString raceLabel(const QString& race, const QString& day) const {
        const QString number = printed(race, MaxRaceNumberLength);
        if (day.isEmpty() || !twoDays())
            return number;
        QString label;
        for (const ListedRace& r : races_)
            if (!r.day.isEmpty() && sameEntry(r.identity.day, day))
                label = r.day;
        if (label.isEmpty() && !context_.nextDay.isEmpty())
            label = sameEntry(day, context_.nextDay)    ? u"2"_s
                    : sameEntry(day, context_.firstDay) ? u"1"_s
                                                        : QString();
        return label.isEmpty() ? number : QString(msg::RaceOfDay).arg(number, label);
    }
    // Block p's race as the reasons name it, with its day where its mark or the first record tells it.
    QString label(int p) const {
        const std::optional<RaceIdentity>& id = hidden_[std::size_t(p)];
        QString day = id ? id->day : QString();
        if (!id) {
            const Baseline& first = baseline();
            if (first.reason.isEmpty() && p < int(first.list.size()))
                day = first.list[std::size_t(p)]->day;
        }
        return raceLabel(block(p).race, day);
    }

    // Whether the sheet's races were written for a team the event no longer has: told only by a
    // number the identity holds, against the event's entries.
    bool notEntered(const QString& team) const {
        if (!context_.entered)
            return false;
        for (const auto& id : identities_)
            if (id && sameEntry(id->team, team))
                return id->teamNum > 0 && !context_.entered->contains(id->teamNum);
        return false;
    }

    // Whether the event still has the team of this number (taken as so when not known).
    bool stillEntered(int teamNum) const { return !context_.entered || context_.entered->contains(teamNum); }

    // Why an identity of this team's race beside another number or opponent is a paste of another
    // sheet's block: a sheet of the book was written with a block of that number and opponent for
    // its team; or, where no identity of this sheet was written with that number and opponent (the
    // sheet's own hidden cells exchanged), the opponent shown races in another division, or the
    // schedule runs it against another team in that race. Empty when it is not so.
    QString pastedOver(const std::vector<RaceBlock>& blocks, const RaceBlock& b,
                       const RaceIdentity& id) const {
        if (id.firstVersion || b.race.isEmpty() || b.opponent.trimmed().isEmpty() || !knowsTeam() ||
            !id.namesTeam(teamNum_, team_))
            return {};
        const auto copied = [&](const QString& from) {
            return arg(msg::TypedOnOtherSheet, b.race, printed(b.opponent), printed(from));
        };
        for (const RaceIdentity& written : context_.book)
            if (QString::number(written.raceNum) == b.race && sameEntry(written.day, id.day) &&
                sameEntry(written.opponent, b.opponent) && !written.namesTeam(teamNum_, team_))
                return copied(written.team);
        for (const RaceBlock& other : blocks)
            if (const auto mine = RaceIdentity::fromText(other.identity);
                mine && QString::number(mine->raceNum) == b.race &&
                (mine->firstVersion || mine->bracketRow > 0 || sameEntry(mine->opponent, b.opponent)))
                return {};
        if (const std::optional<std::pair<int, int>> other =
                sameEntry(b.opponent, id.opponent) ? std::nullopt : otherDivisionOf(b.opponent, id))
            return arg(msg::CopiedFromOtherDivision, b.race, printed(b.opponent),
                       timesheets::longDivisionName(other->first, other->second));
        for (const ScheduledRace& r : context_.schedule) {
            if (r.race != b.race || !sameEntry(r.day, id.day))
                continue;
            const bool left = sameEntry(r.left, b.opponent);
            if (!left && !sameEntry(r.right, b.opponent))
                continue;
            const QString& from = left ? r.right : r.left;
            if (!from.trimmed().isEmpty() && !sameEntry(from, team_))
                return copied(from);
        }
        return {};
    }

    // The one division other than the identity's in which the schedule runs a team of this name,
    // when it runs it in no race of the identity's division.
    std::optional<std::pair<int, int>> otherDivisionOf(const QString& name, const RaceIdentity& id) const {
        std::optional<std::pair<int, int>> other;
        for (const ScheduledRace& r : context_.schedule) {
            if (!sameEntry(r.left, name) && !sameEntry(r.right, name))
                continue;
            const std::pair<int, int> division{r.classCode, r.division};
            if (division == std::pair{id.classCode, id.division} || (other && *other != division))
                return std::nullopt;
            other = division;
        }
        return other;
    }

    // --- the race a block was written for ---------------------------------------------------

    // The team's races as the master first recorded them (a sheet of an earlier release shows them
    // so while nothing was done to it), or why the sheet does not show them so.
    // The first block that shows another race (its row; 0 where none does), and what it shows
    // where the record holds an entry still to be decided, when that is all that differs there: a
    // name the host may have written, or an older race's opponent.
    struct Difference {
        int row = 0;
        QString nameShown;
        QString entry;
    };

    struct Baseline {
        std::vector<const ScheduledRace*> list;
        QLatin1StringView reason{};
        Difference first; // for the reason
    };

    // The team's class and division, from its list, from the marks its sheet holds, or from the
    // first record of its races.
    std::optional<std::pair<int, int>> teamDivision() const {
        if (!races_.empty())
            return std::pair{races_.front().identity.classCode, races_.front().identity.division};
        for (const auto& id : hidden_)
            if (id && knowsTeam() && id->namesTeam(teamNum_, team_))
                return std::pair{id->classCode, id->division};
        for (const ScheduledRace& r : context_.baseline)
            if (teamNum_ > 0 && (r.leftNum == teamNum_ || r.rightNum == teamNum_))
                return std::pair{r.classCode, r.division};
        return std::nullopt;
    }

    // Whether a first-recorded race is the team's, and which of its lanes is the other: by the team's
    // number where the record holds one, else by one name of the team's.
    struct Ours {
        int number = 0;
        QString name;
        // The other lane's entry; nothing when the race is not the team's.
        std::optional<QString> opponent(const ScheduledRace& r) const {
            if (number > 0)
                return r.leftNum == number    ? std::optional(r.right)
                       : r.rightNum == number ? std::optional(r.left)
                                              : std::nullopt;
            return sameEntry(r.left, name)    ? std::optional(r.right)
                   : sameEntry(r.right, name) ? std::optional(r.left)
                                              : std::nullopt;
        }
        // The team's own lane of one of its races.
        const QString& self(const ScheduledRace& r) const {
            return (number > 0 ? r.leftNum == number : sameEntry(r.left, name)) ? r.left : r.right;
        }
    };

    // The team's first-recorded races, in the order its sheet lists them.
    std::vector<const ScheduledRace*> baselineOf(const Ours& ours, std::pair<int, int> division) const {
        std::vector<const ScheduledRace*> list;
        for (const ScheduledRace& r : context_.baseline)
            if (r.classCode == division.first && r.division == division.second && ours.opponent(r) &&
                (sameEntry(r.day, context_.firstDay) ||
                 (!context_.nextDay.isEmpty() && sameEntry(r.day, context_.nextDay))))
                list.push_back(&r);
        std::stable_sort(list.begin(), list.end(), [&](const ScheduledRace* a, const ScheduledRace* b) {
            const bool aLater = !sameEntry(a->day, context_.firstDay),
                       bLater = !sameEntry(b->day, context_.firstDay);
            return aLater != bLater ? bLater : a->race.toInt() < b->race.toInt();
        });
        return list;
    }

    // The first block that does not show the list's race of its place; its row 0 when all do.
    Difference firstDifference(const std::vector<const ScheduledRace*>& list, const Ours& ours) const {
        for (int q = 0; q < int(blocks_.size()); ++q) {
            const RaceBlock& b = block(q);
            if (q >= int(list.size())) {
                if (!b.race.isEmpty())
                    return {b.row, {}, {}};
                continue;
            }
            const ScheduledRace& r = *list[std::size_t(q)];
            const QString opponent = ours.opponent(r).value_or(QString());
            const std::optional<RaceIdentity>& id = hidden_[std::size_t(q)];
            // A name over an entry still to be decided is the host's only where the mark says the
            // program wrote that entry there: without one it may be the team of an older race.
            const bool opponentShown = sameEntry(b.opponent, opponent) ||
                                       (isPlaceholder(opponent) && !b.opponent.trimmed().isEmpty() && id &&
                                        !id->opponent.isEmpty() && sameEntry(id->opponent, opponent));
            if (b.race != r.race || !opponentShown || (id && !sameEntry(id->day, r.day))) {
                const bool nameOverEntry = b.race == r.race && isPlaceholder(opponent) &&
                                           !b.opponent.trimmed().isEmpty() && !isPlaceholder(b.opponent) &&
                                           (!id || (id->opponent.isEmpty() && sameEntry(id->day, r.day)));
                if (nameOverEntry)
                    return {b.row, b.opponent, opponent};
                return {b.row, {}, {}};
            }
        }
        return {};
    }

    const Baseline& baseline() const {
        if (baseline_)
            return *baseline_;
        Baseline& found = baseline_.emplace();
        const std::optional<std::pair<int, int>> division = teamDivision();
        if (context_.baseline.empty() || !division) {
            found.reason = msg::EarlierRelease;
            return found;
        }
        // The team by its number; or by its name now, or the one its earlier marks were written under
        // (renamed since).
        std::vector<Ours> ways;
        if (teamNum_ > 0)
            ways.push_back({teamNum_, {}});
        QStringList names{team_};
        for (const auto& id : hidden_)
            if (id && !id->firstVersion && knowsTeam() && id->namesTeam(teamNum_, team_))
                names << id->team << id->writtenAs;
        for (const QString& name : names)
            if (!name.trimmed().isEmpty())
                ways.push_back({0, name});
        for (const Ours& ours : ways) {
            std::vector<const ScheduledRace*> list = baselineOf(ours, *division);
            const Difference d = firstDifference(list, ours);
            if (d.row == 0) {
                found.list = std::move(list);
                found.first = {};
                baselineOurs_ = ours;
                return found;
            }
            if (found.first.row == 0)
                found.first = d;
        }
        found.reason =
            found.first.entry.isEmpty() ? msg::EarlierReleaseChanged : msg::EarlierReleaseNameWritten;
        return found;
    }

    const Written& written(int p) const {
        std::optional<Written>& w = written_[std::size_t(p)];
        if (!w)
            w = readWritten(p);
        return *w;
    }

    Written readWritten(int p) const {
        const RaceBlock& b = block(p);
        const QString opponent = printed(b.opponent);
        const std::optional<RaceIdentity>& hidden = hidden_[std::size_t(p)];
        if (hidden && knowsTeam() && !hidden->namesTeam(teamNum_, team_))
            return refused(arg(msg::TypedOnOtherSheet, b.race, opponent, printed(hidden->team)));
        if (!context_.idsKept)
            return refused(arg(msg::IdsNotKept, label(p), opponent));
        if (hidden && hidden->raceId > 0) {
            if (!identities_[std::size_t(p)])
                return refused(arg(msg::NumberTypedOver, label(p), opponent, QString::number(hidden->raceNum),
                                   printed(hidden->opponent)));
            return {hidden->raceId,
                    hidden->day,
                    hidden->opponent,
                    hidden->opponentNum,
                    hidden->team,
                    !sameEntry(b.opponent, hidden->opponent),
                    {}};
        }
        // A sheet of an earlier release: the race of its place in the first record, while the sheet
        // shows that record's races as they were.
        const Baseline& first = baseline();
        if (first.reason == msg::EarlierRelease)
            return refused(arg(msg::EarlierRelease, label(p), opponent));
        if (first.reason == msg::EarlierReleaseNameWritten)
            return refused(arg(msg::EarlierReleaseNameWritten, label(p), opponent,
                               QString::number(first.first.row), printed(first.first.nameShown),
                               printed(first.first.entry)));
        if (!first.reason.isEmpty())
            return refused(
                arg(msg::EarlierReleaseChanged, label(p), opponent, QString::number(first.first.row)));
        const ScheduledRace& r = *first.list[std::size_t(p)];
        const QString was = baselineOurs_.opponent(r).value_or(QString());
        const bool left = &baselineOurs_.self(r) == &r.left;
        return {r.id,
                r.day,
                was,
                left ? r.rightNum : r.leftNum,
                baselineOurs_.self(r),
                isPlaceholder(was) && !isPlaceholder(b.opponent) && !sameEntry(b.opponent, was),
                {}};
    }

    // --- where that race is now -------------------------------------------------------------

    struct Fate {
        // Unknown: a race this master made, held nowhere now; Foreign: one it never made; Damaged:
        // its record goes round in a circle, or on to a race the master never held.
        enum class Kind { Listed, NotListed, Gone, Carried, Unknown, Foreign, Damaged };
        Kind kind = Kind::Unknown;
        int listed = -1;                     // Listed: the list position
        const ScheduledRace* race = nullptr; // NotListed, Carried: where it stands
        Successor gone{};                    // Gone: which meeting it was and how many there are now
        bool madeAgain = false;              // a schedule made again took the race to another
    };

    Fate follow(qint64 id) const {
        Fate fate;
        // Each step goes to a race made anew, whose id was never handed out before, so the chain
        // ends; the bound tells a record mended by hand into a circle.
        for (int step = 0; step <= context_.successors.size(); ++step) {
            // A race made again is followed even where its old row still stands, in a next day's
            // schedule not made again since: that row is not the race now.
            const ScheduledRace* now = scheduled_.value(id, nullptr);
            if (const auto next = context_.successors.constFind(id); next != context_.successors.constEnd()) {
                if (next->id == 0) {
                    fate.kind = Fate::Kind::Gone;
                    fate.gone = *next;
                    return fate;
                }
                id = next->id;
                fate.madeAgain = true;
                continue;
            }
            // The team's list is read from the schedule, so a race it lists is in it.
            if (const int listed = listed_.value(id, -1); listed >= 0) {
                fate.kind = Fate::Kind::Listed;
                fate.listed = listed;
                return fate;
            }
            if (now) {
                fate.kind = Fate::Kind::NotListed;
                fate.race = now;
                return fate;
            }
            if (const ScheduledRace* carried = carried_.value(id, nullptr)) {
                fate.kind = Fate::Kind::Carried;
                fate.race = carried;
                return fate;
            }
            // Held nowhere: a race the record followed to is one the master held when it recorded it.
            fate.kind = step > 0                          ? Fate::Kind::Damaged
                        : context_.handedOut.contains(id) ? Fate::Kind::Unknown
                                                          : Fate::Kind::Foreign;
            return fate;
        }
        fate.kind = Fate::Kind::Damaged;
        return fate;
    }

    // Whether the lanes of the race a block was written for were changed since, by hand: it runs
    // against another team now. A lane decided since, or taken back to be decided, is no change.
    static bool lanesChanged(const Written& w, const ListedRace& r) {
        if (w.opponent.trimmed().isEmpty() || isPlaceholder(w.opponent) || isPlaceholder(r.opponent))
            return false;
        if (w.opponentNum > 0 && r.identity.opponentNum > 0)
            return w.opponentNum != r.identity.opponentNum;
        return !sameEntry(w.opponent, r.opponent);
    }

    Verdict read(int p) const {
        const RaceBlock& b = block(p);
        if (const QString& pasted = pasted_[std::size_t(p)]; !pasted.isEmpty())
            return {-1, pasted};
        const Written& w = written(p);
        if (!w.reason.isEmpty())
            return {-1, w.reason};
        const QString opponent = printed(b.opponent);
        const Fate fate = follow(w.id);
        switch (fate.kind) {
        case Fate::Kind::Listed: {
            const ListedRace& r = races_[std::size_t(fate.listed)];
            if (!fate.madeAgain && lanesChanged(w, r))
                return {-1, arg(msg::LaneChanged, label(p), opponent, printed(r.opponent))};
            // A name the host wrote over an entry still to be decided goes only where it can still run.
            if (w.hostOpponent && isPlaceholder(w.opponent)) {
                if (isPlaceholder(r.opponent) && r.opponentUntold) {
                    // Results cannot be told to be that race's; a name alone stays as the host wrote it.
                    if (!b.hasResults)
                        return {fate.listed};
                    return {-1, arg(msg::NameCannotBeTold, label(p), opponent, printed(w.opponent),
                                    raceLabel(r.race, r.identity.day))};
                }
                if (isPlaceholder(r.opponent) ? !canBe(r, b.opponent) : !sameEntry(r.opponent, b.opponent))
                    return {-1, arg(msg::NameCannotRun, label(p), opponent, printed(w.opponent),
                                    raceLabel(r.race, r.identity.day))};
            }
            return {fate.listed};
        }
        case Fate::Kind::NotListed: {
            const ScheduledRace& r = *fate.race;
            // The team renamed since and the schedule not made again: it still shows the old name.
            if (!fate.madeAgain && !w.team.isEmpty() && !sameEntry(w.team, team_) &&
                (sameEntry(r.left, w.team) || sameEntry(r.right, w.team)))
                return {-1,
                        arg(msg::ScheduleNotMadeAgain, label(p), opponent, printed(team_), printed(w.team))};
            return {-1, arg(msg::NoLongerRunsIn, label(p), opponent, raceLabel(r.race, r.day),
                            printed(r.left), printed(r.right))};
        }
        case Fate::Kind::Carried:
            return {-1, arg(msg::NextDayNotMade, label(p), opponent, printed(fate.race->day))};
        case Fate::Kind::Gone:
            if (fate.gone.meetings == -2)
                return {-1, arg(msg::DecidingRaceGone, label(p), opponent)};
            if (fate.gone.meetings < 0)
                return {-1, arg(msg::RaceTakenOut, label(p), opponent)};
            if (const int n = fate.gone.meetings; n > 0)
                return {-1, arg(msg::MeetingGone, label(p), opponent, QString::number(fate.gone.meeting),
                                n == 1   ? QString(msg::Once)
                                : n == 2 ? QString(msg::Twice)
                                         : QString(msg::Times).arg(n))};
            if (w.opponentNum > 0 && !stillEntered(w.opponentNum))
                return {-1, arg(msg::OpponentNotEntered, label(p), opponent)};
            return {-1, arg(msg::PairNoLongerMeets, label(p), opponent)};
        case Fate::Kind::Foreign:
            return {-1, arg(msg::NotFromThisDatabase, label(p), opponent)};
        case Fate::Kind::Damaged:
            return {-1, arg(msg::RecordDamaged, label(p), opponent)};
        case Fate::Kind::Unknown:
            break;
        }
        return {-1, arg(msg::RaceNotKept, label(p), opponent)};
    }

    const std::vector<RaceBlock>& blocks_;
    const std::vector<ListedRace>& races_;
    const PlacementContext& context_;
    int teamNum_ = 0;
    QString team_;
    std::vector<QString> pasted_; // a block's reason when another team's block was pasted over it
    std::vector<std::optional<RaceIdentity>> hidden_;     // what each hidden cell holds
    std::vector<std::optional<RaceIdentity>> identities_; // those that count: they agree with the block
    QHash<qint64, const ScheduledRace*> scheduled_, carried_;
    QHash<qint64, int> listed_;
    mutable std::optional<Baseline> baseline_;
    mutable Ours baselineOurs_;
    mutable std::vector<std::optional<Written>> written_;
    mutable std::vector<std::optional<Verdict>> readings_;
};

bool tooLong(const RaceBlock& b) {
    return b.race.size() > MaxRaceNumberLength || b.opponent.size() > MaxEntryLength;
}

} // namespace

RacePlan planRaces(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races, int usable,
                   const PlacementContext& context, int teamNum) {
    RacePlan plan;
    const int written = std::min(int(races.size()), int(blocks.size()));
    const auto refuse = [](const QString& reason) {
        return RacePlan{RacePlan::Kind::Refuse, {}, reason, {}};
    };
    const bool anyResults =
        std::any_of(blocks.begin(), blocks.end(), [](const RaceBlock& b) { return b.hasResults; });
    const Placement placement(blocks, races, context, teamNum);
    if (const QString otherTeams = anyResults ? placement.otherTeamsSheet() : QString();
        !otherTeams.isEmpty())
        return refuse(otherTeams);
    std::map<int, int> taken;                    // list position -> the block going there
    std::vector<int> targets(blocks.size(), -1); // block -> its list position, when it has results
    for (int p = 0; p < int(blocks.size()); ++p) {
        const RaceBlock& b = blocks[std::size_t(p)];
        if (!b.hasResults)
            continue;
        if (b.hasFormula)
            return refuse(QString(msg::FormulaTyped).arg(b.formulaCell));
        if (tooLong(b))
            return refuse(QString(msg::TextTooLong).arg(b.row));
        if (b.race.isEmpty()) { // results under no race stay only where no race comes to stand
            if (p < written)
                return refuse(
                    QString(msg::ResultsUnderNoRace)
                        .arg(QString::number(b.row), QString::number(b.row + 4), races[std::size_t(p)].race));
            continue;
        }
        const Verdict& v = placement.reading(p);
        if (v.race < 0)
            return refuse(v.reason);
        if (v.race != p && v.race >= usable)
            return refuse(QString(msg::NoBlockForRace).arg(b.race, printed(b.opponent)));
        if (const auto [at, placed] = taken.emplace(v.race, p); !placed)
            return refuse(placement.twoUnderOne(at->second, p, v.race));
        targets[std::size_t(p)] = v.race;
        if (v.race != p)
            plan.moves.emplace_back(p, v.race);
    }
    // A name the host wrote over an opponent still to be decided goes with its race, results or
    // none, until the schedule names a team there; one the program wrote there goes when the
    // schedule takes the team back.
    std::map<int, int> named = taken;
    const bool toDecide = std::any_of(races.begin(), races.end(),
                                      [](const ListedRace& r) { return isPlaceholder(r.opponent); });
    for (int p = 0; p < int(blocks.size()) && toDecide; ++p) {
        const RaceBlock& b = blocks[std::size_t(p)];
        if (b.race.isEmpty() || b.opponent.trimmed().isEmpty() || isPlaceholder(b.opponent))
            continue;
        const int to = b.hasResults ? targets[std::size_t(p)] : placement.reading(p).race;
        if (to < 0 || to >= usable || to >= written)
            continue;
        const ListedRace& race = races[std::size_t(to)];
        // Where who can stand there cannot be told, the host's name stays as the host wrote it.
        if (!isPlaceholder(race.opponent) || !placement.hostWroteOpponent(p) ||
            !(race.opponentUntold || canBe(race, b.opponent)))
            continue;
        if (!b.hasResults && !named.emplace(to, p).second)
            continue;
        plan.keptOpponents.emplace_back(to, b.opponent);
    }
    plan.kind = plan.moves.empty() ? RacePlan::Kind::Keep : RacePlan::Kind::Move;
    return plan;
}

void addBookIdentity(PlacementContext& context, const RaceIdentity& id) {
    if (id.teamNum > 0)
        context.book.push_back(id);
}

void addBookIdentities(PlacementContext& context, const std::vector<RaceBlock>& blocks) {
    for (const RaceBlock& b : blocks)
        if (const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity))
            addBookIdentity(context, *id);
}

bool wantsWholeBook(const std::vector<RaceBlock>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const RaceBlock& b) {
        const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
        return id && !id->firstVersion && !b.race.isEmpty() && !agrees(b, *id);
    });
}

} // namespace official
