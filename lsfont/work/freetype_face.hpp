// FreeType started, and faces opened on a font's bytes (font_bytes.hpp), in memory or
// through a stream that reads at an offset.
#pragma once

#include "font_bytes.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace lsfont {

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;

// An open face with the stream it reads through, which must outlive it.
struct Face {
    std::unique_ptr<FT_StreamRec> stream;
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
