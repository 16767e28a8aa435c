// The picture as a PNG file of palette colours, two bits a pixel for the four
// colours of most pictures, four for all of PictureColours, whose image data is
// compressed band by band on several threads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bitmap.h"
#include "deflatepiece.h"
#include "marking.h" // clRed
#include "palette.h"

namespace varnik {

// The poster's palette, in the order of the indices; the picture has no other colours.
inline constexpr TColor PosterPalette[] = {clWhite, clSilver, clBlue, clRed};
static_assert(PosterPalette[0] == PictureColours[0] && PosterPalette[1] == PictureColours[1]
        && PosterPalette[2] == PictureColours[2] && PosterPalette[3] == PictureColours[3],
    "the poster's palette is the first four of the pictures' colours");

// A colour's index in PosterPalette, from three bits of the colour, so that a
// row's loop runs on vectors: green's top bit parts white and silver from blue
// and red, green's bit 5 white from silver, red's top bit red from blue.
inline unsigned PosterIndexOf(TColor colour)
{
    const unsigned greenHigh = (colour >> 15) & 1;
    const unsigned greenBit5 = (colour >> 13) & 1;
    const unsigned redHigh = (colour >> 23) & 1;
    // greenHigh ? 1 - greenBit5 : 2 + redHigh, without a branch
    return ((greenHigh ^ 1) << 1) | (greenHigh & (greenBit5 ^ 1)) | ((greenHigh ^ 1) & redHigh);
}

// One band's rows as PNG image data (a filter byte, then the rows' palette
// indices), compressed into a piece of the deflate stream that ends on a byte
// boundary, so the pieces of all bands, in order, are one stream.
using CompressedBand = DeflatedPiece;

// The band's rows as PNG image data: a row equal to the one above it in the band
// is filtered "up" (all zeros then), every other row is left unfiltered, which
// suits palette pictures best.
// raw is resized to fit; its memory is kept for the next band. bits is 2 (the
// first four colours of PictureColours) or 4 (all of them).
void PngRows(const TBitmap& band, std::string& raw, int bits = 2);

// The key to the discs' colours as the text of a PNG's "Description": a line
// per colour, "#e69f00 2 Primfaktoren"; empty without a legend.
std::string LegendText(const std::vector<std::pair<TColor, std::string>>& legend);

// Compresses band; the last band ends the deflate stream. Runs on any thread.
CompressedBand CompressBand(const TBitmap& band, Compression compression, bool last, int bits = 2);

// The PNG file around the compressed bands: signature, header, palette and
// texts first, the bands as IDAT chunks as they come, and the stream's Adler-32
// with the end chunk last. Write is called with each piece of the file in order.
class PngAssembler {
public:
    PngAssembler(int width, int height, Compression compression, int bits = 2);
    // A tEXt chunk for the header, which image viewers show as the file's
    // properties: a keyword of the PNG standard ("Description") and UTF-8 text,
    // written in Latin-1 as the standard asks (a character beyond it as '?').
    void AddText(const std::string& keyword, const std::string& text);
    std::string Header() const;
    std::string Band(const CompressedBand& band); // the next band's chunk
    std::string Trailer() const;

private:
    int width_;
    int height_;
    Compression compression_;
    int bits_;
    std::vector<std::string> texts_; // the tEXt chunks' data
    std::uint32_t adler_ = 1;
    bool first_ = true;
};

} // namespace varnik
