#include "platform/workbook/XlsxWriter.h"

#include "platform/AppError.h"
#include "platform/system/Parallel.h"
#include "platform/system/SavedFile.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxPageSetup.h"
#include "platform/workbook/ZipXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

namespace workbook {
namespace {

std::function<void(const QString&)>& beforePatchHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

constexpr double DefaultRowHeight = LXW_DEF_ROW_HEIGHT;
constexpr double DefaultColumnWidth = LXW_DEF_COL_WIDTH;

using WriteFailure = package::Failure;

void check(lxw_error err, const char* what) {
    if (err == LXW_NO_ERROR)
        return;
    // A file the system refused (a full disk) is told by the system's reason, which libxlsxwriter
    // leaves in errno.
    const int system = errno;
    const bool fileError = err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE ||
                           err == LXW_ERROR_READING_TMPFILE || err == LXW_ERROR_ZIP_FILE_OPERATION ||
                           err == LXW_ERROR_ZIP_FILE_ADD || err == LXW_ERROR_ZIP_CLOSE;
    if (fileError && system != 0)
        throw WriteFailure{QString::fromLocal8Bit(std::strerror(system))};
    throw WriteFailure{QStringLiteral("%1: %2").arg(QLatin1String(what), QLatin1String(lxw_strerror(err)))};
}

// One lxw_format per distinct style; each carries the workbook's default font unless the
// style names another.
class Formats {
public:
    Formats(lxw_workbook* wb, const Workbook& book) : wb_(wb), book_(book) {}

    lxw_format* get(const Style& s) {
        auto it = cache_.find(s);
        if (it != cache_.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb_);
        const QByteArray font = s.fontName.value_or(book_.defaultFontName).toUtf8();
        format_set_font_name(f, font.constData());
        format_set_font_size(f, s.fontSize.value_or(book_.defaultFontSize));
        if (s.bold.value_or(false))
            format_set_bold(f);
        if (s.italic.value_or(false))
            format_set_italic(f);
        if (s.underline.value_or(false))
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.fontColor)
            format_set_font_color(f, s.fontColor->rgb());
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fill->rgb());
        }
        if (s.hAlign) {
            static constexpr uint8_t h[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                            LXW_ALIGN_RIGHT};
            if (*s.hAlign != HAlign::General)
                format_set_align(f, h[int(*s.hAlign)]);
        }
        if (s.vAlign) {
            static constexpr uint8_t v[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_CENTER,
                                            LXW_ALIGN_VERTICAL_TOP};
            format_set_align(f, v[int(*s.vAlign)]);
        }
        if (s.wrap.value_or(false))
            format_set_text_wrap(f);
        if (s.numberFormat) {
            const QByteArray nf = s.numberFormat->toUtf8();
            format_set_num_format(f, nf.constData());
        }
        if (!s.locked.value_or(true))
            format_set_unlocked(f);
        format_set_left(f, lxwBorder(s.borders[std::size_t(Side::Left)]));
        format_set_top(f, lxwBorder(s.borders[std::size_t(Side::Top)]));
        format_set_right(f, lxwBorder(s.borders[std::size_t(Side::Right)]));
        format_set_bottom(f, lxwBorder(s.borders[std::size_t(Side::Bottom)]));
        cache_.emplace(s, f);
        return f;
    }

    // The conditional format's own (differential) format: fill, font colour, bold only.
    lxw_format* rule(const Style& s) {
        lxw_format* f = workbook_add_format(wb_);
        if (s.fill)
            format_set_bg_color(f, s.fill->rgb());
        if (s.fontColor)
            format_set_font_color(f, s.fontColor->rgb());
        if (s.bold.value_or(false))
            format_set_bold(f);
        return f;
    }

private:
    lxw_workbook* wb_;
    const Workbook& book_;
    std::unordered_map<Style, lxw_format*, StyleHash> cache_;
};

using SizeMap = std::map<int, std::pair<std::optional<double>, std::optional<bool>>>;

