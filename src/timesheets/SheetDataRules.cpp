/*
 * Reads what a time sheet shows from the database and encodes each race's identity as text. The
 * read functions fill plain records: the event, the team with its captain and club, the roster's
 * dogs, the division's format and the team's races with their opponents. numberOpponents then adds
 * each opponent's team number. RaceIdentity's text and fromText write and read a versioned,
 * '|'-separated form of a race. samePairing and sameRace compare identities through sameEntry, the
 * trimmed, case-insensitive name match that the opponent numbering also uses.
 */
#include "timesheets/SheetDataRules.h"

#include "core/RaceLineage.h"
#include "platform/AppError.h"
#include "timesheets/TimesheetMessages.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace timesheets {
namespace {

// A flag counts only when the column holds 1; a null or any other number gives false.
bool flagSet(const db::Recordset& rs, const QString& column) {
    const QVariant v = rs.value(column);
    return !v.isNull() && v.toInt() == 1;
}

// Only the first ten characters are read, as an ISO year-month-day; text in any other form gives
// an invalid date.
QDate dateOf(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace

SheetEvent readSheetEvent(db::Connection& conn, const QString& eventnum) {
    db::Recordset rs = conn.query(u"SELECT eventnum, eventname, judge, date, multioverboth, openoverboth, "
                                  u"vetsoverboth, BlankSheets, city, prov, numrings FROM Tournys "
                                  u"WHERE eventnum = ?"_s,
                                  {eventnum});
    if (rs.eof())
        throw AppError(ErrNo::BadRecordNumber, QString(msg::NoSheetEvent).arg(eventnum));
    SheetEvent e;
    e.eventnum = rs.text(u"eventnum"_s);
    e.eventname = rs.text(u"eventname"_s);
    e.judge = rs.text(u"judge"_s);
    e.date = dateOf(rs.text(u"date"_s));
    e.overBoth = {flagSet(rs, u"multioverboth"_s), flagSet(rs, u"openoverboth"_s),
                  flagSet(rs, u"vetsoverboth"_s)};
    e.blankSheets = flagSet(rs, u"BlankSheets"_s);
    e.city = rs.text(u"city"_s);
    e.prov = rs.text(u"prov"_s);
    e.numrings = rs.value(u"numrings"_s).toInt();
    return e;
}

SheetTeam readSheetTeam(db::Connection& conn, int teamnum) {
    db::Recordset rs = conn.query(
        u"SELECT t.teamnum, t.eventnum, t.clubnum, c.clubname, t.teamname, t.teamalias, t.seedtime, t.class, "
        u"t.divisionnum, t.dog1, t.dog2, t.dog3, t.dog4, t.dog5, t.dog6, p.capfname, p.caplname, p.capaddr, "
        u"p.capcity, p.capprov, p.cappc, p.capphone, p.capemail "
        u"FROM Teams t LEFT JOIN Captains p ON p.capnum = t.capnum LEFT JOIN Clubs c ON c.clubnum = "
        u"t.clubnum "
        u"WHERE t.teamnum = ?"_s,
        {teamnum});
    if (rs.eof())
        throw AppError(ErrNo::BadRecordNumber, QString(msg::NoSheetTeam).arg(teamnum));
    SheetTeam t;
    t.teamnum = rs.value(u"teamnum"_s).toInt();
    t.eventnum = rs.text(u"eventnum"_s);
    t.clubnum = rs.text(u"clubnum"_s);
    t.clubname = rs.text(u"clubname"_s);
    t.teamname = rs.text(u"teamname"_s);
    t.teamalias = rs.text(u"teamalias"_s);
    t.seedtime = rs.value(u"seedtime"_s).toDouble();
    t.classCode = rs.value(u"class"_s).toInt();
    t.divisionnum = rs.value(u"divisionnum"_s).toInt();
    // Columns dog1 to dog6 go to roster places 0 to 5, in order.
    for (int k = 0; k < 6; ++k)
        t.roster[std::size_t(k)] = rs.text(u"dog"_s + QString::number(k + 1));
    t.capfname = rs.text(u"capfname"_s);
    t.caplname = rs.text(u"caplname"_s);
    t.capaddr = rs.text(u"capaddr"_s);
    t.capcity = rs.text(u"capcity"_s);
    t.capprov = rs.text(u"capprov"_s);
    t.cappc = rs.text(u"cappc"_s);
    t.capphone = rs.text(u"capphone"_s);
    t.capemail = rs.text(u"capemail"_s);
    return t;
}

std::vector<RosterDog> readRoster(db::Connection& conn, const std::array<QString, 6>& places) {
    std::vector<RosterDog> dogs;
    for (int k = 0; k < 6; ++k) {
        const QString& crn = places[std::size_t(k)];
        // The roster ends at the first empty place, or at a dog with no Dogs row; the places after
        // it are not read.
        if (crn.isEmpty())
            break;
        db::Recordset rs = conn.query(
            u"SELECT dogname, dogbreed, dogjumpheight, handlername, clubnum FROM Dogs WHERE crn = ?"_s,
            {crn});
        if (rs.eof())
            break;
        // The system dog is skipped without ending the roster. Later dogs keep their slot numbers
        // as places, so their sheet rows do not move up.
        if (crn == SystemDogCrn)
            continue;
        RosterDog d;
        d.place = k + 1;
        d.crn = crn;
        d.dogname = rs.text(u"dogname"_s);
        d.dogbreed = rs.text(u"dogbreed"_s);
        const QString height = rs.text(u"dogjumpheight"_s);
        // The empty-height marker becomes an empty text, which SetValues then leaves unwritten.
        d.jumpHeight = height == EmptyJumpHeight ? QString() : height;
        d.handlername = rs.text(u"handlername"_s);
        d.clubnum = rs.text(u"clubnum"_s);
        dogs.push_back(d);
    }
    return dogs;
}

SheetDivision readSheetDivision(db::Connection& conn, const QString& eventnum, int classCode,
                                int divisionnum) {
    db::Recordset rs = conn.query(u"SELECT rr, rrnum, elim, elimnum, ring, bo FROM Divisions "
                                  u"WHERE eventnum = ? AND class = ? AND divisionnum = ?"_s,
                                  {eventnum, classCode, divisionnum});
    SheetDivision d;
    // With no division row the record keeps its defaults, and exists stays false.
    if (rs.eof())
        return d;
    d.exists = true;
    d.rr = flagSet(rs, u"rr"_s);
    d.rrnum = rs.value(u"rrnum"_s).toInt();
    d.elim = flagSet(rs, u"elim"_s);
    d.elimnum = rs.value(u"elimnum"_s).toInt();
    d.ring = rs.value(u"ring"_s).toInt();
    d.bo = rs.value(u"bo"_s).toDouble();
    return d;
}

QString nextDayEvent(db::Connection& conn, const SheetEvent& event, int classCode) {
    // A next day is looked for only when the class runs over both days and the event has a valid
    // date. The first event of the following date, by event number, is taken.
    if (!event.runsOverBoth(classCode) || !event.date.isValid())
        return NoNextDayEvent;
    const QVariant next = conn.scalar(
        u"SELECT eventnum FROM Tournys WHERE date = ? ORDER BY eventnum LIMIT 1"_s, {event.date.addDays(1)});
    return next.isNull() ? QString(NoNextDayEvent) : next.toString();
}

std::vector<TeamRace> readTeamRaces(db::Connection& conn, const QString& eventnum,
                                    const QString& nextDayEventNum, int classCode, int divisionnum,
                                    const QString& raceName, int teamnum) {
    // Class 0 never takes the next day's races, and neither does an empty or none next-day number.
    const bool withNextDay =
        classCode != 0 && !nextDayEventNum.isEmpty() && nextDayEventNum != NoNextDayEvent;
    // The bound withNextDay flag switches the query's next-day branch on or off. Without kept
    // lineage the race id column is NULL, which toLongLong reads as 0, so those races get no id.
    // Races come in date order, then race-number order.
    db::Recordset rs =
        conn.query(u"SELECT r.eventnum, e.date, r.racenum, r.teamleft, r.teamright, r.elimrnum, r.leftsched, "
                   u"r.rightsched, %1 FROM RS r "
                   u"JOIN Tournys e ON e.eventnum = r.eventnum "
                   u"WHERE r.class = ? AND r.divisionnum = ? AND (r.teamleft = ? OR r.teamright = ?) "
                   u"AND (r.eventnum = ? OR (? AND r.eventnum = ?)) "
                   u"ORDER BY e.date, r.racenum"_s.arg(lineage::kept(conn) ? u"r.raceid"_s : u"NULL"_s),
                   {classCode, divisionnum, raceName, raceName, eventnum, withNextDay, nextDayEventNum});
    std::vector<TeamRace> races;
    races.reserve(std::size_t(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext()) {
        TeamRace r;
        r.eventnum = rs.text(0);
        r.date = dateOf(rs.text(1));
        r.racenum = rs.value(2).toInt();
        r.teamleft = rs.text(3);
        r.teamright = rs.text(4);
        // The side is found by a case-insensitive match on the left team's name; anything else
        // counts as the right side.
        r.teamLeft = r.teamleft.compare(raceName, Qt::CaseInsensitive) == 0;
        r.opponent = r.teamLeft ? r.teamright : r.teamleft;
        r.elimrnum = rs.value(5).toInt();
        // Column 7 is rightsched and column 6 is leftsched, so the opponent's schedule is taken
        // from the other side.
        r.opponentSched = rs.text(r.teamLeft ? 7 : 6);
        RaceIdentity& id = r.identity;
        id.day = r.eventnum;
        id.classCode = classCode;
        id.division = divisionnum;
        id.bracketRow = r.elimrnum;
        id.opponent = r.opponent;
        id.teamNum = teamnum;
        id.team = raceName;
        id.raceNum = r.racenum;
        id.raceId = rs.value(8).toLongLong();
        // In a round robin (no bracket row), meeting grows by one for each earlier race that day
        // with the same lane and opponent. So a second left-lane race against the same team gets
        // one more than the first.
        if (id.bracketRow == 0) {
            id.leftLane = r.teamLeft;
            for (const TeamRace& earlier : races)
                if (earlier.elimrnum == 0 && earlier.identity.day == id.day &&
                    earlier.teamLeft == r.teamLeft &&
                    earlier.opponent.compare(r.opponent, Qt::CaseInsensitive) == 0)
                    ++id.meeting;
        }
        races.push_back(r);
    }
    return races;
}

void numberOpponents(db::Connection& conn, const QString& eventnum, int classCode, int divisionnum,
                     std::vector<TeamRace>& races) {
    if (races.empty())
        return;
    db::Recordset rs = conn.query(u"SELECT t.teamnum, c.clubname, t.teamname FROM Teams t "
                                  u"LEFT JOIN Clubs c ON c.clubnum = t.clubnum "
                                  u"WHERE t.eventnum = ? AND t.class = ? AND t.divisionnum = ?"_s,
                                  {eventnum, classCode, divisionnum});
    // Each entry's name is built as club name, " ~ ", team name, and sameEntry compares that with
    // the race's opponent text.
    std::vector<std::pair<QString, int>> teams;
    for (; !rs.eof(); rs.moveNext())
        teams.emplace_back(rs.text(1) + u" ~ "_s + rs.text(2), rs.value(0).toInt());
    for (TeamRace& race : races) {
        int found = 0;
        // The first match sets the number, and further matches with the same number keep it. A
        // match with another number gives -1. No match and -1 both end as 0, so an ambiguous
        // opponent gets no number.
        for (const auto& [name, number] : teams)
            if (sameEntry(name, race.opponent))
                found = found == 0 || found == number ? number : -1;
        race.identity.opponentNum = std::max(found, 0);
    }
}

bool sameEntry(const QString& a, const QString& b) {
    // Texts longer than MaxEntryLength never match, not even each other. Shorter ones match
    // ignoring surrounding spaces and case.
    if (a.size() > MaxEntryLength || b.size() > MaxEntryLength)
        return false;
    return QStringView(a).trimmed().compare(QStringView(b).trimmed(), Qt::CaseInsensitive) == 0;
}

namespace {

// Versioned, so a later program can read what this one wrote. Fields are separated by '|'; the
// texts among them (the team, the day and the opponent) have '%' and '|' escaped. The fifth
// version is the fourth with the race's id after the opponent's number, the first name always
// there (empty where the team kept its name); it is written wherever the race has an id. The
// fourth version is the third with the name the sheet was first written under after the team's,
// written only where that name differs. The second version had no opponent's number; the first
// held the day, class, division and race fields only, its opponent last and unescaped.
constexpr QLatin1StringView FollowedIdentityTag = "HSRACE5"_L1;
constexpr QLatin1StringView RenamedIdentityTag = "HSRACE4"_L1;
constexpr QLatin1StringView IdentityTag = "HSRACE3"_L1;
constexpr QLatin1StringView SecondIdentityTag = "HSRACE2"_L1;
constexpr QLatin1StringView FirstIdentityTag = "HSRACE1"_L1;

void appendEscaped(QString& out, const QString& text) {
    // Escaping '%' as well as '|' keeps the form reversible: a literal "%25" in a name becomes
    // "%2525" and reads back unchanged.
    for (const QChar c : text)
        if (c == u'%')
            out += u"%25"_s;
        else if (c == u'|')
            out += u"%7C"_s;
        else
            out += c;
}

// Nothing for a text with a '%' that starts no escape of ours.
std::optional<QString> unescaped(QStringView text) {
    if (!text.contains(u'%'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        // A '%' followed by anything but 25 or 7C, in that case, or by fewer than two characters,
        // makes the whole text unreadable.
        const QStringView code = text.mid(i + 1, 2);
        if (code == u"25")
            out += u'%';
        else if (code == u"7C")
            out += u'|';
        else
            return std::nullopt;
        i += 2;
    }
    return out;
}

// A whole number of the text, only in the range the field allows.
bool readNumber(QStringView text, int least, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= least;
}

// A race's id: a whole number from 1.
bool readId(QStringView text, qint64* value) {
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok && *value >= 1;
}

using Fields = QList<QStringView>;

// The fields between the '|' of a text, as views into it.
Fields fieldsOf(QStringView text) {
    Fields f;
    f.reserve(16);
    qsizetype start = 0;
    // n separators give n + 1 fields, and an empty text gives a single empty field. The views
    // point into text, which must outlive them.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'|') {
            f.push_back(text.mid(start, i - start));
            start = i + 1;
        }
    f.push_back(text.mid(start));
    return f;
}

// The race fields from kind on ("E", row or "R", lane, meeting); false when they are not ours.
bool readRaceFields(const Fields& f, qsizetype at, RaceIdentity* id) {
    // An elimination identity ends with E and a bracket row of at least 1, with nothing after it.
    // A round-robin one needs R, a lane of L or R and a meeting of at least 1; any fields after
    // the meeting are left for the caller to check.
    if (f[at] == u"E")
        return f.size() == at + 2 && readNumber(f[at + 1], 1, &id->bracketRow);
    if (f[at] != u"R" || f.size() < at + 3 || (f[at + 1] != u"L" && f[at + 1] != u"R"))
        return false;
    id->leftLane = f[at + 1] == u"L";
    return readNumber(f[at + 2], 1, &id->meeting);
}

std::optional<RaceIdentity> fromFirstVersion(const Fields& f, QStringView text) {
    RaceIdentity id;
    id.firstVersion = true;
    id.day = f[1].toString();
    if (f.size() < 6 || id.day.isEmpty() || !readNumber(f[2], 0, &id.classCode) ||
        !readNumber(f[3], 0, &id.division) || (f[4] == u"R" && f.size() < 8))
        return std::nullopt;
    // A round-robin identity's opponent, which may hold '|', is all that follows its meeting.
    const Fields fields = f[4] == u"R" ? f.mid(0, 7) : f;
    if (!readRaceFields(fields, 4, &id))
        return std::nullopt;
    if (id.bracketRow == 0)
        id.opponent = text.mid(f[7].data() - text.data()).toString();
    return id;
}

} // namespace

QString RaceIdentity::text() const {
    // The tag follows which optional fields are present: an id gives version 5, otherwise a
    // first-written name gives version 4, otherwise version 3.
    QString out = raceId > 0 ? FollowedIdentityTag : !writtenAs.isEmpty() ? RenamedIdentityTag : IdentityTag;
    out.reserve(64 + team.size() + writtenAs.size() + day.size() + opponent.size());
    const auto number = [&](int n) {
        out += u'|';
        out += QString::number(n);
    };
    const auto text = [&](const QString& t) {
        out += u'|';
        appendEscaped(out, t);
    };
    // Version 3 writes tag, team number, team, day, class, division, race number, opponent and
    // opponent number. Then comes E and the bracket row, or R, the lane L or R, and the meeting. A
    // round robin thus has 12 fields and an elimination 11.
    number(teamNum);
    text(team);
    // Version 5 always writes the first-written name field, even when empty, so its id sits at a
    // fixed place.
    if (!writtenAs.isEmpty() || raceId > 0)
        text(writtenAs);
    text(day);
    number(classCode);
    number(division);
    number(raceNum);
    text(opponent);
    number(opponentNum);
    if (raceId > 0) {
        out += u'|';
        out += QString::number(raceId);
    }
    if (bracketRow > 0) {
        out += u"|E"_s;
        number(bracketRow);
    } else {
        out += leftLane ? u"|R|L"_s : u"|R|R"_s;
        number(meeting);
    }
    return out;
}

std::optional<RaceIdentity> RaceIdentity::fromText(const QString& text) {
    // What the cell holds is input: nothing longer than an identity can be is split or parsed.
    if (text.size() > MaxIdentityLength || !text.startsWith(u"HSRACE"_s))
        return std::nullopt;
    Fields f = fieldsOf(text);
    if (f.size() > 1 && f[0] == FirstIdentityTag)
        return fromFirstVersion(f, text);
    // The fourth and fifth versions are the third with the name the sheet was first written under
    // (the fifth's empty where it is the team's), the fifth with the race's id after the opponent's
    // number.
    std::optional<QString> writtenAs;
    const bool followed = f[0] == FollowedIdentityTag && f.size() > 3;
    const bool renamed = (followed || f[0] == RenamedIdentityTag) && f.size() > 3;
    if (renamed) {
        // Removing the first-written name leaves the fields in the third version's order. Version
        // 4 must have a name there; version 5 may leave it empty.
        writtenAs = unescaped(f.takeAt(3));
        if (!writtenAs || (writtenAs->isEmpty() && !followed))
            return std::nullopt;
    }
    RaceIdentity id;
    if (followed) {
        // With the name removed, the id is field 9. Removing it too puts the race fields at 9, as
        // in version 3.
        if (f.size() < 10 || !readId(f[9], &id.raceId))
            return std::nullopt;
        f.removeAt(9);
    }
    // The second version's race fields follow the opponent; the third's its number.
    const qsizetype at = renamed || f[0] == IdentityTag ? 9 : f[0] == SecondIdentityTag ? 8 : 0;
    // An unknown tag gives 0 and is refused, as is a field list too short to hold the race fields.
    if (at == 0 || f.size() < at + 2)
        return std::nullopt;
    id.writtenAs = writtenAs.value_or(QString());
    const std::optional<QString> team = unescaped(f[2]), day = unescaped(f[3]), opponent = unescaped(f[7]);
    if (!team || !day || !opponent || day->isEmpty() || !readNumber(f[1], 0, &id.teamNum) ||
        !readNumber(f[4], 0, &id.classCode) || !readNumber(f[5], 0, &id.division) ||
        !readNumber(f[6], 0, &id.raceNum) || (at == 9 && !readNumber(f[8], 0, &id.opponentNum)) ||
        !readRaceFields(f, at, &id))
        return std::nullopt;
    // A round robin must end with its meeting; an elimination's length was already checked in
    // readRaceFields.
    if (id.bracketRow == 0 && f.size() != at + 3)
        return std::nullopt;
    id.team = *team;
    id.day = *day;
    id.opponent = *opponent;
    return id;
}

bool RaceIdentity::samePairing(const RaceIdentity& o) const {
    if (!sameEntry(day, o.day) || classCode != o.classCode || division != o.division ||
        bracketRow != o.bracketRow)
        return false;
    // Elimination races pair by bracket row alone. Round-robin ones pair by equal known opponent
    // numbers, or else by the opponent's name, so differing numbers can still match on a name.
    return bracketRow > 0 || (opponentNum > 0 && opponentNum == o.opponentNum) ||
           sameEntry(opponent, o.opponent);
}

bool RaceIdentity::sameRace(const RaceIdentity& o) const {
    // For a round robin the lane and the meeting count must also match, since one pairing can meet
    // more than once.
    return samePairing(o) && (bracketRow > 0 || (leftLane == o.leftLane && meeting == o.meeting));
}

bool RaceIdentity::namesTeam(int number, const QString& raceName) const {
    // A first-version identity holds no team, so it is taken to name any team.
    if (firstVersion)
        return true;
    return (teamNum > 0 && teamNum == number) || sameEntry(team, raceName);
}

bool needsSecondPage(int races, bool blankSheets, const SheetDivision& division, const PageFit& fit) {
    // Blank sheets and the round-robin limit apply to every division. elimnum 0 also tests the
    // single-elimination limit and 1 the double; any other elimnum adds no further test.
    if (blankSheets || races > fit.roundRobin)
        return true;
    if (division.elim && division.elimnum == 0 && races > fit.singleElim)
        return true;
    return division.elim && division.elimnum == 1 && races > fit.doubleElim;
}

QString longDivisionName(int classCode, int divisionnum) {
    static const std::array<QLatin1StringView, 4> names{"Regular Division "_L1, "Multibreed Division "_L1,
                                                        "Open Division "_L1, "Veterans Division "_L1};
    // Class codes 0 to 3 pick the name, so class 2, division 3 gives "Open Division 3". Any other
    // code gives an empty text.
    if (classCode < 0 || classCode > 3)
        return {};
    return names[std::size_t(classCode)] + QString::number(divisionnum);
}

QString ringTitle(int ring, bool page2) {
    // For example, ring 2 on page 2 gives "RING 2  TIME SHEET - Page 2".
    return u"RING "_s + QString::number(ring) + (page2 ? u"  TIME SHEET - Page 2"_s : u"  TIME SHEET"_s);
}

QString eventPlace(const SheetEvent& event) {
    return event.city + u", "_s + event.prov;
}

QString longDate(const QDate& date) {
    return QLocale().toString(date, QLocale::LongFormat);
}

} // namespace timesheets
