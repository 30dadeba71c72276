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
// A sheet is first checked as a whole: when the identities its blocks agree with name only other
// teams, or a block shows the sheet's own team as its opponent, it holds another team's races.
// Then each block with results is placed by these rules, in this order:
//  1. A block showing no race number stands under no race, whatever its hidden cell holds; its
//     results stay only where no race comes to stand.
//  2. Its hidden identity counts only where it agrees with what the block shows: the program
//     writes them together, so an identity beside another number, or a round-robin meeting's
//     beside another opponent, was pasted or edited (an opponent erased still agrees). A text
//     that is not an identity counts as none. An identity of this team's race beside the number
//     and opponent of another team's race, or beside an opponent of another division, shows the
//     visible columns of another sheet's block pasted over it: the block has no race here.
//  3. A block whose identity names another team was copied from that team's sheet: it has no
//     race here.
//  4. A block with its identity is that race: the same day, class and division, and the same
//     bracket row, or for a round-robin meeting the same opponent, known by its team number (an
//     older identity's opponent by the number the book's sheets give the name it was first
//     written under), so a club renamed since finds its races; by its name only where that
//     number is no longer entered (a team deleted and entered again under it). A lane and
//     meeting tell the pair's meetings apart only where the sheet shows or the schedule lists
//     more than one meeting that day (every block showing that opponent counts, whatever its
//     hidden cell), so a corrected seeding that swaps lanes finds every meeting; and there only
//     while the lanes agree with the running order, or, where the count of meetings changed,
//     while no other meeting keeps the block's number: a seeding corrected with the numbers kept
//     and two meetings traded by hand show the same lanes.
//  5. A block without one is told by its number and opponent shown (an opponent still to be
//     decided by the kind of entry its lane was made from): it is the listed race where number,
//     opponent and k-th meeting agree, or the k-th meeting while the team meets that opponent as
//     many times as the sheet shows.
//  6. A name shown above the number of a race still to be decided is one the host wrote over the
//     placeholder when that team can be what the placeholder stands for: the block is that race
//     when its number, its meeting and the count of such races all agree.
// A block that no rule places leaves the sheet alone, with the reason of the rule it came to.

// What a block of a book without identities is matched by: a team by its name; an opponent still
// to be decided (or decided since, in the schedule or by the host on the sheet) by the kind of
// entry the race's lane was made from, since its number changes with every renumbering.
QString entryKey(EntryKind kind) {
    switch (kind) {
    case EntryKind::Winner:
        return u"#winner"_s;
    case EntryKind::Loser:
        return u"#loser"_s;
    case EntryKind::Seed:
        return u"#seed"_s;
    case EntryKind::Team:
        break;
    }
    return {};
}

QString nameKey(const QString& name) {
    return u'=' + QStringView(name).trimmed().toString().toCaseFolded();
}

QString listedKey(const ListedRace& r) {
    const EntryKind shown = schedule::laneKind(r.opponent);
    const QString made = r.opponentSched.trimmed();
    if (r.identity.bracketRow > 0 && !made.isEmpty()) {
        // A seed entry gives a team by name unless the round robin seeds the bracket.
        if (const EntryKind kind = schedule::templateEntryKind(made); kind != EntryKind::Seed)
            return entryKey(kind);
        if (shown == EntryKind::Seed)
            return entryKey(EntryKind::Seed);
    }
    return shown == EntryKind::Team ? nameKey(r.opponent) : entryKey(shown);
}

QString blockKey(const RaceBlock& b, const std::vector<ListedRace>& races, const std::vector<QString>& keys) {
    if (const EntryKind shown = schedule::laneKind(b.opponent); shown != EntryKind::Team)
        return entryKey(shown);
    for (std::size_t i = 0; i < races.size(); ++i)
        if (races[i].race == b.race && sameEntry(races[i].opponent, b.opponent))
            return keys[i];
    QSet<QString> named;
    for (std::size_t i = 0; i < races.size(); ++i)
        if (sameEntry(races[i].opponent, b.opponent))
            named.insert(keys[i]);
    return named.size() == 1 ? *named.begin() : nameKey(b.opponent);
}

// A race name as the book's team index holds it: compared as sameEntry compares; nothing for
// one longer than any entry.
QString teamKey(const QString& raceName) {
    return raceName.size() > MaxEntryLength ? QString() : raceName.trimmed().toCaseFolded();
}

// Whether a name can stand for the listed race's opponent still to be decided: a team that can
// run in the race its placeholder names.
bool canBe(const ListedRace& r, const QString& name) {
    return std::any_of(r.opponentCanBe.begin(), r.opponentCanBe.end(),
                       [&](const QString& team) { return sameEntry(team, name); });
}

