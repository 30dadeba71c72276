#include "platform/workbook/Range.h"

#include "platform/AppError.h"

#include <QList>

namespace workbook {
namespace {

[[noreturn]] void badAddress(QStringView address) {
    throw AppError(1004, QStringLiteral("\"%1\" is not a cell or range address.").arg(address));
}

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// One corner: "$A$1", "A", "1". Column or row is 0 when the corner omits it.
struct Corner {
    int row = 0;
    int col = 0;
};

bool parseCorner(QStringView text, Corner& out) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && isLetter(text[i]))
        ++i;
    const QStringView letters = text.mid(lettersStart, i - lettersStart);
    if (!letters.isEmpty()) {
        out.col = columnNumber(letters);
        if (out.col == 0)
            return false;
        if (i < text.size() && text[i] == u'$')
            ++i;
    } else if (lettersStart > 0 && i < text.size() && !isDigit(text[i])) {
        return false;
    }
    const qsizetype digitsStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i != text.size())
        return false;
    const QStringView digits = text.mid(digitsStart);
    if (!digits.isEmpty()) {
        if (digits.size() > 7)
            return false;
        out.row = digits.toInt();
        if (out.row < 1 || out.row > MaxRow)
            return false;
    }
    return out.row != 0 || out.col != 0;
}

Area parseArea(QStringView text, QStringView whole) {
    const qsizetype colon = text.indexOf(u':');
    Corner a, b;
    if (colon < 0) {
        if (!parseCorner(text, a) || a.row == 0 || a.col == 0)
            badAddress(whole);
        return {a.row, a.col, a.row, a.col};
    }
    if (!parseCorner(text.left(colon), a) || !parseCorner(text.mid(colon + 1), b))
        badAddress(whole);
    // Both corners whole columns ("O:XFD"), both whole rows ("75:80"), or both cells.
    const bool cols = a.row == 0 && b.row == 0;
    const bool rows = a.col == 0 && b.col == 0;
    if (!cols && !rows && (a.row == 0 || a.col == 0 || b.row == 0 || b.col == 0))
        badAddress(whole);
    Area area;
    area.firstRow = cols ? 1 : std::min(a.row, b.row);
    area.lastRow = cols ? MaxRow : std::max(a.row, b.row);
    area.firstCol = rows ? 1 : std::min(a.col, b.col);
    area.lastCol = rows ? MaxCol : std::max(a.col, b.col);
    return area;
}

} // namespace

std::vector<Area> parseRange(QStringView address) {
    std::vector<Area> areas;
    // The sheet routines call this for every range they touch: no list of parts is made.
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = address.indexOf(u',', start);
        const QStringView part = address.mid(start, comma < 0 ? -1 : comma - start).trimmed();
        if (part.isEmpty())
            badAddress(address);
        areas.push_back(parseArea(part, address));
        if (comma < 0)
            return areas;
        start = comma + 1;
    }
}

CellRef parseCell(QStringView address) {
    const std::vector<Area> areas = parseRange(address);
    if (areas.size() != 1 || areas[0].rows() != 1 || areas[0].cols() != 1)
        badAddress(address);
    return {areas[0].firstRow, areas[0].firstCol};
}

QString columnName(int col) {
    QString name;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return name;
}

int columnNumber(QStringView letters) {
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int col = 0;
    for (QChar c : letters) {
        if (!isLetter(c))
            return 0;
        col = col * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return col <= MaxCol ? col : 0;
}

QString cellAddress(int row, int col) {
    return columnName(col) + QString::number(row);
}

QString areaAddress(const Area& area) {
    const QString first = cellAddress(area.firstRow, area.firstCol);
    if (area.rows() == 1 && area.cols() == 1)
        return first;
    return first + u':' + cellAddress(area.lastRow, area.lastCol);
}

} // namespace workbook