void writeColumns(lxw_worksheet* ws, const Sheet& sheet) {
    auto put = [&](int first, int last, double width, bool hidden) {
        lxw_row_col_options opt{};
        opt.hidden = hidden ? 1 : 0;
        check(worksheet_set_column_opt(ws, lxw_col_t(first - 1), lxw_col_t(last - 1), width, nullptr, &opt),
              "column");
    };
    // Column ranges must not overlap: columns of their own one by one, and the gaps of a
    // "hidden from here on" block as hidden ranges between them.
    const int from = sheet.columnsHiddenFrom();
    int gap = from;
    for (const auto& [col, size] : sheet.columns()) {
        if (from != 0 && col >= from) {
            if (col > gap)
                put(gap, col - 1, DefaultColumnWidth, true);
            gap = col + 1;
        }
        put(col, col, size.first.value_or(DefaultColumnWidth), sheet.isColumnHidden(col));
    }
    if (from != 0 && gap <= MaxCol)
        put(gap, MaxCol, DefaultColumnWidth, true);
}

void writeRows(lxw_worksheet* ws, const Sheet& sheet) {
    const int from = sheet.rowsHiddenFrom();
    auto put = [&](int row, const std::optional<double>& height, bool hidden) {
        lxw_row_col_options opt{};
        opt.hidden = hidden ? 1 : 0;
        check(worksheet_set_row_opt(ws, lxw_row_t(row - 1), height.value_or(DefaultRowHeight), nullptr, &opt),
              "row");
    };
    if (from != 0) {
        // Unused rows are hidden by default; each row above the block is written, empty or not,
        // so it stays visible.
        worksheet_set_default_row(ws, DefaultRowHeight, LXW_TRUE);
        for (int r = 1; r < from; ++r)
            put(r, sheet.rowHeight(r), sheet.isRowHidden(r));
        for (auto it = sheet.rows().lower_bound(from); it != sheet.rows().end(); ++it)
            put(it->first, it->second.first, sheet.isRowHidden(it->first));
        return;
    }
    for (const auto& [row, size] : sheet.rows())
        if (size.first || size.second)
            put(row, size.first, sheet.isRowHidden(row));
}

// A formula as libxlsxwriter takes it: upper case outside its string literals
// (upperOutsideStrings) and UTF-8. Formulas are ASCII but for what their literals hold, so that
// is done in one pass; the rest goes the long way.
QByteArray formulaText(const QString& formula) {
    QByteArray out(formula.size(), Qt::Uninitialized);
    char* p = out.data();
    bool inString = false;
    for (const QChar c : formula) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return upperOutsideStrings(formula).toUtf8();
        if (u == u'"')
            inString = !inString;
        *p++ = char(!inString && u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
    }
    return out;
}

void writeCell(lxw_worksheet* ws, int row, int col, const Cell& cell, lxw_format* fmt) {
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(col - 1);
    switch (cell.kind) {
    case Cell::Kind::Number:
        check(worksheet_write_number(ws, r, c, cell.number, fmt), "number");
        return;
    case Cell::Kind::Text: {
        const QByteArray text = cell.text.toUtf8();
        check(worksheet_write_string(ws, r, c, text.constData(), fmt), "text");
        return;
    }
    case Cell::Kind::Formula: {
        // An error result goes in as its text and no result as 0: the post-write pass puts
        // both right (storeErrorsAndNoResults).
        const QByteArray formula = formulaText(cell.text);
        if (const double* d = std::get_if<double>(&cell.cached)) {
            check(worksheet_write_formula_num(ws, r, c, formula.constData(), fmt, *d), "formula");
        } else if (const QString* s = std::get_if<QString>(&cell.cached)) {
            const QByteArray result = s->toUtf8();
            check(worksheet_write_formula_str(ws, r, c, formula.constData(), fmt, result.constData()),
                  "formula");
        } else if (const CachedError* e = std::get_if<CachedError>(&cell.cached)) {
            const QByteArray code = e->code.toUtf8();
            check(worksheet_write_formula_str(ws, r, c, formula.constData(), fmt, code.constData()),
                  "formula");
        } else {
            check(worksheet_write_formula(ws, r, c, formula.constData(), fmt), "formula");
        }
        return;
    }
    case Cell::Kind::Empty:
        check(worksheet_write_blank(ws, r, c, fmt), "blank");
        return;
    }
}

QByteArray ruleBound(const QString& bound) {
    QString b = bound.trimmed();
    if (b.startsWith(u'='))
        b.remove(0, 1);
    return upperOutsideStrings(b).toUtf8();
}

