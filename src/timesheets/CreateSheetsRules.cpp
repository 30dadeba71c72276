/*
 * Prepares what a creation run needs before it makes any sheet. GetTeams reads the event's teams
 * and sorts them into team order, and GetDivs then takes that sorted list, reads the event's book
 * mode and hands each team to its book or to the unplaced list. For each book and sheet,
 * bookCaption, sheetCaption, breakOutTime and chooseBand derive the captions, the time and the
 * colour. breakOutTime needs the teams visited in team order, with each result passed back in as
 * the next team's carried value. progressShape and bookSteps size the progress bars.
 */
#include "timesheets/CreateSheetsRules.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "timesheets/CreateSheetsMessages.h"

#include <algorithm>
#include <tuple>

namespace timesheets {
namespace {

constexpr int InvalidUseOfNull = 94;

// Checks for Null before reading the text, so a Null value never turns silently into an empty
// string.
QString notNull(const db::Recordset& rs, int column) {
    if (rs.value(column).isNull())
        throw AppError(InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return rs.text(column);
}

bool sameDivision(const TeamRow& a, const TeamRow& b) {
    return a.classCode == b.classCode && a.divisionnum == b.divisionnum;
}

} // namespace

int RunBooks::teamsMade() const {
    int n = 0;
    // Counts only the teams placed in books; unplaced teams make no sheets and are left out of the
    // count.
    for (const BookRow& b : books)
        n += int(b.teams.size());
    return n;
}

double leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool point = false;
    // Accepts only the first ".", so "1.2.3" reads as "1.2", which is 1.2.
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        point = point || t[end] == u'.';
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

void SortTeamNumArray(std::vector<TeamRow>& teams) {
    // The four keys at once, equal rows keeping their order: what four stable passes on alias,
    // seed, division and class, in that order, leave.
    std::stable_sort(teams.begin(), teams.end(), [](const TeamRow& a, const TeamRow& b) {
        // These keys are compared numerically, so a class, division or seed of "10" sorts after
        // "9".
        const auto key = [](const TeamRow& t) {
            return std::make_tuple(leadingNumber(t.classCode), leadingNumber(t.divisionnum),
                                   leadingNumber(t.seedtime));
        };
        const auto ka = key(a);
        const auto kb = key(b);
        // Tuples compare element by element, class first, and the alias decides only when all
        // three numbers are equal.
        if (ka != kb)
            return ka < kb;
        // By character code, case-sensitive.
        return QString::compare(a.teamalias, b.teamalias, Qt::CaseSensitive) < 0;
    });
}

std::vector<TeamRow> GetTeams(db::Connection& conn, const QString& eventNum) {
    // Ordering by teamnum fixes the order that equal teams keep through the stable sort.
    db::Recordset rs = conn.query(QStringLiteral("SELECT teamnum, teamalias, seedtime, divisionnum, class "
                                                 "FROM Teams WHERE eventnum = ? ORDER BY teamnum"),
                                  {eventNum});
    std::vector<TeamRow> teams;
    teams.reserve(std::size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        teams.push_back({notNull(rs, 0), notNull(rs, 1), notNull(rs, 2), notNull(rs, 3), notNull(rs, 4)});
    rs.close();
    SortTeamNumArray(teams);
    return teams;
}

RunBooks GetDivs(db::Connection& conn, const QString& eventNum, const std::vector<TeamRow>& teams) {
    db::Recordset event =
        conn.query(QStringLiteral("SELECT eventname, SepBooks FROM Tournys WHERE eventnum = ?"), {eventNum});
    if (event.eof())
        throw AppError(ErrNo::BadRecordNumber,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    RunBooks run;
    run.eventName = notNull(event, 0);
    // Any SepBooks text other than 1, including text that is not a number (toInt gives 0), means
    // one book.
    run.oneBook = notNull(event, 1).toInt() != 1;
    event.close();
    if (run.oneBook) {
        run.books.push_back({0, 0, teams});
        return run;
    }
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT d.divisionnum, d.class FROM Divisions d WHERE d.eventnum = ? AND EXISTS "
                       "(SELECT 1 FROM Teams t WHERE t.eventnum = d.eventnum AND t.class = d.class AND "
                       "t.divisionnum = d.divisionnum) ORDER BY d.class, d.divisionnum"),
        {eventNum});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        run.books.push_back({notNull(rs, 0).toInt(), notNull(rs, 1).toInt(), {}});
    rs.close();
    // Each book takes exactly its own division's teams, so a team not yet placed can neither
    // push another team into the wrong book nor crowd the last ones out.
    for (const TeamRow& team : teams) {
        // Class and division are truncated to whole numbers, so a division of "2.0" matches book
        // division 2.
        const int cls = int(leadingNumber(team.classCode));
        const int div = int(leadingNumber(team.divisionnum));
        const auto book = std::find_if(run.books.begin(), run.books.end(), [&](const BookRow& b) {
            return b.classCode == cls && b.division == div;
        });
        if (book == run.books.end())
            run.unplaced.push_back(team);
        else
            book->teams.push_back(team);
    }
    return run;
}

int bookSteps(int sheets) {
    // For example, 3 sheets give 3 × 17 + 2 = 53 steps.
    return sheets * 17 + 2;
}

ProgressShape progressShape(const RunBooks& books) {
    if (books.books.size() < 2)
        return {};
    // This equals the sum of bookSteps over all books; for books of 3 and 4 teams it is 7 × 17 + 2
    // × 2 = 123, which is 53 + 70.
    return {true, books.teamsMade() * 17 + int(books.books.size()) * 2};
}

QString classWord(int classCode, bool multibreedCapitalB) {
    switch (classCode) {
    case 0:
        return QStringLiteral("Regular Division ");
    case 1:
        return multibreedCapitalB ? QStringLiteral("MultiBreed Division ")
                                  : QStringLiteral("Multibreed Division ");
    case 2:
        return QStringLiteral("Open Division ");
    case 3:
        return QStringLiteral("Veterans Division ");
    default:
        return {};
    }
}

BookCaption bookCaption(const BookRow& book, bool oneBook, RunKind kind) {
    if (oneBook)
        return {QString(msg::Initializing), {}};
    // The official run passes true and so gets "MultiBreed"; the enhanced run gets "Multibreed".
    const QString word = classWord(book.classCode, kind == RunKind::Official);
    if (word.isEmpty())
        return {QString(msg::Initializing), {}};
    // For example, class 2 and division 4 give the caption "Open Division 4" and the suffix " -
    // Open Division 4".
    const QString caption = word + QString::number(book.division);
    return {caption, QStringLiteral(" - ") + caption};
}

QString sheetCaption(const TeamRow& team) {
    // The division is used as stored text, not as the parsed number, so "04" stays "04" in the
    // caption.
    return classWord(int(leadingNumber(team.classCode)), true) + team.divisionnum;
}

double breakOutTime(const TeamRow& team, const TeamRow* previous, double carried) {
    if (leadingNumber(team.divisionnum) == 1)
        return 0;
    // sameDivision compares the texts, so "4" and "04" count as different divisions. A seed of
    // "25.3" gives 24.3.
    if (!previous || !sameDivision(*previous, team))
        return leadingNumber(team.seedtime) - 1.0;
    // The caller must pass back the previous result here for the time to carry through a division.
    return carried;
}

BandTables currentBands() {
    // The returned tables are copies taken at the time of the call, so later edits to the global
    // tables do not change them.
    return {mdlProgCode::RegColors, mdlProgCode::MultiColors, mdlProgCode::OpenColors,
            mdlProgCode::VetsColors};
}

QString chooseBand(const BandTables& bands, int bookIndex, const TeamRow& team) {
    const int div = int(leadingNumber(team.divisionnum));
    const int cls = int(leadingNumber(team.classCode));
    if (bookIndex >= 15 || div < 1 || div > 15 || cls < 0 || cls > 3)
        return QString(msg::NoBand);
    // Division numbers start at 1 but the table's indices start at 0.
    return bands[std::size_t(cls)][std::size_t(div - 1)];
}

QString unplacedTeamsText(const std::vector<TeamRow>& unplaced) {
    if (unplaced.empty())
        return {};
    QString text = msg::UnplacedTeamsIntro;
    for (const TeamRow& t : unplaced)
        text += u'\n' + t.teamalias + QStringLiteral(" (") + sheetCaption(t) + u')';
    return text;
}

} // namespace timesheets
