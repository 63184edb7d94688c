// SPDX-License-Identifier: GPL-2.0-or-later
// Checks that more than one fuzz target makes on lettersets it has loaded or produced.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace lsfuzz {

using Bytes = std::vector<std::uint8_t>;

[[nodiscard]] Bytes concat(std::initializer_list<std::span<const std::uint8_t>> parts);

// The rows of a record decoded with the given stride: H rows, then the two blank rows that
// the decoder clears below them. "KWV" records when kwv is set.
[[nodiscard]] Bytes decoded_rows(std::span<const std::uint8_t> record, std::size_t stride,
                                 bool kwv);

// Measures and decodes the bytes as one record of either layout, into buffers of every
// size, and checks that re-encoding the decoded rows gives a record that decodes to them.
void check_record(std::span<const std::uint8_t> record, bool kwv);

// check_record on every record of a loaded letterset, located through its offset table.
void check_letterset_records(const lscore::LettersetImage& image);

} // namespace lsfuzz
