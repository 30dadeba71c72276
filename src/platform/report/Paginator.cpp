/*
 * Lays a report definition and its grouped rows out as a display list of pages in twips. paginate
 * checks the width and hands off to Pager. Pager walks the row tree depth first, placing group
 * headers, detail sections and group footers in order. laySection lays out each section against
 * the chain of rows from the outermost group down to the current row. Pager tracks a running y and
 * the body bottom of the current page, opening a new page when a section will not fit, while put
 * drops items below the room left. Font metrics are cached per layout by size and style.
 */
#include "platform/report/Paginator.h"

#include "platform/AppError.h"
#include "platform/report/ReportFormat.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <memory>

namespace report {
namespace {

// Metrics of the fonts one layout uses, made once per layout (never outliving the application).
class FontMetrics {
public:
    // The key holds the size and the three style flags but not the family, which reportFontFamily
    // fixes for the whole process. The metrics sit behind a shared_ptr, so the returned reference
    // stays valid when a later insert rehashes the hash.
    const QFontMetricsF& of(const ReportFont& font) {
        const QString key = QStringLiteral("%1/%2/%3/%4")
                                .arg(font.points)
                                .arg(font.bold)
                                .arg(font.italic)
                                .arg(font.underline);
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.insert(key, std::make_shared<QFontMetricsF>(twipFont(font)));
        return **it;
    }

private:
    QHash<QString, std::shared_ptr<QFontMetricsF>> cache_;
};

QStringList wrapWith(const QFontMetricsF& fm, const QString& text, double width);

// A section laid out for one row, places relative to the section's top-left corner.
struct Laid {
    // Starts at the section's designed height and only grows, through can-grow boxes.
    double height = 0;
    QVector<DisplayItem> items;
};

// Searches from the innermost row outward, so a detail column hides a group key of the same name.
// Columns match ignoring case. An invalid QVariant comes back when no row has the field.
QVariant lookup(const QString& field, const QVector<const DataRow*>& chain) {
    for (auto it = chain.crbegin(); it != chain.crend(); ++it)
        if ((*it)->hasColumn(field))
            return (*it)->value(field);
    return {};
}

// Hidden controls are skipped, and a control without a font uses the report font. Lines become
// zero-height items of the control's width. A control whose text comes out empty adds no item, but
// the section keeps its height.
Laid laySection(FontMetrics& metrics, const ReportDefinition& def, const ReportSection& s,
                const QVector<const DataRow*>& chain) {
    Laid laid;
    laid.height = s.height;
    for (const ReportControl& c : s.controls) {
        if (c.hidden)
            continue;
        const ReportFont font = c.font.value_or(def.font);
        DisplayItem item;
        item.font = font;
        item.align = c.align;
        item.color = c.color;
        if (c.kind == ReportControl::Kind::Line) {
            item.kind = DisplayItem::Kind::Line;
            item.rect = QRectF(c.left, c.top, c.width, 0);
            laid.items << item;
            continue;
        }
        const QString text =
            c.kind == ReportControl::Kind::Label ? c.caption : formatValue(lookup(c.field, chain), c.format);
        if (text.isEmpty())
            continue;
        const QFontMetricsF& fm = metrics.of(font);
        const QStringList lines = wrapWith(fm, text, c.width);
        const double lh = fm.height();
        qsizetype keep = lines.size();
        // Can-grow example: a box at top 100 and 200 high, whose text wraps to 3 lines of 240
        // twips, needs 720 twips, so the section becomes at least 820 tall. A fixed box 500 high
        // keeps floor(500/240) = 2 lines, and a box shorter than one line still keeps 1.
        if (c.canGrow)
            laid.height = std::max(laid.height, c.top + std::max<double>(c.height, lh * lines.size()));
        else
            keep = std::min<qsizetype>(keep, std::max<qsizetype>(1, qsizetype(std::floor(c.height / lh))));
        // Each kept line becomes its own item, one line height below the last, sharing the
        // control's font, alignment and colour.
        for (qsizetype i = 0; i < keep; ++i) {
            item.rect = QRectF(c.left, c.top + lh * i, c.width, lh);
            item.text = lines[i];
            laid.items << item;
        }
    }
    return laid;
}

class Pager {
public:
    // The page header and footer are laid out once with an empty chain, so their field controls
    // find no row. The footer height is reserved at the bottom of every page.
    Pager(const ReportDefinition& def, const ReportData& data) : def_(def), data_(data) {
        out_.caption = def.caption;
        out_.orientation = def.orientation;
        out_.pageWidth = def.pageWidth();
        out_.pageHeight = def.pageHeight();
        pageHeader_ = laySection(metrics_, def, def.pageHeader, {});
        pageFooter_ = laySection(metrics_, def, def.pageFooter, {});
        footerHeight_ = pageFooter_.height;
    }

    // The order matters. The first page opens with the report header, then the tree is walked. The
    // report footer follows with an empty chain, since walk pops every row it pushes, and the last
    // page's footer closes the list.
    DisplayList run() {
        startPage(true);
        QVector<const DataRow*> chain;
        walk(data_.rows, 0, chain);
        place(def_.reportFooter, chain);
        finishPage();
        return std::move(out_);
    }

private:
    // levels counts the key levels plus the detail level. With levels 3, rows at levels 0 and 1
    // are groups and rows at level 2 are details. A level without a ReportGroup definition still
    // recurses but prints no header or footer.
    void walk(const QVector<DataRow>& rows, int level, QVector<const DataRow*>& chain) {
        const bool grouping = level < data_.levels - 1;
        const ReportGroup* group = grouping && level < def_.groups.size() ? &def_.groups[level] : nullptr;
        for (const DataRow& row : rows) {
            chain.push_back(&row);
            if (grouping) {
                if (group)
                    place(group->header, chain);
                walk(row.children, level + 1, chain);
                if (group)
                    place(group->footer, chain);
            } else {
                place(def_.detail, chain);
            }
            chain.pop_back();
        }
    }

