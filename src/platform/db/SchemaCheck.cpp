#include "platform/db/SchemaCheck.h"

#include "platform/db/Errors.h"

#include <QSet>

namespace db {
namespace {

constexpr int SQLiteCorrupt = 11;

} // namespace

std::vector<MissingColumn> missingColumns(Connection& conn, const std::vector<TableColumns>& tables) {
    std::vector<MissingColumn> missing;
    for (const TableColumns& table : tables) {
        const Recordset rs =
            conn.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.table});
        if (rs.recordCount() == 0) {
            missing.push_back({table.table, {}});
            continue;
        }
        QSet<QString> present;
        for (const auto& row : rs.rows())
            present.insert(row.value(0).toString().toLower());
        for (const QString& column : table.columns)
            if (!present.contains(column.toLower()))
                missing.push_back({table.table, column});
    }
    return missing;
}

bool hasColumns(Connection& conn, const std::vector<TableColumns>& tables) {
    return missingColumns(conn, tables).empty();
}

bool passesIntegrityCheck(Connection& conn) {
    const Recordset rs = conn.query(QStringLiteral("PRAGMA integrity_check"));
    return rs.recordCount() == 1 && rs.rows()[0].value(0).toString() == QLatin1String("ok");
}

QStringList quickCheckFindings(Connection& conn) {
    const Recordset rs = conn.query(QStringLiteral("PRAGMA quick_check"));
    QStringList findings;
    for (const auto& row : rs.rows()) {
        const QString finding = row.value(0).toString();
        // Which attached database the lines below are of: there is only the one.
        if (finding != QLatin1String("*** in database main ***"))
            findings << finding;
    }
    if (findings == QStringList{QStringLiteral("ok")})
        return {};
    // A page the disk failed to read is found as damage too ("unable to get the page"): a file
    // that does not read to its end is the read error it is.
    const AppError read =
        unlessUnreadable(AppError(SQLiteCorrupt, findings.join(QStringLiteral("; "))), conn.path());
    if (read.number() != SQLiteCorrupt)
        throw read;
    return findings;
}

} // namespace db
