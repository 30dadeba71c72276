#pragma once

// Positions and sizes given in twips: 15 twips are one pixel at 96 dpi.
namespace twips {

inline constexpr int PerPixel = 15;
inline constexpr int toPixels(int twips) {
    return (twips + PerPixel / 2) / PerPixel;
}
inline constexpr int fromPixels(int pixels) {
    return pixels * PerPixel;
}

} // namespace twips
