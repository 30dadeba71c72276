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
// teams, or a block without one shows the sheet's own team as its opponent, it holds another
// team's races. Then every typed block is placed by one rule:
//
//   A typed block has several readings, and each that applies names one listed race or says its
//   race is gone: its identity (day, class and division; the bracket row with the team written as
//   its opponent, or the pairing with its opponent by number while that number is entered),
//   counted only while the block still shows the number and opponent written with it; where the
//   pair meets more than once that day, on the sheet or in the list, its lane and meeting, and its
//   place in running order among the pair's blocks on the sheet; in a book without identities,
//   its number and opponent shown, and its place among the blocks against that opponent on its
//   day. The block is placed only where every reading that applies names the same listed race
//   (lane and order aligning every block of its pair alike); no two typed blocks go under one
//   race; and none goes under a race whose number and opponent another block of the sheet still
//   shows, unless every reading of that other block names another listed race. Anything else
//   leaves the sheet alone, with a reason that names the disagreement.
//
// This holds whatever the count of meetings did: a round added or taken away changes neither
// reading of the meetings both schedules share. Results under no race number stay only where no
// race comes to stand; a block whose identity names another team, or whose visible columns came
// from another sheet's block, has no race here. tests/official/placementproperty_test.cpp proves
// the rule over every schedule change the program's own makers can produce.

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

// Whether a block still shows what the program wrote beside its identity: its number, and
// a round-robin meeting's opponent (a bracket race's is the schedule's or the host's to fill in).
// A first-version text holds no number.
bool agrees(const RaceBlock& b, const RaceIdentity& id) {
    if (b.race.isEmpty() || (!id.firstVersion && b.race != QString::number(id.raceNum)))
        return false;
    return id.bracketRow > 0 || b.opponent.trimmed().isEmpty() || sameEntry(b.opponent, id.opponent);
}

// What the readings of one numbered block name: a listed race, or none, with the reason.
struct Verdict {
    int race = -1;
    QString reason{};
};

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
            std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
            pasted_.push_back(id && !agrees(b, *id) ? pastedOver(blocks, b, *id) : QString());
            if (id && id->opponentNum == 0 && !isPlaceholder(id->opponent))
                id->opponentNum = bookTeamNumber(context, id->opponent);
            hidden_.push_back(id);
            identities_.push_back(id && agrees(b, *id) ? id : std::nullopt);
        }
        readings_.resize(blocks.size());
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

    // Where numbered block p goes: the listed race every reading of it names, unless another block
    // shows that race as its own or the block repeats another of the sheet.
    Verdict place(int p) const {
        const RaceBlock& b = block(p);
        for (int q = 0; q < int(blocks_.size()); ++q)
            if (q != p && showsSameRace(q, p))
                return {-1, shownTwice(std::min(p, q), std::max(p, q))};
        const Verdict& v = reading(p);
        if (v.race < 0)
            return v;
        const ListedRace& r = races_[std::size_t(v.race)];
        for (int q = 0; q < int(blocks_.size()); ++q) {
            const RaceBlock& other = block(q);
            if (q == p || other.race != r.race || !sameEntry(other.opponent, r.opponent) || !sameDayAs(q, r))
                continue;
            if (const int elsewhere = reading(q).race; elsewhere >= 0 && elsewhere != v.race)
                continue;
            return {-1, arg(msg::RaceStillShown, label(p), printed(b.opponent),
                            raceLabel(r.race, r.identity.day), QString::number(other.row))};
        }
        return v;
    }

    // Why two typed blocks cannot both go under the listed race i.
    QString twoUnderOne(int first, int second, int i) const {
        if (showsSameRace(first, second))
            return shownTwice(first, second);
        const ListedRace& r = races_[std::size_t(i)];
        return arg(msg::TwoBlocksOneRace, label(first), printed(block(first).opponent), label(second),
                   printed(block(second).opponent), raceLabel(r.race, r.identity.day));
    }

    // Whether block p's name over its opponent is the host's: not what the program wrote there.
    bool hostWroteOpponent(int p) const {
        const std::optional<RaceIdentity>& id = identities_[std::size_t(p)];
        return !id || id->firstVersion || !sameEntry(block(p).opponent, id->opponent);
    }

    // What numbered block p's readings name, read once when first asked.
    const Verdict& reading(int p) const {
        std::optional<Verdict>& v = readings_[std::size_t(p)];
        if (!v)
            v = block(p).race.isEmpty() ? Verdict{} : read(p);
        return *v;
    }

