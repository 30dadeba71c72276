#include "platform/workbook/Formula.h"

#include "platform/system/Parallel.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/Workbook.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace workbook {
namespace {

bool isNamePart(QChar c) {
    return isLetter(c) || isDigit(c) || c == u'_' || c == u'.';
}

// A cell reference starting at i: [$]letters[$]digits, not part of a longer name and not a
// function call or another sheet's name.
std::optional<Reference> readRef(QStringView f, qsizetype i) {
    if (i > 0 && (isNamePart(f[i - 1]) || f[i - 1] == u'$'))
        return std::nullopt;
    const std::optional<Reference> ref = readReference(f, std::size_t(i));
    if (!ref || ref->row == 0 || ref->col == 0)
        return std::nullopt;
    const qsizetype end = qsizetype(ref->end);
    if (end < f.size() && (isNamePart(f[end]) || f[end] == u'(' || f[end] == u'!'))
        return std::nullopt;
    return ref;
}

} // namespace

QString upperOutsideStrings(QStringView formula) {
    QString out;
    out.reserve(formula.size());
    bool inString = false;
    for (QChar c : formula) {
        if (c == u'"')
            inString = !inString; // a doubled quote inside a literal toggles twice
        out += inString ? c : c.toUpper();
    }
    return out;
}