// Rule 2: whether a block still shows what the program wrote beside its identity: its number, and
// a round-robin meeting's opponent (a bracket race's is the schedule's or the host's to fill in).
// A first-version text holds no number.
bool agrees(const RaceBlock& b, const RaceIdentity& id) {
    if (b.race.isEmpty() || (!id.firstVersion && b.race != QString::number(id.raceNum)))
        return false;
    return id.bracketRow > 0 || b.opponent.trimmed().isEmpty() || sameEntry(b.opponent, id.opponent);
}

class Placement {
public:
    Placement(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races,
              const PlacementContext& context)
        : blocks_(blocks), races_(races), context_(context) {
        if (!races.empty()) {
            teamNum_ = races.front().identity.teamNum;
            team_ = races.front().identity.team;
        }
        for (const ListedRace& r : races)
            listedKeys_.push_back(listedKey(r));
        for (const RaceBlock& b : blocks) {
            std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
            pasted_.push_back(id && !agrees(b, *id) ? pastedOver(blocks, b, *id) : QString());
            if (id && id->bracketRow == 0 && id->opponentNum == 0)
                id->opponentNum = bookTeamNumber(context, id->opponent);
            identities_.push_back(id && agrees(b, *id) ? id : std::nullopt);
            blockKeys_.push_back(b.race.isEmpty() ? QString() : blockKey(b, races, listedKeys_));
        }
        hostWritten_.assign(blocks.size(), false);
        for (int p = 0; p < int(blocks.size()); ++p)
            if (!identities_[std::size_t(p)])
                takeAsWrittenOverPlaceholder(p);
    }

    // Why the sheet holds another team's races; empty when it is this team's (or cannot tell).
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
        for (int p = 0; p < int(blocks_.size()); ++p)
            if (const RaceBlock& b = block(p);
                !b.race.isEmpty() && pasted_[std::size_t(p)].isEmpty() && sameEntry(b.opponent, team_))
                return QString(msg::OwnTeamAsOpponent)
                    .arg(printed(b.race, MaxRaceNumberLength), printed(team_));
        return {};
    }

    // The list position of numbered block p's race; -1 with the reason when it has none for sure.
    int target(int p, QString* reason) const {
        const RaceBlock& b = block(p);
        if (const QString& pasted = pasted_[std::size_t(p)]; !pasted.isEmpty()) { // rule 2
            *reason = pasted;
            return -1;
        }
        if (const std::optional<RaceIdentity>& id = identities_[std::size_t(p)]) {
            if (knowsTeam() && !id->namesTeam(teamNum_, team_)) { // rule 3
                *reason = QString(msg::TypedOnOtherSheet).arg(b.race, printed(b.opponent), printed(id->team));
                return -1;
            }
            return byIdentity(p, *id, reason); // rule 4
        }
        return byShown(p, reason); // rules 5 and 6
    }

    // Why two blocks that show the same race number and opponent cannot both be placed; empty
    // when they show different ones.
    QString shownTwice(int first, int second) const {
        const RaceBlock &a = block(first), &b = block(second);
        if (a.race != b.race || !sameEntry(a.opponent, b.opponent))
            return {};
        return QString(msg::RaceShownTwice)
            .arg(printed(b.race, MaxRaceNumberLength), printed(b.opponent))
            .arg(a.row)
            .arg(b.row);
    }

    // Whether block p's name over its opponent is the host's: not what the program wrote there.
    bool hostWroteOpponent(int p) const {
        const std::optional<RaceIdentity>& id = identities_[std::size_t(p)];
        return !id || id->firstVersion || !sameEntry(block(p).opponent, id->opponent);
    }