private:
    const RaceBlock& block(int p) const { return blocks_[std::size_t(p)]; }
    // The sheet's team is known from its races' identities, or from the team asked for.
    bool knowsTeam() const { return teamNum_ > 0 || !team_.isEmpty(); }

    // One pass over the text, so a name holding "%1" is never read as a place for another value.
    template <typename... Values> static QString arg(QLatin1StringView text, const Values&... values) {
        return QString(text).arg(values...);
    }

    // The race as the reasons name it: its number, and its day when the list holds two.
    QString raceLabel(const QString& race, const QString& day) const {
        for (const ListedRace& r : races_)
            if (!r.day.isEmpty() && sameEntry(r.identity.day, day))
                return QString(msg::RaceOfDay).arg(race, r.day);
        return printed(race, MaxRaceNumberLength);
    }
    // Block p's race as the reasons name it, with its day where its identity tells it.
    QString label(int p) const {
        const std::optional<RaceIdentity>& id = hidden_[std::size_t(p)];
        if (id)
            return raceLabel(block(p).race, id->day);
        const QString race = printed(block(p).race, MaxRaceNumberLength);
        return shownDay(p).isEmpty() ? race : QString(msg::RaceOfDay).arg(race, shownDay(p));
    }

    // Whether block q may stand on the day of race r: its identity, or else the sheet, says no other.
    bool sameDayAs(int q, const ListedRace& r) const {
        if (const std::optional<RaceIdentity>& id = identities_[std::size_t(q)])
            return sameEntry(id->day, r.identity.day);
        const QString& shown = shownDay(q);
        return shown.isEmpty() || r.day.isEmpty() || shown == r.day;
    }

    // Whether every block shows the listed race of its place, number and opponent, and no more.
    bool showsTheList() const {
        for (int p = 0; p < int(blocks_.size()); ++p) {
            const RaceBlock& b = block(p);
            if (p >= int(races_.size()) ? !b.race.isEmpty()
                                        : b.race != races_[std::size_t(p)].race ||
                                              !sameEntry(b.opponent, races_[std::size_t(p)].opponent))
                return false;
        }
        return true;
    }

    // Whether the team's class runs over two days: the list holds both days' races (each labelled
    // with its day), or the schedule the update reads holds races of two days (the team's own may
    // all stand on one).
    bool twoDays() const {
        if (std::any_of(races_.begin(), races_.end(), [](const ListedRace& r) { return !r.day.isEmpty(); }))
            return true;
        return std::any_of(context_.schedule.begin(), context_.schedule.end(), [&](const ScheduledRace& r) {
            return !sameEntry(r.day, context_.schedule.front().day);
        });
    }

    // The day ("1" or "2") block q stands on as the sheet shows it without identities, where the
    // list holds two days: a sheet of two days lists the first day's races, then the second's,
    // each day's numbers rising, so the one place where a number does not rise parts the days.
    // Empty where the sheet shows no such place, or more than one.
    const QString& shownDay(int q) const {
        if (!dayed_) {
            dayed_ = true;
            shownDays_.assign(blocks_.size(), QString());
            std::vector<int> falls;
            int last = 0, lastAt = -1;
            for (int p = 0; p < int(blocks_.size()); ++p) {
                bool number = false;
                const int n = block(p).race.toInt(&number);
                if (!number)
                    continue;
                if (lastAt >= 0 && n <= last)
                    falls.push_back(p);
                last = n;
                lastAt = p;
            }
            if (falls.size() == 1 && twoDays()) {
                for (int p = 0; p < int(blocks_.size()); ++p)
                    if (!block(p).race.isEmpty())
                        shownDays_[std::size_t(p)] = p < falls.front() ? u"1"_s : u"2"_s;
            } else if (twoDays() && showsTheList()) {
                // Numbers that rise throughout part no days, but a sheet that shows the list as
                // it is, race for race, stands where the list does.
                for (int p = 0; p < int(blocks_.size()) && p < int(races_.size()); ++p)
                    shownDays_[std::size_t(p)] = races_[std::size_t(p)].day;
            }
        }
        return shownDays_[std::size_t(q)];
    }

    // How many listed races show block b's number and opponent: two days may each have one.
    int listedTimes(const RaceBlock& b) const {
        return int(std::count_if(races_.begin(), races_.end(), [&](const ListedRace& r) {
            return r.race == b.race && sameEntry(r.opponent, b.opponent);
        }));
    }

    // Whether two blocks show one race twice: the same number and opponent on the same day. Where
    // either has no identity to tell its day, only blocks with no other number between them, whose
    // number and opponent the list does not show twice (two days may each have that race).
    bool showsSameRace(int first, int second) const {
        if (first > second)
            std::swap(first, second);
        const RaceBlock &a = block(first), &b = block(second);
        if (a.race.isEmpty() || a.race != b.race || !sameEntry(a.opponent, b.opponent))
            return false;
        const std::optional<RaceIdentity>&x = hidden_[std::size_t(first)], &y = hidden_[std::size_t(second)];
        if (x && y)
            return sameEntry(x->day, y->day);
        if (shownDay(first) != shownDay(second))
            return false;
        for (int q = first + 1; q < second; ++q)
            if (!block(q).race.isEmpty() && block(q).race != a.race)
                return false;
        return listedTimes(a) < 2;
    }

    QString shownTwice(int first, int second) const {
        const RaceBlock& b = block(second);
        return arg(msg::RaceShownTwice, printed(b.race, MaxRaceNumberLength), printed(b.opponent),
                   QString::number(block(first).row), QString::number(b.row));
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

    // Whether the event still has the team of this number (taken as so when not known).
    bool stillEntered(int teamNum) const { return !context_.entered || context_.entered->contains(teamNum); }
    // Whether an entered team has this race name now (taken as so when not known).
    bool nameEntered(const QString& name) const {
        if (!context_.entered)
            return true;
        return std::any_of(context_.names.begin(), context_.names.end(),
                           [&](const QString& now) { return sameEntry(now, name); });
    }

    // The listed races of the identity's pairing, in running order. A round-robin opponent known
    // by a number the event still has is that team only, whatever another team is called now; by
    // its name only where that entry is gone.
    std::vector<int> pairingOf(const RaceIdentity& id) const {
        const bool byNumber = id.bracketRow == 0 && id.opponentNum > 0 && stillEntered(id.opponentNum);
        std::vector<int> pairing;
        for (int i = 0; i < int(races_.size()); ++i)
            if (const RaceIdentity& listed = races_[std::size_t(i)].identity;
                listed.samePairing(id) && (!byNumber || listed.opponentNum == id.opponentNum))
                pairing.push_back(i);
        return pairing;
    }

    // The numbered blocks of the round-robin identity's pairing on the sheet, in their order: those
    // whose identity counts and names it; every other block showing its opponent (a number retyped
    // or a block pasted leaves its identity uncounted, not its race), unless its hidden cell says
    // it is another day's; and a block whose own hidden identity names the pairing beside the
    // number it still shows (its opponent retyped).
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
            const std::optional<RaceIdentity>& hidden = hidden_[std::size_t(q)];
            const bool retyped = hidden && !hidden->firstVersion && hidden->bracketRow == 0 &&
                                 b.race == QString::number(hidden->raceNum) && hidden->samePairing(id) &&
                                 hidden->namesTeam(teamNum_, team_);
            if (retyped ||
                (sameEntry(b.opponent, id.opponent) && (!hidden || sameEntry(hidden->day, id.day))))
                onSheet.push_back(q);
        }
        return onSheet;
    }

    // Why a round-robin race typed against a team no longer entered has no race here.
    QString opponentGone(int p, const RaceIdentity& id) const {
        const RaceBlock& b = block(p);
        for (const ListedRace& r : races_)
            if (r.race == b.race && sameEntry(r.identity.day, id.day) && r.identity.bracketRow == 0)
                return arg(msg::OpponentEnteredAgain, label(p), printed(b.opponent), printed(r.opponent));
        return arg(msg::OpponentNotEntered, label(p), printed(b.opponent));
    }

    // A round-robin pairing gone from the list while the schedule still shows the race by a name a
    // club or team renamed since had: the schedule was not made again. Empty when it is not so.
    QString scheduleNotMadeAgain(int p, const RaceIdentity& id) const {
        const QString now = context_.names.value(id.opponentNum);
        const bool opponentRenamed =
            id.opponentNum > 0 && !now.isEmpty() && !sameEntry(now, id.opponent) && !nameEntered(id.opponent);
        const bool teamRenamed = teamNum_ > 0 && !team_.isEmpty() && !id.firstVersion && !id.team.isEmpty() &&
                                 !sameEntry(team_, id.team) && !nameEntered(id.team);
        if (!opponentRenamed && !teamRenamed)
            return {};
        const QString& self = teamRenamed ? id.team : team_;
        for (const ScheduledRace& r : context_.schedule)
            if (r.bracketRow == 0 && r.classCode == id.classCode && r.division == id.division &&
                sameEntry(r.day, id.day) &&
                ((sameEntry(r.left, self) && sameEntry(r.right, id.opponent)) ||
                 (sameEntry(r.right, self) && sameEntry(r.left, id.opponent))))
                return arg(msg::ScheduleNotMadeAgain, label(p), printed(block(p).opponent),
                           printed(opponentRenamed ? now : team_),
                           printed(opponentRenamed ? id.opponent : id.team));
        return {};
    }

    // The bracket race of the identity's row that day, when the schedule still holds it.
    const ScheduledRace* bracketRaceNow(const RaceIdentity& id) const {
        for (const ScheduledRace& r : context_.schedule)
            if (r.bracketRow == id.bracketRow && r.classCode == id.classCode && r.division == id.division &&
                sameEntry(r.day, id.day))
                return &r;
        return nullptr;
    }

    // What block p's readings name, before the sheet's other blocks are looked at.
    Verdict read(int p) const {
        const RaceBlock& b = block(p);
        if (const QString& pasted = pasted_[std::size_t(p)]; !pasted.isEmpty())
            return {-1, pasted};
        const std::optional<RaceIdentity>& id = identities_[std::size_t(p)];
        if (!id) {
            // A name over a lane still to be decided: the host's, or the program's before the
            // bracket changed; without a mark these cannot be told apart.
            const Verdict v = byShown(p);
            if (v.race >= 0 && hostWritten_[std::size_t(p)])
                return {-1, arg(msg::HandOrBracketChanged, label(p), printed(b.opponent),
                                printed(races_[std::size_t(v.race)].opponent))};
            return v;
        }
        if (knowsTeam() && !id->namesTeam(teamNum_, team_))
            return {-1, arg(msg::TypedOnOtherSheet, b.race, printed(b.opponent), printed(id->team))};
        return id->bracketRow > 0 ? byBracket(p, *id) : byMeetings(p, *id);
    }

    // A bracket race is its row that day, against the team it was written against (whatever a host
    // wrote over it since).
    Verdict byBracket(int p, const RaceIdentity& id) const {
        const RaceBlock& b = block(p);
        const std::vector<int> pairing = pairingOf(id);
        const QString opponent = printed(b.opponent);
        if (pairing.empty()) {
            const ScheduledRace* now = bracketRaceNow(id);
            if (now && teamNum_ > 0 && !sameEntry(team_, id.team) && !nameEntered(id.team) &&
                (sameEntry(now->left, id.team) || sameEntry(now->right, id.team)))
                return {-1,
                        arg(msg::ScheduleNotMadeAgain, label(p), opponent, printed(team_), printed(id.team))};
            if (now)
                return {-1, arg(msg::LeftBracketRace, label(p), opponent, raceLabel(now->race, now->day),
                                printed(now->left), printed(now->right))};
            return {-1, arg(msg::RaceGone, label(p), opponent)};
        }
        if (pairing.size() > 1)
            return {-1, arg(msg::RaceAmbiguous, label(p), opponent)};
        const int i = pairing.front();
        const ListedRace& r = races_[std::size_t(i)];
        // The opponent the block was written against, by number while that team is entered.
        const bool byNumber = id.opponentNum > 0 && stillEntered(id.opponentNum);
        // The schedule not made again since that team was renamed: it still shows its old name.
        if (byNumber && r.identity.opponentNum == 0 && !isPlaceholder(r.opponent) &&
            sameEntry(r.opponent, id.opponent) && !nameEntered(r.opponent) &&
            context_.names.contains(id.opponentNum))
            return {-1, arg(msg::ScheduleNotMadeAgain, label(p), opponent,
                            printed(context_.names.value(id.opponentNum)), printed(r.opponent))};
        // The team the program wrote as the opponent is part of the race's identity, by number
        // while it is entered: where it no longer runs in that bracket race (reseeded, its winner
        // taken back, the bracket made for another number of teams), the race is another. The
        // team's own sheet no longer lists the race, so both sheets are left alone alike. A lane
        // still to be decided when written names no team, so any team can come to stand in it.
        // A first-version mark holds no opponent: the team the block shows may be the program's or
        // one the host wrote over a lane still to be decided, which cannot be told apart.
        const bool shownOnly =
            id.firstVersion && !b.opponent.trimmed().isEmpty() && !isPlaceholder(b.opponent);
        const QString& written = shownOnly ? b.opponent : id.opponent;
        const bool sameOpponent = byNumber ? r.identity.opponentNum == id.opponentNum
                                           : written.trimmed().isEmpty() || isPlaceholder(written) ||
                                                 sameEntry(r.opponent, written);
        if (!sameOpponent)
            return {-1, arg(shownOnly && isPlaceholder(r.opponent) ? msg::HandOrBracketChanged
                                                                   : msg::BracketReseeded,
                            label(p), opponent, printed(r.opponent))};
        if (!id.numbersOpponent && id.opponentNum == 0 && staleOpponent(r))
            return {-1, arg(msg::ScheduleStillNames, label(p), opponent, printed(r.opponent))};
        return {i};
    }

    // Whether a listed race's opponent is a team's name that no team entered has now: the schedule
    // was not made again since that team was renamed or withdrawn.
    bool staleOpponent(const ListedRace& r) const {
        return context_.entered && r.identity.opponentNum == 0 && !r.opponent.trimmed().isEmpty() &&
               !isPlaceholder(r.opponent) && !nameEntered(r.opponent);
    }

    // A round-robin meeting. Where the pair meets once that day, on the sheet and in the list, the
    // pairing is the race. Where it meets more often, two readings tell the meeting: its lane and
    // meeting (the k-th in that lane), and its place among the pair's blocks on the sheet (the k-th
    // in running order); the block goes where both name the same race, whatever the count did.
    Verdict byMeetings(int p, const RaceIdentity& id) const {
        const RaceBlock& b = block(p);
        const std::vector<int> pairing = pairingOf(id);
        const QString opponent = printed(b.opponent);
        if (pairing.empty()) {
            if (id.opponentNum > 0 && !stillEntered(id.opponentNum))
                return {-1, opponentGone(p, id)};
            if (const QString old = scheduleNotMadeAgain(p, id); !old.isEmpty())
                return {-1, old};
            if (!id.numbersOpponent && id.opponentNum == 0 && context_.entered && !nameEntered(id.opponent) &&
                !isPlaceholder(id.opponent))
                return {-1, arg(msg::OpponentNameNotEntered, label(p), opponent)};
            return {-1, arg(msg::RaceGone, label(p), opponent)};
        }
        // An opponent known by name alone, which no team entered has now: renamed or withdrawn
        // since, the schedule not made again.
        if (!id.numbersOpponent && id.opponentNum == 0 && staleOpponent(races_[std::size_t(pairing.front())]))
            return {-1, arg(msg::ScheduleStillNames, label(p), opponent, printed(id.opponent))};
        const std::vector<int> onSheet = pairingOnSheet(id);
        if (pairing.size() == 1 && onSheet.size() == 1)
            return {pairing.front()};
        // The pair's blocks as a whole: lane and order must align every one of them alike, or the
        // pair's races were moved among themselves and neither alignment can be trusted.
        const auto [byLane, byOrder] = meetingReadings(p, id, pairing, onSheet);
        if (byLane != byOrder) {
            if (byLane < 0 || byOrder < 0)
                return {-1, arg(msg::MeetingsChanged, label(p), opponent)};
            const ListedRace &atLane = races_[std::size_t(byLane)], &atOrder = races_[std::size_t(byOrder)];
            return {-1,
                    arg(msg::LanesCannotTell, label(p), opponent, raceLabel(atLane.race, atLane.identity.day),
                        raceLabel(atOrder.race, atOrder.identity.day))};
        }
        for (const int q : onSheet) {
            const std::optional<RaceIdentity>& other = identities_[std::size_t(q)];
            if (q == p || !other)
                continue;
            const auto [lane, order] = meetingReadings(q, *other, pairing, onSheet);
            if (lane == order)
                continue;
            const auto named = [&](int i) {
                return i < 0 ? QString(msg::NoRace)
                             : QString(msg::RaceNamed)
                                   .arg(raceLabel(races_[std::size_t(i)].race,
                                                  races_[std::size_t(i)].identity.day));
            };
            return {-1, arg(msg::MeetingsReordered, label(p), opponent, label(q),
                            QString::number(block(q).row), named(lane), named(order))};
        }
        if (byLane < 0)
            return {-1, arg(msg::MeetingsChanged, label(p), opponent)};
        return {byLane};
    }

    // What a round-robin block of the pair names by its lane and meeting (the listed meeting of the
    // same lane and count) and by its place among the pair's blocks (the listed meeting of the same
    // place): a list position, or -1 where that meeting is gone.
    std::pair<int, int> meetingReadings(int q, const RaceIdentity& id, const std::vector<int>& pairing,
                                        const std::vector<int>& onSheet) const {
        const auto lane = std::find_if(pairing.begin(), pairing.end(),
                                       [&](int i) { return races_[std::size_t(i)].identity.sameRace(id); });
        const auto k = std::size_t(std::find(onSheet.begin(), onSheet.end(), q) - onSheet.begin());
        return {lane == pairing.end() ? -1 : *lane, k < pairing.size() ? pairing[k] : -1};
    }

    // A block without an identity, told by what it shows: its number and opponent name one listed
    // race, and its place among the sheet's blocks against that opponent (an opponent still to be
    // decided by the kind of entry its lane was made from) names the k-th such race of the list.
    // Where the team meets that opponent as many times as the sheet shows, the place is enough;
    // where the count changed, the number must name the same race; either way they may not
    // disagree. A name the host wrote over a placeholder needs both.
    Verdict byShown(int p) const {
        key();
        const RaceBlock& b = block(p);
        const QString& key = blockKeys_[std::size_t(p)];
        const QString opponent = printed(b.opponent);
        // Over two days, only the races of the day the sheet shows the block on; where it shows
        // none, either day's race fits.
        const QString& day = shownDay(p);
        if (twoDays() && day.isEmpty())
            return {-1, arg(msg::DayNotShown, label(p), opponent)};
        std::vector<int> before, now;
        for (int q = 0; q < int(blocks_.size()); ++q)
            if (!block(q).race.isEmpty() && blockKeys_[std::size_t(q)] == key && shownDay(q) == day)
                before.push_back(q);
        for (int i = 0; i < int(races_.size()); ++i)
            if (listedKeys_[std::size_t(i)] == key && (day.isEmpty() || races_[std::size_t(i)].day == day))
                now.push_back(i);
        if (now.empty())
            return {-1, arg(msg::RaceGone, label(p), opponent)};
        const auto k = std::size_t(std::find(before.begin(), before.end(), p) - before.begin());
        const int byOrder = k < now.size() ? now[k] : -1;
        std::vector<int> byNumber;
        for (const int i : now)
            if (races_[std::size_t(i)].race == b.race)
                byNumber.push_back(i);
        const bool numberAgrees = std::find(byNumber.begin(), byNumber.end(), byOrder) != byNumber.end();
        const bool sameCount = before.size() == now.size();
        const bool byOrderAlone =
            byOrder >= 0 && sameCount && byNumber.empty() && !hostWritten_[std::size_t(p)];
        if (byOrder >= 0 &&
            ((numberAgrees && (sameCount || !hostWritten_[std::size_t(p)])) || byOrderAlone)) {
            const ListedRace& r = races_[std::size_t(byOrder)];
            // A bracket race is told by its number alone: renumbered or reseeded since, the team's
            // place among its bracket races names another.
            if (r.identity.bracketRow > 0 && !numberAgrees)
                return {-1, arg(msg::BracketNotMarked, label(p), opponent)};
            if (staleOpponent(r))
                return {-1, arg(msg::ScheduleStillNames, label(p), opponent, printed(r.opponent))};
            return {byOrder};
        }
        if (byOrder >= 0 && sameCount && byNumber.size() == 1) {
            const ListedRace &atNumber = races_[std::size_t(byNumber.front())],
                             &atOrder = races_[std::size_t(byOrder)];
            return {-1, arg(msg::NumberAndOrderDisagree, label(p), opponent,
                            raceLabel(atNumber.race, atNumber.identity.day),
                            raceLabel(atOrder.race, atOrder.identity.day))};
        }
        return {-1, arg(msg::MeetingsChanged, label(p), opponent)};
    }

    // A name placed nowhere by what it shows, above the number of a race still to be decided (or
    // decided since), is taken as written over the placeholder when that team can be what it
    // stands for and the race's number, meeting and count all agree.
    void takeAsWrittenOverPlaceholder(int p) const {
        const RaceBlock& b = block(p);
        if (b.race.isEmpty() || isPlaceholder(b.opponent))
            return;
        for (std::size_t i = 0; i < races_.size(); ++i) {
            const ListedRace& r = races_[i];
            if (r.race != b.race || !listedKeys_[i].startsWith(u'#') || sameEntry(r.opponent, b.opponent))
                continue;
            if (!canBe(r, b.opponent) || byShown(p).race >= 0)
                return;
            const QString asShown = blockKeys_[std::size_t(p)];
            blockKeys_[std::size_t(p)] = listedKeys_[i];
            hostWritten_[std::size_t(p)] = true;
            if (byShown(p).race < 0) {
                blockKeys_[std::size_t(p)] = asShown;
                hostWritten_[std::size_t(p)] = false;
            }
            return;
        }
    }

    // What the blocks and races are matched by where an identity does not tell (see byShown), made
    // when first needed: a book the program wrote never needs them.
    void key() const {
        if (keyed_)
            return;
        keyed_ = true;
        for (const ListedRace& r : races_)
            listedKeys_.push_back(listedKey(r));
        for (const RaceBlock& b : blocks_)
            blockKeys_.push_back(b.race.isEmpty() ? QString() : blockKey(b, races_, listedKeys_));
        hostWritten_.assign(blocks_.size(), false);
        for (int p = 0; p < int(blocks_.size()); ++p)
            if (!identities_[std::size_t(p)])
                takeAsWrittenOverPlaceholder(p);
    }

    const std::vector<RaceBlock>& blocks_;
    const std::vector<ListedRace>& races_;
    const PlacementContext& context_;
    int teamNum_ = 0;
    QString team_;
    mutable bool keyed_ = false, dayed_ = false;
    mutable std::vector<QString> shownDays_;
    mutable std::vector<QString> listedKeys_, blockKeys_;
    std::vector<QString> pasted_; // a block's reason when another team's block was pasted over it
    std::vector<std::optional<RaceIdentity>> hidden_;     // what each hidden cell holds
    std::vector<std::optional<RaceIdentity>> identities_; // those that count: they agree with the block
    mutable std::vector<bool> hostWritten_;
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
        const Verdict v = placement.place(p);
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
        const bool byNameAlone =
            id->opponentNum == 0 &&
            (id->bracketRow == 0 || (!id->opponent.trimmed().isEmpty() && !isPlaceholder(id->opponent)));
        return byNameAlone || (!id->firstVersion && !b.race.isEmpty() && !agrees(b, *id));
    });
}

} // namespace official
