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

} // namespace varnik
