/*
 * Implements the division rules that need no widgets, over the Tournys, Teams and Divisions
 * tables, through a db::Connection the caller passes in. A code such as "R2" joins a class letter
 * to a division number, and codeOfEntry maps a long name such as "Regular Division 2" back to that
 * code. numericValue and wholeValue read the leading number of each text field the window keeps.
 * The formats table is a list of seven-text rows keyed by the code in column 0: loadedFormats
 * builds it, rebuildFormats trims it after a count changes, and formatRowFor finds a division's
 * row. A save runs saveRefusal, then planSave, which builds a SavePlan without touching the
 * database, then applySave, which writes that plan.
 */
#include "divisions/DivisionRules.h"

#include "divisions/DivisionMessages.h"
#include "platform/AppError.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace divisions {
namespace {

// Indexed by class code 0 to 3. classLetter and classOfLetter are inverses through this table, and
// the three tables below it must keep the same class order, because the loops over k index all
// four together.
constexpr std::array<char, ClassCount> Letters{'R', 'M', 'O', 'V'};
constexpr std::array<QLatin1StringView, ClassCount> ClassWords{
    msg::divisions::RegularDivision, msg::divisions::MultibreedDivision, msg::divisions::OpenDivision,
    msg::divisions::VeteransDivision};
// Tournys columns per class: the "offered" flag and the division count, in the order of Letters.
constexpr std::array<const char*, ClassCount> OfferedColumns{"regdiv", "multidiv", "opendiv", "vetsdiv"};
constexpr std::array<const char*, ClassCount> CountColumns{"numregdiv", "nummultidiv", "numopendiv",
                                                           "numvetsdiv"};

// Used when the event's Tournys row is missing, both on a read and when the save's UPDATE matches
// no row. The BadRecordNumber number lets the save handler tell this case from other database
// errors.
[[noreturn]] void noEvent() {
    throw AppError(ErrNo::BadRecordNumber, QString(msg::divisions::EventGone));
}

// QVariant::toInt turns a null or non-numeric scalar into 0.
int count(db::Connection& conn, const char* sql, const db::Params& params) {
    return conn.scalar(QString(sql), params).toInt();
}

// The first row of the event's Tournys row with these columns; AppError when there is none.
db::Recordset eventRow(db::Connection& conn, const QString& eventnum, const QString& columns) {
    // The column list comes only from fixed strings in this file. The event number is always bound
    // as a parameter.
    db::Recordset rs =
        conn.query(QString("SELECT ") + columns + QString(" FROM Tournys WHERE eventnum = ?"), {eventnum});
    if (rs.eof())
        noEvent();
    return rs;
}

// A stored flag or count read as a whole number; a missing value is an error, as it was
// for the original's 16-bit reads.
int wholeField(const db::Recordset& rs, const char* column) {
    // A value that is present but not numeric still converts to 0 through QVariant::toInt. Only a
    // null value raises.
    const QVariant v = rs.value(QString(column));
    if (v.isNull())
        throw AppError(94, QString("Invalid use of Null"));
    return v.toInt();
}

// The cell is read through numericValue. So "1", " 2" and "1.0" count as on, while "", "0" and
// "abc" count as off, and the result is always exactly 0 or 1.
int flagOn(const FormatRow& row, int column) {
    return numericValue(row[column]) != 0 ? 1 : 0;
}

} // namespace

// ---- Division codes and names -----------------------------------------------------------

QChar classLetter(int classCode) {
    // Out of range gives a default (null) QChar. classOfLetter maps that to -1, which is how
    // loadedFormats drops rows of an unknown class.
    if (classCode < 0 || classCode >= ClassCount)
        return {};
    return QLatin1Char(Letters[classCode]);
}

int classOfLetter(QChar letter) {
    for (int k = 0; k < ClassCount; ++k)
        if (letter == QLatin1Char(Letters[k]))
            return k;
    return -1;
}

// divisionCode(0, 2) gives "R2". Division 0 gives "R0", which isFreeRow treats as a free row.
QString divisionCode(int classCode, int division) {
    return QString(classLetter(classCode)) + QString::number(division);
}

// longDivisionName(1, 3) gives "Multibreed Division 3", and codeOfEntry turns that back into "M3".
QString longDivisionName(int classCode, int division) {
    if (classCode < 0 || classCode >= ClassCount)
        return {};
    return QString(ClassWords[classCode]) + QString::number(division);
}

