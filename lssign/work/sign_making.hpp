// A sign from a letterset and lines of text, as the bytes of its file: the one entry of
// lssign's work, which the program and the studio page share.
#pragma once

#include "sign_drawing.hpp"
#include "sign_layout.hpp"

#include "lscore/format/letterset_view.hpp"
#include "lsfont/work/code_page.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lssign {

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

enum class SignStatus : std::uint8_t { made, bad_utf8, lacking, no_text, too_big, out_of_memory };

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

// How the letters stepped, for the user: "letters step by their used width and a gap of 2
// dots (the default for a dot height of 40), the space by the character spacing + 1: 9 dots".
[[nodiscard]] std::string spacing_rule_text(const SignResult& result, int dot_height);

} // namespace lssign
