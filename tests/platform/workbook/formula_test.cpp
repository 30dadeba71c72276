#include "XlsxReader.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"

#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace workbook;

namespace {

// Cells by address: a QString starting with "=" is a formula, any other QString a text, a
// double a number.
class MapCells : public FormulaCells {
public:
    std::map<std::pair<int, int>, QVariant> cells;

    void set(const char* address, const QVariant& v) {
        const CellRef c = parseCell(QString::fromLatin1(address));
        cells[{c.row, c.col}] = v;
    }
    std::optional<CellFormula> formula(int row, int col) const override {
        const auto it = cells.find({row, col});
        if (it != cells.end() && it->second.typeId() == QMetaType::QString &&
            it->second.toString().startsWith(u'='))
            return CellFormula{it->second.toString()};
        return std::nullopt;
    }
    FormulaValue value(int row, int col) const override {
        const auto it = cells.find({row, col});
        if (it == cells.end())
            return {};
        if (it->second.typeId() == QMetaType::QString)
            return FormulaValue::ofText(it->second.toString());
        return FormulaValue::ofNumber(it->second.toDouble());
    }
};

// "n:25", "t:", "e:#DIV/0!", "b:1" or "?" (no known result).
QString shown(const std::optional<FormulaValue>& v) {
    if (!v)
        return QStringLiteral("?");
    switch (v->kind) {
    case FormulaValue::Kind::Number:
        return QStringLiteral("n:") + QString::number(v->number);
    case FormulaValue::Kind::Text:
        return QStringLiteral("t:") + v->text;
    case FormulaValue::Kind::Boolean:
        return QStringLiteral("b:") + QString::number(v->number);
    case FormulaValue::Kind::Error:
        return QStringLiteral("e:") + v->text;
    case FormulaValue::Kind::Blank:
        return QStringLiteral("blank");
    }
    return {};
}

const QString Prefill = QStringLiteral("1     2     3     4     5     6");

} // namespace

