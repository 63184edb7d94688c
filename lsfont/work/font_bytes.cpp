// SPDX-License-Identifier: GPL-2.0-or-later
#include "font_bytes.hpp"

namespace lsfont {

std::vector<std::uint8_t> whole_bytes(const FontBytes& bytes) {
    if (!bytes.read_at)
        return {bytes.memory.begin(), bytes.memory.end()};
    std::vector<std::uint8_t> all(static_cast<std::size_t>(bytes.size));
    if (bytes.read_at(0, all) != all.size())
        all.clear();
    return all;
}

} // namespace lsfont
