// SPDX-License-Identifier: GPL-2.0-or-later
// A font read at offsets as FreeType asks for its parts gives what the same bytes in memory
// give, and a file that comes back shorter than it was measured is a refusal, never a crash.
#include "lsfont/work/font_commands.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A stream on the bytes whose reads stop at `readable`, as from a file cut short after it was
// measured at its whole length.
lsfont::FontBytes stream_of(const Bytes& bytes, std::size_t readable, int& reads) {
    lsfont::FontBytes stream;
    stream.size = bytes.size();
    stream.read_at = [&bytes, readable, &reads](std::uint64_t offset,
                                                std::span<std::uint8_t> buffer) {
        ++reads;
        const std::size_t end = std::min(readable, bytes.size());
        if (offset >= end)
            return std::size_t{0};
        const std::size_t n = std::min(buffer.size(), end - static_cast<std::size_t>(offset));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, buffer.begin());
        return n;
    };
    return stream;
}

struct ReadFont {
    const char* path;
    lsfont::FontImportOptions options;
};

lsfont::FontImportOptions sized(int size) {
    lsfont::FontImportOptions options;
    options.size = size;
    return options;
}

TEST(FontReading, AtOffsetsAsInMemory) {
    lsfont::FontImportOptions rows;
    rows.dot_height = 40;
    for (const ReadFont& c : {
             ReadFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", sized(16)},
             ReadFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", rows},
             ReadFont{"/usr/share/fonts/X11/misc/10x20.pcf.gz", {}},
         }) {
        const Bytes bytes = file_bytes(c.path);
        ASSERT_FALSE(bytes.empty()) << c.path;
        lsfont::FontBytes memory;
        memory.memory = bytes;
        const lsfont::FontWork from_memory = lsfont::import_font(memory, c.options);
        int reads = 0;
        const lsfont::FontWork streamed =
            lsfont::import_font(stream_of(bytes, bytes.size(), reads), c.options);
        ASSERT_FALSE(from_memory.failure) << c.path << ": " << *from_memory.failure;
        EXPECT_FALSE(streamed.failure) << c.path;
        EXPECT_EQ(streamed.bytes, from_memory.bytes) << c.path;
        EXPECT_EQ(streamed.written, from_memory.written) << c.path;
        EXPECT_GT(reads, 0) << c.path;
    }
}

TEST(FontReading, AFileCutShortIsRefusedOrReadInFull) {
    const Bytes bytes = file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(bytes.empty());
    int reads = 0;
    const lsfont::FontWork whole =
        lsfont::import_font(stream_of(bytes, bytes.size(), reads), sized(16));
    ASSERT_FALSE(whole.failure);
    for (std::size_t readable : {std::size_t{0}, std::size_t{11}, std::size_t{12},
                                 std::size_t{20000}, bytes.size() / 2, bytes.size() - 1}) {
        const lsfont::FontWork cut =
            lsfont::import_font(stream_of(bytes, readable, reads), sized(16));
        // FreeType refuses what it cannot read, or the parts it read were all it needed.
        if (!cut.failure)
            EXPECT_EQ(cut.bytes, whole.bytes) << readable;
        else
            EXPECT_TRUE(cut.bytes.empty()) << readable;
    }
    const lsfont::FontWork header_only =
        lsfont::import_font(stream_of(bytes, 12, reads), sized(16));
    EXPECT_EQ(header_only.failure, "this file is not a font FreeType reads");
}

} // namespace