QString shiftReferences(QStringView formula, int dRows, int dCols) {
    if (dRows == 0 && dCols == 0)
        return formula.toString();
    QString out;
    out.reserve(formula.size() + 8);
    bool inString = false;
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula[i];
        if (c == u'"') {
            inString = !inString;
            out += c;
            ++i;
            continue;
        }
        const std::optional<Reference> ref =
            !inString && (c == u'$' || isLetter(c)) ? readRef(formula, i) : std::nullopt;
        if (ref) {
            const int col = ref->colAbs ? ref->col : ref->col + dCols;
            const int row = ref->rowAbs ? ref->row : ref->row + dRows;
            if (col < 1 || col > MaxCol || row < 1 || row > MaxRow) {
                out += QStringLiteral("#REF!");
            } else {
                const QString letters = columnName(col);
                const bool lower = formula[ref->colAbs ? i + 1 : i].isLower();
                out += (ref->colAbs ? QStringLiteral("$") : QString()) +
                       (lower ? letters.toLower() : letters) +
                       (ref->rowAbs ? QStringLiteral("$") : QString()) + QString::number(row);
            }
            i = qsizetype(ref->end);
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// --- calculation -------------------------------------------------------------------------

namespace {

// Limits far above anything a time sheet holds, so that a damaged or hostile book costs a
// bounded time and stack however it is made; what lies beyond them has no known result and is
// left to the reader to calculate.
// A formula nests its parentheses, functions and comparisons a few levels deep (the spreadsheet
// itself allows 64); the parser, the calculation and the parsed formula's end recurse once per
// level.
constexpr int MaxNesting = 100;
// A time sheet's formulas read each other a few cells deep (a race block's carry-down, a page's
// totals); the calculation recurses through every formula read and every level nested, on the
// caller's stack: a chain of thousands of formulas each reading the next would overflow it.
constexpr int MaxDepth = 1000;
// The widest range a time sheet reads is a column of its races, under 150 cells; a range is
// walked cell by cell, and "A1:XFD1048576" holds 17 billion of them.
constexpr std::int64_t MaxRangeCells = 100000;
// Parsed formulas kept for the texts that come again, in characters of their texts: the
// formulas of a two-page time sheet hold some fifty thousand.
constexpr std::int64_t MaxParsedKept = 1000000;
// FIND's start is a character position in a text of at most 32,767 characters: a start beyond
// what a position can hold (1E300, "inf") is not converted.
constexpr double MaxFindStart = 2147483647.0;

// One level deeper for as long as it lives.
class Deeper {
public:
    explicit Deeper(int& depth) : depth_(++depth) {}
    ~Deeper() { --depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;

private:
    int& depth_;
};

// A corner of a reference as written: "$"-anchored parts stay where a formula is moved to.
struct Corner {
    int row = 1;
    int col = 1;
    bool rowAbs = false;
    bool colAbs = false;
};

// How far the cell calculated lies from the one its formula's text was written for.
struct Shift {
    int dRows = 0;
    int dCols = 0;
};

// A parsed formula.
struct Node {
    enum class Type { Number, Text, Boolean, Ref, Range, Call, Compare };
    Type type = Type::Number;
    double number = 0;
    QString text;       // a text literal, a function's name in upper case, a comparison's operator
    Corner first, last; // a reference (last is first) or a range, as written
    std::vector<Node> args;
    int height = 1; // levels of nodes from this one down
};

// The area a reference or range reads from a cell shifted from where it was written, its
// corners in order.
Area areaOf(const Node& n, Shift at) {
    const auto row = [&](const Corner& c) { return c.rowAbs ? c.row : c.row + at.dRows; };
    const auto col = [&](const Corner& c) { return c.colAbs ? c.col : c.col + at.dCols; };
    return {std::min(row(n.first), row(n.last)), std::min(col(n.first), col(n.last)),
            std::max(row(n.first), row(n.last)), std::max(col(n.first), col(n.last))};
}

// A formula as parsed once for every cell that holds its text.
struct Parsed {
    Node root;
    // The least and greatest rows and columns its moving parts name: the cells it may be
    // calculated for without a reference leaving the sheet ("#REF!" in the spreadsheet).
    int minRow = MaxRow, maxRow = 1, minCol = MaxCol, maxCol = 1;
    bool movingRows = false, movingCols = false;

    bool staysOnSheet(Shift at) const {
        return (!movingRows || (minRow + at.dRows >= 1 && maxRow + at.dRows <= MaxRow)) &&
               (!movingCols || (minCol + at.dCols >= 1 && maxCol + at.dCols <= MaxCol));
    }
    void note(const Corner& c) {
        if (!c.rowAbs) {
            movingRows = true;
            minRow = std::min(minRow, c.row);
            maxRow = std::max(maxRow, c.row);
        }
        if (!c.colAbs) {
            movingCols = true;
            minCol = std::min(minCol, c.col);
            maxCol = std::max(maxCol, c.col);
        }
    }
};

// Reads the formulas the calculator knows; anything else (another sheet, a name, an operator
// other than a comparison) fails the parse, and the formula has no known result.
class Parser {
public:
    explicit Parser(QStringView text) : s_(text) {}

    std::optional<Parsed> parse() {
        skipSpaces();
        if (i_ < s_.size() && s_[i_] == u'=')
            ++i_;
        std::optional<Node> root = comparison();
        skipSpaces();
        if (!root || i_ != s_.size())
            return std::nullopt;
        parsed_.root = std::move(*root);
        return std::move(parsed_);
    }

private:
    void skipSpaces() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    bool take(char16_t c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // A comparison's operator, or nothing.
    QString takeOperator() {
        if (i_ >= s_.size())
            return {};
        const QChar c = s_[i_];
        const QChar next = i_ + 1 < s_.size() ? s_[i_ + 1] : QChar();
        if ((c == u'<' && (next == u'>' || next == u'=')) || (c == u'>' && next == u'=')) {
            i_ += 2;
            return s_.mid(i_ - 2, 2).toString();
        }
        if (c == u'=' || c == u'<' || c == u'>') {
            ++i_;
            return QString(c);
        }
        return {};
    }

    std::optional<Node> comparison() {
        std::optional<Node> left = operand();
        while (left) {
            skipSpaces();
            const QString op = takeOperator();
            if (op.isEmpty())
                break;
            std::optional<Node> right = operand();
            if (!right)
                return std::nullopt;
            Node cmp;
            cmp.type = Node::Type::Compare;
            cmp.text = op;
            cmp.height = 1 + std::max(left->height, right->height);
            cmp.args.reserve(2); // moved in: a list would copy both sides whole
            cmp.args.push_back(std::move(*left));
            cmp.args.push_back(std::move(*right));
            // Each comparison chained ("1=1=1") holds the ones before it one level deeper.
            if (cmp.height > MaxNesting)
                return std::nullopt;
            left = std::move(cmp);
        }
        return left;
    }

    std::optional<Node> operand() {
        // Every nested parenthesis or call passes here once more.
        const Deeper level(depth_);
        skipSpaces();
        if (i_ >= s_.size() || depth_ > MaxNesting)
            return std::nullopt;
        const QChar c = s_[i_];
        if (c == u'"')
            return text();
        if (c == u'(') {
            ++i_;
            std::optional<Node> inner = comparison();
            skipSpaces();
            if (!inner || !take(u')'))
                return std::nullopt;
            return inner;
        }
        if (isDigit(c) || c == u'.')
            return numberLiteral();
        if (isLetter(c) || c == u'$' || c == u'_')
            return word();
        return std::nullopt;
    }

    std::optional<Node> text() {
        ++i_; // the opening quote
        Node n;
        n.type = Node::Type::Text;
        while (i_ < s_.size()) {
            if (s_[i_] == u'"') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'"') {
                    n.text += u'"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                return n;
            }
            n.text += s_[i_++];
        }
        return std::nullopt; // unclosed
    }

    std::optional<Node> numberLiteral() {
        const qsizetype start = i_;
        while (i_ < s_.size() && (isDigit(s_[i_]) || s_[i_] == u'.'))
            ++i_;
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-'))
                ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        bool ok = false;
        Node n;
        n.number = s_.mid(start, i_ - start).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return n;
    }

    static std::optional<Corner> cornerOf(QStringView word) {
        const std::optional<Reference> ref = readReference(word);
        if (!ref || ref->end != std::size_t(word.size()) || ref->row == 0 || ref->col == 0)
            return std::nullopt;
        return Corner{ref->row, ref->col, ref->rowAbs, ref->colAbs};
    }

    QStringView wordAt() {
        const qsizetype start = i_;
        while (i_ < s_.size() && (isNamePart(s_[i_]) || s_[i_] == u'$'))
            ++i_;
        return s_.mid(start, i_ - start);
    }

    std::optional<Node> word() {
        const QStringView w = wordAt();
        skipSpaces();
        if (i_ < s_.size() && s_[i_] == u'(') {
            ++i_;
            Node call;
            call.type = Node::Type::Call;
            call.text = w.toString().toUpper();
            skipSpaces();
            if (take(u')'))
                return call;
            for (;;) {
                std::optional<Node> arg = comparison();
                if (!arg)
                    return std::nullopt;
                call.height = std::max(call.height, 1 + arg->height);
                if (call.height > MaxNesting)
                    return std::nullopt;
                call.args.push_back(std::move(*arg));
                skipSpaces();
                if (take(u','))
                    continue;
                if (take(u')'))
                    return call;
                return std::nullopt;
            }
        }
        if (const std::optional<Corner> first = cornerOf(w)) {
            Node ref;
            ref.type = Node::Type::Ref;
            ref.first = ref.last = *first;
            if (i_ < s_.size() && s_[i_] == u':') {
                ++i_;
                const std::optional<Corner> last = cornerOf(wordAt());
                if (!last)
                    return std::nullopt;
                ref.type = Node::Type::Range;
                ref.last = *last;
            }
            parsed_.note(ref.first);
            parsed_.note(ref.last);
            return ref;
        }
        if (w.compare(u"TRUE", Qt::CaseInsensitive) == 0 || w.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
            Node b;
            b.type = Node::Type::Boolean;
            b.number = w.compare(u"TRUE", Qt::CaseInsensitive) == 0 ? 1 : 0;
            return b;
        }
        return std::nullopt;
    }

    QStringView s_;
    qsizetype i_ = 0;
    int depth_ = 0;
    Parsed parsed_;
};

using Value = FormulaValue;
using Kind = FormulaValue::Kind;
using Result = std::optional<FormulaValue>;

const QString DivZero = QStringLiteral("#DIV/0!");
const QString ValueError = QStringLiteral("#VALUE!");

// A number as the spreadsheet turns it into text: its general format, at most 15 digits.
QString numberText(double d) {
    QString t = QString::number(d, 'g', 15);
    return t.toUpper();
}

QString asText(const Value& v) {
    switch (v.kind) {
    case Kind::Number:
        return numberText(v.number);
    case Kind::Boolean:
        return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Text:
        return v.text;
    default:
        return {};
    }
}

// Order of kinds in a comparison: numbers before texts before truth values.
int rank(Kind k) {
    switch (k) {
    case Kind::Number:
        return 0;
    case Kind::Text:
        return 1;
    default:
        return 2;
    }
}

// -1, 0 or 1; an empty cell compares as the other side's empty value (0, "" or FALSE) and texts
// compare without case, as the spreadsheet's do.
int compareValues(Value a, Value b) {
    auto blankAs = [](Kind other) {
        if (other == Kind::Text)
            return Value::ofText(QString());
        if (other == Kind::Boolean)
            return Value::ofBoolean(false);
        return Value::ofNumber(0);
    };
    if (a.kind == Kind::Blank && b.kind == Kind::Blank)
        return 0;
    if (a.kind == Kind::Blank)
        a = blankAs(b.kind);
    if (b.kind == Kind::Blank)
        b = blankAs(a.kind);
    if (rank(a.kind) != rank(b.kind))
        return rank(a.kind) < rank(b.kind) ? -1 : 1;
    if (a.kind == Kind::Text) {
        const int c = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// The length of a formula as the spreadsheet counts it, without its "=".
qsizetype formulaLength(const QString& formula) {
    return formula.startsWith(u'=') ? formula.size() - 1 : formula.size();
}

} // namespace

struct FormulaCalculator::Impl {
    const FormulaCells* cells = nullptr;
    QHash<QString, std::shared_ptr<const Parsed>> parsed; // null: not a formula we know
    std::int64_t parsedSize = 0;                          // characters of the texts parsed
    struct State {
        bool busy = false;
        bool done = false;
        Result value;
    };
    QHash<qint64, State> states;
    int depth = 0;           // evaluations under way, one in another
    std::int64_t budget = 0; // steps of the set of cells
    std::int64_t left = 0;   // steps of the budget left; below 0 once it is spent

    static qint64 key(int row, int col) { return qint64(row) * (MaxCol + 1) + col; }

    // Takes steps from the budget; false, and the budget spent, when they are more than it holds.
    bool spend(std::int64_t steps) {
        if (left < 0 || steps > left) {
            left = -1;
            return false;
        }
        left -= steps;
        return true;
    }
    // The same for work on characters of text.
    bool spendOnText(std::int64_t characters) { return spend((characters + TextPerStep - 1) / TextPerStep); }

    std::shared_ptr<const Parsed> parse(const QString& formula) {
        if (const auto it = parsed.constFind(formula); it != parsed.cend())
            return *it;
        std::optional<Parsed> p = Parser(formula).parse();
        auto made = p ? std::make_shared<const Parsed>(std::move(*p)) : nullptr;
        if (parsedSize + formula.size() <= MaxParsedKept) {
            parsed.insert(formula, made);
            parsedSize += formula.size();
        }
        return made;
    }

    Result formulaResult(int row, int col, const CellFormula& formula) {
        const qint64 k = key(row, col);
        {
            const State& state = states[k];
            if (state.busy)
                return std::nullopt; // reads itself
            if (state.done)
                return state.value;
        }
        Result r;
        const qsizetype length = formulaLength(formula.text);
        // Parsing and calculating cost at most a step per character of the formula.
        if (length <= MaxFormulaLength && spend(length)) {
            const std::shared_ptr<const Parsed> p = parse(formula.text);
            const Shift at{formula.dRows, formula.dCols};
            if (p && p->root.type != Node::Type::Range && p->staysOnSheet(at)) {
                states[k].busy = true;
                r = eval(p->root, at);
                if (r && r->kind == Kind::Blank)
                    r = Value::ofNumber(0); // a formula showing an empty cell shows 0
            }
        }
        State& done = states[k]; // the hash may have grown meanwhile
        done.busy = false;
        done.done = true;
        done.value = r;
        return r;
    }

    // What a reference reads: a value cell's value, a formula cell's result. Each read costs
    // StepsPerCell, and a value's text its characters (a range passes over texts, but a cell
    // may have to make its text to tell what it holds).
    Result cellValue(int row, int col) {
        if (const auto it = states.constFind(key(row, col)); it != states.cend() && it->done)
            return it->value;
        if (!spend(StepsPerCell))
            return std::nullopt;
        std::optional<CellFormula> formula = cells->formula(row, col);
        if (formula)
            return formulaResult(row, col, *formula);
        Value v = cells->value(row, col);
        if (v.kind == Kind::Text && !spendOnText(v.text.size()))
            return std::nullopt;
        return v;
    }

    Result eval(const Node& n, Shift at) {
        if (depth >= MaxDepth)
            return std::nullopt;
        const Deeper level(depth);
        switch (n.type) {
        case Node::Type::Number:
            return Value::ofNumber(n.number);
        case Node::Type::Text:
            return Value::ofText(n.text);
        case Node::Type::Boolean:
            return Value::ofBoolean(n.number != 0);
        case Node::Type::Ref: {
            const Area a = areaOf(n, at);
            return cellValue(a.firstRow, a.firstCol);
        }
        case Node::Type::Range:
            return std::nullopt; // a range where one value is wanted
        case Node::Type::Compare:
            return compare(n, at);
        case Node::Type::Call:
            return call(n, at);
        }
        return std::nullopt;
    }

    Result compare(const Node& n, Shift at) {
        const Result a = eval(n.args[0], at);
        if (!a || a->kind == Kind::Error)
            return a;
        const Result b = eval(n.args[1], at);
        if (!b || b->kind == Kind::Error)
            return b;
        // Two texts are compared up to the shorter one's end.
        if (a->kind == Kind::Text && b->kind == Kind::Text &&
            !spendOnText(std::min(a->text.size(), b->text.size())))
            return std::nullopt;
        const int c = compareValues(*a, *b);
        const QString& op = n.text;
        bool r = false;
        if (op == u"=")
            r = c == 0;
        else if (op == u"<>")
            r = c != 0;
        else if (op == u"<")
            r = c < 0;
        else if (op == u">")
            r = c > 0;
        else if (op == u"<=")
            r = c <= 0;
        else
            r = c >= 0;
        return Value::ofBoolean(r);
    }

    Result call(const Node& n, Shift at) {
        const QString& f = n.text;
        const auto& a = n.args;
        if (f == u"IF" && (a.size() == 2 || a.size() == 3))
            return ifCall(a, at);
        if ((f == u"ISNUMBER" || f == u"ISERROR") && a.size() == 1) {
            if (a[0].type == Node::Type::Range)
                return std::nullopt;
            const Result v = eval(a[0], at);
            if (!v)
                return std::nullopt;
            return Value::ofBoolean(v->kind == (f == u"ISNUMBER" ? Kind::Number : Kind::Error));
        }
        if (f == u"FIND" && (a.size() == 2 || a.size() == 3))
            return find(a, at);
        if (f == u"SUM" || f == u"MIN" || f == u"MAX" || f == u"AVERAGE")
            return aggregate(f, a, at);
        return std::nullopt;
    }

    Result ifCall(const std::vector<Node>& a, Shift at) {
        const Result c = eval(a[0], at);
        if (!c || c->kind == Kind::Error)
            return c;
        bool truth = false;
        switch (c->kind) {
        case Kind::Number:
        case Kind::Boolean:
            truth = c->number != 0;
            break;
        case Kind::Text:
            if (c->text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
                truth = true;
            else if (c->text.compare(u"FALSE", Qt::CaseInsensitive) != 0)
                return Value::ofError(ValueError);
            break;
        default:
            break;
        }
        if (truth)
            return eval(a[1], at);
        return a.size() == 3 ? eval(a[2], at) : Value::ofBoolean(false);
    }

    Result find(const std::vector<Node>& a, Shift at) {
        std::array<Value, 3> v;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const Result r = eval(a[i], at);
            if (!r || r->kind == Kind::Error)
                return r;
            v[i] = *r;
        }
        const QString needle = asText(v[0]);
        const QString hay = asText(v[1]);
        double start = 1;
        if (a.size() == 3) {
            if (v[2].kind == Kind::Text) {
                if (!spendOnText(v[2].text.size()))
                    return std::nullopt;
                bool ok = false;
                start = v[2].text.trimmed().toDouble(&ok);
                if (!ok)
                    return Value::ofError(ValueError);
            } else {
                start = v[2].number;
            }
        }
        if (!(std::abs(start) <= MaxFindStart)) // NaN too
            return std::nullopt;
        const qsizetype from = qsizetype(start);
        if (from < 1 || from > hay.size() + 1)
            return Value::ofError(ValueError);
        // A search may compare the sought text at every position of the text searched.
        const std::int64_t searched = hay.size() - (from - 1);
        if (!spendOnText(searched *
                         std::max<std::int64_t>(1, std::min<std::int64_t>(needle.size(), searched))))
            return std::nullopt;
        const qsizetype found = hay.indexOf(needle, from - 1, Qt::CaseSensitive);
        if (found < 0)
            return Value::ofError(ValueError);
        return Value::ofNumber(double(found + 1));
    }

    // Sum, count, least and greatest of the numbers of the arguments.
    struct Tally {
        double sum = 0;
        int count = 0;
        double least = 0;
        double greatest = 0;
        void add(double d) {
            least = count == 0 ? d : std::min(least, d);
            greatest = count == 0 ? d : std::max(greatest, d);
            sum += d;
            ++count;
        }
    };

    Result aggregate(const QString& f, const std::vector<Node>& a, Shift at) {
        Tally t;
        for (const Node& arg : a) {
            if (arg.type == Node::Type::Ref || arg.type == Node::Type::Range) {
                const Area area = areaOf(arg, at);
                const std::int64_t cells = std::int64_t(area.rows()) * area.cols();
                if (cells > MaxRangeCells)
                    return std::nullopt;
                // A range the budget cannot pay for is not begun.
                if (cells * StepsPerCell > left) {
                    left = -1;
                    return std::nullopt;
                }
                // References give their numbers only: texts, truth values and empty cells are
                // passed over.
                for (int r = area.firstRow; r <= area.lastRow; ++r)
                    for (int c = area.firstCol; c <= area.lastCol; ++c) {
                        const Result v = cellValue(r, c);
                        if (!v || v->kind == Kind::Error)
                            return v;
                        if (v->kind == Kind::Number)
                            t.add(v->number);
                    }
                continue;
            }
            const Result v = eval(arg, at);
            if (!v || v->kind == Kind::Error)
                return v;
            if (v->kind == Kind::Number || v->kind == Kind::Boolean) {
                t.add(v->number);
            } else if (v->kind == Kind::Text) {
                if (!spendOnText(v->text.size()))
                    return std::nullopt;
                bool ok = false;
                const double d = v->text.trimmed().toDouble(&ok);
                if (!ok)
                    return Value::ofError(ValueError);
                t.add(d);
            }
        }
        if (f == u"SUM")
            return Value::ofNumber(t.sum);
        if (f == u"AVERAGE")
            return t.count == 0 ? Value::ofError(DivZero) : Value::ofNumber(t.sum / t.count);
        return Value::ofNumber(f == u"MIN" ? t.least : t.greatest); // 0 when there is no number
    }
};

FormulaCalculator::FormulaCalculator() : d(std::make_unique<Impl>()) {}
FormulaCalculator::~FormulaCalculator() = default;

void FormulaCalculator::setCells(const FormulaCells& cells, std::int64_t budget) {
    d->cells = &cells;
    d->states.clear();
    d->budget = std::clamp<std::int64_t>(budget, 0, BudgetSteps);
    d->left = d->budget;
    d->states.reserve(4096); // a two-page time sheet holds some 2,800 formulas
}

std::optional<FormulaValue> FormulaCalculator::result(int row, int col) {
    if (!d->cells)
        return std::nullopt;
    const std::optional<CellFormula> formula = d->cells->formula(row, col);
    return formula ? d->formulaResult(row, col, *formula) : std::nullopt;
}

std::optional<FormulaValue> FormulaCalculator::result(int row, int col, const QString& formula) {
    return d->cells ? d->formulaResult(row, col, CellFormula{formula}) : std::nullopt;
}

std::int64_t FormulaCalculator::stepsSpent() const {
    return d->left < 0 ? d->budget : d->budget - d->left;
}

Cached toCached(const std::optional<FormulaValue>& result) {
    if (!result)
        return {};
    switch (result->kind) {
    case FormulaValue::Kind::Number:
        return result->number;
    case FormulaValue::Kind::Text:
        return result->text;
    case FormulaValue::Kind::Error:
        return CachedError{result->text};
    default:
        return {};
    }
}

namespace {

// A calculation asks a cell for its formula, then for its value when it has none: the cell
// found first is kept for the second question.
class SheetCells : public FormulaCells {
public:
    explicit SheetCells(const Sheet& sheet) : sheet_(sheet) {}
    std::optional<CellFormula> formula(int row, int col) const override {
        const Cell* c = find(row, col);
        if (c && c->kind == Cell::Kind::Formula)
            return CellFormula{c->text};
        return std::nullopt;
    }
    FormulaValue value(int row, int col) const override {
        const Cell* c = find(row, col);
        if (!c)
            return {};
        if (c->kind == Cell::Kind::Number)
            return FormulaValue::ofNumber(c->number);
        if (c->kind == Cell::Kind::Text)
            return FormulaValue::ofText(c->text);
        return {};
    }

private:
    const Cell* find(int row, int col) const {
        if (row != lastRow_ || col != lastCol_) {
            last_ = sheet_.cell(row, col);
            lastRow_ = row;
            lastCol_ = col;
        }
        return last_;
    }

    const Sheet& sheet_;
    mutable const Cell* last_ = nullptr;
    mutable int lastRow_ = 0, lastCol_ = 0;
};

} // namespace

void storeFormulaResults(Workbook& book) {
    // A sheet's formulas read only its own cells, so the sheets are calculated side by side.
    parallel::forEach(std::size_t(book.sheetCount()), [&book](std::size_t i) {
        Sheet& sheet = book.sheet(int(i) + 1);
        FormulaCalculator calc;
        const SheetCells cells(sheet);
        calc.setCells(cells);
        // A calculation reads formulas and values, never stored results, so each is stored as
        // soon as it is known.
        for (auto& [at, cell] : sheet.cells_)
            if (cell.kind == Cell::Kind::Formula)
                cell.cached = toCached(calc.result(at.first, at.second, cell.text));
    });
}

} // namespace workbook
