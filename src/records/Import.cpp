#include "records/Import.h"

#include "core/TextRules.h"
#include "platform/db/Copy.h"
#include "platform/db/Cursor.h"
#include "platform/db/Errors.h"
#include "platform/db/SchemaCheck.h"
#include "records/RecordsMessages.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

namespace records {
namespace {

struct TableColumns {
    const char* table;
    std::initializer_list<const char*> columns;
};

// Every column the copies read from the other file, with the length of the form's box that
// writes it (0: a number the master assigns).
struct Column {
    const char* name;
    int maxLength;
};
struct ImportTable {
    const char* table;
    std::initializer_list<Column> columns;
};
const std::array<ImportTable, 3> ImportTables{{
    {"Captains",
     {{"capnum", 0},
      {"capfname", 20},
      {"caplname", 20},
      {"capaddr", 50},
      {"capcity", 25},
      {"capprov", 2},
      {"cappc", 7},
      {"capphone", 13},
      {"capemail", 50}}},
    {"Clubs", {{"clubnum", 4}, {"clubname", 40}, {"capnum", 0}}},
    {"Dogs",
     {{"crn", 6},
      {"dogname", 40},
      {"dogbreed", 30},
      {"dogjumpheight", 3},
      {"handlername", 41},
      {"clubnum", 4}}},
}};

int maxLengthOf(const char* table, const char* column) {
    for (const ImportTable& t : ImportTables)
        if (qstrcmp(t.table, table) == 0)
            for (const Column& c : t.columns)
                if (qstrcmp(c.name, column) == 0)
                    return c.maxLength;
    return 0;
}

// A column as the forms would have stored it: text (the other file may hold a number or raw
// bytes where the master holds text), empty for no value, no longer than the form's box.
QString textColumn(const char* column) {
    return QStringLiteral("CAST(IFNULL(%1, '') AS TEXT)").arg(QLatin1String(column));
}
QVariant copiedText(const db::Cursor& row, int index, const char* table, const char* column) {
    return textrules::cutToLength(row.text(index), maxLengthOf(table, column));
}

// A failure met reading the chosen file: that file's, never the master's.
class SourceError : public AppError {
public:
    SourceError(const AppError& error, QString path) : AppError(error), path_(std::move(path)) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Runs one routine of the import; a database error in it is reported under the routine's name,
// with the chosen file when it was that file's.
template <typename F> auto guarded(const char* procedure, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const SourceError& e) {
        throw ImportFailure{QString::fromLatin1(procedure), e.number(), e.description(), e.path()};
    } catch (const AppError& e) {
        throw ImportFailure{QString::fromLatin1(procedure), e.number(), e.description(), QString()};
    }
}

// The chosen file's rows, read one at a time in the order of its statement. Whatever fails as
// they are read (a damaged page, a read the disk failed, a lock) is the chosen file's.
class SourceList {
public:
    SourceList(db::Connection& source, const QString& sql) : path_(source.path()) {
        read([&] { rows_.emplace(source, sql); });
    }
    void run() {
        read([&] { rows_->run(); });
    }
    bool next() {
        return read([&] { return rows_->next(); });
    }
    const db::Cursor& row() const { return *rows_; }
    QString text(int index) const { return rows_->text(index); }

private:
    template <typename F> auto read(F&& step) -> decltype(step()) {
        try {
            return step();
        } catch (const AppError& e) {
            throw SourceError(e, path_);
        }
    }
    QString path_;
    std::optional<db::Cursor> rows_;
};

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

// How the walk treats several rows of the other file with one key.
enum class Keys {
    // Namesakes are different captains: of m rows sharing a key where the master holds n,
    // m - n are offered.
    PairOff,
    // A club number or CRN names one row: only the first of the other file's rows with a key
    // is ever offered, the rest are passed over.
    Unique,
};

// Walks the master's keys and the other file's rows together, both in key order, in one pass.
// A row of the other file whose key the master lacks is offered to addNew, which answers
// whether it added it.
template <typename AddNew>
int walk(db::Cursor& masterList, SourceList& sourceList, int keyParts, Keys keys, AddNew&& addNew) {
    int added = 0;
    masterList.run();
    sourceList.run();
    bool masterRow = masterList.next();
    Key masterKey = masterRow ? keyOf(masterList, keyParts) : Key{};
    bool sourceRow = sourceList.next();
    std::optional<Key> lastSourceKey;
    // Once the other file's rows are used up nothing more can be added.
    while (sourceRow) {
        const Key sourceKey = keyOf(sourceList.row(), keyParts);
        if (keys == Keys::Unique && lastSourceKey && compare(sourceKey, *lastSourceKey) == 0) {
            sourceRow = sourceList.next();
            continue;
        }
        const int c = masterRow ? compare(sourceKey, masterKey) : -1;
        if (c <= 0) {
            if (c < 0 && addNew())
                ++added;
            lastSourceKey = sourceKey;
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

// The ordering both sides of a walk share: the key as text (a number or raw bytes read as the
// text they spell), a missing value as empty text, compared as compareKeys does. A row of the
// other file without a key names nothing and is passed over.
const char* const CaptainKeys =
    "CAST(IFNULL(capfname, '') AS TEXT) AS k1, CAST(IFNULL(caplname, '') AS TEXT) AS k2";
const char* const CaptainOrder = " ORDER BY k1 COLLATE NOCASE, k2 COLLATE NOCASE";
const char* const KeyOrder = " ORDER BY k COLLATE NOCASE";
// The other file's lists: rows with a key only, and of rows sharing a key the first stored first.
const char* const SourceCaptainOrder =
    " WHERE k1 <> '' AND k2 <> '' ORDER BY k1 COLLATE NOCASE, k2 COLLATE NOCASE, rowid";
const char* const SourceKeyOrder = " WHERE k <> '' ORDER BY k COLLATE NOCASE, rowid";

// The other file's columns of a table after the key columns, each as textColumn reads it, or
// as stored for a number the master assigns.
QString sourceColumns(const char* table, std::initializer_list<const char*> columns) {
    QStringList parts;
    for (const char* column : columns)
        parts << (maxLengthOf(table, column) > 0 ? textColumn(column) : QLatin1String(column));
    return parts.join(QStringLiteral(", "));
}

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
        SourceList sourceList(source, QStringLiteral("SELECT %1, %2 FROM Captains%3")
                                          .arg(CaptainKeys,
                                               sourceColumns("Captains", {"capaddr", "capcity", "capprov",
                                                                          "cappc", "capphone", "capemail"}),
                                               SourceCaptainOrder));
        db::Cursor insert(
            master,
            QStringLiteral("INSERT INTO Captains (capfname, caplname, capaddr, capcity, capprov, cappc, "
                           "capphone, capemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        static const char* const columns[] = {"capfname", "caplname", "capaddr",  "capcity",
                                              "capprov",  "cappc",    "capphone", "capemail"};
        return walk(masterList, sourceList, 2, Keys::PairOff, [&] {
            db::Params values;
            for (int i = 0; i < 8; ++i)
                values << copiedText(sourceList.row(), i, "Captains", columns[i]);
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
        SourceList sourceList(
            source,
            QStringLiteral("SELECT CAST(IFNULL(c.clubnum, '') AS TEXT) AS k, "
                           "CAST(IFNULL(c.clubname, '') AS TEXT), CAST(IFNULL(p.capfname, '') AS TEXT), "
                           "CAST(IFNULL(p.caplname, '') AS TEXT) FROM Clubs AS c "
                           "INNER JOIN Captains AS p ON p.capnum = c.capnum "
                           "WHERE k <> '' ORDER BY k COLLATE NOCASE, c.rowid"));
        db::Cursor insert(master,
                          QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"));
        CheckForCaptain findOwner(master);
        return walk(masterList, sourceList, 1, Keys::Unique, [&] {
            const qint64 owner = findOwner(copiedText(sourceList.row(), 2, "Captains", "capfname"),
                                           copiedText(sourceList.row(), 3, "Captains", "caplname"));
            if (owner == 0)
                return false;
            insert.execute({sourceList.text(0), copiedText(sourceList.row(), 1, "Clubs", "clubname"), owner});
            return true;
        });
    });
}

// Every dog the master lacks whose club the master holds.
int ImportDogs(db::Connection& master, db::Connection& source) {
    return guarded("ImportDogs", [&] {
        db::Cursor masterList(
            master, QStringLiteral("SELECT CAST(IFNULL(crn, '') AS TEXT) AS k FROM Dogs%1").arg(KeyOrder));
        SourceList sourceList(source,
                              QStringLiteral("SELECT CAST(IFNULL(crn, '') AS TEXT) AS k, %1 FROM Dogs%2")
                                  .arg(sourceColumns("Dogs", {"dogname", "dogbreed", "dogjumpheight",
                                                              "handlername", "clubnum"}),
                                       SourceKeyOrder));
        db::Cursor insert(master, QStringLiteral("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, "
                                                 "handlername, clubnum) VALUES (?, ?, ?, ?, ?, ?)"));
        CheckForClub clubExists(master);
        static const char* const columns[] = {"crn",           "dogname",     "dogbreed",
                                              "dogjumpheight", "handlername", "clubnum"};
        return walk(masterList, sourceList, 1, Keys::Unique, [&] {
            const QString club = sourceList.text(5);
            if (!clubExists(club))
                return false;
            db::Params values{sourceList.text(0)};
            for (int i = 1; i < 6; ++i)
                values << copiedText(sourceList.row(), i, "Dogs", columns[i]);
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

QString sourceUnreadableMessage(const QString& path, const QString& reported) {
    return QString(msg::records::SourceUnreadable).arg(QDir::toNativeSeparators(path), reported);
}

QString sourceInUseMessage(const QString& path) {
    return QString(msg::records::SourceInUse).arg(QDir::toNativeSeparators(path));
}

QString sourceFaultMessage(const ImportFailure& failure) {
    if (failure.sourceFile.isEmpty())
        return {};
    switch (db::faultOf(failure.number, failure.description)) {
    case db::Fault::None:
        return {}; // the program's own statement at fault
    case db::Fault::NotRead:
        return sourceUnreadableMessage(failure.sourceFile, failure.description);
    case db::Fault::Locked:
        // SQLite's "database is locked" would read as Heatsmith's own database.
        return sourceInUseMessage(failure.sourceFile);
    case db::Fault::Damaged:
        return QString(msg::records::SourceDamaged)
            .arg(QDir::toNativeSeparators(failure.sourceFile), failure.description);
    default:
        return QString(msg::records::SourceFailed)
            .arg(QDir::toNativeSeparators(failure.sourceFile), failure.description);
    }
}

bool isMasterFile(const QString& path, const QString& masterPath) {
    // A hard link has a path of its own: only the file's identity tells it from another file.
    return db::sameFile(path, masterPath);
}

bool hasImportTables(db::Connection& source) {
    std::vector<db::TableColumns> tables;
    for (const ImportTable& table : ImportTables) {
        QStringList columns;
        for (const Column& column : table.columns)
            columns << QString::fromLatin1(column.name);
        tables.push_back({QString::fromLatin1(table.table), columns});
    }
    return db::hasColumns(source, tables);
}

ImportSource openImportSource(const QString& path, const QString& masterPath, db::Connection& source,
                              QString* why) {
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
    } catch (const AppError& e) {
        // SQLite tells a read the disk failed as damage or as no database at all.
        switch (db::faultOf(e.number(), e.description())) {
        case db::Fault::NotRead:
            source.close();
            if (why)
                *why = e.description();
            return ImportSource::Unreadable;
        case db::Fault::Locked:
            source.close();
            return ImportSource::InUse;
        default:
            break;
        }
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
