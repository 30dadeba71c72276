/*
 * Holds the window-free rules of the captain and club forms: a key filter that drops refused
 * characters, name and e-mail rules, and parameterised SQL on MasterConn that finds, adds, changes
 * and deletes captains and clubs. The searches turn each box into a LIKE pattern with
 * db::containsPattern, backslash as escape, and leave out the system captain 1 and the system club
 * "000". Only deleteClub groups its statements into a transaction.
 */
#include "records/RecordForms.h"

#include "core/FormHelpers.h"
#include "core/mdlProgCode.h"

#include <QKeyEvent>
#include <QWidget>

namespace records {

using mdlProgCode::MasterConn;

namespace {

// Owned by the box it filters, so it is deleted with that box.
class TypedCharFilter : public QObject {
public:
    TypedCharFilter(QObject* parent, std::function<bool(QChar)> refuse)
        : QObject(parent), refuse_(std::move(refuse)) {}

protected:
    // Returning true swallows the key press, so the character never reaches the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            // Only one-character text is checked: keys that type nothing, such as arrows, have
            // empty text and always pass.
            if (typed.size() == 1 && refuse_(typed.front()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> refuse_;
};

} // namespace

void filterTypedChars(QWidget* box, std::function<bool(QChar)> refuse) {
    // The box is made the filter's parent, so each call adds one more filter that lives as long as
    // the box.
    box->installEventFilter(new TypedCharFilter(box, std::move(refuse)));
}

void refuseNameSeparators(QWidget* box, const char* message) {
    filterTypedChars(box, [message](QChar c) {
        // The backquote is refused too. Any other character returns false and is typed as usual.
        if (c != QLatin1Char(',') && c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('`'))
            return false;
        // The user is told on each refused key, before it is swallowed.
        formhelpers::tellError(message);
        return true;
    });
}

bool isSystemCaptainName(const QString& name) {
    // "system generated" and "SYSTEM GENERATED" both match; the whole name must equal it.
    return name.compare(QLatin1String("System Generated"), Qt::CaseInsensitive) == 0;
}

// --- Captains -------------------------------------------------------------------------------

db::Recordset captainsNamed(const QString& first, const QString& last) {
    // Plain equality with bound values; letter case is left to how the database compares these
    // columns.
    return MasterConn.query(QStringLiteral("SELECT * FROM Captains WHERE capfname = ? AND caplname = ?"),
                            {first, last});
}

db::Recordset searchCaptains(const CaptainFields& b, const QString& phoneTyped) {
    // The doubled backslashes in the C++ literal put ESCAPE '\' into the SQL, the escape the
    // patterns from containsPattern are read with.
    return MasterConn.query(
        QStringLiteral(
            "SELECT * FROM Captains WHERE capfname LIKE ? ESCAPE '\\' AND caplname LIKE ? ESCAPE '\\'"
            " AND capaddr LIKE ? ESCAPE '\\' AND capcity LIKE ? ESCAPE '\\'"
            " AND capprov LIKE ? ESCAPE '\\' AND cappc LIKE ? ESCAPE '\\'"
            " AND capphone LIKE ? ESCAPE '\\' AND capnum <> 1"),
        {db::containsPattern(b.first), db::containsPattern(b.last), db::containsPattern(b.street),
         db::containsPattern(b.city), db::containsPattern(b.prov), db::containsPattern(b.pc),
         db::containsPattern(phoneTyped)});
}

db::Recordset captainByNumber(int capnum) {
    return MasterConn.query(QStringLiteral("SELECT * FROM Captains WHERE capnum = ?"), {capnum});
}

db::Recordset ownerCandidates() {
    // Feeds the owner pick list, which must never offer captain 1.
    return MasterConn.query(QStringLiteral("SELECT * FROM Captains WHERE capnum <> 1"));
}

QString storedEmail(const QString& typed) {
    const QString email = typed.trimmed();
    return email.isEmpty() ? QStringLiteral(" ") : email;
}

// Skips leading blanks but always keeps the last character. Example: " a" gives "a", " " stays "
// ", "  " gives " ", and "" gives "".
QString typedEmail(const QString& text) {
    qsizetype blanks = 0;
    while (blanks < text.size() - 1 && text.at(blanks) == u' ')
        ++blanks;
    return text.mid(blanks);
}

int insertCaptain(const CaptainFields& b) {
    MasterConn.execute(
        QStringLiteral("INSERT INTO Captains (capfname, caplname, capaddr, capcity, capprov, cappc,"
                       " capphone, capemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {b.first, b.last, b.street, b.city, b.prov, b.pc, b.phone, b.email});
    // A second statement on the same connection reads back the largest capnum once the insert is
    // done.
    return MasterConn.scalar(QStringLiteral("Select max(capnum) from captains")).toInt();
}

bool ownsSystemClub(int capnum) {
    // Counts the rows of club "000" whose owner is capnum; anything above 0 is true.
    return MasterConn
               .scalar(QStringLiteral("SELECT count(*) FROM Clubs WHERE clubnum = '000' AND capnum = ?"),
                       {capnum})
               .toInt() > 0;
}

int deleteCaptain(int capnum, const QString& first, const QString& last) {
    // The names are part of the condition, so a form whose names no longer match that number
    // deletes nothing and answers 0.
    return MasterConn.execute(
        QStringLiteral("DELETE FROM Captains WHERE capnum = ? AND capfname = ? AND caplname = ?"),
        {capnum, first, last});
}

// --- Clubs ----------------------------------------------------------------------------------

// Club numbers are compared as they are typed: the column ignores letter case, which digits
// do not have, so plain equality keeps "7" apart from "007".
bool clubExists(const QString& clubnum) {
    return MasterConn.scalar(QStringLiteral("SELECT count(*) FROM Clubs WHERE clubnum = ?"), {clubnum})
               .toInt() > 0;
}

void insertClub(const QString& clubnum, const QString& clubname, int owner) {
    MasterConn.execute(QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"),
                       {clubnum, clubname, owner});
}

int updateClub(const QString& clubnum, const QString& clubname, int owner) {
    // Answers 0 when no club has clubnum, since the update matches no row.
    return MasterConn.execute(QStringLiteral("UPDATE Clubs SET clubname = ?, capnum = ? WHERE clubnum = ?"),
                              {clubname, owner, clubnum});
}

void deleteClub(const QString& clubnum, bool moveDogs) {
    db::Transaction tx(MasterConn);
    // The dogs move first, so the club's delete no longer finds them to take along.
    if (moveDogs)
        MasterConn.execute(QStringLiteral("UPDATE Dogs SET clubnum = '000' WHERE clubnum = ?"), {clubnum});
    MasterConn.execute(QStringLiteral("DELETE FROM Clubs WHERE clubnum = ?"), {clubnum});
    // Commits only once both statements have run.
    tx.commit();
}

db::Recordset searchClubs(const QString& numberDigits, const QString& name) {
    // Both boxes narrow the search; "000" is always left out.
    return MasterConn.query(QStringLiteral("SELECT * FROM Clubs WHERE clubnum LIKE ? ESCAPE '\\'"
                                           " AND clubname LIKE ? ESCAPE '\\' AND clubnum <> '000'"),
                            {db::containsPattern(numberDigits), db::containsPattern(name)});
}

} // namespace records
