// Eight bytes at a time, for the scans that look for runs of equal bytes: a word whose byte i
// (bits 8i to 8i + 7) is the i-th byte in memory, so that the lowest flagged byte of a mask is
// the first position that matches.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lscore::byte_words {

inline constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
inline constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

[[nodiscard]] inline std::uint64_t load_word(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

inline void store_word(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, sizeof word);
}

// Bit 7 of the first zero byte of x is set. Bytes after it may be flagged too (a borrow runs
// on from a zero byte), bytes before it never, so only the first flag may be trusted.
[[nodiscard]] constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return (x - EVERY_BYTE) & ~x & HIGH_BITS;
}

// The index of the lowest byte with a set bit in a non-zero word.
[[nodiscard]] constexpr std::size_t first_byte(std::uint64_t word) {
    return static_cast<std::size_t>(std::countr_zero(word)) / 8;
}

} // namespace lscore::byte_words
