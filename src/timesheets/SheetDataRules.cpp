#include "timesheets/SheetDataRules.h"

#include "platform/AppError.h"
#include "timesheets/TimesheetMessages.h"

#include <QLocale>
#include <QStringList>

namespace timesheets {
namespace {

bool flagSet(const db::Recordset& rs, const QString& column) {
    const QVariant v = rs.value(column);
    return !v.isNull() && v.toInt() == 1;
}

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
        if (crn.isEmpty())
            break;
        db::Recordset rs = conn.query(
            u"SELECT dogname, dogbreed, dogjumpheight, handlername, clubnum FROM Dogs WHERE crn = ?"_s,
            {crn});
        if (rs.eof())
            break;
        if (crn == SystemDogCrn)
            continue;
        RosterDog d;
        d.place = k + 1;
        d.crn = crn;
        d.dogname = rs.text(u"dogname"_s);
        d.dogbreed = rs.text(u"dogbreed"_s);
        const QString height = rs.text(u"dogjumpheight"_s);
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
    if (!event.runsOverBoth(classCode) || !event.date.isValid())
        return NoNextDayEvent;
    const QVariant next = conn.scalar(
        u"SELECT eventnum FROM Tournys WHERE date = ? ORDER BY eventnum LIMIT 1"_s, {event.date.addDays(1)});
    return next.isNull() ? QString(NoNextDayEvent) : next.toString();
}

std::vector<TeamRace> readTeamRaces(db::Connection& conn, const QString& eventnum,
                                    const QString& nextDayEventNum, int classCode, int divisionnum,
                                    const QString& raceName) {
    const bool withNextDay =
        classCode != 0 && !nextDayEventNum.isEmpty() && nextDayEventNum != NoNextDayEvent;
    db::Recordset rs =
        conn.query(u"SELECT r.eventnum, e.date, r.racenum, r.teamleft, r.teamright, r.elimrnum, r.leftsched, "
                   u"r.rightsched FROM RS r "
                   u"JOIN Tournys e ON e.eventnum = r.eventnum "
                   u"WHERE r.class = ? AND r.divisionnum = ? AND (r.teamleft = ? OR r.teamright = ?) "
                   u"AND (r.eventnum = ? OR (? AND r.eventnum = ?)) "
                   u"ORDER BY e.date, r.racenum"_s,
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
        r.teamLeft = r.teamleft.compare(raceName, Qt::CaseInsensitive) == 0;
        r.opponent = r.teamLeft ? r.teamright : r.teamleft;
        r.elimrnum = rs.value(5).toInt();
        r.opponentSched = rs.text(r.teamLeft ? 7 : 6);
        RaceIdentity& id = r.identity;
        id.day = r.eventnum;
        id.classCode = classCode;
        id.division = divisionnum;
        id.bracketRow = r.elimrnum;
        if (id.bracketRow == 0) {
            id.opponent = r.opponent;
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

namespace {

// Versioned, so a later program can read what this one wrote. Fields are separated by '|'; the
// opponent, which may hold one, comes last.
constexpr QLatin1StringView IdentityTag = "HSRACE1"_L1;

bool sameText(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString RaceIdentity::text() const {
    QStringList fields{IdentityTag, day, QString::number(classCode), QString::number(division)};
    if (bracketRow > 0)
        fields << u"E"_s << QString::number(bracketRow);
    else
        fields << u"R"_s << (leftLane ? u"L"_s : u"R"_s) << QString::number(meeting) << opponent;
    return fields.join(u'|');
}

std::optional<RaceIdentity> RaceIdentity::fromText(const QString& text) {
    const QStringList f = text.split(u'|');
    if (f.size() < 6 || f[0] != IdentityTag || f[1].isEmpty())
        return std::nullopt;
    RaceIdentity id;
    bool ok[3] = {};
    id.day = f[1];
    id.classCode = f[2].toInt(&ok[0]);
    id.division = f[3].toInt(&ok[1]);
    if (f[4] == u"E" && f.size() == 6) {
        id.bracketRow = f[5].toInt(&ok[2]);
        ok[2] = ok[2] && id.bracketRow > 0;
    } else if (f[4] == u"R" && f.size() >= 8 && (f[5] == u"L" || f[5] == u"R")) {
        id.leftLane = f[5] == u"L";
        id.meeting = f[6].toInt(&ok[2]);
        ok[2] = ok[2] && id.meeting > 0;
        id.opponent = f.mid(7).join(u'|');
    }
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return id;
}

bool RaceIdentity::sameRace(const RaceIdentity& o) const {
    if (!sameText(day, o.day) || classCode != o.classCode || division != o.division ||
        bracketRow != o.bracketRow)
        return false;
    return bracketRow > 0 ||
           (leftLane == o.leftLane && meeting == o.meeting && sameText(opponent, o.opponent));
}

bool needsSecondPage(int races, bool blankSheets, const SheetDivision& division, const PageFit& fit) {
    if (blankSheets || races > fit.roundRobin)
        return true;
    if (division.elim && division.elimnum == 0 && races > fit.singleElim)
        return true;
    return division.elim && division.elimnum == 1 && races > fit.doubleElim;
}

QString longDivisionName(int classCode, int divisionnum) {
    static const std::array<QLatin1StringView, 4> names{"Regular Division "_L1, "Multibreed Division "_L1,
                                                        "Open Division "_L1, "Veterans Division "_L1};
    if (classCode < 0 || classCode > 3)
        return {};
    return names[std::size_t(classCode)] + QString::number(divisionnum);
}

QString ringTitle(int ring, bool page2) {
    return u"RING "_s + QString::number(ring) + (page2 ? u"  TIME SHEET - Page 2"_s : u"  TIME SHEET"_s);
}

QString eventPlace(const SheetEvent& event) {
    return event.city + u", "_s + event.prov;
}

QString longDate(const QDate& date) {
    return QLocale().toString(date, QLocale::LongFormat);
}

} // namespace timesheets