// The shapes the time sheets use, calculated as the spreadsheet does; "A1" holds the formula.
TEST(FormulaCalculator, CalculatesTheSheetsFormulas) {
    const struct {
        const char* name;
        const char* formula;
        std::vector<std::pair<const char*, QVariant>> cells;
        const char* result;
    } cases[] = {
        {"points under 24",
         "=IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)",
         {{"I1", 23.999}},
         "n:25"},
        {"points at 24", "=IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)", {{"I1", 24.0}}, "n:5"},
        {"points at 32", "=IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)", {{"I1", 32.0}}, "n:0"},
        {"points of a text",
         "=IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)",
         {{"I1", "DQ"}},
         "n:0"},
        {"points of nothing", "=IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)", {}, "n:0"},
        {"dog 3 ran",
         "=IF(ISNUMBER(H1),IF(ISERROR(FIND(3,H1)),0,T1),0)",
         {{"H1", 1346.0}, {"T1", 25.0}},
         "n:25"},
        {"dog 2 did not",
         "=IF(ISNUMBER(H1),IF(ISERROR(FIND(2,H1)),0,T1),0)",
         {{"H1", 1346.0}, {"T1", 25.0}},
         "n:0"},
        {"dogs prefilled",
         "=IF(ISNUMBER(H1),IF(ISERROR(FIND(1,H1)),0,T1),0)",
         {{"H1", Prefill}, {"T1", 5.0}},
         "n:0"},
        {"win in capitals", "=IF(J1=\"w\",1,IF(J1=\"W\",1,0))", {{"J1", "W"}}, "n:1"},
        {"win without case", "=IF(J1=\"W\",1,0)", {{"J1", "w"}}, "n:1"},
        {"choices prefilled", "=IF(J1=\"w\",1,IF(J1=\"W\",1,0))", {{"J1", "W     L     T"}}, "n:0"},
        {"a number is no win", "=IF(J1=\"w\",1,0)", {{"J1", 5.0}}, "n:0"},
        {"carry-down of a race", "=if(c2<>\"\",c2,\"\")", {{"C2", 11.0}}, "n:11"},
        {"carry-down of an opponent", "=IF(F2<>\"\",F2,\"\")", {{"F2", "Other ~ Opp"}}, "t:Other ~ Opp"},
        {"carry-down of nothing", "=IF(F2<>\"\",F2,\"\")", {}, "t:"},
        {"carry-down of a carry-down",
         "=IF(F2<>\"\",F2,\"\")",
         {{"F2", "=IF(F3<>\"\",F3,\"\")"}, {"F3", "Bo"}},
         "t:Bo"},
        {"an empty cell shows 0", "=o1", {}, "n:0"},
        {"a division name", "=o1", {{"O1", "Regular Division 2"}}, "t:Regular Division 2"},
        {"average of nothing", "=Average(B1:B5)", {{"B2", ""}}, "e:#DIV/0!"},
        {"average caught", "=IF(ISERROR(B9),\"\",B9)", {{"B9", "=Average(B1:B5)"}}, "t:"},
        {"average of numbers", "=AVERAGE(B1:B5)", {{"B1", 20.0}, {"B3", 23.0}, {"B4", "x"}}, "n:21.5"},
        {"max of nothing", "=MAX(B1:B5)", {}, "n:0"},
        {"min skips texts", "=Min(B1:B5)", {{"B1", 3.0}, {"B2", "x"}, {"B3", 2.0}}, "n:2"},
        {"min of two cells", "=MIN(B1,B2)", {{"B1", 25.5}, {"B2", ""}}, "n:25.5"},
        {"sum", "=SUM(B1:B3)", {{"B1", 1.0}, {"B2", 1.0}, {"B3", "=IF(B1=1,1,0)"}}, "n:3"},
        {"sum meets an error", "=SUM(B1:B3)", {{"B2", "=AVERAGE(C1:C2)"}}, "e:#DIV/0!"},
        {"three wins", "=IF(SUM(B1:B5)=3,1,0)", {{"B1", 1.0}, {"B2", 1.0}, {"B3", 1.0}, {"B4", 1.0}}, "n:0"},
        {"best time of page 1",
         "=IF(i147=\"\",IF(i71=\"\",\"\",I71),MIN(I71,i147))",
         {{"I71", 23.5}},
         "n:23.5"},
        {"best time of both",
         "=IF(i147=\"\",IF(i71=\"\",\"\",I71),MIN(I71,i147))",
         {{"I71", 23.5}, {"I147", 22.25}},
         "n:22.25"},
        {"no best time",
         "=IF(i147=\"\",IF(i71=\"\",\"\",I71),MIN(I71,i147))",
         {{"I71", ""}, {"I147", ""}},
         "t:"},
        {"a comparison", "=B1<>\"\"", {{"B1", 2.0}}, "b:1"},
        {"an absolute reference", "=$B$1", {{"B1", 4.0}}, "n:4"},
        // What the calculator does not know has no result.
        {"arithmetic", "=B1+1", {{"B1", 1.0}}, "?"},
        {"another sheet", "=Other!B1", {}, "?"},
        {"another function", "=VLOOKUP(1,B1:C2,2)", {}, "?"},
        {"reads what is not known", "=IF(B1=1,1,0)", {{"B1", "=B2*2"}}, "?"},
        {"an untaken branch is not read", "=IF(B2=1,B1,0)", {{"B1", "=B3*2"}}, "n:0"},
        {"reads itself", "=IF(A1=1,1,0)", {}, "?"},
        {"a range as a value", "=B1:B3", {}, "?"},
    };
    FormulaCalculator calc;
    for (const auto& c : cases) {
        MapCells cells;
        cells.set("A1", QString::fromLatin1(c.formula));
        for (const auto& [address, v] : c.cells)
            cells.set(address, v);
        calc.setCells(cells);
        EXPECT_EQ(shown(calc.result(1, 1)), QString::fromLatin1(c.result)) << c.name;
    }
}

