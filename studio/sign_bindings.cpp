// SPDX-License-Identifier: GPL-2.0-or-later
// The page's signs: the text set in the open letterset by lssign's own work, as the bytes
// of the file lssign writes, with the words it says about the spacing; and the letterset as
// the TrueType font of `lsfont export OUT.ttf`.
#include "lscore/format/letterset_view.hpp"
#include "lsfont/work/code_page.hpp"
#include "lsfont/work/font_commands.hpp"
#include "lssign/work/sign_making.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace studio {
namespace {

using emscripten::val;

constexpr int MAX_GAP = 1000; // as lssign takes --gap

// Failures go back to the page as a value, not an exception: `ok` is false and `message` holds the
// words to show, while a success sets `ok` to true.
val failed(const std::string& message) {
    val result = val::object();
    result.set("ok", false);
    result.set("message", message);
    return result;
}

val bytes_of(std::span<const std::uint8_t> bytes) {
    // The typed view only points into the module's own memory, so `slice` makes a copy that
    // JavaScript owns. Without it the page would hold bytes whose vector is destroyed when the
    // caller returns.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// options: {kind ("svg", "dxf", "plt", "png"), gap ("" for the default, or digits),
// smooth, codePage ("437", "850", "latin1")}
val make_sign_file(const val& file, const std::string& text, const val& options) {
    std::optional<lscore::LettersetView> view =
        lscore::view_letterset_bytes(emscripten::convertJSArrayToNumberVector<std::uint8_t>(file));
    if (!view)
        return failed("not a letterset");
    lssign::SignOptions sign;
    // The kind is looked up from a file name, so a made-up one carries it: "svg" is asked for as
    // "sign.svg".
    const std::optional<lssign::SignKind> kind =
        lssign::sign_kind_of("sign." + options["kind"].as<std::string>());
    if (!kind)
        return failed("the kinds are svg, dxf, plt and png");
    sign.kind = *kind;
    if (options["smooth"].as<bool>())
        sign.style = lssign::OutlineStyle::smooth;
    // A code page name that is not recognised is no failure here: `sign.page` keeps its default.
    if (std::optional<lsfont::CodePage> page =
            lsfont::code_page_from_name(options["codePage"].as<std::string>()))
        sign.page = *page;
    const std::string gap = options["gap"].as<std::string>();
    if (!gap.empty()) {
        int n = 0;
        auto [end, ec] = std::from_chars(gap.data(), gap.data() + gap.size(), n);
        // The whole text must be the number: "12x" stops the parse before its end, "-1" parses but
        // is below 0, "1001" is above MAX_GAP, and a value too large for an int sets `ec`.
        if (ec != std::errc() || end != gap.data() + gap.size() || n < 0 || n > MAX_GAP)
            return failed("the gap is a number of dots from 0 to " + std::to_string(MAX_GAP));
        sign.gap = n;
    }
    const lssign::SignResult made = lssign::make_sign({text}, *view, sign);
    if (made.status != lssign::SignStatus::made)
        return failed(lssign::sign_failure(made).detail);
    val result = val::object();
    result.set("ok", true);
    result.set("bytes", bytes_of(made.bytes));
    result.set("rule", lssign::spacing_rule_text(made, *view));
    result.set("width", made.width);
    result.set("height", made.height);
    return result;
}

// options: {gap, smooth, codePage} as for a sign; `name` the letterset's, for the family.
val truetype_font(const val& file, const std::string& name, const val& options) {
    lsfont::TrueTypeOptions font;
    if (std::optional<lsfont::CodePage> page =
            lsfont::code_page_from_name(options["codePage"].as<std::string>()))
        font.page = *page;
    const std::string gap = options["gap"].as<std::string>();
    // Holds the first refusal; once it is set, the gap is not tried.
    std::optional<std::string> refused;
    if (options["smooth"].as<bool>())
        refused = lsfont::set_truetype_option(font, "--smooth", "");
    // The gap goes on as text, so its check is left to `set_truetype_option`; MAX_GAP is not
    // applied here.
    if (!gap.empty() && !refused)
        refused = lsfont::set_truetype_option(font, "--gap", gap);
    if (refused)
        return failed(*refused);
    const lsfont::FontWork work = lsfont::export_truetype_font(
        emscripten::convertJSArrayToNumberVector<std::uint8_t>(file), name, font);
    if (work.failure)
        return failed(*work.failure);
    std::string notes;
    // The separator goes before each note but the first, so notes "a" and "b" become "a; b".
    for (const lsfont::FontNote& note : work.notes)
        notes += (notes.empty() ? "" : "; ") + note.text;
    val result = val::object();
    result.set("ok", true);
    result.set("bytes", bytes_of(work.bytes));
    result.set("message", notes.empty() ? work.made : work.made + "; " + notes);
    return result;
}

// F is a template argument, so each instantiation is a plain function that embind can bind by
// address. Only running out of memory becomes a failed result; other exceptions pass through.
template <auto F, typename... Args> val guarded(Args... args) {
    try {
        return F(args...);
    } catch (const std::bad_alloc&) {
        return failed("out of memory");
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(lettersets_studio_sign) {
    // The argument types are spelt out because nothing at the binding lets them be deduced; they
    // must fit the parameters of the wrapped function.
    emscripten::function("makeSign",
                         &guarded<make_sign_file, const val&, const std::string&, const val&>);
    emscripten::function("exportTrueType",
                         &guarded<truetype_font, const val&, const std::string&, const val&>);
}

} // namespace studio
