// SPDX-License-Identifier: GPL-2.0-or-later
#include "blank_letterset.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/letterset.hpp"
#include "lscore/format/spacing_record.hpp"

#include <array>

namespace studio {

// Builds the file of a letterset with nothing drawn in it, or gives no bytes for a dot height out
// of range. The body is made first, the spacing record and then one blank row for each further
// record, with each record's start noted before it is appended. The header needs all those starts,
// so it is built last although it stands first in the file.
std::vector<std::uint8_t> blank_letterset(int dot_height) {
    if (dot_height < 1 || dot_height > lscore::MAX_DOT_HEIGHT)
        return {};
    std::vector<std::uint8_t> body = lscore::build_spacing_record(
        lscore::LettersetForm::kws, BLANK_SPACING, static_cast<std::uint8_t>(dot_height));
    std::vector<std::uint32_t> positions{0};
    const std::array<std::uint8_t, 1> blank_row{};
    for (std::size_t k = 1; k < lscore::MAX_RECORDS; ++k) {
        positions.push_back(static_cast<std::uint32_t>(body.size()));
        (void)lscore::encode_glyph(blank_row, 1, blank_row.size(), body);
    }
    std::vector<std::uint8_t> file =
        lscore::build_letterset_header(lscore::smallest_form_for(positions), positions);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace studio