// This relies on the class words holding no digits. "Veterans Division 12" gives 'V' plus "1" and
// "2", which is "V12".
QString codeOfEntry(const QString& text) {
    if (text.isEmpty())
        return {};
    QString code(text.front());
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            code += c;
    return code;
}

// "R12" gives 12, and a bare "R" gives 0, because wholeValue of an empty text is 0.
int divisionOfCode(const QString& code) {
    return code.isEmpty() ? 0 : wholeValue(code.mid(1));
}

double numericValue(const QString& text) {
    // The pattern allows leading blanks, an optional sign, then digits with an optional fraction,
    // or a bare fraction. "  -3.5kg" gives -3.5, ".5" gives 0.5, and "x1" gives 0. The expression
    // is static, so it is built only once.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = leading.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

int wholeValue(const QString& text) {
    const double v = numericValue(text);
    // Values at or beyond the int limits give 0, which keeps the int conversion from overflowing.
    // Other values are truncated toward zero: "4.9" gives 4 and "-2.7" gives -2.
    if (v >= std::numeric_limits<int>::max() || v <= std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

QString seedText(double seconds) {
    // 12.5 gives "12.500" and 0.25 gives "0.250".
    return QString::number(seconds, 'f', 3);
}

// ---- Readiness ----------------------------------------------------------------------------

DivGate divisionsGate(db::Connection& conn, const QString& eventnum) {
    // Teams are counted before the event row is read. An event with no teams therefore answers
    // NoTeams even when its Tournys row is missing, and an error is raised only after that.
    const int all = count(conn, "SELECT count(*) FROM Teams WHERE eventnum = ?", {eventnum});
    if (all == 0)
        return DivGate::NoTeams;
    const db::Recordset rs = eventRow(conn, eventnum, QString("regdiv, multidiv"));
    // A null flag raises through wholeField. A flag is on only when it equals exactly 1.
    const bool regular = wholeField(rs, "regdiv") == 1;
    const bool multibreed = wholeField(rs, "multidiv") == 1;
    const auto classCount = [&](int classCode) {
        return count(conn, "SELECT count(*) FROM Teams WHERE eventnum = ? AND class = ?",
                     {eventnum, classCode});
    };
    // last starts at the number of all teams, so with no regular class the multibreed test still
    // runs. Example: regdiv 1 and multidiv 1, with 5 regular teams and 0 multibreed teams, gives
    // NoMultibreedTeams. The open and veterans classes are not checked here.
    int last = all;
    if (regular) {
        last = classCount(0);
        if (last == 0)
            return DivGate::NoRegularTeams;
    }
    // The multibreed test follows a regular class that has teams (or none offered).
    if (multibreed && last > 0 && classCount(1) == 0)
        return DivGate::NoMultibreedTeams;
    return DivGate::Ready;
}

bool scheduleReady(db::Connection& conn, const QString& eventnum) {
    const db::Recordset rs =
        eventRow(conn, eventnum,
                 QString("regdiv, multidiv, opendiv, vetsdiv, numregdiv, nummultidiv, numopendiv, "
                         "numvetsdiv"));
    bool ready = true;
    // The loop does not stop at the first failing class. Every offered class's flag and count are
    // read, so a null field raises even after another class has already failed.
    for (int k = 0; k < ClassCount; ++k) {
        if (wholeField(rs, OfferedColumns[k]) != 1)
            continue;
        const int wanted = wholeField(rs, CountColumns[k]);
        // count(divisionnum) counts only rows whose divisionnum is not null. Example: numregdiv 3
        // with 2 regular Divisions rows answers false.
        const int divisionRows = count(
            conn, "SELECT count(divisionnum) FROM Divisions WHERE eventnum = ? AND class = ?", {eventnum, k});
        const int teams = count(conn, "SELECT count(divisionnum) FROM Teams WHERE eventnum = ? AND class = ?",
                                {eventnum, k});
        if (divisionRows == 0 || teams == 0 || wanted != divisionRows)
            ready = false;
    }
    return ready;
}

// ---- The event as the window loads it -----------------------------------------------------

int Counts::total() const {
    int sum = 0;
    // Counts built by the window's counts() are each clamped to 0..99, so the total is at most
    // 396.
    for (int n : divisions)
        sum += n;
    return sum;
}

EventSetup readEventSetup(db::Connection& conn, const QString& eventnum) {
    const db::Recordset rs =
        eventRow(conn, eventnum,
                 QString("regdiv, multidiv, opendiv, vetsdiv, numregdiv, nummultidiv, numopendiv, "
                         "numvetsdiv, numrings"));
    EventSetup setup;
    for (int k = 0; k < ClassCount; ++k) {
        // Counts and rings are taken as stored, without clamping. Only a flag equal to 1 marks a
        // class as offered.
        setup.offered[k] = wholeField(rs, OfferedColumns[k]) == 1;
        setup.counts.divisions[k] = wholeField(rs, CountColumns[k]);
    }
    setup.rings = wholeField(rs, "numrings");
    return setup;
}

QVector<TeamRow> readTeams(db::Connection& conn, const QString& eventnum) {
    const db::Recordset rs = conn.query(
        QString("SELECT teamnum, teamname, seedtime, divisionnum, class FROM Teams WHERE eventnum = ?"),
        {eventnum});
    QVector<TeamRow> rows;
    rows.reserve(rs.recordCount());
    for (const QVector<QVariant>& r : rs.rows()) {
        // The row indexes follow the SELECT order: teamnum, teamname, seedtime, divisionnum,
        // class. A null divisionnum also reads as 0.
        const int division = r[3].toInt();
        TeamRow row;
        // Division 0 means unplaced and shows as a bare letter. Class 0 with division 3 gives
        // "R3", and class 0 with division 0 gives "R".
        row.code =
            QString(classLetter(r[4].toInt())) + (division == 0 ? QString() : QString::number(division));
        row.seed = seedText(r[2].toDouble());
        row.name = r[1].toString();
        row.teamnum = r[0].toString();
        rows << row;
    }
    return rows;
}

QVector<DivisionRecord> readDivisions(db::Connection& conn, const QString& eventnum) {
    const db::Recordset rs =
        conn.query(QString("SELECT class, divisionnum, rr, elim, cons, rrnum, elimnum, ring, bo "
                           "FROM Divisions WHERE eventnum = ?"),
                   {eventnum});
    QVector<DivisionRecord> out;
    // The SELECT's column order must match the field order of DivisionRecord, because the fields
    // are filled by position.
    for (const QVector<QVariant>& r : rs.rows())
        out << DivisionRecord{r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(),   r[4].toInt(),
                              r[5].toInt(), r[6].toInt(), r[7].toInt(), r[8].toDouble()};
    return out;
}

// ---- The formats table --------------------------------------------------------------------

bool isFreeRow(const FormatRow& row) {
    // Free codes are "", "0", "R0", "M0", "O0" and "V0". "R10" is not free because it has three
    // characters, and "X0" is not free because X is no class letter.
    const QString& code = row[0];
    if (code.isEmpty() || code == QLatin1String("0"))
        return true;
    return code.size() == 2 && classOfLetter(code[0]) >= 0 && code[1] == QLatin1Char('0');
}

Formats emptyFormats(int rows) {
    // A negative count gives an empty table. Default rows hold seven empty texts, so every row
    // starts free.
    return Formats(std::max(rows, 0));
}

Formats loadedFormats(const QVector<DivisionRecord>& saved, int total) {
    const int n = int(saved.size());
    // Example: 3 saved rows with a total of 5 gives 6 rows, 3 filled and 3 empty. 0 saved with a
    // total of 0 gives 1 row. 4 saved with a total of 3 gives 4 rows. i never passes n, so the
    // writes stay in range, and skipped rows leave extra empty rows at the end.
    Formats formats = emptyFormats(n >= total && n > 0 ? n : total + 1);
    int i = 0;
    for (const DivisionRecord& d : saved) {
        if (classOfLetter(classLetter(d.classCode)) < 0)
            continue; // a row of no known class has no code to show
        // The breakout time is not kept in the table. planSave works it out again from the teams
        // on every save.
        formats[i++] = {divisionCode(d.classCode, d.division),
                        QString::number(d.rr),
                        QString::number(d.elim),
                        QString::number(d.cons),
                        QString::number(d.rrnum),
                        QString::number(d.elimnum),
                        QString::number(d.ring)};
    }
    return formats;
}

Formats rebuildFormats(const Formats& current, const Counts& counts) {
    const int total = counts.total();
    // A total of 0 or less gives a single row whose code is empty, not "0".
    if (total <= 0)
        return emptyFormats(1);
    Formats rebuilt;
    rebuilt.reserve(total);
    // Divisions first, so a free row standing earlier can never push one out.
    for (const FormatRow& row : current) {
        // The result is capped at total, so extra surviving rows further down are dropped.
        if (int(rebuilt.size()) == total)
            break;
        if (isFreeRow(row))
            continue;
        // A row that is not free has a non-empty code, so indexing its first character is safe.
        // Example: counts R=2 and M=1 turn [R1, R2, R3, M1, ""] into [R1, R2, M1].
        const int k = classOfLetter(row[0][0]);
        if (k >= 0 && divisionOfCode(row[0]) <= counts.divisions[k])
            rebuilt << row;
    }
    FormatRow free;
    // Padding rows read "0" in every column: format off, rounds 0, ring 0. divisionRecord turns
    // ring 0 into ring 1.
    free.fill(QStringLiteral("0"));
    while (int(rebuilt.size()) < total)
        rebuilt << free;
    return rebuilt;
}

std::optional<int> formatRowFor(const Formats& formats, const QString& code) {
    for (int i = 0; i < int(formats.size()); ++i)
        if (formats[i][0] == code)
            return i;
    // Unlike isFreeRow, a letter-zero row counts as free here only for the division's own class.
    // Example: with [R1, "0", M0] and code "M2", nothing matches exactly, and row 1 is chosen
    // before "M0". An empty code takes the first "" or "0" row.
    const QString letterZero = code.isEmpty() ? QString() : code.left(1) + QLatin1Char('0');
    for (int i = 0; i < int(formats.size()); ++i) {
        const QString& c = formats[i][0];
        if (c.isEmpty() || c == QLatin1String("0") || (!letterZero.isEmpty() && c == letterZero))
            return i;
    }
    return std::nullopt;
}

// ---- Placements ---------------------------------------------------------------------------

int highestDivision(const QStringList& codes, QChar letter) {
    int highest = 0;
    // Example: codes [R1, R3, M5, R] with letter 'R' give 3. A bare letter adds division 0.
    for (const QString& code : codes)
        if (!code.isEmpty() && code[0] == letter)
            highest = std::max(highest, divisionOfCode(code));
    return highest;
}

QString codeAfterCountFell(const QString& code, QChar letter, int count) {
    // With letter 'R' and count 2, "R3" becomes "R" (unplaced), while "R2" and "M3" stay as they
    // are.
    if (code.isEmpty() || code[0] != letter || divisionOfCode(code) <= count)
        return code;
    return QString(letter);
}

int rowOfTeam(const QVector<TeamRow>& rows, const QString& teamnum, const QString& code) {
    // Returns the first match in row order.
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[i].teamnum == teamnum && (code.isEmpty() || rows[i].code == code))
            return i;
    return -1;
}

double breakoutTime(const QString& code, const QVector<TeamRow>& rows) {
    // The test compares the text after the letter, so only the exact text "1" counts as division
    // 1.
    if (code.mid(1) == QLatin1String("1"))
        return 0;
    bool found = false;
    double fastest = 0;
    for (const TeamRow& r : rows) {
        if (r.code != code)
            continue;
        // Example: R2 seeds "24.310" and "23.900" give 23.9 - 1 = 22.9. A division with no team
        // gives -1.
        const double seed = numericValue(r.seed);
        if (!found || seed < fastest)
            fastest = seed;
        found = true;
    }
    return found ? fastest - 1 : -1;
}

// ---- Saving -------------------------------------------------------------------------------

DivisionRecord divisionRecord(const QString& code, const FormatRow* row, int rings, double bo) {
    DivisionRecord d;
    // An empty code gives class -1. Without a format row every flag stays 0, ring stays at its
    // default of 1, and bo is still set.
    d.classCode = code.isEmpty() ? -1 : classOfLetter(code[0]);
    d.division = divisionOfCode(code);
    d.bo = bo;
    if (!row)
        return d;
    d.rr = flagOn(*row, 1);
    d.elim = flagOn(*row, 2);
    // Example: row {"R1", "1", "0", "1", "2", "1", "2"} with 1 ring gives rr 1, elim 0, cons 0
    // (elimination is off), rrnum 2, elimnum 0 (no elimination), and ring 1 (one ring).
    d.cons = d.rr && d.elim ? flagOn(*row, 3) : 0;
    // rrnum 0 to 3 stands for Single to Quad, and elimnum 0 to 1 for Single or Double, the option
    // button ids of the window.
    d.rrnum = d.rr ? std::clamp(wholeValue((*row)[4]), 0, 3) : 0;
    d.elimnum = d.elim ? std::clamp(wholeValue((*row)[5]), 0, 1) : 0;
    // A ring of "" or "0", or a non-numeric ring, gives ring 1.
    d.ring = rings > 1 && wholeValue((*row)[6]) >= 2 ? 2 : 1;
    return d;
}

std::optional<QString> saveRefusal(const QVector<TeamRow>& teams, const Counts& counts) {
    const auto prefix = [](const QString& code) -> QString {
        // A code with no known class letter uses the plain prefix "The team ".
        switch (code.isEmpty() ? -1 : classOfLetter(code[0])) {
        case 0:
            return QString(msg::divisions::RegularTeamPrefix);
        case 1:
            return QString(msg::divisions::MultibreedTeamPrefix);
        case 2:
            return QString(msg::divisions::OpenTeamPrefix);
        case 3:
            return QString(msg::divisions::VeteransTeamPrefix);
        default:
            return QString(msg::divisions::AnyTeamPrefix);
        }
    };
    // The first pass catches codes shorter than two characters (empty or a bare letter) before any
    // stale division is reported. This also guarantees that code[0] is safe in the second pass.
    for (const TeamRow& t : teams)
        if (t.code.size() < 2)
            return prefix(t.code) + t.name + QString(msg::divisions::NotAddedTail);
    for (const TeamRow& t : teams) {
        const int k = classOfLetter(t.code[0]);
        // Example: with counts R=2, "R3" is above the count and "R0" is below 1, and both get the
        // missing-division message. A code of an unknown letter is refused here too.
        if (k < 0 || divisionOfCode(t.code) < 1 || divisionOfCode(t.code) > counts.divisions[k])
            return prefix(t.code) + t.name + QString(msg::divisions::MissingDivisionTail);
    }
    return std::nullopt;
}

std::variant<SavePlan, QString> planSave(const SaveInput& in) {
    if (std::optional<QString> refusal = saveRefusal(in.teams, in.counts))
        return *refusal;
    SavePlan plan;
    plan.eventnum = in.eventnum;
    plan.counts = in.counts;
    // Only exactly 2 stays 2. An empty, 0 or out-of-range ring count is saved as 1.
    plan.rings = in.rings == 2 ? 2 : 1;
    for (const TeamRow& t : in.teams)
        plan.placements << Placement{t.teamnum.toLongLong(), divisionOfCode(t.code), t.name};
    // One Divisions record is made for each listed code, in list order. The first format row with
    // exactly that code is used, and a code with no row gets zero formats.
    for (const QString& code : in.divisionCodes) {
        const FormatRow* row = nullptr;
        for (const FormatRow& r : in.formats)
            if (r[0] == code) {
                row = &r;
                break;
            }
        plan.divisions << divisionRecord(code, row, plan.rings, breakoutTime(code, in.teams));
    }
    return plan;
}

void applySave(db::Connection& conn, const SavePlan& plan) {
    db::Transaction transaction(conn);
    // Teams are updated first, so a team deleted meanwhile stops the save before the event's
    // counts are touched. Every throw before commit leaves the transaction uncommitted.
    for (const Placement& p : plan.placements) {
        const int changed =
            conn.execute(QString("UPDATE Teams SET divisionnum = ? WHERE teamnum = ? AND eventnum = ?"),
                         {p.division, p.teamnum, plan.eventnum});
        if (changed == 0)
            throw AppError(ErrNo::BadRecordNumber, QString(msg::divisions::TeamGone) + p.name);
    }
    // n[0] to n[3] follow the Counts order (Regular, Multibreed, Open, Veterans), matching the
    // column order of the UPDATE.
    const std::array<int, ClassCount>& n = plan.counts.divisions;
    const int changed =
        conn.execute(QString("UPDATE Tournys SET numregdiv = ?, nummultidiv = ?, numopendiv = ?, "
                             "numvetsdiv = ?, numrings = ? WHERE eventnum = ?"),
                     {n[0], n[1], n[2], n[3], plan.rings, plan.eventnum});
    if (changed == 0)
        noEvent();
    // The event's Divisions rows are replaced as a whole, so a division missing from the plan
    // loses its row.
    conn.execute(QString("DELETE FROM Divisions WHERE eventnum = ?"), {plan.eventnum});
    for (const DivisionRecord& d : plan.divisions)
        conn.execute(
            QString(
                "INSERT INTO Divisions (eventnum, divisionnum, class, rr, elim, cons, rrnum, elimnum, ring, "
                "bo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {plan.eventnum, d.division, d.classCode, d.rr, d.elim, d.cons, d.rrnum, d.elimnum, d.ring, d.bo});
    transaction.commit();
}

} // namespace divisions
