#pragma once

#include "platform/db/Database.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// The rows a report prints, grouped into levels: each row of a grouping level carries its
// own values and the rows of the next level down; the deepest level holds the detail rows.
namespace report {

struct DataRow {
    std::shared_ptr<const QStringList> columns;
    QVector<QVariant> values;
    QVector<DataRow> children;

    // The value of a column (letter case ignored); a null QVariant when there is no such column.
    QVariant value(const QString& column) const;
    bool hasColumn(const QString& column) const;
};

struct ReportData {
    QVector<DataRow> rows; // the top level
    int levels = 1;        // 1: flat detail rows; n: n - 1 grouping levels above the detail
};

// Every row of a query, flat.
ReportData flatRows(const db::Recordset& rs);
// Rows grouped into levels: keys[i] names the columns of grouping level i. Consecutive rows
// with equal key values form one group, so the query's order is the groups' order; the group
// row carries the key columns and, below the last level, the full rows.
ReportData groupRows(const db::Recordset& rs, const QList<QStringList>& keys);
// The rows of a query with bound parameters, flat or grouped as above.
ReportData queryRows(db::Connection& conn, const QString& sql, const db::Params& params,
                     const QList<QStringList>& keys = {});

} // namespace report
