// SPDX-License-Identifier: GPL-2.0-or-later
#include "font_commands.hpp"

#include "bdf_export.hpp"
#include "bdf_import.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/letterset.hpp"
#include "lscore/format/new_style_from_old.hpp"
#include "lscore/format/spacing_record.hpp"
#include "lscore/work/number_parsing.hpp"

namespace lsfont {

namespace {

std::string counted(std::size_t n, std::string_view thing) {
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

FontWork failed(std::string text) {
    FontWork work;
    work.failure = std::move(text);
    return work;
}

std::optional<std::string> set_number(std::optional<int>& value, std::string_view text, int low,
                                      int high, std::string_view what) {
    value = lscore::parse_whole_number(text, low, high);
    if (value)
        return std::nullopt;
    return std::string(what) + " from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string code_ranges(const std::vector<int>& codes, CodePage page, bool own_codes) {
    std::string text;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += describe_code(codes[i], page, own_codes);
        if (j > i)
            text += " to " + describe_code(codes[j], page, own_codes);
        i = j + 1;
    }
    return text;
}

// What lsfont says of the font it read: the glyphs, what it lacks, what was moved or cut.
std::vector<FontNote> glyph_notes(const FontImport& font, const FontImportOptions& options) {
    std::vector<FontNote> notes;
    auto say = [&notes](std::string text) { notes.push_back({false, std::move(text)}); };
    const CodePage page = options.code_page;
    if (font.own_bdf) {
        say(counted(static_cast<std::size_t>(font.glyph_count), "record") +
            " of a letterset, as lsfont wrote them");
        return notes;
    }
    const std::string how =
        font.outline ? std::string(options.hinting ? "hinted" : "not hinted") : "its bitmaps";
    say(counted(static_cast<std::size_t>(font.glyph_count), "glyph") + " at " +
        std::to_string(font.size) + " pixels per em, " + how);
    if (font.charset != FontCharset::none)
        say("has no Unicode character map: its codes were read as " +
            std::string(charset_name(font.charset)) + " it declares");
    else if (font.own_codes && font.declared_charset >= 0)
        say("has no Unicode character map, and its charset " +
            std::to_string(font.declared_charset) +
            " is none that --codepage can apply to: its own codes were taken");
    else if (font.own_codes)
        say("has no Unicode character map: its own codes were taken");
    if (!font.missing.empty())
        say("lacks " + code_ranges(font.missing, page, font.own_codes));
    for (const ShiftedGlyph& shift : font.shifted)
        say("moved " + describe_code(shift.code, page, font.own_codes) + " right by " +
            counted(static_cast<std::size_t>(shift.columns), "column") +
            ": its dots reach left of its pen origin");
    for (const ClippedGlyph& clip : font.clipped)
        say("clipped " + describe_code(clip.code, page, font.own_codes) + ": " + clip.why);
    return notes;
}

std::string letterset_facts(const ImportedLetterset& letterset) {
    return std::string(lscore::form_name(letterset.form)) + ", dot height " +
           std::to_string(letterset.dot_height) + ", character spacing " +
           std::to_string(letterset.spacing);
}

} // namespace

std::optional<std::string> set_font_option(FontImportOptions& options, std::string_view name,
                                           std::string_view value) {
    if (name == "--no-hinting") {
        options.hinting = false;
    } else if (name == "--clip") {
        options.clip = true;
    } else if (name == "--codepage") {
        const std::optional<CodePage> page = code_page_from_name(value);
        if (!page)
            return "the code pages are 437, 850 and latin1";
        options.code_page = *page;
    } else if (name == "--form") {
        options.form = lscore::form_from_name(value);
        if (!options.form)
            return "the forms are KWS, KWs and KWV";
    } else if (name == "--size") {
        return set_number(options.size, value, 1, MAX_PIXEL_SIZE,
                          "the size is a number of pixels per em");
    } else if (name == "--dot-height") {
        return set_number(options.dot_height, value, 1, MAX_GLYPH_ROWS,
                          "the dot height is a number of rows");
    } else if (name == "--spacing") {
        return set_number(options.spacing, value, 0, lscore::MAX_GIVEN_SPACING,
                          "the character spacing is a number");
    }
    return std::nullopt;
}

std::optional<std::string> options_conflict(const FontImportOptions& options) {
    if (options.size && options.dot_height)
        return "give --size or --dot-height, not both";
    return std::nullopt;
}

FontWork import_font(const FontBytes& font, const FontImportOptions& options) {
    if (font.length() > MAX_FONT_FILE_BYTES)
        return failed(std::string(TOO_LARGE_FONT));
    FontImportResult result = import_font_file(font, options);
    if (!result.font)
        return failed(std::move(result.error));
    FontImport& imported = *result.font;
    FontWork work;
    work.own_bdf = imported.own_bdf;
    work.notes = glyph_notes(imported, options);
    const ImportedLetterset& letterset = imported.letterset;
    if (!imported.spacing_from.empty())
        work.notes.push_back({false, "character spacing " + std::to_string(letterset.spacing) +
                                         ": " + imported.spacing_from});
    if (!letterset.note.empty())
        work.notes.push_back({true, letterset.note});
    work.written = "written: " + letterset_facts(letterset);
    // Nothing is on disk until the user saves it: the page says what it made, not "written".
    work.made = "imported as " + letterset_facts(letterset) + "; not saved yet";
    work.bytes = std::move(imported.letterset.file);
    return work;
}

namespace {

// A letterset of any form or style as the exports take it, or why it cannot be one.
std::optional<lscore::LettersetImage> letterset_to_export(std::vector<std::uint8_t> letterset,
                                                          FontWork& refusal) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(std::move(letterset), lscore::AcceptedForms::every_form_and_style);
    std::optional<lscore::LettersetImage> image;
    if (loaded.status == lscore::LoadStatus::loaded)
        image = std::move(loaded.image);
    else if (loaded.status == lscore::LoadStatus::not_new_style)
        image = lscore::new_style_from_old(loaded.other_style_bytes);
    else if (loaded.status == lscore::LoadStatus::out_of_memory) {
        refusal = failed("out of memory");
        return std::nullopt;
    }
    if (!image) {
        refusal = failed("is not a letterset");
        refusal.not_a_letterset = true;
    }
    return image;
}

} // namespace

