/*
 * Runs the captain form's statements on the Captains table, plus the one Clubs count it needs,
 * each as a single statement with ? parameters on the given connection. storedEmail and typedEmail
 * convert the e-mail between what the box shows and what is stored.
 */
#include "records/CaptainRules.h"

namespace records {

bool isSystemCaptainName(const QString& name) {
    return name.compare(QLatin1String("System Generated"), Qt::CaseInsensitive) == 0;
}

db::Recordset captainsNamed(db::Connection& conn, const QString& first, const QString& last) {
    return conn.query(QStringLiteral("SELECT * FROM Captains WHERE capfname = ? AND caplname = ?"),
                      {first, last});
}

db::Recordset searchCaptains(db::Connection& conn, const CaptainFields& b, const QString& phoneTyped) {
    // Each box becomes a contains pattern, with backslash named here as the ESCAPE character. The
    // phone uses phoneTyped, not b.phone, and capnum 1 is left out.
    return conn.query(
        QStringLiteral(
            "SELECT * FROM Captains WHERE capfname LIKE ? ESCAPE '\\' AND caplname LIKE ? ESCAPE '\\'"
            " AND capaddr LIKE ? ESCAPE '\\' AND capcity LIKE ? ESCAPE '\\'"
            " AND capprov LIKE ? ESCAPE '\\' AND cappc LIKE ? ESCAPE '\\'"
            " AND capphone LIKE ? ESCAPE '\\' AND capnum <> 1"),
        {db::containsPattern(b.first), db::containsPattern(b.last), db::containsPattern(b.street),
         db::containsPattern(b.city), db::containsPattern(b.prov), db::containsPattern(b.pc),
         db::containsPattern(phoneTyped)});
}

db::Recordset captainByNumber(db::Connection& conn, int capnum) {
    return conn.query(QStringLiteral("SELECT * FROM Captains WHERE capnum = ?"), {capnum});
}

QString storedEmail(const QString& typed) {
    const QString email = typed.trimmed();
    return email.isEmpty() ? QStringLiteral(" ") : email;
}

QString typedEmail(const QString& text) {
    qsizetype blanks = 0;
    // Stops one short of the end, so the last character is always kept: " " stays " ", "  x" gives
    // "x", and an empty text stays empty.
    while (blanks < text.size() - 1 && text.at(blanks) == u' ')
        ++blanks;
    return text.mid(blanks);
}

db::Recordset ownerCandidates(db::Connection& conn) {
    return conn.query(QStringLiteral("SELECT * FROM Captains WHERE capnum <> 1"));
}

int insertCaptain(db::Connection& conn, const CaptainFields& b) {
    conn.execute(QStringLiteral("INSERT INTO Captains (capfname, caplname, capaddr, capcity, capprov, cappc,"
                                " capphone, capemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {b.first, b.last, b.street, b.city, b.prov, b.pc, b.phone, b.email});
    // The new number is read back as max(capnum) in a second statement after the insert, not taken
    // from the insert itself.
    return conn.scalar(QStringLiteral("Select max(capnum) from captains")).toInt();
}

bool ownsSystemClub(db::Connection& conn, int capnum) {
    // The club number is compared as the text '000'.
    return conn.scalar(QStringLiteral("SELECT count(*) FROM Clubs WHERE clubnum = '000' AND capnum = ?"),
                       {capnum})
               .toInt() > 0;
}

int deleteCaptain(db::Connection& conn, int capnum, const QString& first, const QString& last) {
    // The names must match as well as the number, so a row whose names differ from these is not
    // deleted and the answer is 0.
    return conn.execute(
        QStringLiteral("DELETE FROM Captains WHERE capnum = ? AND capfname = ? AND caplname = ?"),
        {capnum, first, last});
}

} // namespace records