// Saved, a formula's stored result is the calculated one: an error as an error, an unknown one
// as none at all, so LibreOffice at its settings shows what it shows after recalculating.
TEST(FormulaResults, StoredAsCalculatedAndShownAlike) {
    Workbook book;
    Sheet& s = book.addSheet(QStringLiteral("Calc"));
    s.writeNumber(1, 1, 11);
    s.writeFormula(2, 1, QStringLiteral("=if(a1<>\"\",a1,\"\")"), 0.0); // a wrong result given
    s.writeFormula(3, 1, QStringLiteral("=Average(B1:B5)"), 0.0);
    s.writeFormula(4, 1, QStringLiteral("=IF(ISERROR(A3),\"\",A3)"));
    s.writeFormula(5, 1, QStringLiteral("=A1*2"), 99.0);
    s.writeFormula(6, 1, QStringLiteral("=IF(A5>20,\"fast\",\"slow\")"));
    s.writeText(7, 1, QStringLiteral("Flash"));
    s.writeFormula(8, 1, QStringLiteral("=IF(A7<>\"\",A7,\"\")"));
    storeFormulaResults(book);
    EXPECT_EQ(s.cell(2, 1)->cached, Cached(11.0));
    EXPECT_EQ(s.cell(3, 1)->cached, Cached(CachedError{QStringLiteral("#DIV/0!")}));
    EXPECT_EQ(s.cell(4, 1)->cached, Cached(QString()));
    EXPECT_EQ(s.cell(5, 1)->cached, Cached());
    EXPECT_EQ(s.cell(8, 1)->cached, Cached(QStringLiteral("Flash")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calc.xlsx"));
    saveXlsx(book, path);
    const XlsxFile file(path);
    const auto cell = [&](const char* a) {
        return file.cell(QStringLiteral("Calc"), QString::fromLatin1(a));
    };
    EXPECT_EQ(cell("A2").value, QStringLiteral("11"));
    EXPECT_EQ(cell("A3").type, QStringLiteral("e"));
    EXPECT_EQ(cell("A3").value, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(cell("A3").formula, QStringLiteral("AVERAGE(B1:B5)"));
    EXPECT_FALSE(file.row(QStringLiteral("Calc"), 5).child("c").child("v")); // no result for A5
    EXPECT_EQ(cell("A5").formula, QStringLiteral("A1*2"));
    EXPECT_EQ(cell("A8").type, QStringLiteral("str"));
    EXPECT_EQ(cell("A8").value, QStringLiteral("Flash"));

    const LibreOfficeViews views = libreOfficeViews(path);
    for (const char* a : {"A2", "A3", "A4", "A5", "A6", "A8"})
        EXPECT_EQ(shownAt(views.asStored, QStringLiteral("Calc"), QString::fromLatin1(a)),
                  shownAt(views.recalculated, QStringLiteral("Calc"), QString::fromLatin1(a)))
            << a;
    EXPECT_EQ(shownAt(views.asStored, QStringLiteral("Calc"), QStringLiteral("A3")),
              QStringLiteral("#DIV/0!"));
    EXPECT_EQ(shownAt(views.asStored, QStringLiteral("Calc"), QStringLiteral("A5")), QStringLiteral("22"));
}

// What a damaged or hostile book holds past the limits no time sheet comes near: no result,
// at once, instead of hours of walking a range, a crash on a deep chain or a start that does not
// fit a position. What stays inside the limits is calculated as before.
TEST(FormulaCalculator, HostileFormulasHaveNoResult) {
    const QString deepNesting = QString(100000, u'(') + u'1' + QString(100000, u')');
    const struct {
        const char* name;
        QString formula;
        const char* result;
    } cases[] = {
        {"the whole sheet but itself", QStringLiteral("=SUM(A2:XFD1048576)"), "?"},
        {"a whole column", QStringLiteral("=SUM(B1:B1048576)"), "?"},
        {"the widest range taken", QStringLiteral("=SUM(B1:B100000)"), "n:7"},
        {"a start far past the text", QStringLiteral("=FIND(\"a\",\"abc\",1E300)"), "?"},
        {"a start far before the text", QStringLiteral("=FIND(\"a\",\"abc\",-1E300)"), "?"},
        {"a start given as infinity", QStringLiteral("=FIND(\"a\",\"abc\",\"inf\")"), "?"},
        {"a start just past the text", QStringLiteral("=FIND(\"a\",\"abc\",5)"), "e:#VALUE!"},
        {"a start in the text", QStringLiteral("=FIND(\"c\",\"abc\",2)"), "n:3"},
        {"parentheses 100,000 deep", QStringLiteral("=") + deepNesting, "?"},
        {"parentheses a few deep", QStringLiteral("=IF(((B7)),((1)),0)"), "n:1"},
        {"100,000 comparisons in a row", QStringLiteral("=1") + QStringLiteral("=1").repeated(100000), "?"},
        {"comparisons in a row", QStringLiteral("=(1=1)=TRUE"), "b:1"},
    };
    FormulaCalculator calc;
    for (const auto& c : cases) {
        MapCells cells;
        cells.set("A1", c.formula);
        cells.set("B7", 7.0);
        calc.setCells(cells);
        EXPECT_EQ(shown(calc.result(1, 1)), QString::fromLatin1(c.result)) << c.name;
    }
}

// A chain of formulas each reading the cell below: a short one is calculated; one of 60,000 gives
// no result where it reads too deep, instead of overflowing the stack.
TEST(FormulaCalculator, ALongChainOfFormulasHasNoResultWhereItReadsTooDeep) {
    for (const int length : {100, 60000}) {
        MapCells cells;
        for (int r = 1; r < length; ++r)
            cells.cells[{r, 26}] = QStringLiteral("=Z%1").arg(r + 1);
        cells.cells[{length, 26}] = 5.0;
        FormulaCalculator calc;
        calc.setCells(cells);
        for (int r = 1; r < length; ++r)
            calc.result(r, 26);
        EXPECT_EQ(shown(calc.result(1, 26)), QString::fromLatin1(length == 100 ? "n:5" : "?")) << length;
        EXPECT_EQ(shown(calc.result(length - 1, 26)), QStringLiteral("n:5")) << length;
    }
}

// Many ranges each under the limit add up to more than the sheet's budget: past it, no result.
TEST(FormulaCalculator, RangesOfOneSheetTogetherHaveALimit) {
    MapCells cells;
    for (int r = 1; r <= 60; ++r)
        cells.cells[{r, 3}] = QStringLiteral("=SUM(B1:B99999)");
    cells.set("B2", 2.0);
    FormulaCalculator calc;
    calc.setCells(cells);
    std::vector<QString> results;
    for (int r = 1; r <= 60; ++r)
        results.push_back(shown(calc.result(r, 3)));
    const auto firstUnknown = std::find(results.begin(), results.end(), QStringLiteral("?"));
    EXPECT_GE(firstUnknown - results.begin(), 5);
    EXPECT_TRUE(std::all_of(results.begin(), firstUnknown, [](const QString& r) { return r == u"n:2"; }));
    EXPECT_TRUE(std::all_of(firstUnknown, results.end(), [](const QString& r) { return r == u"?"; }));
    EXPECT_EQ(results.back(), QStringLiteral("?"));
    calc.setCells(cells); // a new set of cells, a new budget
    EXPECT_EQ(shown(calc.result(60, 3)), QStringLiteral("n:2"));
}

// A formula longer than the spreadsheet keeps (8,192 characters without the "=") has no result,
// however simple; one of that length exactly is calculated.
TEST(FormulaCalculator, AFormulaLongerThanTheSpreadsheetKeepsHasNoResult) {
    for (const int length : {FormulaCalculator::MaxFormulaLength - 1, FormulaCalculator::MaxFormulaLength,
                             FormulaCalculator::MaxFormulaLength + 1}) {
        // "=SUM(1,1,...,1)", blanks after it up to the length.
        const int ones = (length - 6) / 2 + 1;
        QString f = QStringLiteral("=SUM(1") + QStringLiteral(",1").repeated(ones - 1) + u')';
        f += QString(length - (f.size() - 1), u' ');
        ASSERT_EQ(f.size() - 1, length);
        MapCells cells;
        cells.set("A1", f);
        FormulaCalculator calc;
        calc.setCells(cells);
        EXPECT_EQ(shown(calc.result(1, 1)), length <= FormulaCalculator::MaxFormulaLength
                                                ? QStringLiteral("n:%1").arg(ones)
                                                : QStringLiteral("?"))
            << length;
    }
}

// The budget of one sheet: formulas that each search a long text use it up, and the ones after
// that get no result, where before each searched the whole text again (the update of a book of
// 20,000 such formulas over 8 million characters took minutes). A new set of cells has a new
// budget.
TEST(FormulaCalculator, ASheetsWorkHasABudgetAndPastItFormulasHaveNoResult) {
    const qsizetype length = FormulaCalculator::BudgetSteps * FormulaCalculator::TextPerStep / 10;
    MapCells cells;
    cells.set("B1", QString(length - 2, u'a') + QStringLiteral("zz"));
    constexpr int Formulas = 20;
    for (int r = 1; r <= Formulas; ++r)
        cells.cells[{r, 1}] = QStringLiteral("=FIND(\"zz\",B1)");
    FormulaCalculator calc;
    calc.setCells(cells);
    std::vector<QString> results;
    for (int r = 1; r <= Formulas; ++r)
        results.push_back(shown(calc.result(r, 1)));
    const QString found = shown(FormulaValue::ofNumber(double(length - 1)));
    EXPECT_EQ(results.front(), found);
    EXPECT_EQ(results.back(), QStringLiteral("?"));
    // Results up to where the budget ran out, none after it.
    const auto firstUnknown = std::find(results.begin(), results.end(), QStringLiteral("?"));
    EXPECT_TRUE(std::all_of(results.begin(), firstUnknown, [&](const QString& r) { return r == found; }));
    EXPECT_TRUE(std::all_of(firstUnknown, results.end(), [](const QString& r) { return r == u"?"; }));
    EXPECT_EQ(calc.stepsSpent(), FormulaCalculator::BudgetSteps);
    calc.setCells(cells);
    EXPECT_EQ(shown(calc.result(Formulas, 1)), found);
}

// Texts read from cells and compared count too: a cell's long text read over and over by
// formulas comparing it costs what reading it costs.
TEST(FormulaCalculator, TextsReadAndComparedSpendTheBudget) {
    const qsizetype length = FormulaCalculator::BudgetSteps * FormulaCalculator::TextPerStep / 8;
    MapCells cells;
    cells.set("B1", QString(length, u'a'));
    cells.set("B2", QString(length, u'a'));
    constexpr int Formulas = 20;
    for (int r = 1; r <= Formulas; ++r)
        cells.cells[{r, 1}] = QStringLiteral("=IF(B1=B2,1,0)");
    FormulaCalculator calc;
    calc.setCells(cells);
    std::vector<QString> results;
    for (int r = 1; r <= Formulas; ++r)
        results.push_back(shown(calc.result(r, 1)));
    EXPECT_EQ(results.front(), QStringLiteral("n:1"));
    EXPECT_EQ(results.back(), QStringLiteral("?"));
}

namespace {

// A text's formula as a shared formula's follower holds it: the master's text and how far the
// cell lies from the master.
class SharedCells : public MapCells {
public:
    std::map<std::pair<int, int>, CellFormula> shared;
    std::optional<CellFormula> formula(int row, int col) const override {
        if (const auto it = shared.find({row, col}); it != shared.end())
            return it->second;
        return MapCells::formula(row, col);
    }
};

} // namespace

// A follower calculated from its master's text and its distance from the master gives what the
// master's text moved to its cell gives: relative parts move, anchored parts stay, a range's
// corners are put in order after moving, and a reference moved off the sheet gives no result.
TEST(FormulaCalculator, ASharedFormulasFollowersReadTheirMastersTextMoved) {
    const struct {
        const char* master; // written for A1
        int dRows, dCols;
    } cases[] = {
        {"=B1", 2, 0},
        {"=B1", 0, 3},
        {"=$B1", 2, 3},
        {"=B$1", 2, 3},
        {"=$B$1", 2, 3},
        {"=SUM(B1:B3)", 1, 0},
        {"=SUM($B$5:B1)", 6, 0}, // the moving corner passes the anchored one
        {"=SUM(B$4:C1)", 5, 1},
        {"=IF(B1<>\"\",B1,\"\")", 3, 1},
        {"=IF(ISERROR(FIND(2,C1)),0,$C$1)", 4, 0},
        {"=MIN(B1,B2)", 1, 2},
        {"=B1", -1, 0},           // to row 0: off the sheet
        {"=B1", 0, -2},           // to column 0
        {"=IF(1=1,0,B1)", -1, 0}, // off the sheet in a branch not taken: still no result
        {"=B1048576", 1, 0},      // past the last row
    };
    for (const auto& c : cases) {
        SharedCells cells;
        for (int r = 1; r <= 12; ++r)
            for (int col = 2; col <= 6; ++col)
                cells.cells[{r, col}] = double(r * 10 + col);
        cells.set("C5", QStringLiteral("x2y"));
        const int row = 1 + std::max(c.dRows, 0) + 20, col = 1 + std::max(c.dCols, 0);
        // The follower at (row, col), its master written for the cell dRows and dCols before it.
        cells.shared[{row, col}] = CellFormula{QString::fromLatin1(c.master), c.dRows, c.dCols};
        const QString moved = shiftReferences(QString::fromLatin1(c.master), c.dRows, c.dCols);
        FormulaCalculator calc;
        calc.setCells(cells);
        const QString asFollower = shown(calc.result(row, col));
        MapCells plain = cells;
        plain.cells[{row, col}] = moved;
        calc.setCells(plain);
        EXPECT_EQ(asFollower, shown(calc.result(row, col)))
            << c.master << " moved to " << moved.toStdString();
    }
}