FontWork export_font(std::vector<std::uint8_t> letterset, std::string_view name, CodePage page) {
    FontWork refusal;
    const std::optional<lscore::LettersetImage> image =
        letterset_to_export(std::move(letterset), refusal);
    if (!image)
        return refusal;
    std::string text = export_bdf(*image, family_from_path(name), page);
    // A damaged letterset can hold what no letterset holds, such as a glyph wider than any
    // letterset's: a font that import would then refuse is not written.
    if (const ImportResult back = import_bdf(text, {}); !back.letterset)
        return failed("is damaged: its BDF font would not read back (" + back.error.text +
                      "): nothing written");
    std::size_t glyphs = 0;
    for (std::size_t k = 1; k < lscore::record_count(*image); ++k)
        glyphs += lscore::record_rows(*image, k) != 0; // a record of no rows is no glyph
    FontWork work;
    work.bytes.assign(text.begin(), text.end());
    work.written =
        "written: " + counted(glyphs, "glyph") + ", code page " + std::string(code_page_name(page));
    return work;
}

std::optional<std::string> set_truetype_option(TrueTypeOptions& options, std::string_view name,
                                               std::string_view value) {
    if (name == "--smooth") {
        options.smooth = true;
    } else if (name == "--gap") {
        return set_number(options.gap, value, 0, MAX_LETTER_GAP, "the gap is a number of dots");
    } else if (name == "--advance") {
        if (value != "gap" && value != "bdf")
            return "the advances are gap (the letter-step rule) or bdf (as the BDF export)";
        options.advance = value == "bdf" ? AdvanceRule::bdf : AdvanceRule::letter_step;
    } else if (name == "--family") {
        if (value.empty() || value.size() > MAX_FAMILY_BYTES)
            return "the family is a name of 1 to " + std::to_string(MAX_FAMILY_BYTES) + " bytes";
        options.family = std::string(value);
    } else {
        return "no option of the TrueType export";
    }
    return std::nullopt;
}

FontWork export_truetype_font(std::vector<std::uint8_t> letterset, std::string_view name,
                              TrueTypeOptions options) {
    FontWork refusal;
    const std::optional<lscore::LettersetImage> image =
        letterset_to_export(std::move(letterset), refusal);
    if (!image)
        return refusal;
    if (options.family.empty())
        options.family = family_from_path(name);
    TrueTypeExport font = export_truetype(*image, options);
    if (!font.too_complex.empty())
        return failed("glyph " + font.too_complex +
                      " has more points than a TrueType glyph holds: nothing written");
    FontWork work;
    work.bytes = std::move(font.font);
    work.notes.push_back({true, font.rule});
    const std::string facts = counted(font.glyphs, "glyph") + ", " +
                              (options.smooth ? "smooth" : "exact") + ", code page " +
                              std::string(code_page_name(options.page));
    work.written = "written: " + facts;
    work.made = "made: " + facts + "; not saved yet";
    return work;
}

} // namespace lsfont
