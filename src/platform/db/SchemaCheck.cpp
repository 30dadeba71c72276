#include "platform/db/SchemaCheck.h"

#include <QSet>

namespace db {

bool hasColumns(Connection& conn, const std::vector<TableColumns>& tables) {
    for (const TableColumns& table : tables) {
        const Recordset rs =
            conn.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.table});
        QSet<QString> present;
        for (const auto& row : rs.rows())
            present.insert(row.value(0).toString().toLower());
        for (const QString& column : table.columns)
            if (!present.contains(column.toLower()))
                return false;
    }
    return true;
}

bool passesIntegrityCheck(Connection& conn) {
    const Recordset rs = conn.query(QStringLiteral("PRAGMA integrity_check"));
    return rs.recordCount() == 1 && rs.rows()[0].value(0).toString() == QLatin1String("ok");
}

} // namespace db
