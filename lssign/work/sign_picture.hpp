// SPDX-License-Identifier: GPL-2.0-or-later
// A sign as a picture: one pixel a dot (or scale x scale), black dots on white, no margin,
// row 0 the top of the first line's dot height. Drawn from the dots themselves, not from
// their outlines.
#pragma once

#include "sign_layout.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace lssign {

inline constexpr int MAX_SCALE = 64;

// Whether the picture is within the sizes a PNG viewer opens.
[[nodiscard]] bool picture_fits(const SignLayout& layout, int scale);

// The PNG's bytes (8-bit grey); nullopt when it does not fit or memory ran out.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> sign_picture(const SignLayout& layout,
                                                                    int scale, bool mirror);

} // namespace lssign
