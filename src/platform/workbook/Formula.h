#pragma once

#include "platform/workbook/CellSink.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>

// Formula text as the spreadsheet keeps it, and the calculation of the formulas the time sheets
// use. The text functions leave string literals ("w", "") exactly as written.
namespace workbook {

class Workbook;

// The formula with everything outside string literals in upper case: "=if(c21<>"",c21,"")"
// becomes "=IF(C21<>"",C21,"")", "=IF(J21="w",1,0)" keeps its "w".
QString upperOutsideStrings(QStringView formula);

// The formula as it reads in a cell dRows below and dCols right of the cell it was written
// for: every relative row or column of a cell reference moves, "$"-anchored parts stay.
// This is how one formula assigned to a range fills each of its cells. A reference moved
// off the sheet becomes "#REF!", as the spreadsheet shows it.
QString shiftReferences(QStringView formula, int dRows, int dCols);

// A value as a formula reads it or gives it: nothing (an empty cell), a number, a text, a truth
// value or an error ("#DIV/0!").
struct FormulaValue {
    enum class Kind { Blank, Number, Text, Boolean, Error };
    Kind kind = Kind::Blank;
    double number = 0; // a Number; a Boolean as 1 or 0
    QString text;      // a Text; an Error's code

    static FormulaValue ofNumber(double n) { return {Kind::Number, n, {}}; }
    static FormulaValue ofText(const QString& t) { return {Kind::Text, 0, t}; }
    static FormulaValue ofBoolean(bool b) { return {Kind::Boolean, b ? 1.0 : 0.0, {}}; }
    static FormulaValue ofError(const QString& code) { return {Kind::Error, 0, code}; }
    friend bool operator==(const FormulaValue&, const FormulaValue&) = default;
};

// A formula as a cell holds it: its text as written for the cell dRows above and dCols left of
// it, or for the cell itself (0, 0). A shared formula's follower holds its master's text, so
// the text is read once however many cells share it.
struct CellFormula {
    QString text; // "=..." or without the "="
    int dRows = 0;
    int dCols = 0;
};

// The cells a calculation reads.
class FormulaCells {
public:
    virtual ~FormulaCells() = default;
    // The formula of the cell; nothing when it holds a value or nothing.
    virtual std::optional<CellFormula> formula(int row, int col) const = 0;
    // The value of a cell that holds no formula.
    virtual FormulaValue value(int row, int col) const = 0;
};

// Calculates formula cells as the spreadsheet does, for what the time sheets are made of: cell
// references and ranges on the same sheet, number, text and TRUE/FALSE literals, the comparisons
// = <> < > <= >=, and IF, ISNUMBER, ISERROR, FIND, SUM, MIN, MAX and AVERAGE. Any other formula
// has no known result, nor has a formula that reads one (where it reads it), nor one that reads
// itself, nor one past the limits that keep a hostile book's cost bounded: a formula longer than
// the spreadsheet allows, a range of more cells, formulas reading one another or nested deeper,
// than any time sheet comes near. And the calculation of one set of cells (a sheet) as a whole
// has a budget of work, far above what any time sheet needs: once it is spent, no formula of
// the set not yet calculated gets a result. Each cell is calculated once; parsed formulas are
// kept, up to a bound, across sets of cells, since every sheet of a book repeats the same texts,
// and a text shared by many cells is parsed once.
class FormulaCalculator {
public:
    // The longest formula the spreadsheet keeps, in characters without the "=".
    static constexpr int MaxFormulaLength = 8192;
    // The budget of one set of cells, in steps of about the work of parsing one character of a
    // formula, the costliest work there is: a formula calculated costs a step per character of
    // its text, a cell read StepsPerCell steps, a text read, compared or searched a step per
    // TextPerStep characters. Over thirty times what the largest time sheet (a two-page enhanced
    // one) takes.
    static constexpr std::int64_t StepsPerCell = 2;
    static constexpr std::int64_t TextPerStep = 32;
    static constexpr std::int64_t BudgetSteps = 2000000;

    FormulaCalculator();
    ~FormulaCalculator();
    FormulaCalculator(const FormulaCalculator&) = delete;
    FormulaCalculator& operator=(const FormulaCalculator&) = delete;

    // Calculates over these cells from now on, with a new budget (less than BudgetSteps where
    // what is left of a larger whole is less); results of the cells before are forgotten.
    void setCells(const FormulaCells& cells, std::int64_t budget = BudgetSteps);
    // The result of the formula cell at (row, col), as the spreadsheet stores it (a reference to
    // an empty cell gives 0); nothing when it cannot be known or the cell holds no formula.
    std::optional<FormulaValue> result(int row, int col);
    // The same for a formula cell whose formula the caller has at hand, written for that cell.
    std::optional<FormulaValue> result(int row, int col, const QString& formula);
    // The steps of the budget spent on the cells set so far.
    std::int64_t stepsSpent() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// A result as a cell stores it: a truth value, which no time-sheet formula gives, stays unknown.
Cached toCached(const std::optional<FormulaValue>& result);

// Gives every formula cell of the book the result it calculates to on the book's values, or no
// result where that cannot be known, so a reader that does not recalculate shows what one that
// does would.
void storeFormulaResults(Workbook& book);

} // namespace workbook