void writeRules(lxw_worksheet* ws, const Sheet& sheet, Formats& formats) {
    for (const BetweenRule& rule : sheet.betweenRules()) {
        if (rule.areas.empty())
            continue;
        const Area& a = rule.areas.front();
        const QByteArray min = ruleBound(rule.min), max = ruleBound(rule.max);
        QStringList all;
        for (const Area& area : rule.areas)
            all << areaAddress(area);
        const QByteArray multi = all.join(u' ').toUtf8();
        lxw_conditional_format cf{};
        cf.type = LXW_CONDITIONAL_TYPE_CELL;
        cf.criteria = LXW_CONDITIONAL_CRITERIA_BETWEEN;
        cf.min_value_string = const_cast<char*>(min.constData());
        cf.max_value_string = const_cast<char*>(max.constData());
        cf.format = formats.rule(rule.style);
        if (rule.areas.size() > 1)
            cf.multi_range = const_cast<char*>(multi.constData());
        check(worksheet_conditional_format_range(ws, lxw_row_t(a.firstRow - 1), lxw_col_t(a.firstCol - 1),
                                                 lxw_row_t(a.lastRow - 1), lxw_col_t(a.lastCol - 1), &cf),
              "conditional format");
    }
}

void writeSheet(lxw_worksheet* ws, const Sheet& sheet, Formats& formats) {
    writeColumns(ws, sheet);
    writeRows(ws, sheet);
    // Merges first: they write blanks over their cells, which the cells' own values and
    // formats then replace.
    for (const Area& m : sheet.merges()) {
        const Cell* first = sheet.cell(m.firstRow, m.firstCol);
        check(worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                    lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                                    formats.get(first ? first->style : Style{})),
              "merge");
        if (!first) // the merge left an empty text there
            check(worksheet_write_blank(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                        formats.get(Style{})),
                  "merge");
    }
    for (const auto& [key, cell] : sheet.cells())
        writeCell(ws, key.first, key.second, cell, formats.get(cell.style));
    writeRules(ws, sheet, formats);

    const View& v = sheet.view();
    if (!v.gridlines)
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    if (v.zoom != 100)
        worksheet_set_zoom(ws, uint16_t(std::clamp(v.zoom, 10, 400)));
    const CellRef sel = sheet.selection();
    if (v.frozenAt && (v.frozenAt->row > 1 || v.frozenAt->col > 1))
        worksheet_freeze_panes(ws, lxw_row_t(v.frozenAt->row - 1), lxw_col_t(v.frozenAt->col - 1));
    worksheet_set_selection(ws, lxw_row_t(sel.row - 1), lxw_col_t(sel.col - 1), lxw_row_t(sel.row - 1),
                            lxw_col_t(sel.col - 1));
    const char* failed = nullptr;
    check(writePageSetup(ws, sheet.pageSetup(), &failed), failed);
    if (sheet.isProtected()) {
        const QByteArray pw = sheet.password().toUtf8();
        worksheet_protect(ws, pw.isEmpty() ? nullptr : pw.constData(), nullptr);
    }
}

void writePackage(const Workbook& book, const QString& tempPath) {
    const QByteArray file = QFile::encodeName(tempPath);
    lxw_workbook_options options{};
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        throw WriteFailure{QStringLiteral("out of memory")};
    try {
        Formats formats(wb, book);
        for (int i = 1; i <= book.sheetCount(); ++i) {
            const QByteArray name = book.sheet(i).name().toUtf8();
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
            if (!ws)
                throw WriteFailure{
                    QStringLiteral("the sheet name \"%1\" was refused").arg(book.sheet(i).name())};
            writeSheet(ws, book.sheet(i), formats);
            if (book.activeSheet() == &book.sheet(i))
                worksheet_activate(ws);
        }
    } catch (...) {
        lxw_workbook_free(wb);
        throw;
    }
    errno = 0;
    check(workbook_close(wb), "write");
}

// --- the finishing pass ----------------------------------------------------------------

// What libxlsxwriter cannot write (hidden row and column headings, structure protection, error
// results, formulas without a result) is added by editing the text of the parts concerned, and
// the package is written anew in one pass: an edited part compressed once, quickly; every other
// part copied with its compressed bytes, never unpacked. The edits rely on the parts as
// libxlsxwriter writes them:
//  - a worksheet's one view is a "<sheetView " start tag with its attributes;
//  - its cells come in row and column order, each starting "<c r="A1"" with its attributes, the
//    type (t) among them; a formula cell is <c ...><f>...</f><v>result</v></c>, its result
//    typed t="str" when it is a text, untyped when it is a number;
//  - text and attribute values are escaped, so "<" starts a tag and nothing else;
//  - the workbook part holds <bookViews>, before which the protection goes.
// A part not written so is refused, naming what was missing.

