#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

// Lays a report's rows out on Letter pages. The result, a display list in twips, is what the
// preview, the printer and the PDF writer all paint, so the three never differ.
namespace report {

struct DisplayItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QRectF rect;  // twips from the page's top-left corner; a line's height is 0
    QString text; // one line of text
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

struct DisplayPage {
    QVector<DisplayItem> items;
};

struct DisplayList {
    QString caption;
    Orientation orientation = Orientation::Portrait;
    int pageWidth = LetterWidth;
    int pageHeight = LetterHeight;
    QVector<DisplayPage> pages;
};

// The font family every report prints in: Arial, else its metric twin Liberation Sans.
QString reportFontFamily();
// A report font sized in twips (one point is 20 twips), for painters working in twips.
QFont twipFont(const ReportFont& font);

// Lays out the rows. Raises AppError ErrReportTooWide when the width and side margins do not
// fit the page. Rules: a section is never split across pages; a section takes its height
// whether or not it prints anything, but a blank one that does not fit ends the page instead of
// opening the next; a page break never leaves a blank page; a section taller than the page
// body is cut at its bottom; can-grow boxes wrap and the row grows with them; other boxes
// wrap and keep the whole lines that fit their height (at least one). The report header prints
// on page 1 only, above the page header; page headers and footers print on every page.
DisplayList paginate(const ReportDefinition& def, const ReportData& data);

// Splits text into the lines a box width-wide shows, breaking at blanks where it can.
QStringList wrapText(const QString& text, const ReportFont& font, double width);
// The height of one line of the font, in twips.
double lineHeight(const ReportFont& font);

} // namespace report
