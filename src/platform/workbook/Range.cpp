/*
 * Reads and writes the cell addresses of Range.h. readReferenceIn reads one [$]letters[$]digits
 * reference from UTF-16 or byte text. parseCorner requires that reference to fill its text,
 * parseArea turns one or two corners into a rectangle, and parseRange splits an address at its
 * commas into such areas. parseCell narrows a parsed range to one cell, and columnName,
 * cellAddress and areaAddress turn numbers back into text. Any malformed address raises AppError
 * 1004 through badAddress.
 */
#include "platform/workbook/Range.h"

#include "platform/AppError.h"

#include <QList>

namespace workbook {
namespace {

[[noreturn]] void badAddress(QStringView address) {
    throw AppError(1004, QStringLiteral("\"%1\" is not a cell or range address.").arg(address));
}

// One corner: "$A$1", "A", "1". Column or row is 0 when the corner omits it.
bool parseCorner(QStringView text, Reference& out) {
    const std::optional<Reference> ref = readReference(text);
    if (!ref || ref->end != std::size_t(text.size()))
        return false;
    out = *ref;
    return true;
}

char16_t unit(QChar c) {
    return c.unicode();
}
char16_t unit(char c) {
    return char16_t(static_cast<unsigned char>(c));
}

template <typename Text> std::optional<Reference> readReferenceIn(Text text, std::size_t from) {
    constexpr std::size_t MaxLetters = 3, MaxDigits = 7; // "XFD", "1048576"
    const std::size_t n = std::size_t(text.size());
    std::size_t i = from;
    Reference ref;
    const bool firstAnchor = i < n && unit(text[i]) == u'$';
    if (firstAnchor)
        ++i;
    const std::size_t letters = i;
    // Letters add up in base 26 with A as 1, so "AB" is 1*26+2 = 28. A fourth letter or an eighth
    // digit is refused before it is added, so col and row cannot overflow.
    while (i < n && isLetter(QChar(unit(text[i])))) {
        if (i - letters == MaxLetters)
            return std::nullopt;
        ref.col = ref.col * 26 + (QChar(unit(text[i])).toUpper().unicode() - u'A' + 1);
        ++i;
    }
    const bool hasColumn = i > letters;
    // "XFE" reads as 16385 and is refused here, past MaxCol.
    if (hasColumn && ref.col > MaxCol)
        return std::nullopt;
    ref.colAbs = hasColumn && firstAnchor;
    bool secondAnchor = false;
    if (i < n && unit(text[i]) == u'$') {
        if (!hasColumn)
            return std::nullopt; // "$$"
        secondAnchor = true;
        ++i;
    }
    const std::size_t digits = i;
    while (i < n && isDigit(QChar(unit(text[i])))) {
        if (i - digits == MaxDigits)
            return std::nullopt;
        ref.row = ref.row * 10 + (unit(text[i]) - u'0');
        ++i;
    }
    const bool hasRow = i > digits;
    if (hasRow && (ref.row < 1 || ref.row > MaxRow))
        return std::nullopt;
    if (!hasRow && (secondAnchor || !hasColumn))
        return std::nullopt; // "A$", "$" or nothing
    // With a column, only the "$" between letters and digits anchors the row. Without one ("$75"),
    // the leading "$" does.
    ref.rowAbs = hasRow && (hasColumn ? secondAnchor : firstAnchor);
    ref.end = i;
    return ref;
}

Area parseArea(QStringView text, QStringView whole) {
    const qsizetype colon = text.indexOf(u':');
    Reference a, b;
    if (colon < 0) {
        // A lone corner must be a whole cell: "A" or "75" is valid only as one side of a range.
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
    // Whole columns span every row: "O:XFD" gives rows 1..1048576 and columns 15..16384. min and
    // max make "C25:C22" equal to "C22:C25".
    area.firstRow = cols ? 1 : std::min(a.row, b.row);
    area.lastRow = cols ? MaxRow : std::max(a.row, b.row);
    area.firstCol = rows ? 1 : std::min(a.col, b.col);
    area.lastCol = rows ? MaxCol : std::max(a.col, b.col);
    return area;
}

} // namespace

std::optional<Reference> readReference(QStringView text, std::size_t from) {
    return readReferenceIn(text, from);
}

std::optional<Reference> readReference(std::string_view text, std::size_t from) {
    return readReferenceIn(text, from);
}

std::vector<Area> parseRange(QStringView address) {
    std::vector<Area> areas;
    // The sheet routines call this for every range they touch: no list of parts is made.
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = address.indexOf(u',', start);
        const QStringView part = address.mid(start, comma < 0 ? -1 : comma - start).trimmed();
        // An empty address, or a leading, trailing or doubled comma, leaves an empty part, which
        // is refused.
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
    // "A1:A1" passes, since its single area is one cell.
    if (areas.size() != 1 || areas[0].rows() != 1 || areas[0].cols() != 1)
        badAddress(address);
    return {areas[0].firstRow, areas[0].firstCol};
}

QString columnName(int col) {
    QString name;
    while (col > 0) {
        // Bijective base 26: 28 gives rem 1 ("B"), then col 1 gives rem 0 ("A"), so "AB". A column
        // of 0 or less gives an empty name.
        const int rem = (col - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return name;
}

int columnNumber(QStringView letters) {
    // readReference would accept "$A", so the anchor is refused here. The row check then turns
    // "A1" into 0.
    if (letters.startsWith(u'$'))
        return 0;
    const std::optional<Reference> ref = readReference(letters);
    return ref && ref->end == std::size_t(letters.size()) && ref->row == 0 ? ref->col : 0;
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
