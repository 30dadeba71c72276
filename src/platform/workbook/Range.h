#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Cell addresses as the spreadsheet writes them: "A1", "c22:c25", "$a$1:$m$74", whole
// columns "O:XFD", whole rows "75:1048576", and several areas joined by commas
// ("b21:b67,e21:e67") so that one call formats them all. Rows and columns count from 1.
namespace workbook {

inline constexpr int MaxRow = 1048576;
inline constexpr int MaxCol = 16384;

struct CellRef {
    int row = 1;
    int col = 1;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// One rectangular area, corners inclusive.
struct Area {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;

    int rows() const { return lastRow - firstRow + 1; }
    int cols() const { return lastCol - firstCol + 1; }
    bool contains(int row, int col) const {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool overlaps(const Area& o) const {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstCol <= o.lastCol &&
               o.firstCol <= lastCol;
    }
    friend bool operator==(const Area&, const Area&) = default;
};

// The letters and digits of a reference: ASCII only, in either case ("é" or "٣" is neither).
inline bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
inline bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A cell reference as written in an address, a formula or a package: "$A$1", "c22"; in an
// address also a whole column ("XFD") or a whole row ("75").
struct Reference {
    int row = 0; // 0 when no row is written
    int col = 0; // 0 when no column is written
    bool colAbs = false;
    bool rowAbs = false;
    std::size_t end = 0; // where the reference ends in the text
};
// The one reader of references: [$]letters[$]digits at from, letters in either case, read as far
// as they go. Nothing unless it names a column A..XFD, a row 1..1048576 or both, every part
// written being in those bounds; a run of letters or digits longer than any in bounds is refused
// before it is converted, so no length of reference overflows. The caller says what may follow.
std::optional<Reference> readReference(QStringView text, std::size_t from = 0);
std::optional<Reference> readReference(std::string_view text, std::size_t from = 0);

// The areas of an address, in the order written. Letters in either case, "$" anchors allowed,
// blanks around the commas ignored; the corners of an area may come in any order. Raises
// AppError 1004 naming the address when it is empty or not an address.
std::vector<Area> parseRange(QStringView address);
// One cell ("K74"); raises AppError 1004 unless the address is exactly one cell.
CellRef parseCell(QStringView address);

// "A", "Z", "AA", ... "XFD" for 1 to 16384.
QString columnName(int col);
// The column number of letters ("a" or "AA"); 0 when they are not a column.
int columnNumber(QStringView letters);
// "K74".
QString cellAddress(int row, int col);
// "A1:M74", or one cell's address when the area is one cell.
QString areaAddress(const Area& area);

} // namespace workbook
