// SPDX-License-Identifier: GPL-2.0-or-later
// A sign from a letterset and lines of text, as the bytes of its file: the entry of
// lssign's work, which the program and the studio page share.
#pragma once

#include "sign_drawing.hpp"
#include "sign_layout.hpp"

#include "lscore/format/letterset_view.hpp"
#include "lscore/work/work_result.hpp"
#include "lsfont/work/code_page.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lssign {

inline constexpr std::string_view NAME = "lssign";

enum class SignKind : std::uint8_t { svg, dxf, hpgl, png };

// By the name's extension, in any letter case: .svg, .dxf, .plt, .png.
[[nodiscard]] std::optional<SignKind> sign_kind_of(std::string_view file_name);

// The dots between one line's dot height and the next one's, when none is given: a
// quarter of the dot height.
[[nodiscard]] int default_line_gap(int dot_height);

struct SignOptions {
    SignKind kind = SignKind::svg;
    lsfont::CodePage page = lsfont::DEFAULT_CODE_PAGE;
    OutlineStyle style = OutlineStyle::exact;
    std::optional<int> gap;      // dots after each glyph; the default for the dot height
    std::optional<int> line_gap; // dots between lines; default_line_gap
    Align align = Align::left;
    bool mirror = false;
    double dot_mm = 1;               // the size of a dot
    std::optional<double> height_mm; // the dot height's size instead, when given
    int scale = 1;                   // pixels a dot in a PNG
};

// The characters of one sign at most: far more than any sign holds, and few enough that the
// contours of a whole text file of the largest letters fit in memory.
inline constexpr std::size_t MAX_SIGN_CHARACTERS = 10000;

enum class SignStatus : std::uint8_t {
    made,
    bad_utf8,
    lacking,
    no_text,
    too_long, // more than MAX_SIGN_CHARACTERS
    too_big,  // a picture larger than a PNG viewer opens
    out_of_memory,
};

struct SignResult {
    SignStatus status = SignStatus::made;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lacking; // the characters the letterset lacks, as typed
    SpacingRule rule;
    bool default_gap = true;
    double dot_mm = 1;
    int width = 0; // dots
    int height = 0;
};

[[nodiscard]] SignResult make_sign(const std::vector<std::string>& lines,
                                   const lscore::LettersetView& view, const SignOptions& options);

// Why nothing was made, as the user reads it after the name of what it concerns: the
// letterset for a lacking character, the text for one that is no UTF-8, else the output.
[[nodiscard]] lscore::WorkFailure sign_failure(const SignResult& result);

// The sign of the letterset in `bytes` (any form or style) as the file's one block, with
// the rule the letters stepped by as the remark: the page's way to the same bytes.
[[nodiscard]] lscore::WorkResult sign_file(std::vector<std::uint8_t> bytes,
                                           const std::vector<std::string>& lines,
                                           const SignOptions& options);

// How the letters stepped, for the user: "letters step by their used width and a gap of 2
// dots (the default for a dot height of 40), the space by the character spacing + 1: 9 dots".
[[nodiscard]] std::string spacing_rule_text(const SignResult& result,
                                            const lscore::LettersetView& view);

} // namespace lssign
