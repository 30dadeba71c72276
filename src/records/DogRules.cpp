/*
 * Runs the dog form's statements on Dogs, each keyed by CRN with ? parameters, plus one read of
 * Clubs. searchDogs builds its WHERE clause from the search values at run time.
 */
#include "records/DogRules.h"

#include <QStringList>

namespace dogs {

void addDog(db::Connection& conn, const Dog& dog) {
    conn.execute(
        QStringLiteral("INSERT INTO Dogs (crn, clubnum, dogname, dogbreed, handlername, dogjumpheight) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {dog.crn, dog.clubnum, dog.name, dog.breed, dog.owner, dog.jumpHeight});
}

bool updateDog(db::Connection& conn, const Dog& dog) {
    // The CRN comes last, for WHERE; the answer is true when execute reports at least one row
    // changed.
    return conn.execute(
               QStringLiteral("UPDATE Dogs SET clubnum = ?, dogname = ?, dogbreed = ?, handlername = ?, "
                              "dogjumpheight = ? WHERE crn = ?"),
               {dog.clubnum, dog.name, dog.breed, dog.owner, dog.jumpHeight, dog.crn}) > 0;
}

bool deleteDog(db::Connection& conn, const QString& crn) {
    return conn.execute(QStringLiteral("DELETE FROM Dogs WHERE crn = ?"), {crn}) > 0;
}

db::Recordset readDog(db::Connection& conn, const QString& crn) {
    return conn.query(QStringLiteral("SELECT * FROM Dogs WHERE crn = ?"), {crn});
}

bool moveDog(db::Connection& conn, const QString& crn, const QString& clubnum) {
    // Only clubnum changes; true when a row with that CRN was updated.
    return conn.execute(QStringLiteral("UPDATE Dogs SET clubnum = ? WHERE crn = ?"), {clubnum, crn}) > 0;
}

std::optional<QString> clubItem(db::Connection& conn, const QString& clubnum) {
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT clubnum, clubname FROM Clubs WHERE clubnum = ?"), {clubnum});
    if (rs.eof())
        return std::nullopt;
    // Example: a club "7" named "Jumpers" gives "7 - Jumpers".
    return rs.text(QStringLiteral("clubnum")) + QStringLiteral(" - ") + rs.text(QStringLiteral("clubname"));
}

db::Recordset searchDogs(db::Connection& conn, const DogSearch& search) {
    QStringList where;
    db::Params params;
    db::addContains(where, params, "crn", search.crn);
    db::addContains(where, params, "clubnum", search.clubnum);
    db::addContains(where, params, "dogname", search.name);
    db::addContains(where, params, "dogbreed", search.breed);
    db::addContains(where, params, "handlername", search.owner);
    db::addContains(where, params, "dogjumpheight", search.jumpHeight);
    where << QStringLiteral("crn <> ?");
    params << QString::fromLatin1(SystemDog);
    return conn.query(QStringLiteral("SELECT * FROM Dogs WHERE ") + where.join(QStringLiteral(" AND ")),
                      params);
}

} // namespace dogs
