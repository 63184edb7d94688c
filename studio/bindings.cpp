// SPDX-License-Identifier: GPL-2.0-or-later
// The page's bridge to the programs' own work: every function takes a file's bytes and gives
// back bytes and what the program would have said, so that whatever the page saves is what
// the programs write. Nothing here opens a file or prints.
#include "glyph_edit.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/letterset_view.hpp"
#include "lscore/format/new_style_from_old.hpp"
#include "lscore/work/messages.hpp"
#include "lscore/work/work_failure.hpp"
#include "lscore/work/work_result.hpp"
#include "lsfont/work/font_commands.hpp"
#include "lsoldstyle/work/convert_file.hpp"
#include "lsresize/work/resize_file.hpp"
#include "lsspacing/work/spacing_change.hpp"
#include "lsview/work/view_file.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <string>
#include <vector>

namespace studio {

using emscripten::val;

namespace {

// Copies the page's array into a vector owned here, so the functions below can move or change the
// bytes without touching what the page holds.
std::vector<std::uint8_t> bytes_of(const val& array) {
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// A copy the page owns: a view into the module's memory would move when it grows.
val js_bytes(std::span<const std::uint8_t> bytes) {
    // The view points straight at the caller's buffer; slice runs on it at once and gives a
    // JavaScript array with storage of its own, so callers may pass the bytes of a local that dies
    // on return.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

val js_lines(const std::vector<std::string>& lines) {
    val array = val::array();
    for (const std::string& line : lines)
        array.call<void>("push", line);
    return array;
}

// The shape of a refusal: ok is false and message says why. There is no bytes field, so the page
// has to look at ok first.
val failed(std::string message) {
    val result = val::object();
    result.set("ok", false);
    result.set("message", std::move(message));
    return result;
}

// The shape of a success that yields a file. old_style and import_font can set a message on it as
// well, so a message alone is no sign of failure.
val done(std::span<const std::uint8_t> bytes) {
    val result = val::object();
    result.set("ok", true);
    result.set("bytes", js_bytes(bytes));
    return result;
}

// The message for bytes that no program reads as a letterset of any form or style.
std::string unreadable_message(const std::vector<std::uint8_t>& bytes) {
    return lscore::failure_line(lscore::unreadable_failure(bytes, lscore::STUDIO));
}

std::string form_text(lscore::LettersetForm form) {
    return std::string(lscore::form_name(form));
}

val js_glyph(const lscore::GlyphBitmap& glyph) {
    val g = val::object();
    g.set("code", glyph.code);
    g.set("rows", glyph.rows);
    g.set("width", glyph.width);
    g.set("bits", js_bytes(glyph.bits));
    return g;
}

// Takes the fields as they come. Ranges and the length of bits are checked by apply_glyph_edits
// before the glyph is put to use.
GlyphEdit glyph_of(const val& g) {
    GlyphEdit edit;
    edit.code = g["code"].as<int>();
    edit.rows = g["rows"].as<int>();
    edit.width = g["width"].as<int>();
    edit.bits = bytes_of(g["bits"]);
    return edit;
}

// -- the bound functions ----------------------------------------------------------------

// A letterset of any form or style, decoded for showing and editing.
val open_letterset(const val& file) {
    std::vector<std::uint8_t> bytes = bytes_of(file);
    std::optional<lscore::LettersetView> view = lscore::view_letterset_bytes(bytes);
    if (!view)
        return failed(unreadable_message(bytes));
    val result = val::object();
    result.set("ok", true);
    result.set("form", form_text(view->form));
    result.set("records", view->record_count);
    result.set("dotHeight", view->dot_height);
    result.set("spacing", view->spacing);
    result.set("tallest", view->tallest);
    result.set("widest", view->widest);
    result.set("cellWidth", view->cell_width);
    result.set("bandCount", view->band_count);
    result.set("firstCode", lscore::first_record_code(*view));
    result.set("lastCode", lscore::last_record_code(*view));
    val glyphs = val::array();
    for (const lscore::GlyphBitmap& glyph : view->glyphs)
        glyphs.call<void>("push", js_glyph(glyph));
    result.set("glyphs", glyphs);
    return result;
}

// A program's work as the page takes it: the new file, and the program's own line about it.
val work_done(const lscore::WorkResult& work) {
    if (work.failure)
        return failed(lscore::failure_line(*work.failure));
    val result = done(work.joined());
    if (!work.notice.empty())
        result.set("message", work.notice);
    return result;
}

val resize(const val& file, bool enlarge) {
    return work_done(lsresize::resize_file(bytes_of(file), enlarge ? lsresize::Mode::enlarge
                                                                   : lsresize::Mode::reduce));
}

val old_style(const val& file) {
    return work_done(lsoldstyle::convert_file(bytes_of(file)));
}

val change_spacing(const val& file, const std::string& spacing, const std::string& dot_height) {
    const lsspacing::SpacingChange change =
        lsspacing::change_spacing(bytes_of(file), spacing, dot_height);
    val result = val::object();
    result.set("ok", change.status == lsspacing::SpacingStatus::changed ||
                         change.status == lsspacing::SpacingStatus::unchanged);
    result.set("changed", change.status == lsspacing::SpacingStatus::changed);
    result.set("notes", js_lines(change.notes));
    if (change.status == lsspacing::SpacingStatus::changed)
        result.set("bytes", js_bytes(change.file));
    return result;
}

// options: {size, sizeIsDotHeight, codePage ("437", "850", "latin1"), hinting}, as lsfont's
// --size or --dot-height, --codepage and --no-hinting.
val import_font(const val& font, const val& options) {
    lsfont::FontImportOptions import;
    const std::string size = options["size"].as<std::string>();
    const bool rows = options["sizeIsDotHeight"].as<bool>();
    std::optional<std::string> wrong;
    if (rows || !size.empty())
        wrong = lsfont::set_font_option(import, rows ? "--dot-height" : "--size", size);
    if (!wrong)
        wrong =
            lsfont::set_font_option(import, "--codepage", options["codePage"].as<std::string>());
    if (!options["hinting"].as<bool>())
        (void)lsfont::set_font_option(import, "--no-hinting", {});
    if (wrong)
        return failed(*wrong);
    const std::vector<std::uint8_t> bytes = bytes_of(font);
    lsfont::FontBytes in_memory;
    in_memory.memory = bytes;
    const lsfont::FontWork imported = lsfont::import_font(in_memory, import);
    if (imported.failure)
        return failed(*imported.failure);
    val result = done(imported.bytes);
    result.set("message", imported.made);
    return result;
}

val export_bdf(const val& file, const std::string& name, const std::string& code_page) {
    lsfont::FontImportOptions page;
    (void)lsfont::set_font_option(page, "--codepage", code_page);
    lsfont::FontWork exported = lsfont::export_font(bytes_of(file), name, page.code_page);
    if (exported.not_a_letterset)
        return failed(unreadable_message(bytes_of(file)));
    if (exported.failure)
        return failed(*exported.failure);
    return done(exported.bytes);
}

val png_sheet(const val& file, int scale) {
    return work_done(lsview::sheet_file(bytes_of(file), scale, lscore::STUDIO));
}

// edits: [{code, rows, width, bits}]; kwv: write the "KWV" form where the old style cannot
// hold the edit.
val apply_edits(const val& file, const val& edits, bool kwv) {
    std::vector<GlyphEdit> glyphs;
    const auto count = edits["length"].as<unsigned>();
    for (unsigned i = 0; i < count; ++i)
        glyphs.push_back(glyph_of(edits[i]));
    EditResult edited = apply_glyph_edits(bytes_of(file), glyphs, kwv);
    if (edited.status == EditStatus::edited)
        return done(edited.file);
    val result = failed(edited.status == EditStatus::unreadable ? unreadable_message(edited.file)
                                                                : edited.message);
    result.set("needsKwv", edited.status == EditStatus::old_style_cannot_hold);
    return result;
}

// The largest glyph the page's editor makes: the programs' own limits.
val glyph_limits() {
    val limits = val::object();
    limits.set("rows", lscore::MAX_GLYPH_ROWS);
    limits.set("dots", static_cast<int>(lscore::MAX_ROW_DOTS));
    return limits;
}

// Every call is one step of the page: a failure of memory is a message, never a crash.
template <auto F, typename... Args> val guarded(Args... args) {
    // Only std::bad_alloc becomes a result; another exception passes on to the caller. The locals
    // of F are released before the message is built.
    try {
        return F(args...);
    } catch (const std::bad_alloc&) {
        return failed(std::string(lscore::msg::out_of_memory));
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(lettersets_studio) {
    emscripten::function("openLetterset", &guarded<open_letterset, const val&>);
    emscripten::function("resize", &guarded<resize, const val&, bool>);
    emscripten::function("oldStyle", &guarded<old_style, const val&>);
    emscripten::function(
        "changeSpacing",
        &guarded<change_spacing, const val&, const std::string&, const std::string&>);
    emscripten::function("importFont", &guarded<import_font, const val&, const val&>);
    emscripten::function("exportBdf",
                         &guarded<export_bdf, const val&, const std::string&, const std::string&>);
    emscripten::function("pngSheet", &guarded<png_sheet, const val&, int>);
    emscripten::function("applyEdits", &guarded<apply_edits, const val&, const val&, bool>);
    emscripten::function("glyphLimits", &glyph_limits);
}

} // namespace studio
