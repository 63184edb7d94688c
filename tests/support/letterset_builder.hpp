// SPDX-License-Identifier: GPL-2.0-or-later
// Builds new-style letterset files from their records, for fixtures.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <vector>

namespace lstest {

using Bytes = std::vector<std::uint8_t>;

// A file of the form holding the records back to back after the header; spare entries are
// zero.
[[nodiscard]] Bytes make_letterset(lscore::LettersetForm form, const std::vector<Bytes>& records);

} // namespace lstest
