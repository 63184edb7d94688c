// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/byte_access.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that 16-bit and 32-bit values written low byte first at odd offsets land on the expected
// bytes and read back, and that a byte reader gives zeros once its bytes run out, even after a
// skip far past the end.
TEST(ByteAccess, LittleEndianRoundTrip) {
    std::vector<std::uint8_t> bytes(8, 0);
    lscore::write_u32_le(bytes, 1, 0x12345678u);
    lscore::write_u16_le(bytes, 5, 0xABCD);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0}));
    EXPECT_EQ(lscore::read_u32_le(bytes, 1), 0x12345678u);
    EXPECT_EQ(lscore::read_u16_le(bytes, 5), 0xABCD);
}

TEST(ByteAccess, ReaderYieldsZeroPastTheEnd) {
    std::vector<std::uint8_t> bytes{7, 9};
    lscore::ByteReader in{bytes};
    EXPECT_EQ(in.next(), 7);
    EXPECT_EQ(in.next(), 9);
    EXPECT_EQ(in.pos, bytes.size());
    EXPECT_EQ(in.next(), 0);
    in.skip(1000);
    EXPECT_EQ(in.next(), 0);
}

} // namespace
