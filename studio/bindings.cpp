// The page's bridge to the programs' own work: every function takes a file's bytes and gives
// back bytes and what the program would have said, so that whatever the page saves is what
// the programs write. Nothing here opens a file or prints.
#include "glyph_edit.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/letterset_view.hpp"
#include "lscore/format/new_style_from_old.hpp"
#include "lscore/work/format_fault_text.hpp"
#include "lscore/work/messages.hpp"
#include "lsfont/work/font_commands.hpp"
#include "lsoldstyle/work/old_style_conversion.hpp"
#include "lsresize/work/resize_letterset.hpp"
#include "lsspacing/work/spacing_rules.hpp"
#include "lsview/work/png_sheet.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <string>
#include <vector>

namespace studio {

using emscripten::val;

namespace {

std::vector<std::uint8_t> bytes_of(const val& array) {
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// A copy the page owns: a view into the module's memory would move when it grows.
val js_bytes(std::span<const std::uint8_t> bytes) {
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

val js_lines(const std::vector<std::string>& lines) {
    val array = val::array();
    for (const std::string& line : lines)
        array.call<void>("push", line);
    return array;
}

val failed(std::string message) {
    val result = val::object();
    result.set("ok", false);
    result.set("message", std::move(message));
    return result;
}

val done(std::span<const std::uint8_t> bytes) {
    val result = val::object();
    result.set("ok", true);
    result.set("bytes", js_bytes(bytes));
    return result;
}

// The programs' line for a file that is no letterset, with the reason they give beside it.
std::string format_message(const lscore::LoadResult& loaded, std::string_view program) {
    return std::string(lscore::msg::incorrect_format) + ": " +
           lscore::describe_format_fault(loaded, program);
}

// The message for bytes that no program reads as a letterset of any form or style.
std::string unreadable_message(std::vector<std::uint8_t> bytes) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(bytes, lscore::AcceptedForms::every_form_and_style);
    if (loaded.status == lscore::LoadStatus::not_new_style) {
        loaded.status = lscore::LoadStatus::incorrect_format;
        loaded.fault = lscore::old_style_fault(bytes);
        loaded.first_bytes = {};
        std::copy_n(bytes.begin(), std::min(bytes.size(), loaded.first_bytes.size()),
                    loaded.first_bytes.begin());
    }
    return format_message(loaded, "the studio");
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
        return failed(unreadable_message(std::move(bytes)));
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

val resize(const val& file, bool enlarge) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(bytes_of(file), lscore::AcceptedForms::kws_and_kws_short);
    if (loaded.status != lscore::LoadStatus::loaded)
        return failed(format_message(loaded, "lsresize"));
    const lsresize::Mode mode = enlarge ? lsresize::Mode::enlarge : lsresize::Mode::reduce;
    lsresize::RunBuffers buffers = lsresize::make_run_buffers();
    lsresize::ResizedLetterset resized;
    if (lsresize::resize_letterset(loaded.image, mode, buffers, resized) ==
        lsresize::ResizeStatus::too_big)
        return failed(std::string(lscore::msg::too_big) + ": " +
                      lsresize::too_big_reason(loaded.image, mode));
    resized.header.insert(resized.header.end(), resized.body.begin(), resized.body.end());
    return done(resized.header);
}

val old_style(const val& file) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(bytes_of(file), lscore::AcceptedForms::kws_and_kws_short);
    if (loaded.status != lscore::LoadStatus::loaded)
        return failed(format_message(loaded, "lsoldstyle"));
    std::vector<std::uint8_t> rows(lsoldstyle::ROW_BUFFER_SIZE);
    lsoldstyle::Conversion converted;
    if (lsoldstyle::convert_letterset(loaded.image, rows, converted) ==
        lsoldstyle::ConvertStatus::rows_too_long)
        return failed(std::string(lscore::msg::incorrect_format) +
                      ": rows too long for any form lsoldstyle writes");
    if (converted.old_style)
        return done(converted.old_file);
    converted.kwv.header.insert(converted.kwv.header.end(), converted.kwv.body.begin(),
                                converted.kwv.body.end());
    val result = done(converted.kwv.header);
    result.set("message", std::string(lscore::msg::cannot_use_v2));
    return result;
}

val change_spacing(const val& file, const std::string& spacing, const std::string& dot_height) {
    lsspacing::SpacingChange change =
        lsspacing::change_spacing(bytes_of(file), spacing, dot_height);
    val result = val::object();
    result.set("ok", change.status == lsspacing::SpacingStatus::changed ||
                         change.status == lsspacing::SpacingStatus::unchanged);
    result.set("changed", change.status == lsspacing::SpacingStatus::changed);
    if (change.status == lsspacing::SpacingStatus::incorrect_format)
        change.notes.push_back(format_message(change.loaded, "lsspacing"));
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
    std::vector<std::uint8_t> bytes = bytes_of(file);
    std::optional<lscore::LettersetView> view = lscore::view_letterset_bytes(bytes);
    if (!view)
        return failed(unreadable_message(std::move(bytes)));
    const lsview::SheetLayout layout = lsview::layout_sheet(*view, scale);
    std::optional<std::vector<std::uint8_t>> png = lsview::sheet_png(*view, layout);
    if (!png)
        return failed("a sheet of " + std::to_string(layout.width) + " x " +
                      std::to_string(layout.height) + " pixels is too big: try a smaller scale");
    return done(*png);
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
    val result =
        failed(edited.status == EditStatus::unreadable ? unreadable_message(std::move(edited.file))
                                                       : edited.message);
    result.set("needsKwv", edited.status == EditStatus::old_style_cannot_hold);
    return result;
}

// Every call is one step of the page: a failure of memory is a message, never a crash.
template <auto F, typename... Args> val guarded(Args... args) {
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
}

} // namespace studio
