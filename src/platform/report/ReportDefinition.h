#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <optional>

// A banded report as data: sections of positioned controls, every place and size in twips
// (1440 to the inch), fonts in points. The paginator reads it; nothing here draws.
namespace report {

// Letter paper, the only paper the reports print on.
inline constexpr int LetterWidth = 12240;
inline constexpr int LetterHeight = 15840;
// Raised when a report's width and side margins are wider than its page.
inline constexpr int ErrReportTooWide = 8542;

enum class Orientation { Portrait, Landscape };

struct ReportFont {
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

struct ReportControl {
    enum class Kind { Label, TextBox, Line };
    Kind kind = Kind::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString caption;                // a label's text
    QString field;                  // a text box's column, looked up without regard to case
    std::optional<ReportFont> font; // none: the report's default font
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
    QString format; // "0", "0.000" or empty
    bool hidden = false;
    bool canGrow = false;
};

struct ReportSection {
    QString name;
    int height = 0;
    bool keepTogether = true;
    bool pageBreak = false; // each occurrence starts on a new page
    QVector<ReportControl> controls;

    // The control of that name; null when there is none.
    ReportControl* control(const QString& controlName);
};

// One grouping level: its header prints before the level's rows, its footer after.
struct ReportGroup {
    ReportSection header;
    ReportSection footer;
};

struct ReportDefinition {
    QString name;
    QString dataMember;
    QString caption;
    int width = 0;
    ReportFont font;
    int leftMargin = 1440;
    int rightMargin = 1440;
    int topMargin = 1440;
    int bottomMargin = 1440;
    Orientation orientation = Orientation::Portrait;

    ReportSection reportHeader;
    ReportSection pageHeader;
    QVector<ReportGroup> groups; // outer first; the data's levels above the detail rows
    ReportSection detail;
    ReportSection pageFooter;
    ReportSection reportFooter;

    // The section of that name (letter case ignored), groups' headers and footers included;
    // null when there is none.
    ReportSection* section(const QString& sectionName);
    // The control of that name in that section; raises AppError when either is missing.
    ReportControl& control(const QString& sectionName, const QString& controlName);

    int pageWidth() const { return orientation == Orientation::Portrait ? LetterWidth : LetterHeight; }
    int pageHeight() const { return orientation == Orientation::Portrait ? LetterHeight : LetterWidth; }
};

// Builders for the definitions' tables.
ReportControl label(const QString& name, int left, int top, int width, int height, const QString& caption,
                    std::optional<ReportFont> font = std::nullopt, Qt::Alignment align = Qt::AlignLeft);
ReportControl textBox(const QString& name, int left, int top, int width, int height, const QString& field,
                      std::optional<ReportFont> font = std::nullopt, Qt::Alignment align = Qt::AlignLeft,
                      const QString& format = QString());
ReportControl line(const QString& name, int left, int top, int width);

} // namespace report
