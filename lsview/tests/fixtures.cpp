// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixtures.hpp"

#include "letterset_builder.hpp"
#include "temp_dir.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace lsview_test {

// Draws small glyphs as text and packs them into the letterset files that the tests feed to the
// decoder and the program. The new-style pictures serve both ways: picture_rows turns one into
// bits for the encoders, and picture_of turns a decoded glyph back for comparison. The old-style
// file is laid out by hand instead, so its bytes and its pictures must be changed together. Sheets
// are read back through stb_image.
Bytes picture_rows(const Picture& picture, std::size_t stride) {
    Bytes rows(picture.size() * stride, 0);
    for (std::size_t y = 0; y < picture.size(); ++y)
        for (std::size_t x = 0; x < picture[y].size() && x < 8 * stride; ++x)
            if (picture[y][x] == '#')
                rows[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    return rows;
}

// Each row comes out glyph.width characters long, so a glyph of width 0 gives empty strings, still
// one for each row.
Picture picture_of(const lscore::GlyphBitmap& glyph) {
    Picture picture(static_cast<std::size_t>(glyph.rows));
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            picture[static_cast<std::size_t>(y)] += lscore::has_dot(glyph, x, y) ? '#' : '.';
    return picture;
}

const std::vector<Picture>& sample_glyphs() {
    static const std::vector<Picture> glyphs = {
        {
            "",
            "########################",
            ".#.#.#.#",
            "#......................#",
            "#......................#",
            "########################",
        },
        {"", "", "#.#", ".#."},
        {"", "", "", ""},
    };
    return glyphs;
}

Bytes sample_new_style(lscore::LettersetForm form) {
    constexpr std::size_t stride = 3;
    // Record 0 is the spacing record, so the pictures follow as records 1 to 3, codes 33 to 35.
    std::vector<Bytes> records = {
        lscore::build_spacing_record(form, SAMPLE_SPACING, SAMPLE_DOT_HEIGHT)};
    for (const Picture& picture : sample_glyphs()) {
        Bytes rows = picture_rows(picture, stride);
        rows.push_back(0); // the encoders' spare byte
        auto h = static_cast<std::uint8_t>(picture.size());
        Bytes& record = records.emplace_back();
        if (form == lscore::LettersetForm::kwv)
            (void)lscore::encode_glyph_kwv(rows, h, stride, record);
        else
            (void)lscore::encode_glyph(rows, h, stride, record);
    }
    return lstest::make_letterset(form, records);
}

const std::vector<Picture>& old_style_glyphs() {
    static const std::vector<Picture> glyphs = {
        {"#..", "...", "...", "...", "...", "...", "...", ".#.", "...", "..#"},
        {"#", "#", "#", "#", "#", "#", "#", "#"},
    };
    return glyphs;
}

// In the first cell, 0x40 is column 2 of band 1, one dot below the band's top: row 8 + 1 = 9 of
// the picture.
Bytes sample_old_style() {
    lscore::OldStyleInfo info{3, 2, 4, 3, 2};
    // Cell after cell, band after band, column bytes with the top dot in the top bit.
    const Bytes bitmap = {0x80, 0x01, 0x00, 0x00, 0x00, 0x40, 0xFF, 0, 0, 0, 0, 0};
    const Bytes widths = {3, 1};
    return lscore::build_old_style_image(info, widths, bitmap);
}

std::optional<GreyPicture> read_grey_png(const std::string& path) {
    const Bytes file = lstest::read_file(path);
    int width = 0, height = 0, channels = 0;
    // Asking for 0 channels keeps the file's own count; asking for 1 would turn a colour picture
    // grey and let it pass.
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width,
                                            &height, &channels, 0);
    if (pixels == nullptr)
        return std::nullopt;
    std::optional<GreyPicture> picture;
    // stb_image hands 16-bit samples over as 8 bits, so the depth is asked of the file itself.
    if (channels == 1 &&
        stbi_is_16_bit_from_memory(file.data(), static_cast<int>(file.size())) == 0)
        picture = GreyPicture{static_cast<unsigned>(width), static_cast<unsigned>(height),
                              Bytes(pixels, pixels + std::size_t(width) * std::size_t(height))};
    stbi_image_free(pixels);
    return picture;
}

} // namespace lsview_test
