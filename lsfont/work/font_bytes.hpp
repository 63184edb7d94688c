// SPDX-License-Identifier: GPL-2.0-or-later
// A font's bytes: all of them in memory (the page), or read at an offset as FreeType asks
// for them (the program), so that a font is never copied whole into memory only to be
// looked at in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lsfont {

// Where a font's bytes come from. With read_at set, `size` is the file's length and memory is
// unused; read_at gives up to buffer.size() bytes from the offset and returns the count,
// short at the end or where a read failed (the caller keeps the reason).
struct FontBytes {
    std::span<const std::uint8_t> memory;
    std::uint64_t size = 0;
    std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> buffer)> read_at;

    [[nodiscard]] std::uint64_t length() const { return read_at ? size : memory.size(); }
};

// Every byte, for the readers that need the whole file (the project's own BDF reader, the
// letterset check). Empty where a read comes back short.
[[nodiscard]] std::vector<std::uint8_t> whole_bytes(const FontBytes& bytes);

} // namespace lsfont