constexpr int FinishedPartLevel = 1; // zlib's fastest: the parts are XML and shrink well anyway

struct TextEdit {
    std::size_t at = 0;
    std::size_t erase = 0;
    std::string_view insert;
};

// The text with the edits made; the edits are in order and do not overlap.
std::string edited(std::string_view text, const std::vector<TextEdit>& edits) {
    std::string out;
    std::size_t added = 0;
    for (const TextEdit& e : edits)
        added += e.insert.size();
    out.reserve(text.size() + added);
    std::size_t from = 0;
    for (const TextEdit& e : edits) {
        out.append(text.substr(from, e.at - from));
        out.append(e.insert);
        from = e.at + e.erase;
    }
    out.append(text.substr(from));
    return out;
}

std::string escapedText(const QString& text) {
    std::string out;
    for (char c : text.toStdString()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool storedWithoutItsResult(const Cell& cell) {
    return cell.kind == Cell::Kind::Formula && (std::holds_alternative<std::monostate>(cell.cached) ||
                                                std::holds_alternative<CachedError>(cell.cached));
}

bool sheetNeedsFinishing(const Sheet& sheet) {
    if (!sheet.view().headings)
        return true;
    for (const auto& [at, cell] : sheet.cells())
        if (storedWithoutItsResult(cell))
            return true;
    return false;
}

// libxlsxwriter stores a number or a text with every formula. A formula whose result is an
// error gets it here as an error (t="e"); one whose result is not known loses the 0 written for
// it, so a reader calculates it instead of showing 0. Hidden headings are the view's
// showRowColHeaders="0", put first among its attributes.
std::string finishedSheet(std::string_view xml, const Sheet& sheet, const std::string& part) {
    constexpr std::size_t npos = std::string_view::npos;
    std::vector<TextEdit> edits;
    std::deque<std::string> inserts; // the texts the edits point at
    if (!sheet.view().headings) {
        constexpr std::string_view tag = "<sheetView ";
        const std::size_t view = xml.find(tag);
        if (view == npos)
            throw WriteFailure{QStringLiteral("%1 has no sheet view").arg(QString::fromStdString(part))};
        edits.push_back({view + tag.size() - 1, 0, R"( showRowColHeaders="0")"});
    }
    std::size_t from = 0;
    for (const auto& [at, cell] : sheet.cells()) {
        if (!storedWithoutItsResult(cell))
            continue;
        const QString address = cellAddress(at.first, at.second);
        const std::string start = "<c r=\"" + address.toStdString() + '"';
        const std::size_t c = xml.find(start, from);
        const std::size_t tagEnd = c == npos ? npos : xml.find('>', c);
        const std::size_t end = tagEnd == npos ? npos : xml.find("</c>", tagEnd);
        const std::size_t v = end == npos ? npos : xml.find("<v>", tagEnd);
        const std::size_t vEnd = v == npos || v > end ? npos : xml.find("</v>", v);
        if (vEnd == npos || vEnd > end)
            throw WriteFailure{
                QStringLiteral("the formula cell %1 of \"%2\" was not written").arg(address, sheet.name())};
        const CachedError* error = std::get_if<CachedError>(&cell.cached);
        const std::string_view tag = xml.substr(c, tagEnd - c);
        if (const std::size_t t = tag.find(" t=\""); t != npos)
            edits.push_back({c + t, tag.find('"', t + 4) + 1 - t, error ? R"( t="e")" : ""});
        else if (error)
            edits.push_back({tagEnd, 0, R"( t="e")"});
        if (error)
            edits.push_back({v + 3, vEnd - (v + 3), inserts.emplace_back(escapedText(error->code))});
        else
            edits.push_back({v, vEnd + 4 - v, {}});
        from = end;
    }
    return edited(xml, edits);
}

std::string finishedWorkbookPart(std::string_view xml, const Workbook& book) {
    const std::size_t views = xml.find("<bookViews");
    if (views == std::string_view::npos)
        throw WriteFailure{QStringLiteral("xl/workbook.xml has no book views")};
    std::string protection = "<workbookProtection";
    if (!book.structurePassword().isEmpty())
        protection += " workbookPassword=\"" + passwordHash(book.structurePassword()).toStdString() + '"';
    protection += R"( lockStructure="1"/>)";
    return edited(xml, {{views, 0, protection}});
}

// The sheet number of a worksheet part ("xl/worksheets/sheet12.xml"), else 0.
int worksheetNumber(std::string_view name) {
    constexpr std::string_view prefix = "xl/worksheets/sheet", suffix = ".xml";
    if (!name.starts_with(prefix) || !name.ends_with(suffix))
        return 0;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || n > 100000)
            return 0;
        n = n * 10 + (c - '0');
    }
    return digits.empty() ? 0 : n;
}

