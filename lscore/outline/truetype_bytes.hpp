// SPDX-License-Identifier: GPL-2.0-or-later
// Big-endian fields of TrueType tables, appended one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lscore {

struct TableBytes {
    std::vector<std::uint8_t> bytes;

    void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void u16(unsigned v) {
        u8(v >> 8);
        u8(v);
    }
    void s16(int v) { u16(static_cast<unsigned>(v) & 0xFFFF); }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
};

} // namespace lscore
