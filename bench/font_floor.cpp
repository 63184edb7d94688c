// SPDX-License-Identifier: GPL-2.0-or-later
// What an import of an outline font through FreeType cannot avoid, and nothing else: FreeType
// started, the font opened by FreeType's own file stream, the size set, and the glyphs of
// codes 33 to 131 of code page 437 loaded, hinted and drawn one bit a dot, as `lsfont import`
// draws them; their bitmaps written to the output as they come. time_font_import.sh times it
// beside lsfont and otf2bdf, linked as lsfont is.
// Usage: ls_font_floor FONT SIZE OUTPUT
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

namespace {

// The characters of codes 127 to 131 of code page 437, after ASCII's 33 to 126.
constexpr unsigned long HIGH_CODES[] = {0x2302, 0xC7, 0xFC, 0xE9, 0xE2};

void draw(FT_Face face, unsigned long character, std::FILE* out) {
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) != 0)
        return;
    const FT_Bitmap& b = face->glyph->bitmap;
    const unsigned step = static_cast<unsigned>(b.pitch < 0 ? -b.pitch : b.pitch);
    if (b.buffer)
        std::fwrite(b.buffer, step, b.rows, out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: ls_font_floor FONT SIZE OUTPUT\n", stderr);
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::atoi(argv[2]))) != 0) {
        std::fprintf(stderr, "ls_font_floor: FreeType cannot use %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    for (unsigned long c = 33; c <= 126; ++c)
        draw(face, c, out);
    for (const unsigned long c : HIGH_CODES)
        draw(face, c, out);
    const bool written = std::fclose(out) == 0;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return written ? 0 : 1;
}