// A part the pass rewrites: read in order, finished and compressed on a worker, written back in
// its place.
struct PartToFinish {
    std::string name;
    std::string xml;
    int sheet = 0; // 0: the workbook part
    std::time_t mtime = 0;
    package::ArchiveWriter::Packed packed;
};

// Finishes and compresses the parts on several threads: they are independent and the book is
// only read.
void finishParts(const Workbook& book, std::vector<PartToFinish>& parts) {
    parallel::forEach(parts.size(), [&](std::size_t i) {
        PartToFinish& p = parts[i];
        const std::string text = p.sheet > 0 ? finishedSheet(p.xml, book.sheet(p.sheet), p.name)
                                             : finishedWorkbookPart(p.xml, book);
        p.xml = std::string();
        p.packed = package::ArchiveWriter::pack(p.name, text, p.mtime, FinishedPartLevel);
    });
}

void finishPackage(const Workbook& book, const QString& written, files::PendingFile& out) {
    package::Zip zip;
    zip.open(written, ZIP_RDONLY);
    std::vector<bool> sheetsToFinish(std::size_t(book.sheetCount()) + 1, false);
    for (int i = 1; i <= book.sheetCount(); ++i)
        sheetsToFinish[std::size_t(i)] = sheetNeedsFinishing(book.sheet(i));
    bool workbookToFinish = book.isStructureProtected();

    package::ArchiveWriter archive(
        [&out](const char* data, std::size_t size) { out.write(data, qint64(size)); });
    // Parts are handled a batch at a time, so a large book's texts are never all in memory.
    constexpr std::size_t Batch = 64;
    std::vector<PartToFinish> parts;
    std::vector<zip_int64_t> order; // entry indices to copy, or -1 - part number
    const auto writeBatch = [&] {
        finishParts(book, parts);
        for (const zip_int64_t o : order)
            if (o >= 0)
                archive.copy(zip.z, zip_uint64_t(o));
            else
                archive.add(parts[std::size_t(-1 - o)].packed);
        parts.clear();
        order.clear();
    };
    const zip_int64_t count = zip_get_num_entries(zip.z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char* raw = zip_get_name(zip.z, index, ZIP_FL_ENC_RAW);
        if (!raw)
            throw WriteFailure{package::zipError(zip.z)};
        PartToFinish part;
        part.name = raw;
        if (const int k = worksheetNumber(part.name);
            k >= 1 && k <= book.sheetCount() && sheetsToFinish[std::size_t(k)]) {
            part.sheet = k;
            sheetsToFinish[std::size_t(k)] = false;
        } else if (part.name == "xl/workbook.xml" && workbookToFinish) {
            workbookToFinish = false;
        } else {
            order.push_back(i);
            continue;
        }
        part.xml = package::readEntry(zip.z, part.name);
        zip_stat_t st;
        zip_stat_init(&st);
        const bool dated = zip_stat_index(zip.z, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME);
        part.mtime = dated ? st.mtime : std::time(nullptr);
        order.push_back(-1 - zip_int64_t(parts.size()));
        parts.push_back(std::move(part));
        if (parts.size() == Batch)
            writeBatch();
    }
    writeBatch();
    for (int k = 1; k <= book.sheetCount(); ++k)
        if (sheetsToFinish[std::size_t(k)])
            throw WriteFailure{QStringLiteral("xl/worksheets/sheet%1.xml is missing").arg(k)};
    if (workbookToFinish)
        throw WriteFailure{QStringLiteral("xl/workbook.xml is missing")};
    archive.finish();
}

} // namespace

