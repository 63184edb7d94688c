// SPDX-License-Identifier: GPL-2.0-or-later
// Reading an open file at an offset, whatever earlier reads did, for a reader that asks for
// the parts it needs (FreeType, of a font) instead of the whole file. No mapping: a file cut
// short while it is read gives a short read, never a fault.
#pragma once

#include "lscore/host/host_file.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace lscore {

// Up to buffer.size() bytes from offset on; the count read: short at the end of the file,
// or where a read failed, with the system's reason in `reason`.
[[nodiscard]] std::size_t read_file_at(const InputFile& file, std::span<std::uint8_t> buffer,
                                       std::uint64_t offset, HostError& reason);

} // namespace lscore
