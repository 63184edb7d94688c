// SPDX-License-Identifier: GPL-2.0-or-later
// One letterset doubled or halved in height, in memory: the work of lsresize on each file.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lsresize {

enum class Mode : std::uint8_t { enlarge, reduce };

using lscore::MAX_ROW_DOTS; // in either mode

[[nodiscard]] constexpr int vertical_factor(Mode mode) {
    return mode == Mode::enlarge ? 2 : 1;
}

// The glyph buffers of a run, shared by every file: rows of a stride, and rows as words for
// the glyphs whose rows are all of 8 bytes or less.
struct RunBuffers {
    std::vector<std::uint8_t> decode;
    std::vector<std::uint8_t> output;
    std::vector<std::uint64_t> decoded_words;
    std::vector<std::uint64_t> output_words;
};
[[nodiscard]] RunBuffers make_run_buffers();

struct ResizedLetterset {
    std::vector<std::uint8_t> header; // "KWs" (204 bytes) when every record starts by 65535
    std::vector<std::uint8_t> body;
    std::string progress; // the character of each glyph record, in order
};

enum class [[nodiscard]] ResizeStatus : std::uint8_t{resized, too_big};

[[nodiscard]] std::uint8_t scaled_dot_height(std::uint8_t dot_height, Mode mode);

// Resizes a loaded "KWS" or "KWs" letterset in memory.
[[nodiscard]] ResizeStatus resize_letterset(const lscore::LettersetImage& image, Mode mode,
                                            RunBuffers& buffers, ResizedLetterset& out);

// Which of the limits the letterset passes, in words.
[[nodiscard]] std::string too_big_reason(const lscore::LettersetImage& image, Mode mode);

} // namespace lsresize
