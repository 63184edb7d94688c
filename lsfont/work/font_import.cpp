// SPDX-License-Identifier: GPL-2.0-or-later
#include "font_import.hpp"

#include "bdf_import.hpp"
#include "freetype_face.hpp"
#include "glyph_packing.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"
#include "rendering_choice.hpp"

#include FT_BDF_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstring>

namespace lsfont {

namespace {

FontImportResult failure(std::string text) {
    return {std::nullopt, std::move(text)};
}

// What to say of a file FreeType cannot open: a letterset given in place of a font is
// the likeliest mistake.
std::string unopened_text(const FontBytes& bytes) {
    // The whole file is needed here because the letterset checks work on one contiguous buffer.
    // This is reached only after open_face has failed, so a font that opens never pays for it.
    const std::vector<std::uint8_t> all = whole_bytes(bytes);
    // Either test is enough: bytes with an old-style header get the hint even where the full parse
    // does not end in loaded.
    const bool letterset =
        lscore::parse_letterset(all, lscore::AcceptedForms::every_form_and_style).status ==
            lscore::LoadStatus::loaded ||
        lscore::has_old_style_header(all);
    return letterset ? "this is a letterset, not a font: lsfont export makes a font of it"
                     : "this file is not a font FreeType reads";
}

// A BDF font lsfont wrote carries LETTERSET_FORM.
bool is_own_bdf(FT_Face face) {
    // The format may come back null, so it is tested before strcmp. It has to be BDF because
    // FreeType answers property queries for PCF fonts too, and import_bdf is given the file's raw
    // bytes.
    const char* format = FT_Get_Font_Format(face);
    BDF_PropertyRec property;
    return format && std::strcmp(format, "BDF") == 0 &&
           FT_Get_BDF_Property(face, std::string(PROPERTY_FORM).c_str(), &property) == 0;
}

// Reads the file again from its bytes, not through the open face. Of the options only the form is
// handed on; size, spacing, code page, hinting and clipping have no effect on this path.
FontImportResult own_bdf(const FontBytes& bytes, const FontImportOptions& options) {
    ImportOptions bdf_options;
    bdf_options.form = options.form;
    const std::vector<std::uint8_t> all = whole_bytes(bytes);
    // The view points into `all`, which must stay alive until the reader returns.
    ImportResult read = import_bdf(
        std::string_view(reinterpret_cast<const char*>(all.data()), all.size()), bdf_options);
    if (!read.letterset)
        return failure(describe(read.error));
    FontImport font;
    font.own_bdf = true;
    font.letterset = std::move(*read.letterset);
    // One record is left out of the count, so 100 records are reported as 99 glyphs.
    font.glyph_count = static_cast<int>(font.letterset.records) - 1;
    return {std::move(font), {}};
}

// The spacing given, else the space's advance less one, else the widest glyph's width less
// one; an error where it cannot be stored.
std::optional<std::string> choose_spacing(const Rendering& r, int widest,
                                          const FontImportOptions& options, FontImport& font,
                                          LettersetPlan& plan) {
    // A space advance of 6 gives spacing 5; with no space and a widest glyph of 9 dots the result
    // is 8.
    plan.spacing = options.spacing   ? *options.spacing
                   : r.space_advance ? *r.space_advance - 1
                                     : widest - 1;
    // Only a derived spacing is clamped: a space advance of 0 gives -1, stored as 0. The text
    // still names the advance or width as measured, before the clamp.
    if (!options.spacing) {
        plan.spacing = std::clamp(plan.spacing, 0, lscore::MAX_CANONICAL_SPACING);
        font.spacing_from = r.space_advance
                                ? "the space's advance, " + std::to_string(*r.space_advance) +
                                      (*r.space_advance == 1 ? " dot" : " dots") + ", less one"
                                : "the font has no space: the widest glyph's width, " +
                                      std::to_string(widest) + " dots, less one";
    }
    // Derived values are already in range, so only a spacing given by the caller can be refused
    // here.
    if (plan.spacing < 0 || plan.spacing > lscore::MAX_CANONICAL_SPACING)
        return "a character spacing of " + std::to_string(plan.spacing) +
               " cannot be stored: give --spacing 0 to " +
               std::to_string(lscore::MAX_CANONICAL_SPACING);
    return std::nullopt;
}

// The letterset of the chosen rendering.
FontImportResult assemble(const Rendering& r, const FontImportOptions& options, FontImport font) {
    // Checked before packing, so a cell that is too tall fails with the size and row count in its
    // message.
    if (r.dot_height > MAX_GLYPH_ROWS)
        return failure("at " + std::to_string(font.size) + " pixels per em the cell is " +
                       std::to_string(r.dot_height) + " rows, more than the " +
                       std::to_string(MAX_GLYPH_ROWS) + " of a letterset: give a smaller font");
    PackedGlyphs packed = pack_glyphs(r, options, font);
    if (!packed.error.empty())
        return failure(std::move(packed.error));
    LettersetPlan plan;
    plan.form = options.form;
    plan.form_given = options.form.has_value();
    plan.dot_height = r.dot_height;
    // Needs packed.widest, so it follows the packing, and it fills plan.spacing, so it precedes
    // the assembly. It also writes font.spacing_from.
    if (std::optional<std::string> refused = choose_spacing(r, packed.widest, options, font, plan))
        return failure(std::move(*refused));
    AssemblyResult assembled = assemble_letterset(packed.glyphs, plan);
    if (!assembled.letterset)
        return failure(assembled.error);
    font.letterset = std::move(*assembled.letterset);
    return {std::move(font), {}};
}

} // namespace

FontImportResult import_font_file(const FontBytes& bytes, const FontImportOptions& options) {
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0)
        return failure("FreeType cannot start: out of memory");
    // Declared before the face so that it is destroyed after it: FT_Done_FreeType frees the faces
    // still open, and Face's destructor would then close one a second time.
    const Library library(raw_library);
    // A face opened through read_at keeps a pointer to `bytes`, which must therefore outlive it.
    Face face = open_face(raw_library, bytes, 0);
    if (!face)
        return failure(unopened_text(bytes));
    if (is_own_bdf(face.get()))
        return own_bdf(bytes, options);

