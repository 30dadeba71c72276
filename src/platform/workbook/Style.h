#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Colours and the formats a cell accumulates. Every colour in the model is RGB; the values
// callers have in the Windows encoding (red + 256 x green + 65536 x blue) or as palette
// indexes are converted on entry with Rgb::fromBgr and Rgb::fromPalette.
namespace workbook {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;

    // 255 is red, 65535 yellow, 16737843 light blue (51, 102, 255). Bits above 24 are ignored.
    static Rgb fromBgr(std::uint32_t bgr) {
        return {std::uint8_t(bgr & 0xFF), std::uint8_t((bgr >> 8) & 0xFF), std::uint8_t((bgr >> 16) & 0xFF)};
    }
    // The spreadsheet's default 56-colour palette, indexes 1 to 56 (9 is dark red 128, 0, 0).
    // Raises AppError 1004 for any other index.
    static Rgb fromPalette(int index);
    // 0xRRGGBB, as the xlsx file writes it.
    std::uint32_t rgb() const { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Border line styles and weights (the spreadsheet's LineStyle and Weight). A double line
// has no weight of its own.
enum class LineStyle : std::uint8_t { None, Continuous, Double, Dash, Dot, DashDot };
enum class Weight : std::uint8_t { Hairline, Thin, Medium, Thick };

struct Border {
    LineStyle style = LineStyle::None;
    Weight weight = Weight::Thin;
    friend bool operator==(const Border&, const Border&) = default;
};

// Which line a border call draws on a range (the spreadsheet's border index).
enum class Edge : std::uint8_t { Left, Top, Bottom, Right, InsideHorizontal, InsideVertical };
// The four sides one cell keeps.
enum class Side : std::uint8_t { Left, Top, Right, Bottom };

enum class HAlign : std::uint8_t { General, Left, Center, Right };
enum class VAlign : std::uint8_t { Bottom, Center, Top };

// What one cell is formatted with. Every member is optional: a member that is set was set
// by some call; one that is not keeps the workbook's default. Applying a style to a cell sets
// only the members the style sets, so formats accumulate and a later setting wins.
struct Style {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline; // single underline
    std::optional<Rgb> fontColor;
    std::optional<Rgb> fill; // solid interior colour
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<bool> wrap;
    std::optional<QString> numberFormat;          // "@", "0.000", "0", ...
    std::optional<bool> locked;                   // cells are locked unless set false
    std::array<std::optional<Border>, 4> borders; // by Side

    // Sets on this style every member that over sets.
    void apply(const Style& over);
    bool isEmpty() const;
    // Equal for equal styles, and cheap: the writer looks up the format of every cell by it.
    std::size_t hash() const;
    friend bool operator==(const Style&, const Style&) = default;
};

struct StyleHash {
    std::size_t operator()(const Style& s) const { return s.hash(); }
};

} // namespace workbook
