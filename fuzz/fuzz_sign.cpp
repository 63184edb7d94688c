// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as lssign reads them: the letterset of any form, every glyph it draws set in a
// sign of each kind, exact and smooth, mirrored or not; every file well formed and closed.
#include "fuzz_check.hpp"

#include "lssign/work/cut_files.hpp"
#include "lssign/work/sign_making.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every character the letterset draws, a line for each 32 codes.
std::vector<std::string> every_character(const lscore::LettersetView& view) {
    std::vector<std::string> lines(1);
    for (const lscore::GlyphBitmap& glyph : view.glyphs) {
        const std::optional<char32_t> unicode =
            lsfont::unicode_of(lsfont::CodePage::cp437, glyph.code);
        if (glyph.width == 0 || !unicode)
            continue;
        if (lines.back().size() >= 32)
            lines.emplace_back();
        lines.back() += lsfont::utf8(*unicode);
    }
    return lines;
}

bool same_byte(char a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a) == b;
}

bool starts_with(const std::vector<std::uint8_t>& bytes, std::string_view start) {
    return bytes.size() >= start.size() &&
           std::equal(start.begin(), start.end(), bytes.begin(), same_byte);
}

bool ends_with(const std::vector<std::uint8_t>& bytes, std::string_view end) {
    return bytes.size() >= end.size() &&
           std::equal(end.rbegin(), end.rend(), bytes.rbegin(), same_byte);
}

void check_kind(const std::vector<std::uint8_t>& file, const std::vector<std::string>& lines,
                const lssign::SignOptions& options) {
    const lscore::WorkResult result = lssign::sign_file(file, lines, options);
    // A picture may be too big for a viewer; every other sign of drawn glyphs is made.
    if (result.failure) {
        FUZZ_CHECK(options.kind == lssign::SignKind::png);
        return;
    }
    FUZZ_CHECK(result.blocks.size() == 1 && !result.remark.empty());
    const std::vector<std::uint8_t>& bytes = result.blocks[0];
    switch (options.kind) {
    case lssign::SignKind::svg:
        FUZZ_CHECK(starts_with(bytes, "<?xml") && ends_with(bytes, "</svg>\n"));
        break;
    case lssign::SignKind::dxf:
        FUZZ_CHECK(starts_with(bytes, "0\nSECTION\n") && ends_with(bytes, "0\nEOF\n"));
        break;
    case lssign::SignKind::hpgl:
        FUZZ_CHECK(starts_with(bytes, "IN;SP1;\n") && ends_with(bytes, "PU;\n"));
        break;
    case lssign::SignKind::png:
        FUZZ_CHECK(starts_with(bytes, "\x89PNG"));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    const std::optional<lscore::LettersetView> view = lscore::view_letterset_bytes(file);
    if (!view) {
        FUZZ_CHECK(lssign::sign_file(file, {"A"}, {}).failure);
        return 0;
    }
    const std::vector<std::string> lines = every_character(*view);
    // Without a glyph that draws there is nothing to set, and nothing is made.
    if (lines[0].empty()) {
        FUZZ_CHECK(lssign::sign_file(file, lines, {}).failure);
        return 0;
    }
    lssign::SignOptions options;
    options.align = lssign::Align::center;
    options.line_gap = 1;
    for (lssign::SignKind kind : {lssign::SignKind::svg, lssign::SignKind::dxf,
                                  lssign::SignKind::hpgl, lssign::SignKind::png}) {
        options.kind = kind;
        options.style = lssign::OutlineStyle::exact;
        options.mirror = size % 2 == 1;
        check_kind(file, lines, options);
        if (kind == lssign::SignKind::hpgl) {
            options.style = lssign::OutlineStyle::smooth;
            options.mirror = !options.mirror;
            check_kind(file, lines, options);
        }
    }
    return 0;
}