    DrawSetup setup;
    setup.library = raw_library;
    setup.page = options.code_page;
    setup.outline = FT_IS_SCALABLE(face.get());
    RenderingChoice choice;
    if (setup.outline) {
        // FT_LOAD_NO_BITMAP keeps an embedded strike from standing in for the outline. The bitmap
        // branch below leaves it out, since there the strike is what is wanted.
        setup.load_flags =
            FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | (options.hinting ? 0 : FT_LOAD_NO_HINTING);
        // Also stores the face in the setup, where render() finds it, so it must run before a
        // rendering is chosen.
        select_charmap(setup, face.get());
        choice = choose_outline_rendering(setup, options);
    } else {
        setup.load_flags = FT_LOAD_TARGET_MONO;
        choice = choose_strike_rendering(setup, face, bytes, options);
    }
    if (!choice.rendering)
        return failure(std::move(choice.error));
    FontImport font;
    font.outline = setup.outline;
    font.size = choice.size;
    // Without a Unicode map but with a known charset, glyph_index translates characters into the
    // font's codes, so that case is reported through charset and not as own codes.
    font.own_codes = setup.own_codes && setup.charset == FontCharset::none;
    font.charset = setup.charset;
    font.declared_charset = setup.declared_charset;
    return assemble(*choice.rendering, options, std::move(font));
}

// Leaves read_at unset, which makes open_face take its in-memory branch. The wrapper can be a
// local because the face is closed before the inner call returns.
FontImportResult import_font_file(std::span<const std::uint8_t> bytes,
                                  const FontImportOptions& options) {
    FontBytes in_memory;
    in_memory.memory = bytes;
    return import_font_file(in_memory, options);
}

} // namespace lsfont
