// Colours of the picture and the pixel format they are stored in.
#pragma once

#include <cstdint>

namespace varnik {

// 0xFFRRGGBB, the layout of QImage::Format_RGB32, so the window wraps the buffer
// without converting. The top byte must stay 0xFF: drawn onto a premultiplied
// ARGB target, 0x00RRGGBB would be an invalid pixel.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0xFF000000;
inline constexpr TColor clWhite = 0xFFFFFFFF;
inline constexpr TColor clSilver = 0xFFC0C0C0;
inline constexpr TColor clBlue = 0xFF0000FF;
// The red of the marks.
inline constexpr TColor clRed = 0xFFFF0000;

// The discs of numbers with 2, 3, 4 and 5 or more prime factors (1 is clBlue):
// orange, bluish green, reddish purple and black, from Okabe and Ito's palette,
// so that they stay apart for people with red-green colour blindness, and none
// near the marks' red.
inline constexpr TColor clOrange = 0xFFE69F00;
inline constexpr TColor clBluishGreen = 0xFF009E73;
inline constexpr TColor clReddishPurple = 0xFFCC79A7;

} // namespace varnik
