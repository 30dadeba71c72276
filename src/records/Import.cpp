#include "records/Import.h"

#include "platform/db/Cursor.h"
#include "records/RecordsMessages.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <array>

namespace records {
namespace {

struct TableColumns {
    const char* table;
    std::initializer_list<const char*> columns;
};

// Every column the copies read from the other file.
const std::array<TableColumns, 3> ImportTables{{
    {"Captains",
     {"capnum", "capfname", "caplname", "capaddr", "capcity", "capprov", "cappc", "capphone", "capemail"}},
    {"Clubs", {"clubnum", "clubname", "capnum"}},
    {"Dogs", {"crn", "dogname", "dogbreed", "dogjumpheight", "handlername", "clubnum"}},
}};

// A column holding no value is stored as empty text.
QVariant copied(const db::Cursor& row, int index) {
    const QVariant v = row.value(index);
    return v.isNull() ? QVariant(QString()) : v;
}

// Runs one routine of the import; a database error in it is reported under the routine's name.
template <typename F> auto guarded(const char* procedure, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const AppError& e) {
        throw ImportFailure{QString::fromLatin1(procedure), e.number(), e.description()};
    }
}

// A key of the walk: the club number or CRN alone, or a captain's first and last name.
// The two names stay apart, so "Ann Marie" + "Lee" and "Ann" + "Marie Lee" are different
// captains, as the database sees them.
struct Key {
    QByteArray first, second;
};

int compare(const Key& a, const Key& b) {
    const int c = compareKeys(a.first, b.first);
    return c != 0 ? c : compareKeys(a.second, b.second);
}

// The key columns lead each list, already in the text form the list was ordered by.
Key keyOf(const db::Cursor& list, int keyParts) {
    return {list.text(0).toUtf8(), keyParts > 1 ? list.text(1).toUtf8() : QByteArray()};
}

// Walks the master's keys and the other file's rows together, both in key order, in one pass.
// A row of the other file whose key the master lacks is offered to addNew, which answers
// whether it added it. Equal keys pair off one by one, so of m rows sharing a key where the
// master holds n, m - n are offered.
template <typename AddNew>
int walk(db::Cursor& masterList, db::Cursor& sourceList, int keyParts, AddNew&& addNew) {
    int added = 0;
    masterList.run();
    sourceList.run();
    bool masterRow = masterList.next();
    Key masterKey = masterRow ? keyOf(masterList, keyParts) : Key{};
    bool sourceRow = sourceList.next();
    // Once the other file's rows are used up nothing more can be added.
    while (sourceRow) {
        const int c = masterRow ? compare(keyOf(sourceList, keyParts), masterKey) : -1;
        if (c <= 0) {
            if (c < 0 && addNew())
                ++added;
            sourceRow = sourceList.next();
        }
        if (c >= 0) {
            masterRow = masterList.next();
            if (masterRow)
                masterKey = keyOf(masterList, keyParts);
        }
    }
    return added;
}

// The ordering both sides of a walk share: the key as text (a number stored in a text column
// reads as its digits), a missing value as empty text, compared as compareKeys does.
const char* const CaptainKeys =
    "CAST(IFNULL(capfname, '') AS TEXT) AS k1, CAST(IFNULL(caplname, '') AS TEXT) AS k2";
const char* const CaptainOrder = " ORDER BY k1 COLLATE NOCASE, k2 COLLATE NOCASE";
const char* const KeyOrder = " ORDER BY k COLLATE NOCASE";

// The master's number of a captain with exactly these names (compared as the database
// compares text), the lowest when there are namesakes; 0 when there is none.
class CheckForCaptain {
public:
    explicit CheckForCaptain(db::Connection& master)
        : lookup_(master, QStringLiteral("SELECT capnum FROM Captains WHERE capfname = ? AND caplname = ? "
                                         "ORDER BY capnum LIMIT 1")) {}
    qint64 operator()(const QVariant& firstName, const QVariant& lastName) {
        return guarded("CheckForCaptain", [&] {
            lookup_.run({firstName, lastName});
            const qint64 capnum = lookup_.next() ? lookup_.value(0).toLongLong() : 0;
            lookup_.reset();
            return capnum;
        });
    }

private:
    db::Cursor lookup_;
};

// Whether the master holds this club.
class CheckForClub {
public:
    explicit CheckForClub(db::Connection& master)
        : lookup_(master, QStringLiteral("SELECT 1 FROM Clubs WHERE clubnum = ? LIMIT 1")) {}
    bool operator()(const QVariant& clubnum) {
        return guarded("CheckForClub", [&] {
            lookup_.run({clubnum});
            const bool found = lookup_.next();
            lookup_.reset();
            return found;
        });
    }

private:
    db::Cursor lookup_;
};

// Every captain the master lacks, by first and last name; the master numbers them anew.
int ImportCaptains(db::Connection& master, db::Connection& source) {
    return guarded("ImportCaptains", [&] {
        db::Cursor masterList(master,
                              QStringLiteral("SELECT %1 FROM Captains%2").arg(CaptainKeys, CaptainOrder));
        db::Cursor sourceList(
            source, QStringLiteral("SELECT %1, capfname, caplname, capaddr, capcity, capprov, cappc, "
                                   "capphone, capemail FROM Captains%2")
                        .arg(CaptainKeys, CaptainOrder));
        db::Cursor insert(
            master,
            QStringLiteral("INSERT INTO Captains (capfname, caplname, capaddr, capcity, capprov, cappc, "
                           "capphone, capemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        return walk(masterList, sourceList, 2, [&] {
            db::Params values;
            for (int i = 2; i < 10; ++i)
                values << copied(sourceList, i);
            insert.execute(values);
            return true;
        });
    });
}

// Every club the master lacks whose owner, by first and last name, is a master captain.
int ImportClubs(db::Connection& master, db::Connection& source) {
    return guarded("ImportClubs", [&] {
        db::Cursor masterList(
            master,
            QStringLiteral("SELECT CAST(IFNULL(clubnum, '') AS TEXT) AS k FROM Clubs%1").arg(KeyOrder));
        // A club whose owner row is missing in the other file is left out by the join.
        db::Cursor sourceList(source,
                              QStringLiteral("SELECT CAST(IFNULL(c.clubnum, '') AS TEXT) AS k, c.clubnum, "
                                             "c.clubname, p.capfname, p.caplname FROM Clubs AS c "
                                             "INNER JOIN Captains AS p ON p.capnum = c.capnum%1")
                                  .arg(KeyOrder));
        db::Cursor insert(master,
                          QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"));
        CheckForCaptain findOwner(master);
        return walk(masterList, sourceList, 1, [&] {
            const qint64 owner = findOwner(copied(sourceList, 3), copied(sourceList, 4));
            if (owner == 0)
                return false;
            insert.execute({copied(sourceList, 1), copied(sourceList, 2), owner});
            return true;
        });
    });
}

// Every dog the master lacks whose club the master holds.
int ImportDogs(db::Connection& master, db::Connection& source) {
    return guarded("ImportDogs", [&] {
        db::Cursor masterList(
            master, QStringLiteral("SELECT CAST(IFNULL(crn, '') AS TEXT) AS k FROM Dogs%1").arg(KeyOrder));
        db::Cursor sourceList(source,
                              QStringLiteral("SELECT CAST(IFNULL(crn, '') AS TEXT) AS k, crn, dogname, "
                                             "dogbreed, dogjumpheight, handlername, clubnum FROM Dogs%1")
                                  .arg(KeyOrder));
        db::Cursor insert(master, QStringLiteral("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, "
                                                 "handlername, clubnum) VALUES (?, ?, ?, ?, ?, ?)"));
        CheckForClub clubExists(master);
        return walk(masterList, sourceList, 1, [&] {
            const QVariant club = copied(sourceList, 6);
            if (!clubExists(club))
                return false;
            db::Params values;
            for (int i = 1; i < 7; ++i)
                values << copied(sourceList, i);
            insert.execute(values);
            return true;
        });
    });
}

} // namespace

int compareKeys(const QByteArray& a, const QByteArray& b) {
    // The database's own case-blind comparison: A to Z fold to a to z, every other byte
    // compares by its value.
    const auto fold = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QString importResultMessage(int count) {
    if (count == 0)
        return QString::fromLatin1(msg::records::NothingImported);
    return QString::fromLatin1(msg::records::ImportSucceeded) + QString::number(count) +
           QString::fromLatin1(count == 1 ? msg::records::OneRecordImported : msg::records::RecordsImported);
}

bool isMasterFile(const QString& path, const QString& masterPath) {
    const QString chosen = QFileInfo(path).canonicalFilePath();
    return !chosen.isEmpty() && chosen == QFileInfo(masterPath).canonicalFilePath();
}

bool hasImportTables(db::Connection& source) {
    for (const TableColumns& table : ImportTables) {
        const db::Recordset rs = source.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"),
                                              {QString::fromLatin1(table.table)});
        QSet<QString> present;
        for (const auto& row : rs.rows())
            present.insert(row.value(0).toString().toLower());
        for (const char* column : table.columns)
            if (!present.contains(QString::fromLatin1(column).toLower()))
                return false;
    }
    return true;
}

ImportSource openImportSource(const QString& path, const QString& masterPath, db::Connection& source) {
    source.close();
    if (isMasterFile(path, masterPath))
        return ImportSource::IsMaster;
    // Checked before opening, so a mistyped name is refused rather than looked for.
    if (!QFileInfo(path).isFile())
        return ImportSource::NotCompatible;
    try {
        source.openReadOnly(path);
        if (hasImportTables(source))
            return ImportSource::Accepted;
    } catch (const AppError&) {
    }
    source.close();
    return ImportSource::NotCompatible;
}

int importRecords(db::Connection& master, db::Connection& source, ImportChoice choice) {
    db::Transaction transaction(master);
    int added = 0;
    switch (choice) {
    case ImportChoice::Dogs:
        added = ImportDogs(master, source);
        break;
    case ImportChoice::Clubs:
        added = ImportClubs(master, source);
        break;
    case ImportChoice::Captains:
        added = ImportCaptains(master, source);
        break;
    case ImportChoice::All:
        added = ImportCaptains(master, source);
        added += ImportClubs(master, source);
        added += ImportDogs(master, source);
        break;
    }
    transaction.commit();
    return added;
}

} // namespace records
