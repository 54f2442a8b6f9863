/*
 * Builds a table of small images, each pairing a description of a PNG with the pixels a loader
 * must return for it. DecodeCases makes the table afresh on each call and returns it by value, so
 * callers share no state. The rows hold samples as the file stores them, packed or two bytes wide
 * where the depth asks for it, while the expected pixels are fully expanded to 8-bit RGBA. Each
 * block sets only the fields it needs and leaves the rest at PngSpec's defaults, so changing a
 * default changes what the cases mean.
 */
#pragma once

// PNG files of every colour type, bit depth and transparency, with the RGBA
// pixels each must decode to: shared by the tests of every image loader.

#include <vector>

#include <quor/pixel.h>

#include "test_files.h"

namespace lftest {

using quor::Pixel;

struct DecodeCase {
    // Not owned: point it at a string literal or other storage that outlives the case.
    const char* name;
    PngSpec png;
    std::vector<Pixel> expected; // row-major
};

inline png_color C(uint8_t r, uint8_t g, uint8_t b) { return png_color{r, g, b}; }

inline std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;
    {
        DecodeCase c{"rgba8_byte_for_byte", {}, {}};
        c.png.width = 2;
        c.png.height = 2;
        c.png.rows = {{10, 20, 30, 40, 50, 60, 70, 80}, {90, 100, 110, 0, 255, 254, 253, 252}};
        // The third pixel keeps its colour at alpha 0, so a loader that premultiplies or clears
        // transparent pixels fails here.
        c.expected = {Pixel(10, 20, 30, 40), Pixel(50, 60, 70, 80), Pixel(90, 100, 110, 0), Pixel(255, 254, 253, 252)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"rgb8_opaque", {}, {}};
        c.png.width = 2;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_RGB;
        c.png.rows = {{1, 2, 3, 250, 251, 252}};
        c.expected = {Pixel(1, 2, 3, 255), Pixel(250, 251, 252, 255)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"rgb8_colour_key", {}, {}};
        c.png.width = 2;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_RGB;
        c.png.hasTrnsColour = true;
        c.png.trnsColour.red = 1;
        c.png.trnsColour.green = 2;
        c.png.trnsColour.blue = 3;
        // The second pixel differs from the key in blue alone, so a match needs all three
        // channels.
        c.png.rows = {{1, 2, 3, 1, 2, 4}};
        c.expected = {Pixel(1, 2, 3, 0), Pixel(1, 2, 4, 255)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"palette8_without_trns", {}, {}};
        c.png.width = 3;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_PALETTE;
        c.png.palette = {C(255, 0, 0), C(0, 255, 0), C(7, 8, 9)};
        // Indices run out of palette order, so returning entries in sequence would not pass.
        c.png.rows = {{2, 0, 1}};
        c.expected = {Pixel(7, 8, 9, 255), Pixel(255, 0, 0, 255), Pixel(0, 255, 0, 255)};
        cases.push_back(c);
    }
    {
        // 2-bit indices 0,1,2 packed as 00 01 10 xx; the alpha table is shorter
        // than the palette, so entry 2 stays opaque.
        DecodeCase c{"palette2_with_trns", {}, {}};
        c.png.width = 3;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_PALETTE;
        c.png.bitDepth = 2;
        c.png.palette = {C(255, 0, 0), C(0, 255, 0), C(0, 0, 255)};
        c.png.trnsAlpha = {0, 128};
        c.png.rows = {{0x18}};
        c.expected = {Pixel(255, 0, 0, 0), Pixel(0, 255, 0, 128), Pixel(0, 0, 255, 255)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"grey1_black_and_white", {}, {}};
        c.png.width = 8;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_GRAY;
        c.png.bitDepth = 1;
        // The leftmost pixel is the high bit, and a set bit is white.
        c.png.rows = {{0xB2}}; // 1011 0010
        const Pixel W = quor::WHITE, K = quor::BLACK;
        c.expected = {W, K, W, W, K, K, W, K};
        cases.push_back(c);
    }
    {
        DecodeCase c{"grey8_colour_key", {}, {}};
        c.png.width = 2;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_GRAY;
        c.png.hasTrnsColour = true;
        c.png.trnsColour.gray = 50;
        c.png.rows = {{50, 51}};
        c.expected = {Pixel(50, 50, 50, 0), Pixel(51, 51, 51, 255)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"grey16_high_byte", {}, {}};
        c.png.width = 2;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_GRAY;
        c.png.bitDepth = 16;
        c.png.rows = {{0x12, 0x34, 0xAB, 0xCD}};
        c.expected = {Pixel(0x12, 0x12, 0x12, 255), Pixel(0xAB, 0xAB, 0xAB, 255)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"rgba16_high_byte", {}, {}};
        c.png.width = 1;
        c.png.height = 1;
        c.png.bitDepth = 16;
        // The low bytes tell truncation from rounding: 0x01FF must give 1, where scaling by
        // 255/65535 and rounding would give 2.
        c.png.rows = {{0x01, 0xFF, 0x02, 0xFE, 0x03, 0xFD, 0x80, 0x7F}};
        c.expected = {Pixel(1, 2, 3, 128)};
        cases.push_back(c);
    }
    {
        DecodeCase c{"grey_alpha8", {}, {}};
        c.png.width = 2;
        c.png.height = 1;
        c.png.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Two bytes per pixel, grey then alpha: 7, 200 becomes (7, 7, 7, 200).
        c.png.rows = {{7, 200, 250, 0}};
        c.expected = {Pixel(7, 7, 7, 200), Pixel(250, 250, 250, 0)};
        cases.push_back(c);
    }
    {
        // Adam7 spreads the pixels over seven passes; they must come back in place.
        DecodeCase c{"rgba8_interlaced", {}, {}};
        // Nine is one more than Adam7's 8-pixel grid, so the first pass holds 2 x 2 pixels and
        // later passes meet a partial block at the edges.
        c.png.width = 9;
        c.png.height = 9;
        c.png.interlaced = true;
        for (uint8_t y = 0; y < 9; y++) {
            Bytes row;
            for (uint8_t x = 0; x < 9; x++) {
                // Red and green encode the column and row, so a misplaced pixel shows. At x = y =
                // 8 the values are 160, 160, 16 and 191, so nothing wraps in a byte.
                row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), uint8_t(255 - x * y)});
                // Appended with y outermost to keep the row-major order; it must use the same
                // formula as the row bytes.
                c.expected.push_back(Pixel(uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), uint8_t(255 - x * y)));
            }
            c.png.rows.push_back(row);
        }
        cases.push_back(c);
    }
    return cases;
}

} // namespace lftest
