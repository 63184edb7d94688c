#include "old_style_branch.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/messages.hpp"
#include "lscore/run/report.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace lsspacing {

std::uint8_t glyph_bottom_reach(std::span<const std::uint8_t> bitmap, std::uint8_t cell_width,
                                std::uint16_t cell_size, std::size_t i) {
    // Widened: a cell index near 255 times a large cell overflows 16 bits.
    std::uint64_t end = (static_cast<std::uint64_t>(i) + 1) * cell_size;
    std::uint64_t start = end >= cell_width ? end - cell_width : 0;
    end = std::min<std::uint64_t>(end, bitmap.size());
    std::uint8_t dots = 0;
    for (std::uint64_t p = start; p < end; ++p)
        dots |= bitmap[static_cast<std::size_t>(p)];
    for (int b = 0; b < 8; ++b) {
        if ((dots >> b) & 1)
            return static_cast<std::uint8_t>(8 - b);
    }
    return 0;
}

std::optional<OldStyleValues> old_style_values(std::span<const std::uint8_t> file_bytes) {
    lscore::OldStyleInfo info;
    std::vector<std::uint8_t> width_table;
    std::vector<std::uint8_t> bitmap;
    if (lscore::read_old_style(file_bytes, info, width_table, bitmap) != 0)
        return std::nullopt;
    std::uint16_t cell_size = lscore::old_style_cell_bytes(info);
    std::uint8_t deepest = 0;
    for (std::size_t i = 0; i < info.char_count; ++i)
        deepest = std::max(deepest, glyph_bottom_reach(bitmap, info.cell_width, cell_size, i));

    OldStyleValues values;
    values.spacing = info.char_spacing;
    values.dot_height = lscore::old_style_dot_height(info);
    values.minimum_dot_height =
        static_cast<std::uint8_t>(lscore::old_style_upper_rows(info.band_count) + deepest);
    values.band_count = info.band_count;
    std::copy_n(file_bytes.begin(), values.raw_header.size(), values.raw_header.begin());
    return values;
}

OldStyleHeader patched_old_style_header(const OldStyleHeader& raw_header, int spacing,
                                        std::uint8_t dot_height, std::uint8_t band_count) {
    // The dot height may reach below the bands of the cell, so the rest may exceed 8.
    std::uint8_t rest = lscore::old_style_dot_height_rest(dot_height, band_count);
    OldStyleHeader patched = raw_header;
    patched[lscore::OLD_STYLE_SPACING_POS] = static_cast<std::uint8_t>(
        static_cast<std::uint8_t>(spacing) ^ lscore::SCRAMBLE_KEY[lscore::OLD_STYLE_SPACING_POS]);
    patched[lscore::OLD_STYLE_REST_POS] =
        static_cast<std::uint8_t>(rest ^ lscore::SCRAMBLE_KEY[lscore::OLD_STYLE_REST_POS]);
    return patched;
}

bool patch_old_style_header(const std::string& name, const std::optional<lscore::FileStamp>& read,
                            const OldStyleHeader& raw_header, int spacing, std::uint8_t dot_height,
                            std::uint8_t band_count) {
    if (!read) {
        lscore::report({lscore::Problem::changed_meanwhile, name, {}, {}});
        return false;
    }
    OldStyleHeader patched = patched_old_style_header(raw_header, spacing, dot_height, band_count);
    static_assert(lscore::OLD_STYLE_REST_POS == lscore::OLD_STYLE_SPACING_POS + 1);
    // Only the two bytes that change: the others may no longer be what was read.
    const auto values = std::span(patched).subspan(lscore::OLD_STYLE_SPACING_POS, 2);
    switch (
        lscore::patch_file_bytes(name, *read, raw_header, lscore::OLD_STYLE_SPACING_POS, values)) {
    case lscore::PatchStatus::done:
        return true;
    case lscore::PatchStatus::changed:
        lscore::report({lscore::Problem::changed_meanwhile, name, {}, {}});
        return false;
    case lscore::PatchStatus::cannot_open:
        lscore::report({lscore::Problem::cannot_open_output, name, lscore::last_host_error(), {}});
        return false;
    case lscore::PatchStatus::short_write:
        lscore::report({lscore::Problem::write_error, name, lscore::last_host_error(), {}});
        return false;
    }
    return false;
}

int run_old_style_branch(const std::string& name, std::span<const std::uint8_t> file_bytes,
                         const std::optional<lscore::FileStamp>& read,
                         const SpacingArguments& given) {
    std::optional<OldStyleValues> current;
    try {
        current = old_style_values(file_bytes);
    } catch (const std::bad_alloc&) {
        lscore::report({lscore::Problem::out_of_memory, name, {}, {}});
        return 1;
    }
    if (!current) {
        lscore::LettersetFile unknown;
        unknown.parsed.status = lscore::LoadStatus::incorrect_format;
        unknown.parsed.fault = lscore::old_style_fault(file_bytes);
        std::copy_n(file_bytes.begin(),
                    std::min(file_bytes.size(), unknown.parsed.first_bytes.size()),
                    unknown.parsed.first_bytes.begin());
        lscore::report(lscore::load_failure(unknown, name));
        return 1;
    }
    NewValues values = decide_new_values(current->spacing, current->dot_height,
                                         current->minimum_dot_height, given, name);
    if (values.gave_up)
        return 1;
    if (!values.changed)
        return 0;
    if (!patch_old_style_header(name, read, current->raw_header, values.spacing, values.dot_height,
                                current->band_count))
        return 1;
    lscore::note_file(name, "character spacing " + std::to_string(values.spacing) +
                                ", dot height " + std::to_string(values.dot_height) + " written");
    return 0;
}

} // namespace lsspacing
