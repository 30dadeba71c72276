/*
 * Reads and writes the Autonamedata table behind the Auto Save dialog: record 1 holds the current
 * file-name pattern, record 2 the default and record 3 the save folder. Reading takes the default
 * first, so the current pattern can fall back on it field by field. Saving writes records 1 and 3
 * in one transaction, updating each and inserting it only when no row changed. It also builds a
 * preview name from the field placeholders, and makes new folders after refusing unusable names.
 */
#include "official/AutoNameRules.h"

#include "official/AutoSaveMessages.h"

#include <QDir>
#include <QFileInfo>

namespace official {
namespace {

// One record's codes, or nothing when the record is missing; a NULL code takes fallback's.
std::optional<timesheets::AutoNamePattern> readPattern(db::Connection& conn, int recNum,
                                                       const timesheets::AutoNamePattern& fallback) {
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT Field1, Field2, Field3, Field4, Delimiter FROM Autonamedata "
                                  "WHERE RecNum = ?"),
                   {recNum});
    // A RecNum with no row gives nothing, so the caller keeps its whole fallback. A row with NULL
    // columns keeps the fallback's values only in those columns.
    if (rs.recordCount() == 0)
        return std::nullopt;
    rs.moveFirst();
    timesheets::AutoNamePattern pattern = fallback;
    // Columns 0 to 3 are Field1 to Field4, copied by index. Example: a row (2, NULL, 4, 0, NULL)
    // over the built-in {1,3,4,0} with delimiter 1 gives {2,3,4,0} with delimiter 1.
    for (int i = 0; i < 4; ++i)
        if (!rs.value(i).isNull())
            pattern.fields[std::size_t(i)] = rs.value(i).toInt();
    if (!rs.value(4).isNull())
        pattern.delimiter = rs.value(4).toInt();
    return pattern;
}

void writeRecord(db::Connection& conn, const QString& update, const QString& insert,
                 const db::Params& params) {
    // The update runs first, and the insert runs only when the update touched no row. The insert
    // lists its columns in the update's order, so one params list serves both.
    if (conn.execute(update, params) == 0)
        conn.execute(insert, params);
}

} // namespace

timesheets::AutoNamePattern builtInPattern() {
    timesheets::AutoNamePattern p;
    p.fields = {1, 3, 4, 0};
    p.delimiter = 1;
    return p;
}

AutoNameSettings readAutoNameSettings(db::Connection& conn) {
    AutoNameSettings s;
    // Order matters: the default is read first, so a NULL or missing current record falls back on
    // it rather than on the built-in pattern.
    s.defaults = readPattern(conn, 2, builtInPattern()).value_or(builtInPattern());
    s.current = readPattern(conn, 1, s.defaults).value_or(s.defaults);
    const QVariant folder = conn.scalar(QStringLiteral("SELECT SavePath FROM Autonamedata WHERE RecNum = 3"));
    // A null SavePath becomes an empty folder.
    s.folder = folder.isNull() ? QString() : folder.toString();
    return s;
}

QString storedFolder(const QString& folder) {
    // Examples: "C:/sheets" becomes "C:/sheets/", "C:/sheets/" is unchanged, and an empty folder
    // becomes "/".
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void saveAutoNameSettings(db::Connection& conn, const timesheets::AutoNamePattern& pattern,
                          const QString& folder) {
    db::Transaction tx(conn);
    writeRecord(
        conn,
        QStringLiteral("UPDATE Autonamedata SET Field1 = ?, Field2 = ?, Field3 = ?, Field4 = ?, "
                       "Delimiter = ? WHERE RecNum = 1"),
        QStringLiteral("INSERT INTO Autonamedata (Field1, Field2, Field3, Field4, Delimiter, RecNum) "
                       "VALUES (?, ?, ?, ?, ?, 1)"),
        {pattern.fields[0], pattern.fields[1], pattern.fields[2], pattern.fields[3], pattern.delimiter});
    writeRecord(conn, QStringLiteral("UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"),
                QStringLiteral("INSERT INTO Autonamedata (SavePath, RecNum) VALUES (?, 3)"),
                {storedFolder(folder)});
    tx.commit();
}

QString previewFileName(const timesheets::AutoNamePattern& pattern) {
    timesheets::AutoNameValues v;
    // The values are the combos' placeholder texts, so the preview shows the bracketed names the
    // real values will replace; the extension is always xlsx.
    v.eventNum = QString(msg::FieldEventNum);
    v.eventName = QString(msg::FieldEventName);
    v.classDivision = QString(msg::FieldClassDivision);
    v.sheetType = QString(msg::FieldSheetType);
    return timesheets::autoSaveFileName(pattern, v, QStringLiteral("xlsx"));
}

std::optional<QString> makeFolder(const QString& parent, const QString& name) {
    // These checks run before touching the disk; a name containing "/" would reach into another
    // directory.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    QDir dir(parent);
    // An existing entry of that name is refused rather than reused, and a failed mkdir, for
    // example from no write permission, also gives nothing.
    if (!dir.exists() || dir.exists(name) || !dir.mkdir(name))
        return std::nullopt;
    // The path is absolute even when parent was given relative.
    return QFileInfo(dir.filePath(name)).absoluteFilePath();
}

} // namespace official
