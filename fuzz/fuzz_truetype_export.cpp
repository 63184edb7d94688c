// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as lsfont export OUT.ttf reads them: a font made, exact and smooth, or one
// reason why not; a font made has its table directory inside the file and the checksum
// that makes the whole file sum to TrueType's constant.
#include "fuzz_check.hpp"

#include "lsfont/work/font_commands.hpp"

#include <vector>

namespace {

std::uint32_t word_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

void check_font(const std::vector<std::uint8_t>& font) {
    FUZZ_CHECK(font.size() >= 12 && font.size() % 4 == 0 && word_at(font, 0) == 0x00010000);
    const std::size_t tables = static_cast<std::size_t>(font[4] << 8 | font[5]);
    FUZZ_CHECK(font.size() >= 12 + 16 * tables);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < font.size(); i += 4)
        sum += word_at(font, i);
    FUZZ_CHECK(sum == 0xB1B0AFBA);
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t offset = word_at(font, 12 + 16 * t + 8);
        const std::size_t length = word_at(font, 12 + 16 * t + 12);
        FUZZ_CHECK(offset <= font.size() && length <= font.size() - offset);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    for (const bool smooth : {false, true}) {
        lsfont::TrueTypeOptions options;
        options.smooth = smooth;
        const lsfont::FontWork work = lsfont::export_truetype_font(
            std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "fuzz.kv", options);
        FUZZ_CHECK(work.failure.has_value() == work.bytes.empty());
        if (!work.failure)
            check_font(work.bytes);
    }
    return 0;
}
