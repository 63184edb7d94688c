// SPDX-License-Identifier: GPL-2.0-or-later
#include "truetype_export.hpp"

#include "letterset_glyphs.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lscore/outline/letter_advance.hpp"
#include "lscore/outline/truetype_font.hpp"

#include <algorithm>

namespace lsfont {

// Draws a whole letterset as a TrueType font and says in words how its letters step. The spacing
// record gives the dot height and the space's advance; the glyph list gives the tallest height
// and, with the dot height, the baseline. These measures fill a FontDesign, the space first and
// then one entry for each glyph, and truetype_font turns the finished design into bytes.
TrueTypeExport export_truetype(const lscore::LettersetImage& image,
                               const TrueTypeOptions& options) {
    const lscore::SpacingValues values = lscore::read_spacing_record(image);
    const int space = std::max(lscore::space_advance(values.spacing), 0);
    // The default gap follows from the dot height as recorded, before the design raises it to at
    // least 1; the rule's text is also told whether the gap was given.
    const int gap = options.gap.value_or(lscore::default_letter_gap(values.dot_height));
    int tallest = 0;
    const std::vector<LettersetGlyph> glyphs = letterset_glyphs(image, tallest);
    const int baseline = letterset_baseline(glyphs, values.dot_height);

    TrueTypeExport result;
    result.rule =
        options.advance == AdvanceRule::bdf
            ? "advances as in the BDF export: the space's, the character spacing + 1 (" +
                  std::to_string(space) + " dots), or a wider glyph's width + 1"
            : lscore::letter_step_rule(gap, !options.gap, values.dot_height, values.spacing);
    lscore::FontDesign design;
    design.family = options.family;
    design.description = "Made of a letterset; " + result.rule + ".";
    design.dot_height = std::max<int>(values.dot_height, 1);
    design.top = baseline;
    // Glyphs may be taller than the dot height: with a dot height of 10, a tallest glyph of 12 and
    // a baseline of 8, the descent is 12 - 8 = 4. It is held at 0 when the baseline lies lower
    // than both.
    design.descent = std::max(std::max<int>(tallest, values.dot_height) - baseline, 0);
    design.smooth = options.smooth;
    const auto character = [&](int code) {
        // A code the page has no character for gets Unicode 0, and its name is made from that.
        const char32_t unicode = unicode_of(options.page, code).value_or(0);
        return std::pair{unicode, glyph_name(unicode)};
    };
    const auto [space_unicode, space_name] = character(lscore::FIRST_CHAR_CODE);
    design.glyphs.push_back({space_name, space_unicode, {}, space});
    for (const LettersetGlyph& glyph : glyphs) {
        const auto [unicode, name] = character(glyph.code);
        // A negative lowest_dot makes the used width 0, so by the letter-step rule such a glyph
        // advances as one of no width; the BDF rule takes the full width instead.
        const int used_width = glyph.lowest_dot < 0 ? 0 : glyph.width;
        const int advance = options.advance == AdvanceRule::bdf
                                ? bdf_advance(glyph.width, space)
                                : lscore::glyph_advance(used_width, gap);
        design.glyphs.push_back(
            {name, unicode,
             lscore::DotRows{glyph.rows, glyph.width,
                             std::max<std::size_t>(row_bytes(glyph.width), 1), glyph.bitmap},
             advance});
    }
    lscore::TrueTypeFont font = lscore::truetype_font(design);
    result.font = std::move(font.bytes);
    result.too_complex = std::move(font.too_complex);
    // The space added above is not counted: this is the number of glyphs that letterset_glyphs
    // gave.
    result.glyphs = glyphs.size();
    return result;
}

} // namespace lsfont