private:
    const RaceBlock& block(int p) const { return blocks_[std::size_t(p)]; }
    // The sheet's team is known from its races' identities; a team without races names none.
    bool knowsTeam() const { return teamNum_ > 0 || !team_.isEmpty(); }

    // The race as the reasons name it: its number, and its day when the list holds two.
    QString raceLabel(const QString& race, const QString& day) const {
        for (const ListedRace& r : races_)
            if (!r.day.isEmpty() && sameEntry(r.identity.day, day))
                return QString(msg::RaceOfDay).arg(race, r.day);
        return race;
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

    // Rule 2: why an identity of this team's race beside another number or opponent is a paste of
    // another sheet's block: a sheet of the book was written with a block of that number and
    // opponent for its team; or, where no identity of this sheet was written with that number and
    // opponent (the sheet's own hidden cells exchanged), the opponent shown races in another
    // division, or the schedule runs it against another team in that race. Empty when it is not
    // so.
    QString pastedOver(const std::vector<RaceBlock>& blocks, const RaceBlock& b,
                       const RaceIdentity& id) const {
        if (id.firstVersion || b.race.isEmpty() || b.opponent.trimmed().isEmpty() || !knowsTeam() ||
            !id.namesTeam(teamNum_, team_))
            return {};
        const auto copied = [&](const QString& from) {
            return QString(msg::TypedOnOtherSheet).arg(b.race, printed(b.opponent), printed(from));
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
            return QString(msg::CopiedFromOtherDivision)
                .arg(b.race, printed(b.opponent), timesheets::longDivisionName(other->first, other->second));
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

    // Whether the event still has the team of this number (taken as so when not known).
    bool stillEntered(int teamNum) const { return !context_.entered || context_.entered->contains(teamNum); }

    // The listed races of the identity's pairing. A round-robin opponent known by a number the
    // event still has is that team only, whatever another team is called now; by its name only
    // where that entry is gone.
    std::vector<int> pairingOf(const RaceIdentity& id) const {
        const bool byNumber = id.bracketRow == 0 && id.opponentNum > 0 && stillEntered(id.opponentNum);
        std::vector<int> pairing;
        for (int i = 0; i < int(races_.size()); ++i)
            if (const RaceIdentity& listed = races_[std::size_t(i)].identity;
                listed.samePairing(id) && (!byNumber || listed.opponentNum == id.opponentNum))
                pairing.push_back(i);
        return pairing;
    }

    // The positions of the blocks of the round-robin identity's pairing on the sheet, in their
    // order: those whose identity counts and names it, and every other numbered block showing its
    // opponent (a number retyped or a block pasted leaves its identity uncounted, not its race),
    // unless its hidden cell says it is another day's.
    std::vector<int> pairingOnSheet(const RaceIdentity& id) const {
        std::vector<int> onSheet;
        for (int q = 0; q < int(blocks_.size()); ++q) {
            const RaceBlock& b = block(q);
            if (b.race.isEmpty())
                continue;
            if (const auto& counted = identities_[std::size_t(q)]) {
                if (counted->bracketRow == 0 && counted->samePairing(id))
                    onSheet.push_back(q);
                continue;
            }
            const std::optional<RaceIdentity> hidden = RaceIdentity::fromText(b.identity);
            if (sameEntry(b.opponent, id.opponent) && (!hidden || sameEntry(hidden->day, id.day)))
                onSheet.push_back(q);
        }
        return onSheet;
    }

    // Why a round-robin race typed against a team no longer entered has no race here.
    QString opponentGone(const RaceBlock& b, const RaceIdentity& id, const QString& label) const {
        for (const ListedRace& r : races_)
            if (r.race == b.race && sameEntry(r.identity.day, id.day) && r.identity.bracketRow == 0)
                return QString(msg::OpponentEnteredAgain)
                    .arg(label, printed(b.opponent), printed(r.opponent));
        return QString(msg::OpponentNotEntered).arg(label, printed(b.opponent));
    }

    // The bracket race of the identity's row that day, when the schedule still holds it.
    const ScheduledRace* bracketRaceNow(const RaceIdentity& id) const {
        for (const ScheduledRace& r : context_.schedule)
            if (r.bracketRow == id.bracketRow && r.classCode == id.classCode && r.division == id.division &&
                sameEntry(r.day, id.day))
                return &r;
        return nullptr;
    }

    int byIdentity(int p, const RaceIdentity& id, QString* reason) const {
        const RaceBlock& b = block(p);
        const std::vector<int> pairing = pairingOf(id);
        const QString label = raceLabel(b.race, id.day), opponent = printed(b.opponent);
        const auto fail = [&](QLatin1StringView why) {
            *reason = QString(why).arg(label, opponent);
            return -1;
        };
        if (pairing.empty() && id.bracketRow > 0)
            if (const ScheduledRace* now = bracketRaceNow(id)) {
                *reason = QString(msg::LeftBracketRace)
                              .arg(label, opponent, raceLabel(now->race, now->day), printed(now->left),
                                   printed(now->right));
                return -1;
            }
        if (pairing.empty() && id.bracketRow == 0 && id.opponentNum > 0 && !stillEntered(id.opponentNum)) {
            *reason = opponentGone(b, id, label);
            return -1;
        }
        if (pairing.empty())
            return fail(msg::RaceGone);
        if (id.bracketRow > 0) {
            if (pairing.size() > 1)
                return fail(msg::RaceAmbiguous);
            // A bracket race keeps its row whatever its lanes show now, unless the team it was
            // typed against came from a seed and the seeding now gives another team.
            const int i = pairing.front();
            const ListedRace& r = races_[std::size_t(i)];
            if (listedKeys_[std::size_t(i)].startsWith(u'=') && !isPlaceholder(b.opponent) &&
                !b.opponent.trimmed().isEmpty() && !sameEntry(r.opponent, b.opponent)) {
                *reason = QString(msg::BracketReseeded).arg(label, opponent, printed(r.opponent));
                return -1;
            }
            return i;
        }
        const std::vector<int> onSheet = pairingOnSheet(id);
        if (pairing.size() == 1 && onSheet.size() == 1)
            return pairing.front();
        for (const int i : pairing) {
            if (!races_[std::size_t(i)].identity.sameRace(id))
                continue;
            // As many meetings as before: the k-th block's meeting is the k-th, unless the lanes
            // alone say otherwise, which cannot be told from a trade. Another count: a meeting that
            // keeps the block's number while the lanes point to another is the same picture.
            if (onSheet.size() == pairing.size()) {
                const auto k = std::size_t(std::find(onSheet.begin(), onSheet.end(), p) - onSheet.begin());
                if (k < pairing.size() && pairing[k] != i)
                    return fail(msg::LanesCannotTell);
            } else if (std::any_of(pairing.begin(), pairing.end(),
                                   [&](int j) { return j != i && races_[std::size_t(j)].race == b.race; })) {
                return fail(msg::LanesCannotTell);
            }
            return i;
        }
        return fail(onSheet.size() == pairing.size() ? msg::RaceAmbiguous : msg::MeetingsChanged);
    }

    int byShown(int p, QString* reason) const {
        const RaceBlock& b = block(p);
        const QString& key = blockKeys_[std::size_t(p)];
        std::vector<int> before, now;
        for (int q = 0; q < int(blocks_.size()); ++q)
            if (!block(q).race.isEmpty() && blockKeys_[std::size_t(q)] == key)
                before.push_back(q);
        for (int i = 0; i < int(races_.size()); ++i)
            if (listedKeys_[std::size_t(i)] == key)
                now.push_back(i);
        const int meeting = int(std::find(before.begin(), before.end(), p) - before.begin());
        const bool sameNumber =
            meeting < int(now.size()) && races_[std::size_t(now[std::size_t(meeting)])].race == b.race;
        const bool sameCount = before.size() == now.size() && meeting < int(now.size());
        // A name the host wrote over a placeholder needs both.
        if (hostWritten_[std::size_t(p)] ? sameNumber && sameCount : sameNumber || sameCount)
            return now[std::size_t(meeting)];
        // One more meeting on the sheet than in the list, shown as an earlier block shows it: a
        // block pasted over another of the sheet.
        if (const auto twice = std::find_if(before.begin(), before.end(),
                                            [&](int q) {
                                                return q < p && block(q).race == b.race &&
                                                       sameEntry(block(q).opponent, b.opponent);
                                            });
            twice != before.end() && before.size() > now.size()) {
            *reason = shownTwice(*twice, p);
            return -1;
        }
        *reason =
            QString(now.empty() ? msg::RaceGone : msg::MeetingsChanged).arg(b.race, printed(b.opponent));
        return -1;
    }

    // Rule 6: a name placed nowhere by what it shows, above the number of a race still to be
    // decided (or decided since), is taken as written over the placeholder when that team can be
    // what it stands for and the race's number, meeting and count all agree.
    void takeAsWrittenOverPlaceholder(int p) {
        const RaceBlock& b = block(p);
        if (b.race.isEmpty() || isPlaceholder(b.opponent))
            return;
        QString ignored;
        for (std::size_t i = 0; i < races_.size(); ++i) {
            const ListedRace& r = races_[i];
            if (r.race != b.race || !listedKeys_[i].startsWith(u'#') || sameEntry(r.opponent, b.opponent))
                continue;
            if (!canBe(r, b.opponent) || byShown(p, &ignored) >= 0)
                return;
            const QString asShown = blockKeys_[std::size_t(p)];
            blockKeys_[std::size_t(p)] = listedKeys_[i];
            hostWritten_[std::size_t(p)] = true;
            if (byShown(p, &ignored) < 0) {
                blockKeys_[std::size_t(p)] = asShown;
                hostWritten_[std::size_t(p)] = false;
            }
            return;
        }
    }

    const std::vector<RaceBlock>& blocks_;
    const std::vector<ListedRace>& races_;
    const PlacementContext& context_;
    int teamNum_ = 0;
    QString team_;
    std::vector<QString> listedKeys_, blockKeys_;
    std::vector<QString> pasted_; // a block's reason when another team's block was pasted over it
    std::vector<std::optional<RaceIdentity>> identities_;
    std::vector<bool> hostWritten_;
};

bool tooLong(const RaceBlock& b) {
    return b.race.size() > MaxRaceNumberLength || b.opponent.size() > MaxEntryLength;
}

} // namespace

RacePlan planRaces(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races, int usable,
                   const PlacementContext& context) {
    RacePlan plan;
    const int written = std::min(int(races.size()), int(blocks.size()));
    const auto refuse = [](const QString& reason) {
        return RacePlan{RacePlan::Kind::Refuse, {}, reason, {}};
    };
    const bool anyResults =
        std::any_of(blocks.begin(), blocks.end(), [](const RaceBlock& b) { return b.hasResults; });
    const Placement placement(blocks, races, context);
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
        if (b.race.isEmpty()) { // rule 1
            if (p < written)
                return refuse(QString(msg::ResultsUnderNoRace)
                                  .arg(b.row)
                                  .arg(b.row + 4)
                                  .arg(races[std::size_t(p)].race));
            continue;
        }
        QString reason;
        const int to = placement.target(p, &reason);
        if (to < 0)
            return refuse(reason);
        if (to != p && to >= usable)
            return refuse(QString(msg::NoBlockForRace).arg(b.race, printed(b.opponent)));
        if (const auto [at, placed] = taken.emplace(to, p); !placed) {
            const QString twice = placement.shownTwice(at->second, p);
            return refuse(!twice.isEmpty() ? twice
                                           : QString(msg::RaceAmbiguous).arg(b.race, printed(b.opponent)));
        }
        targets[std::size_t(p)] = to;
        if (to != p)
            plan.moves.emplace_back(p, to);
    }
    // A name the host wrote over an opponent still to be decided goes with its race, results or
    // none, until the schedule names a team there; one the program wrote there goes when the
    // schedule takes the team back.
    std::map<int, int> named = taken;
    for (int p = 0; p < int(blocks.size()); ++p) {
        const RaceBlock& b = blocks[std::size_t(p)];
        if (b.race.isEmpty() || b.opponent.trimmed().isEmpty() || isPlaceholder(b.opponent))
            continue;
        QString ignored;
        const int to = b.hasResults ? targets[std::size_t(p)] : placement.target(p, &ignored);
        if (to < 0 || to >= usable || to >= written)
            continue;
        const ListedRace& race = races[std::size_t(to)];
        if (!isPlaceholder(race.opponent) || !placement.hostWroteOpponent(p) || !canBe(race, b.opponent))
            continue;
        if (!b.hasResults && !named.emplace(to, p).second)
            continue;
        plan.keptOpponents.emplace_back(to, b.opponent);
    }
    plan.kind = plan.moves.empty() ? RacePlan::Kind::Keep : RacePlan::Kind::Move;
    return plan;
}

