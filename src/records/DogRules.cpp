#include "records/DogRules.h"

#include <QStringList>
#include <sqlite3.h>

namespace dogs {
namespace {

void addContains(QStringList& where, db::Params& params, const char* column, const QString& value) {
    if (value.isEmpty()) {
        where << QLatin1String(column) + QStringLiteral(" IS NOT NULL");
        return;
    }
    where << QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
    params << QStringLiteral("%") + db::escapeLike(value) + QStringLiteral("%");
}

} // namespace

bool dogExists(db::Connection& conn, const QString& crn) {
    return !conn.scalar(QStringLiteral("SELECT 1 FROM Dogs WHERE crn = ?"), {crn}).isNull();
}

void addDog(db::Connection& conn, const Dog& dog) {
    conn.execute(
        QStringLiteral("INSERT INTO Dogs (crn, clubnum, dogname, dogbreed, handlername, dogjumpheight) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {dog.crn, dog.clubnum, dog.name, dog.breed, dog.owner, dog.jumpHeight});
}

bool updateDog(db::Connection& conn, const Dog& dog) {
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
    return conn.execute(QStringLiteral("UPDATE Dogs SET clubnum = ? WHERE crn = ?"), {clubnum, crn}) > 0;
}

std::optional<QString> clubItem(db::Connection& conn, const QString& clubnum) {
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT clubnum, clubname FROM Clubs WHERE clubnum = ?"), {clubnum});
    if (rs.eof())
        return std::nullopt;
    return rs.text(QStringLiteral("clubnum")) + QStringLiteral(" - ") + rs.text(QStringLiteral("clubname"));
}

db::Recordset searchDogs(db::Connection& conn, const DogSearch& search) {
    QStringList where;
    db::Params params;
    addContains(where, params, "crn", search.crn);
    addContains(where, params, "clubnum", search.clubnum);
    addContains(where, params, "dogname", search.name);
    addContains(where, params, "dogbreed", search.breed);
    addContains(where, params, "handlername", search.owner);
    addContains(where, params, "dogjumpheight", search.jumpHeight);
    where << QStringLiteral("crn <> ?");
    params << QString::fromLatin1(SystemDog);
    return conn.query(QStringLiteral("SELECT * FROM Dogs WHERE ") + where.join(QStringLiteral(" AND ")),
                      params);
}

bool isMissingParent(const AppError& error) {
    return error.number() == SQLITE_CONSTRAINT_FOREIGNKEY;
}

} // namespace dogs
