#pragma once

#include <QStringList>
#include <QStringView>
#include <array>

// The class colour bands file hsmcolor.hxt: one quoted item a line, class letter, division,
// "<>" and the band ("None" or a decimal colour, red + 256 × green + 65536 × blue).
namespace timesheets {

inline constexpr int ColorBands = 15;

// The bands of the four classes, in class-code order: Regular, Multibreed, Open, Veterans.
// Each list holds the entries read for that class, in file order, at most 15.
struct ColorCard {
    std::array<QStringList, 4> bands;
};

// The class code of an item's first character: 'r', 'm', 'o', 'v' (lower case only) give 0 to 3;
// anything else gives -1 and the item is passed over.
int colorClass(const QString& item);
// The entry of an item: its text after the first ">", or the whole item when it holds none.
QString colorEntry(const QString& item);

// Reads the bands from the file's text. The division number inside an item is not read: each
// class's entries fill its table in the order its items appear. Reading stops once every class
// has 15 entries; further items of a class that is already full are passed over.
ColorCard parseColorCard(QStringView text);

// Fills mdlProgCode::RegColors, MultiColors, OpenColors and VetsColors from hsmcolor.hxt in the
// program folder. The tables are not cleared first: entries the file does not reach keep what
// they hold, which is how the Color Settings dialog throws away unsaved edits. A file that
// cannot be read is reported as a minor error and leaves the tables as they were.
void InitColorCard();

} // namespace timesheets
