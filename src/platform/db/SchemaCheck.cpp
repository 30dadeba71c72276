#include "platform/db/SchemaCheck.h"

#include <QSet>

namespace db {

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
    return findings;
}

} // namespace db
