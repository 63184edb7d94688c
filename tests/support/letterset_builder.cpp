// SPDX-License-Identifier: GPL-2.0-or-later
#include "letterset_builder.hpp"

#include "lscore/format/byte_access.hpp"

#include <algorithm>

namespace lstest {

// Puts the whole file together in one growing vector: a zeroed header with magic and record count,
// then each record appended once its start offset is in the header.
Bytes make_letterset(lscore::LettersetForm form, const std::vector<Bytes>& records) {
    std::size_t header = lscore::header_size(form);
    Bytes file(header, 0);
    auto magic = lscore::magic_of(form);
    std::copy(magic.begin(), magic.end(), file.begin());
    file[3] = static_cast<std::uint8_t>(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        // The size before the append is where record k begins. Records from MAX_RECORDS on get no
        // entry, though their bytes still follow.
        auto offset = static_cast<std::uint32_t>(file.size());
        if (k < lscore::MAX_RECORDS) {
            if (form == lscore::LettersetForm::kws_short)
                lscore::write_u16_le(file, lscore::FIRST_ENTRY_POS + 2 * k,
                                     static_cast<std::uint16_t>(offset));
            else
                lscore::write_u32_le(file, lscore::FIRST_ENTRY_POS + 4 * k, offset);
        }
        file.insert(file.end(), records[k].begin(), records[k].end());
    }
    return file;
}

} // namespace lstest
