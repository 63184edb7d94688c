// SPDX-License-Identifier: GPL-2.0-or-later
#include "letterset_assembly.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/spacing_record.hpp"

namespace lsfont {

// Builds a complete letterset file from glyph rows. A glyph is first sized and cleared by
// shape_glyph, whose stride set_dot relies on to find a dot's byte. assemble_letterset then
// appends the encoded glyphs to a body that begins with the spacing record, noting where each
// starts, and only when all positions are known settles the form and puts the header in front.
void shape_glyph(GlyphRows& glyph, int rows, int dot_width) {
    glyph.rows = rows;
    glyph.dot_width = dot_width;
    glyph.row_bytes = static_cast<std::size_t>(std::max((dot_width + 7) / 8, 1));
    glyph.bitmap.assign(static_cast<std::size_t>(rows) * glyph.row_bytes, 0);
}

void set_dot(GlyphRows& glyph, int row, int x) {
    if (row < 0 || row >= glyph.rows || x < 0 || x >= glyph.dot_width)
        return;
    // The leftmost dot is a byte's top bit: x = 10 sets 0x80 >> 2, or 0x20, in the row's byte 1.
    glyph.bitmap[static_cast<std::size_t>(row) * glyph.row_bytes +
                 static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

AssemblyResult assemble_letterset(std::span<const GlyphRows> glyphs, const LettersetPlan& plan) {
    // Of the forms, only kwv changes how glyphs are encoded here, so an unset form can start as
    // kws_short and change further down with the body kept as it is.
    lscore::LettersetForm form = plan.form.value_or(lscore::LettersetForm::kws_short);
    const bool kwv = form == lscore::LettersetForm::kwv;
    std::vector<std::uint8_t> body =
        plan.spacing_record ? *plan.spacing_record
                            : lscore::build_spacing_record(
                                  form, plan.spacing, static_cast<std::uint8_t>(plan.dot_height));
    // The 0 is the spacing record's own position; positions are collected from the start of the
    // body, before there is a header.
    std::vector<std::uint32_t> positions{0};
    for (const GlyphRows& glyph : glyphs) {
        positions.push_back(static_cast<std::uint32_t>(body.size()));
        const auto h = static_cast<std::uint8_t>(glyph.rows);
        if (kwv)
            (void)lscore::encode_glyph_kwv(glyph.bitmap, h, glyph.row_bytes, body);
        else
            (void)lscore::encode_glyph(glyph.bitmap, h, glyph.row_bytes, body);
    }

    ImportedLetterset out;
    // An unset form can pass through here as well, without a note, since smallest_form_for decides
    // it afterwards.
    if (form == lscore::LettersetForm::kws_short &&
        !lscore::offsets_fit(lscore::LettersetForm::kws_short, positions)) {
        if (plan.form_given)
            return {std::nullopt, "The letterset's records start past 65535, beyond the KWs form: "
                                  "give --form KWS"};
        if (plan.form)
            out.note = "Written in the KWS form: its records start past 65535, beyond the KWs form";
        form = lscore::LettersetForm::kws;
    }
    if (!plan.form)
        form = lscore::smallest_form_for(positions);
    out.form = form;
    out.records = glyphs.size() + 1;
    out.spacing = plan.spacing;
    out.dot_height = plan.dot_height;
    out.file = lscore::build_letterset_header(form, positions);
    out.file.insert(out.file.end(), body.begin(), body.end());
    return {std::move(out), {}};
}

} // namespace lsfont
