// SPDX-License-Identifier: GPL-2.0-or-later
// FreeType started, and faces opened on a font's bytes (font_bytes.hpp), in memory or
// through a stream that reads at an offset.
#pragma once

#include "font_bytes.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lsfont {

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;

// FreeType asks for a font's tables a few bytes at a time (a count here, an offset there),
// and for each glyph turns from its place in one table to its outline in another: each ask
// would be a system call of its own. A few windows of the file, each read at once, serve
// them as a mapping of the file would, without the fault a file cut short would give one.
struct ReadWindow {
    std::unique_ptr<std::uint8_t[]> bytes; // one window's room, read into, never cleared
    std::uint64_t start = 0;
    std::size_t filled = 0;
    unsigned last_use = 0;
};
struct FontStream {
    FT_StreamRec stream{};
    const FontBytes* bytes = nullptr;
    std::array<ReadWindow, 4> windows;
    unsigned uses = 0;
};

// An open face with the stream it reads through, which must outlive it.
struct Face {
    std::unique_ptr<FontStream> stream;
    FT_Face face = nullptr;

    Face() = default;
    Face(Face&& other) noexcept;
    Face& operator=(Face&& other) noexcept;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face();

    [[nodiscard]] FT_Face get() const { return face; }
    explicit operator bool() const { return face != nullptr; }
    FT_FaceRec* operator->() const { return face; }
};

// Face `index` of the font; an empty Face where FreeType cannot open it.
[[nodiscard]] Face open_face(FT_Library library, const FontBytes& bytes, long index);

} // namespace lsfont
