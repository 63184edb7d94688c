// SPDX-License-Identifier: GPL-2.0-or-later
// Eight bytes at a time, for the scans that look for runs of equal bytes: a word whose byte i
// (bits 8i to 8i + 7) is the i-th byte in memory, so that the lowest flagged byte of a mask is
// the first position that matches. Dots of a row are taken the other way round (big-endian),
// leftmost dot in bit 63.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lscore::byte_words {

inline constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
inline constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

// Eight bytes as a word, the byte order given: little, byte i in bits 8i to 8i + 7; big, the
// first byte in the high bits, so that the dots of a row keep their order from bit 63 down.
template <std::endian order>
[[nodiscard]] inline std::uint64_t load_ordered(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native != order)
        word = __builtin_bswap64(word);
    return word;
}

template <std::endian order> inline void store_ordered(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native != order)
        word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, sizeof word);
}

[[nodiscard]] inline std::uint64_t load_word(const std::uint8_t* bytes) {
    return load_ordered<std::endian::little>(bytes);
}
inline void store_word(std::uint8_t* bytes, std::uint64_t word) {
    store_ordered<std::endian::little>(bytes, word);
}
[[nodiscard]] inline std::uint64_t load_word_be(const std::uint8_t* bytes) {
    return load_ordered<std::endian::big>(bytes);
}
inline void store_word_be(std::uint8_t* bytes, std::uint64_t word) {
    store_ordered<std::endian::big>(bytes, word);
}

// Bit 7 of the first zero byte of x is set. Bytes after it may be flagged too (a borrow runs
// on from a zero byte), bytes before it never, so only the first flag may be trusted.
[[nodiscard]] constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return (x - EVERY_BYTE) & ~x & HIGH_BITS;
}

// The first n bytes of a word, n of 0 to 8: every bit of them (low_bytes), bit 7 of each
// (low_high_bits). Looked up, where shifting takes several instructions for every row.
template <std::uint64_t byte>
inline constexpr std::array<std::uint64_t, 9> LOW_BYTES = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t n = 1; n <= 8; ++n)
        masks[n] = (~std::uint64_t{0} >> (64 - 8 * n)) & (EVERY_BYTE * byte);
    return masks;
}();
[[nodiscard]] constexpr std::uint64_t low_bytes(std::size_t n) {
    return LOW_BYTES<0xFF>[n];
}
[[nodiscard]] constexpr std::uint64_t low_high_bits(std::size_t n) {
    return LOW_BYTES<0x80>[n];
}

// Bit 7 of the first zero byte among the first n of x is set, as zero_bytes(x) flags it, and
// of no byte when none of them is zero.
[[nodiscard]] constexpr std::uint64_t low_zero_bytes(std::uint64_t x, std::size_t n) {
    return (x - EVERY_BYTE) & ~x & low_high_bits(n);
}

// The index of the lowest byte with a set bit in a non-zero word.
[[nodiscard]] constexpr std::size_t first_byte(std::uint64_t word) {
    return static_cast<std::size_t>(std::countr_zero(word)) / 8;
}

// Where a run of bytes may start among the eight at `at` (ten are read): bit 7 of byte i of
// `starts` is set where byte i is the escape byte or the first of three equal bytes. As with
// zero_bytes, only the first flag may be trusted. The words at `at` and `at + 1` come along
// for the scan that measures the run.
struct RunScan {
    std::uint64_t here = 0;
    std::uint64_t next = 0;
    std::uint64_t starts = 0;
};
[[nodiscard]] inline RunScan scan_for_run(const std::uint8_t* at, std::uint8_t escape) {
    const std::uint64_t here = load_word(at);
    const std::uint64_t next = load_word(at + 1);
    const std::uint64_t after = load_word(at + 2);
    return {here, next,
            zero_bytes(here ^ (EVERY_BYTE * escape)) | zero_bytes((here ^ next) | (next ^ after))};
}

} // namespace lscore::byte_words
