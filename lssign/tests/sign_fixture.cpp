// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_fixture.hpp"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace lssign_test {

// Makes one glyph for each code from FIRST_GLYPH_CODE to the highest key, so a glyph's index is
// its code less FIRST_GLYPH_CODE. An empty map gives a single blank glyph, and keys below the
// first code are passed over.
lscore::LettersetView drawn_letterset(int dot_height, int spacing,
                                      const std::map<int, Picture>& glyphs) {
    lscore::LettersetView view;
    view.dot_height = dot_height;
    view.spacing = spacing;
    const int last = glyphs.empty() ? lscore::FIRST_GLYPH_CODE : glyphs.rbegin()->first;
    for (int code = lscore::FIRST_GLYPH_CODE; code <= last; ++code) {
        lscore::GlyphBitmap glyph;
        glyph.code = code;
        if (auto drawn = glyphs.find(code); drawn != glyphs.end()) {
            const Picture& rows = drawn->second;
            glyph.rows = static_cast<int>(rows.size());
            // The width ends at the last '#' of the widest row, so trailing dots add nothing. A
            // row without '#' gives npos + 1, which wraps to 0; "..." alone is thus 0 wide with no
            // bytes.
            for (const std::string& row : rows)
                glyph.width = std::max(glyph.width, static_cast<int>(row.find_last_of('#') + 1));
            glyph.stride = static_cast<std::size_t>((glyph.width + 7) / 8);
            glyph.bits.assign(glyph.stride * rows.size(), 0);
            // Bits run from the high end of each byte: ".##" has x = 1 and 2 set, 0x40 | 0x20 =
            // 0x60.
            for (std::size_t y = 0; y < rows.size(); ++y)
                for (std::size_t x = 0; x < rows[y].size(); ++x)
                    if (rows[y][x] == '#')
                        glyph.bits[y * glyph.stride + x / 8] |=
                            static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
        view.glyphs.push_back(std::move(glyph));
    }
    return view;
}

Picture dots_inside(const std::vector<std::vector<lscore::OutlinePoint>>& polygons, int width,
                    int height) {
    Picture picture(static_cast<std::size_t>(height),
                    std::string(static_cast<std::size_t>(width), '.'));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            // One flag is toggled across all the polygons, so a hole cancels its ring. An empty
            // polygon is harmless: j wraps, but the loop ends before using it.
            for (const auto& polygon : polygons)
                for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                    const lscore::OutlinePoint a = polygon[i], b = polygon[j];
                    // An edge counts only if its ends lie on different sides of py, so a level
                    // edge never reaches the division.
                    if ((a.y > py) != (b.y > py) &&
                        px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                }
            if (inside)
                picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        }
    return picture;
}

Picture png_dots(const std::vector<unsigned char>& file, int& width, int& height) {
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width,
                                            &height, &channels, 1);
    if (pixels == nullptr)
        return {};
    Picture picture;
    for (int y = 0; y < height; ++y) {
        std::string row;
        // One channel was asked for, so a pixel is one byte and a row is width bytes long.
        for (int x = 0; x < width; ++x)
            row += pixels[y * width + x] < 128 ? '#' : '.';
        picture.push_back(row);
    }
    stbi_image_free(pixels);
    return picture;
}

} // namespace lssign_test
