// SPDX-License-Identifier: GPL-2.0-or-later
// Lettersets whose glyphs are known dot for dot, in every form, for the lsview tests.
#pragma once

#include "lscore/format/letterset_view.hpp"

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lsview_test {

using Bytes = std::vector<std::uint8_t>;
// A glyph drawn as rows of '#' (a dot) and '.'.
using Picture = std::vector<std::string>;

// The picture as rows of `stride` bytes, 8 dots a byte, most significant bit leftmost.
[[nodiscard]] Bytes picture_rows(const Picture& picture, std::size_t stride);
// The glyph's rows over its width, as a picture.
[[nodiscard]] Picture picture_of(const lscore::GlyphBitmap& glyph);

// The glyphs of the sample letterset, codes 33 on. Together they use 0x55 and 0xFF bytes,
// a repeated row, a copy of an earlier row, blank leading rows and a blank glyph.
[[nodiscard]] const std::vector<Picture>& sample_glyphs();
inline constexpr int SAMPLE_SPACING = 9;
inline constexpr int SAMPLE_DOT_HEIGHT = 7;

// The sample letterset in a new-style form.
[[nodiscard]] Bytes sample_new_style(lscore::LettersetForm form);

// A small old-style letterset of two 3-dot-wide cells of two bands: spacing 4, dot height 11.
[[nodiscard]] Bytes sample_old_style();
[[nodiscard]] const std::vector<Picture>& old_style_glyphs();

struct GreyPicture {
    unsigned width = 0;
    unsigned height = 0;
    Bytes pixels; // row after row
    [[nodiscard]] std::uint8_t at(unsigned x, unsigned y) const { return pixels[y * width + x]; }
};

// An 8-bit greyscale PNG read back by a decoder of its own; nullopt when it is not one.
[[nodiscard]] std::optional<GreyPicture> read_grey_png(const std::string& path);

} // namespace lsview_test
