/*
 * Converts palette indexes to RGB, and merges and hashes cell styles. apply lays one style over
 * another member by member, and isEmpty compares a style with one that sets nothing. hash packs
 * the small members into bits with Packer and the colours into one word, then hands these, with
 * the size and the texts, to qHashMulti.
 */
#include "platform/workbook/Style.h"

#include "platform/AppError.h"

#include <QHashFunctions>

namespace workbook {

Rgb Rgb::fromPalette(int index) {
    // The default palette of the spreadsheet's 56 colour indexes, as 0xRRGGBB.
    static constexpr std::array<std::uint32_t, 56> palette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    // Indexes count from 1, so index 1 is the table's first entry.
    if (index < 1 || index > int(palette.size()))
        throw AppError(1004, QStringLiteral("Colour index %1 is not in the palette (1 to 56).").arg(index));
    const std::uint32_t v = palette[std::size_t(index - 1)];
    // Splits 0xRRGGBB into its bytes: 0x123456 gives 0x12, 0x34, 0x56.
    return {std::uint8_t(v >> 16), std::uint8_t((v >> 8) & 0xFF), std::uint8_t(v & 0xFF)};
}

namespace {
template <typename T> void take(std::optional<T>& into, const std::optional<T>& from) {
    // An unset member of over leaves the current value, so a later setting wins only where it is
    // made.
    if (from)
        into = from;
}
} // namespace

void Style::apply(const Style& over) {
    take(fontName, over.fontName);
    take(fontSize, over.fontSize);
    take(bold, over.bold);
    take(italic, over.italic);
    take(underline, over.underline);
    take(fontColor, over.fontColor);
    take(fill, over.fill);
    take(hAlign, over.hAlign);
    take(vAlign, over.vAlign);
    take(wrap, over.wrap);
    take(numberFormat, over.numberFormat);
    take(locked, over.locked);
    for (std::size_t i = 0; i < borders.size(); ++i)
        take(borders[i], over.borders[i]);
}

bool Style::isEmpty() const {
    // True only when no member is set.
    return *this == Style{};
}

namespace {
// Packs one optional member into bits: a bit saying whether it is set, then its value.
class Packer {
public:
    template <typename T> void put(const std::optional<T>& member, int width) {
        // The set bit comes first, so an unset member and one set to 0 pack differently; the value
        // is masked to width bits.
        bits_ |= std::uint64_t(member.has_value()) << shift_;
        if (member)
            bits_ |= (std::uint64_t(*member) & ((std::uint64_t(1) << width) - 1)) << (shift_ + 1);
        // Each member takes width + 1 bits: the five flags 2 each, the two alignments 3 each and
        // the four borders 6 each, 40 bits in all.
        shift_ += width + 1;
    }
    std::uint64_t bits() const { return bits_; }

private:
    std::uint64_t bits_ = 0;
    int shift_ = 0;
};

std::uint64_t colourBits(const std::optional<Rgb>& c) {
    // Bit 24 marks a colour as set, so black differs from no colour; two of these, shifted 25
    // apart, fill 50 bits.
    return c ? (std::uint64_t(1) << 24) | c->rgb() : 0;
}
} // namespace

std::size_t Style::hash() const {
    // The flags, alignments and borders fit one word (4 x 2 + 2 x 3 + 4 x 6 bits); the colours
    // another; the size and the two texts are hashed as they are.
    Packer p;
    p.put(bold, 1);
    p.put(italic, 1);
    p.put(underline, 1);
    p.put(wrap, 1);
    p.put(locked, 1);
    p.put(hAlign, 2);
    p.put(vAlign, 2);
    for (const auto& b : borders)
        p.put(b ? std::optional<int>(int(b->style) << 2 | int(b->weight)) : std::nullopt, 5);
    const std::uint64_t colours = colourBits(fontColor) << 25 | colourBits(fill);
    // The size's presence is hashed apart from its value, so an unset size and a size of 0 differ;
    // an absent text hashes as 1.
    return qHashMulti(0, p.bits(), colours, fontSize.has_value(), fontSize.value_or(0),
                      fontName ? qHash(*fontName) : 1, numberFormat ? qHash(*numberFormat) : 1);
}

} // namespace workbook
