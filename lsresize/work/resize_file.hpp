// SPDX-License-Identifier: GPL-2.0-or-later
// lsresize's work on one file: its words on the command line, and one letterset doubled or
// halved in height, with the progress it prints and the one failure it can have.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/work/work_result.hpp"
#include "lsresize/work/resize_letterset.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lsresize {

inline constexpr std::string_view NAME = "lsresize";

// Reduce when any argument from the third on starts with 'R' or 'r'.
[[nodiscard]] Mode mode_from_arguments(std::span<const std::string_view> args);

// Resizes a loaded "KWS" or "KWs" letterset; `buffers` are the run's (make_run_buffers).
[[nodiscard]] lscore::WorkResult resize_image(const lscore::LettersetImage& image, Mode mode,
                                              RunBuffers& buffers);

// The same on a file's bytes, which may be anything.
[[nodiscard]] lscore::WorkResult resize_file(std::vector<std::uint8_t> bytes, Mode mode);

} // namespace lsresize
