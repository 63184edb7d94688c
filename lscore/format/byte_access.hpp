// SPDX-License-Identifier: GPL-2.0-or-later
// Little-endian fields and bounded reading of bytes that come from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lscore {

[[nodiscard]] constexpr std::uint16_t read_u16_le(std::span<const std::uint8_t> bytes,
                                                  std::size_t pos) {
    return static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
}

[[nodiscard]] constexpr std::uint32_t read_u32_le(std::span<const std::uint8_t> bytes,
                                                  std::size_t pos) {
    return static_cast<std::uint32_t>(bytes[pos]) |
           (static_cast<std::uint32_t>(bytes[pos + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[pos + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[pos + 3]) << 24);
}

constexpr void write_u16_le(std::span<std::uint8_t> bytes, std::size_t pos, std::uint16_t value) {
    bytes[pos] = static_cast<std::uint8_t>(value);
    bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void write_u32_le(std::span<std::uint8_t> bytes, std::size_t pos, std::uint32_t value) {
    bytes[pos] = static_cast<std::uint8_t>(value);
    bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
    bytes[pos + 2] = static_cast<std::uint8_t>(value >> 16);
    bytes[pos + 3] = static_cast<std::uint8_t>(value >> 24);
}

// A cursor over untrusted bytes. Past the end every byte reads as zero: a record that a
// damaged file cuts short then decodes as if its missing bytes were zero, which is what
// the application itself saw, and no read can leave the buffer.
struct ByteReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;

    [[nodiscard]] constexpr std::uint8_t next() {
        std::uint8_t b = pos < bytes.size() ? bytes[pos] : 0;
        ++pos;
        return b;
    }
    constexpr void skip(std::size_t n) { pos += n; }
};

} // namespace lscore
