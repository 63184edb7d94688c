// SPDX-License-Identifier: GPL-2.0-or-later
// The one walk over the row codes of a glyph record (see glyph_codec.hpp for the codes), for
// every reader of them: decoding, measuring and the spacing record. Each reader says what it
// does with a code; how far a code reaches, and what its bytes are, is decided here alone.
// Inline templates, so that each reader gets a walk made for it.
#pragma once

#include "lscore/format/byte_access.hpp"
#include "lscore/format/glyph_codec.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace lscore::row_codes {

inline constexpr std::uint8_t CODE_REPEAT = 0;
inline constexpr std::uint8_t CODE_ONE_BYTE = 1;
inline constexpr std::uint8_t CODE_EARLIER_ROW = 255;
inline constexpr std::uint8_t RUN_OF_FF = 0x80; // bit 7 of a run count: the run is of 0xFF

// Walks the items of a literal row of n bytes, calling item(produced, value, count) for each:
// `count` bytes of `value` from byte `produced` of the row on. A run may reach past n, and a
// run may be of no bytes; the row ends once n bytes are produced. Past the end of the record
// every byte reads as zero, so every row ends.
template <typename Item>
[[gnu::always_inline]] inline void walk_items(ByteReader& in, std::size_t n, Item&& item) {
    // A local cursor: the byte stores of a caller cannot reach it, so it can stay in
    // registers. Past the end every byte reads as zero, wherever the cursor stands.
    const std::uint8_t* const end = in.bytes.data() + in.bytes.size();
    const std::uint8_t* at = in.bytes.data() + std::min(in.pos, in.bytes.size());
    for (std::size_t produced = 0; produced < n;) {
        std::uint8_t value = 0;
        std::size_t count = 1;
        if (end - at >= 3) {
            // An item takes at most three bytes: while three remain, no read needs a test.
            value = at[0];
            if (value != ROW_ESCAPE) {
                at += 1;
            } else if (at[1] & RUN_OF_FF) {
                value = 0xFF;
                count = at[1] - RUN_OF_FF;
                at += 2;
            } else {
                value = at[2];
                count = at[1];
                at += 3;
            }
        } else {
            auto next = [&] { return at < end ? *at++ : std::uint8_t{0}; };
            value = next();
            if (value == ROW_ESCAPE) {
                count = next();
                if (count & RUN_OF_FF) {
                    value = 0xFF;
                    count -= RUN_OF_FF;
                } else {
                    value = next();
                }
            }
        }
        item(produced, value, count);
        produced += count;
    }
    in.pos = static_cast<std::size_t>(at - in.bytes.data());
}

// Walks the codes of rows first to end - 1, the record's bytes read from `in` after H and B.
// "KWV" records have a spare byte after each code. For each code the visitor's member is
// called with the row it starts at:
//   repeat(r, count)     code 0 n: count = n, cut at row end; a repeat of 0 rows ends the walk
//   earlier(r, i)        code 255 i
//   one_byte(r, b)       code 1 b
//   literal(r, n, in)    code n of 2 to 254; the visitor walks the items (walk_items)
// Every code moves on at least one row or ends the walk, so no record can make it loop.
// Returns the row where the walk stopped: rows from there to `end` were given no code.
template <bool kwv, typename Visitor>
[[gnu::always_inline]] inline std::size_t walk_rows(ByteReader& in, std::size_t first,
                                                    std::size_t end, Visitor& visitor) {
    std::size_t r = first;
    while (r < end) {
        const std::uint8_t code = in.next();
        if constexpr (kwv)
            in.skip(1);
        if (code == CODE_REPEAT) {
            const std::uint8_t n = in.next();
            if (n == 0)
                break;
            const std::size_t count = std::min<std::size_t>(n, end - r);
            visitor.repeat(r, count);
            r += count;
            continue;
        }
        // Literal rows first: they are most of the codes.
        if (code != CODE_EARLIER_ROW && code != CODE_ONE_BYTE)
            visitor.literal(r, code, in);
        else if (code == CODE_EARLIER_ROW)
            visitor.earlier(r, in.next());
        else
            visitor.one_byte(r, in.next());
        ++r;
    }
    return std::max(r, first);
}

} // namespace lscore::row_codes
