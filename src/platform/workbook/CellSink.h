#pragma once

#include <QString>
#include <variant>

namespace workbook {

// An error a formula gives, by its code ("#DIV/0!").
struct CachedError {
    QString code;
    friend bool operator==(const CachedError&, const CachedError&) = default;
};

// A formula's result as last calculated: nothing (not known), a number, a text or an error.
// Readers that do not recalculate show it; the spreadsheet recalculates on opening.
using Cached = std::variant<std::monostate, double, QString, CachedError>;

// Where the value routines of a sheet write: typed values and formulas by row and column
// (from 1). A new sheet (Sheet) is one; a saved workbook being updated in place is another,
// so the same routine fills a new sheet and rewrites an old one. Failures raise AppError.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void writeNumber(int row, int col, double value) = 0;
    // Text stays text: "01234" is written as those five characters, never as a number.
    virtual void writeText(int row, int col, const QString& text) = 0;
    // formula starts with "="; cached is its result as far as the caller knows it.
    virtual void writeFormula(int row, int col, const QString& formula, const Cached& cached = {}) = 0;
};

} // namespace workbook
