#include "platform/workbook/Formula.h"

#include "platform/workbook/Range.h"

namespace workbook {
namespace {

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isNamePart(QChar c) {
    return isLetter(c) || isDigit(c) || c == u'_' || c == u'.';
}

// A cell reference starting at i: [$]letters[$]digits, not part of a longer name and not a
// function call. On success sets the parts and the end.
struct Ref {
    bool colAbs = false, rowAbs = false;
    int col = 0, row = 0;
    qsizetype end = 0;
};

bool readRef(QStringView f, qsizetype i, Ref& ref) {
    if (i > 0 && (isNamePart(f[i - 1]) || f[i - 1] == u'$'))
        return false;
    qsizetype j = i;
    if (j < f.size() && f[j] == u'$') {
        ref.colAbs = true;
        ++j;
    }
    const qsizetype lettersStart = j;
    while (j < f.size() && isLetter(f[j]))
        ++j;
    ref.col = columnNumber(f.mid(lettersStart, j - lettersStart));
    if (ref.col == 0)
        return false;
    if (j < f.size() && f[j] == u'$') {
        ref.rowAbs = true;
        ++j;
    }
    const qsizetype digitsStart = j;
    while (j < f.size() && isDigit(f[j]))
        ++j;
    if (j == digitsStart || j - digitsStart > 7)
        return false;
    if (j < f.size() && (isNamePart(f[j]) || f[j] == u'(' || f[j] == u'!'))
        return false;
    ref.row = f.mid(digitsStart, j - digitsStart).toInt();
    ref.end = j;
    return ref.row >= 1 && ref.row <= MaxRow;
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
        Ref ref;
        if (!inString && (c == u'$' || isLetter(c)) && readRef(formula, i, ref)) {
            const int col = ref.colAbs ? ref.col : ref.col + dCols;
            const int row = ref.rowAbs ? ref.row : ref.row + dRows;
            if (col < 1 || col > MaxCol || row < 1 || row > MaxRow) {
                out += QStringLiteral("#REF!");
            } else {
                const QString letters = columnName(col);
                const bool lower = formula[ref.colAbs ? i + 1 : i].isLower();
                out += (ref.colAbs ? QStringLiteral("$") : QString()) +
                       (lower ? letters.toLower() : letters) +
                       (ref.rowAbs ? QStringLiteral("$") : QString()) + QString::number(row);
            }
            i = ref.end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace workbook