lxw_error writePageSetup(lxw_worksheet* ws, const PageSetup& p, const char** failed) {
    const auto fail = [failed](lxw_error err, const char* what) {
        if (failed)
            *failed = what;
        return err;
    };
    if (p.printArea) {
        const Area& a = *p.printArea;
        if (const lxw_error err =
                worksheet_print_area(ws, lxw_row_t(a.firstRow - 1), lxw_col_t(a.firstCol - 1),
                                     lxw_row_t(a.lastRow - 1), lxw_col_t(a.lastCol - 1)))
            return fail(err, "print area");
    }
    if (p.fitToPages)
        worksheet_fit_to_pages(ws, uint16_t(p.fitToPages->first), uint16_t(p.fitToPages->second));
    else if (p.zoom != 100)
        worksheet_set_print_scale(ws, uint16_t(std::clamp(p.zoom, 10, 400)));
    if (p.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (p.centerVertically)
        worksheet_center_vertically(ws);
    worksheet_set_margins(ws, p.leftMargin / 72.0, p.rightMargin / 72.0, p.topMargin / 72.0,
                          p.bottomMargin / 72.0);
    // libxlsxwriter sets these only with a header or footer text (and never to 0), but writes
    // them from its worksheet's own fields whatever set them.
    ws->margin_header = p.headerMargin / 72.0;
    ws->margin_footer = p.footerMargin / 72.0;
    if (p.landscape)
        worksheet_set_landscape(ws);
    if (p.paperSize > 0)
        worksheet_set_paper(ws, uint8_t(p.paperSize));
    if (!p.rowBreaks.empty()) {
        std::vector<lxw_row_t> breaks;
        for (int r : p.rowBreaks)
            if (r > 1)
                breaks.push_back(lxw_row_t(r - 1));
        breaks.push_back(0);
        if (const lxw_error err = worksheet_set_h_pagebreaks(ws, breaks.data()))
            return fail(err, "page breaks");
    }
    return LXW_NO_ERROR;
}

uint8_t lxwBorder(const std::optional<Border>& b) {
    if (!b)
        return LXW_BORDER_NONE;
    switch (b->style) {
    case LineStyle::None:
        return LXW_BORDER_NONE;
    case LineStyle::Double:
        return LXW_BORDER_DOUBLE;
    case LineStyle::Dot:
        return LXW_BORDER_DOTTED;
    case LineStyle::Dash:
        return b->weight >= Weight::Medium ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case LineStyle::DashDot:
        return b->weight >= Weight::Medium ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case LineStyle::Continuous:
        switch (b->weight) {
        case Weight::Hairline:
            return LXW_BORDER_HAIR;
        case Weight::Thin:
            return LXW_BORDER_THIN;
        case Weight::Medium:
            return LXW_BORDER_MEDIUM;
        case Weight::Thick:
            return LXW_BORDER_THICK;
        }
    }
    return LXW_BORDER_NONE;
}

QString passwordHash(const QString& password) {
    const QByteArray pw = password.toUtf8();
    return QStringLiteral("%1").arg(lxw_hash_password(pw.constData()), 4, 16, QLatin1Char('0')).toUpper();
}

void setBeforePatchHook(std::function<void(const QString&)> hook) {
    beforePatchHook() = std::move(hook);
}

void saveXlsx(const Workbook& book, const QString& path) {
    // A read-only file is never replaced: the user marked it so (a spreadsheet program refuses
    // to save over it too).
    if (const QString readOnly = files::whyReadOnly(path); !readOnly.isEmpty())
        throw AppError(1004, QString(msg::WriteFailed).arg(path, readOnly));
    std::optional<files::PendingFile> written, finished;
    QString failure;
    QLatin1StringView stage = msg::WriteFailed;
    try {
        written.emplace(path);
        // libxlsxwriter writes the file by its name.
        written->releaseToLibrary();
        writePackage(book, written->tempPath());
        if (beforePatchHook())
            beforePatchHook()(written->tempPath());
        stage = msg::PatchFailed;
        finished.emplace(path);
        finishPackage(book, written->tempPath(), *finished);
        finished->finish();
        written.reset();
        stage = msg::ReplaceFailed;
        finished->commit();
        return;
    } catch (const WriteFailure& f) {
        failure = f.why;
    } catch (const files::SaveError& e) {
        failure = e.why();
    }
    throw AppError(1004, QString(stage).arg(path, failure));
}

} // namespace workbook
