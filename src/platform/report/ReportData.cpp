/*
 * Builds the row tree the paginator walks. groupRows turns each level's key column names into
 * indexes into the recordset. groupLevel then splits runs of adjacent rows with equal keys into
 * group rows, level by level, with detail rows at the bottom. All rows of one level share a single
 * column list through shared_ptr, and a group row carries only its key columns and values. Only
 * adjacent rows merge, so rows must come sorted by their keys to get one group per key value.
 */
#include "platform/report/ReportData.h"

#include "platform/AppError.h"

namespace report {
namespace {

// Matches ignoring case. Among duplicate names the first wins, and -1 means the name is absent.
int indexOf(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown key name throws ItemNotFound naming it, before any row is grouped.
QVector<int> keyIndexes(const QStringList& columns, const QStringList& keys) {
    QVector<int> out;
    for (const QString& k : keys) {
        const int i = indexOf(columns, k);
        if (i < 0)
            throw AppError(ErrNo::ItemNotFound, QStringLiteral("Item cannot be found: ") + k);
        out << i;
    }
    return out;
}

// Two nulls count as equal. A null against a non-null always counts as different, whatever
// QVariant's own comparison would say.
bool sameKey(const QVector<QVariant>& a, const QVector<QVariant>& b, const QVector<int>& idx) {
    for (int i : idx)
        if (a[i].isNull() != b[i].isNull() || a[i] != b[i])
            return false;
    return true;
}

// Groups rows[from, to) by level `level` of the keys.
QVector<DataRow> groupLevel(const QVector<QVector<QVariant>>& rows, int from, int to,
                            const std::shared_ptr<const QStringList>& full,
                            const QVector<std::shared_ptr<const QStringList>>& keyCols,
                            const QVector<QVector<int>>& idx, int level) {
    QVector<DataRow> out;
    // Past the last key level, every row becomes a detail row with the full column list and no
    // children.
    if (level == idx.size()) {
        out.reserve(to - from);
        for (int r = from; r < to; ++r)
            out.push_back(DataRow{full, rows[r], {}});
        return out;
    }
    int start = from;
    while (start < to) {
        // Example: key values A, A, B, A give three groups: A with 2 rows, B with 1 and A with 1.
        int end = start + 1;
        while (end < to && sameKey(rows[start], rows[end], idx[level]))
            ++end;
        DataRow group;
        group.columns = keyCols[level];
        // A group's values come from the first row of its run, in key order.
        for (int i : idx[level])
            group.values << rows[start][i];
        group.children = groupLevel(rows, start, end, full, keyCols, idx, level + 1);
        out.push_back(std::move(group));
        start = end;
    }
    return out;
}

} // namespace

// QList::value returns an invalid QVariant for an index out of range, so a row shorter than its
// column list yields an invalid value instead of failing.
QVariant DataRow::value(const QString& column) const {
    const int i = columns ? indexOf(*columns, column) : -1;
    return i < 0 ? QVariant() : values.value(i);
}

bool DataRow::hasColumn(const QString& column) const {
    return columns && indexOf(*columns, column) >= 0;
}

// With no keys, levels is 1 and every row is a detail row.
ReportData flatRows(const db::Recordset& rs) {
    return groupRows(rs, {});
}

ReportData groupRows(const db::Recordset& rs, const QList<QStringList>& keys) {
    auto full = std::make_shared<const QStringList>(rs.columns());
    QVector<std::shared_ptr<const QStringList>> keyCols;
    QVector<QVector<int>> idx;
    for (const QStringList& k : keys) {
        idx << keyIndexes(rs.columns(), k);
        QStringList names;
        for (int i : idx.back())
            names << rs.columns()[i];
        keyCols << std::make_shared<const QStringList>(names);
    }
    ReportData data;
    // One level per key list plus the detail level. Pager treats levels - 1 as the detail level.
    data.levels = int(keys.size()) + 1;
    data.rows = groupLevel(rs.rows(), 0, int(rs.rows().size()), full, keyCols, idx, 0);
    return data;
}

ReportData queryRows(db::Connection& conn, const QString& sql, const db::Params& params,
                     const QList<QStringList>& keys) {
    return groupRows(conn.query(sql, params), keys);
}

} // namespace report
