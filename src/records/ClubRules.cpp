/*
 * Runs the club form's statements on Clubs, and on Dogs when a deleted club's dogs are moved. Each
 * statement takes ? parameters on the given connection.
 */
#include "records/ClubRules.h"

namespace records {

// Club numbers are compared as they are typed: the column ignores letter case, which digits
// do not have, so plain equality keeps "7" apart from "007".
bool clubExists(db::Connection& conn, const QString& clubnum) {
    return conn.scalar(QStringLiteral("SELECT count(*) FROM Clubs WHERE clubnum = ?"), {clubnum}).toInt() > 0;
}

void insertClub(db::Connection& conn, const QString& clubnum, const QString& clubname, int owner) {
    conn.execute(QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"),
                 {clubnum, clubname, owner});
}

int updateClub(db::Connection& conn, const QString& clubnum, const QString& clubname, int owner) {
    // The parameters follow the placeholders: name, owner, then the number in WHERE. The answer is
    // 0 rows when no club has that number.
    return conn.execute(QStringLiteral("UPDATE Clubs SET clubname = ?, capnum = ? WHERE clubnum = ?"),
                        {clubname, owner, clubnum});
}

void deleteClub(db::Connection& conn, const QString& clubnum, bool moveDogs) {
    db::Transaction tx(conn);
    // The dogs move before the club row is deleted, inside the same transaction. commit is reached
    // only when both statements have returned.
    if (moveDogs)
        conn.execute(QStringLiteral("UPDATE Dogs SET clubnum = '000' WHERE clubnum = ?"), {clubnum});
    conn.execute(QStringLiteral("DELETE FROM Clubs WHERE clubnum = ?"), {clubnum});
    tx.commit();
}

db::Recordset searchClubs(db::Connection& conn, const QString& numberDigits, const QString& name) {
    // Both boxes go through containsPattern, and the system club '000' never appears in the
    // results.
    return conn.query(QStringLiteral("SELECT * FROM Clubs WHERE clubnum LIKE ? ESCAPE '\\'"
                                     " AND clubname LIKE ? ESCAPE '\\' AND clubnum <> '000'"),
                      {db::containsPattern(numberDigits), db::containsPattern(name)});
}

} // namespace records