int bookTeamNumber(const PlacementContext& context, const QString& raceName) {
    const QString key = teamKey(raceName);
    return key.isEmpty() ? 0 : context.bookTeams.value(key, 0);
}

void addBookIdentity(PlacementContext& context, const RaceIdentity& id) {
    // By the name the sheet was first written under, not the one it was last rewritten under: an
    // older identity on another sheet was written before any rewrite, and another team may hold
    // that name now, so the index is the same whichever sheets were rewritten first.
    const QString key = teamKey(id.firstName());
    if (id.teamNum <= 0 || key.isEmpty())
        return;
    context.book.push_back(id);
    const auto at = context.bookTeams.constFind(key);
    context.bookTeams.insert(key, at == context.bookTeams.constEnd() || *at == id.teamNum ? id.teamNum : 0);
}

void addBookIdentities(PlacementContext& context, const std::vector<RaceBlock>& blocks) {
    for (const RaceBlock& b : blocks)
        if (const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity))
            addBookIdentity(context, *id);
}

bool wantsWholeBook(const std::vector<RaceBlock>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const RaceBlock& b) {
        const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
        if (!id)
            return false;
        return (id->bracketRow == 0 && id->opponentNum == 0) ||
               (!id->firstVersion && !b.race.isEmpty() && !agrees(b, *id));
    });
}

} // namespace official