    // The headers go in with room 1e9, so they are never cut. bodyBottom_ is where the footer
    // starts. bodyUsed_ is cleared, so the first body section on a page is never pushed to another
    // page, which keeps page breaks from leaving blank pages.
    void startPage(bool first) {
        out_.pages.push_back({});
        y_ = def_.topMargin;
        if (first) {
            const Laid header = laySection(metrics_, def_, def_.reportHeader, {});
            put(header.items, y_, 1e9);
            y_ += header.height;
        }
        put(pageHeader_.items, y_, 1e9);
        y_ += pageHeader_.height;
        bodyBottom_ = def_.pageHeight() - def_.bottomMargin - footerHeight_;
        bodyUsed_ = false;
    }

    // The footer sits at a fixed place, the same bottom as bodyBottom_, however far the body
    // reached.
    void finishPage() { put(pageFooter_.items, def_.pageHeight() - def_.bottomMargin - footerHeight_, 1e9); }

    void newPage() {
        finishPage();
        startPage(false);
    }

    // A section with no controls and a height of zero or less is ignored entirely, even if it asks
    // for a page break.
    void place(const ReportSection& s, const QVector<const DataRow*>& chain) {
        if (s.controls.isEmpty() && s.height <= 0)
            return;
        const Laid laid = laySection(metrics_, def_, s, chain);
        // A blank section (a gap) that does not fit ends the page rather than opening one.
        const bool blank = laid.items.isEmpty();
        // Example: with bodyBottom_ 14000 and y_ 13500, a section 800 tall opens a new page. A
        // blank 800-tall gap is placed instead, so y_ reaches 14000 and the next section that
        // prints anything opens the page.
        if (bodyUsed_ && (s.pageBreak || (!blank && y_ + laid.height > bodyBottom_)))
            newPage();
        const double room = bodyBottom_ - y_;
        put(laid.items, y_, room);
        // y_ advances by at most the room left, so an oversize section or a gap never pushes y_
        // past bodyBottom_. A negative room counts as 0.
        y_ += std::min(laid.height, std::max(room, 0.0));
        bodyUsed_ = true;
    }

    // Adds items at top y, dropping what reaches below room (the cut of an oversize section).
    void put(const QVector<DisplayItem>& items, double y, double room) {
        // Item rects are relative to the section top, so room is measured from y. The 0.01 twip
        // tolerance keeps an item whose bottom lands on room despite rounding.
        QVector<DisplayItem>& page = out_.pages.back().items;
        for (DisplayItem item : items) {
            if (item.rect.bottom() > room + 0.01)
                continue;
            item.rect.translate(def_.leftMargin, y);
            page << item;
        }
    }

    FontMetrics metrics_;
    // These are references to paginate's arguments. Pager lives only for the duration of that
    // call.
    const ReportDefinition& def_;
    const ReportData& data_;
    DisplayList out_;
    Laid pageHeader_;
    Laid pageFooter_;
    double footerHeight_ = 0;
    double y_ = 0;
    double bodyBottom_ = 0;
    // Whether anything has been placed in the current page's body since it started.
    bool bodyUsed_ = false;
};

} // namespace

QString reportFontFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Arial"))
                                      ? QStringLiteral("Arial")
                                      : QStringLiteral("Liberation Sans");
    return family;
}

QFont twipFont(const ReportFont& font) {
    QFont f(reportFontFamily());
    // One point maps to 20 pixels, so a painter scaled to twips draws the true size: 10 points
    // become 200. Kerning and hinting are off, so widths depend on the font alone.
    f.setPixelSize(int(std::lround(font.points * 20)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double lineHeight(const ReportFont& font) {
    return QFontMetricsF(twipFont(font)).height();
}

QStringList wrapText(const QString& text, const ReportFont& font, double width) {
    return wrapWith(QFontMetricsF(twipFont(font)), text, width);
}

namespace {

// Paragraphs split at newlines, and one that fits is kept whole, so an empty paragraph gives an
// empty line. Otherwise words, split at single blanks, join the line while it fits. Two blanks in
// a row make an empty word, which keeps a blank in the line.
QStringList wrapWith(const QFontMetricsF& fm, const QString& text, double width) {
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (fm.horizontalAdvance(paragraph) <= width) {
            out << paragraph;
            continue;
        }
        QString current;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= width) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty())
                out << current;
            current = word;
            // A word wider than the box breaks between characters.
            while (current.size() > 1 && fm.horizontalAdvance(current) > width) {
                // n shrinks from one short of the whole word but stops at 1, so each line keeps at
                // least one character, even one wider than the box.
                qsizetype n = current.size() - 1;
                while (n > 1 && fm.horizontalAdvance(current.left(n)) > width)
                    --n;
                out << current.left(n);
                current = current.mid(n);
            }
        }
        out << current;
    }
    return out;
}

} // namespace

// The check runs before any layout, so a report too wide produces no pages at all.
DisplayList paginate(const ReportDefinition& def, const ReportData& data) {
    if (def.width + def.leftMargin + def.rightMargin > def.pageWidth())
        throw AppError(ErrReportTooWide, QStringLiteral("Report width is larger than the paper width."));
    return Pager(def, data).run();
}

} // namespace report
