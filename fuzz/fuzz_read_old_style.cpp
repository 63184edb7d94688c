// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as an old-style letterset: the reader, lsspacing's current values, and its header
// patch, which must leave a file that reads the same but for the two values it sets.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lscore/format/old_style.hpp"
#include "lsspacing/work/spacing_rules.hpp"

#include <algorithm>
#include <optional>

using lscore::OldStyleInfo;

namespace {

struct OldStyleFile {
    OldStyleInfo info;
    lsfuzz::Bytes widths, bitmap;
};

std::optional<OldStyleFile> read(std::span<const std::uint8_t> bytes) {
    OldStyleFile file;
    if (lscore::read_old_style(bytes, file.info, file.widths, file.bitmap) !=
        lscore::OldStyleStatus::read)
        return std::nullopt;
    FUZZ_CHECK(file.bitmap.size() == lscore::old_style_bitmap_length(file.info));
    FUZZ_CHECK(file.widths.size() == file.info.char_count);
    return file;
}

bool same_info(const OldStyleInfo& a, const OldStyleInfo& b) {
    return a.cell_width == b.cell_width && a.band_count == b.band_count &&
           a.char_spacing == b.char_spacing && a.dot_height_rest == b.dot_height_rest &&
           a.char_count == b.char_count;
}

std::uint8_t upper_rows(const OldStyleInfo& info) {
    return lscore::old_style_upper_rows(info.band_count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    const std::optional<OldStyleFile> file = read(bytes);
    const std::optional<lsspacing::OldStyleValues> values = lsspacing::old_style_values(bytes);
    FUZZ_CHECK(file.has_value() == values.has_value());
    if (!file)
        return 0;
    const OldStyleInfo& info = file->info;
    FUZZ_CHECK(values->spacing == info.char_spacing && values->band_count == info.band_count);
    FUZZ_CHECK(values->dot_height == std::uint8_t(upper_rows(info) + info.dot_height_rest));
    const std::uint8_t reach = values->minimum_dot_height - upper_rows(info);
    FUZZ_CHECK(reach <= 8);
    FUZZ_CHECK(std::ranges::equal(values->raw_header, bytes.first(lscore::OLD_STYLE_HEADER_SIZE)));

    // Written afresh, what was read reads back the same; packing afresh may need more room
    // than the reader's limit where the file packed its runs more tightly.
    const lsfuzz::Bytes rewritten = lscore::build_old_style_image(info, file->widths, file->bitmap);
    if (rewritten.size() <= lscore::OLD_STYLE_MAX_FILE) {
        const std::optional<OldStyleFile> again = read(rewritten);
        FUZZ_CHECK(again && same_info(again->info, info) && again->widths == file->widths &&
                   again->bitmap == file->bitmap);
    }

    // The patch sets the two values and nothing else. Values from the file's last byte, and
    // the extremes.
    const std::uint8_t last = bytes.back();
    for (auto [spacing, dot_height] :
         {std::pair{int{last}, std::uint8_t(last ^ 0x5A)}, std::pair{0, std::uint8_t{0}},
          std::pair{300, std::uint8_t{255}}}) {
        const lsspacing::OldStyleHeader header = lsspacing::patched_old_style_header(
            values->raw_header, spacing, dot_height, info.band_count);
        lsfuzz::Bytes patched(bytes.begin(), bytes.end());
        std::ranges::copy(header, patched.begin());
        FUZZ_CHECK(std::equal(patched.begin(), patched.begin() + lscore::OLD_STYLE_SPACING_POS,
                              bytes.begin()));
        FUZZ_CHECK(std::equal(patched.begin() + lscore::OLD_STYLE_HEADER_SIZE, patched.end(),
                              bytes.begin() + lscore::OLD_STYLE_HEADER_SIZE));
        const std::optional<OldStyleFile> after = read(patched);
        FUZZ_CHECK(after.has_value());
        OldStyleInfo expected = info;
        expected.char_spacing = static_cast<std::uint8_t>(spacing);
        expected.dot_height_rest = static_cast<std::uint8_t>(dot_height - upper_rows(info));
        FUZZ_CHECK(same_info(after->info, expected));
        FUZZ_CHECK(after->widths == file->widths && after->bitmap == file->bitmap);
        const std::optional<lsspacing::OldStyleValues> shown = lsspacing::old_style_values(patched);
        FUZZ_CHECK(shown && shown->dot_height == dot_height &&
                   shown->minimum_dot_height == values->minimum_dot_height);
    }
    return 0;
}
