// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers in the files as decimals of a fixed count of places, formed from a whole count
// of the last place's units: the same bytes on every system and in every locale.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace lssign {

// `value` rounded to `places` decimals (at most 9), without trailing zeros: 1.5, -0.25, 3.
[[nodiscard]] inline std::string decimal(double value, int places) {
    std::int64_t unit = 1;
    for (int i = 0; i < places; ++i)
        unit *= 10;
    std::int64_t count = std::llround(value * static_cast<double>(unit));
    std::string text = count < 0 ? "-" : "";
    const std::uint64_t whole = static_cast<std::uint64_t>(count < 0 ? -count : count);
    const auto units = static_cast<std::uint64_t>(unit);
    text += std::to_string(whole / units);
    std::uint64_t rest = whole % units;
    if (rest == 0)
        return text == "-0" ? "0" : text;
    std::string digits = std::to_string(rest);
    digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
    while (digits.back() == '0')
        digits.pop_back();
    return text + "." + digits;
}

} // namespace lssign
