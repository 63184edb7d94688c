// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_making.hpp"

#include "cut_files.hpp"
#include "sign_picture.hpp"
#include "sign_text.hpp"

#include "lscore/outline/letter_advance.hpp"
#include "lscore/work/work_failure.hpp"

#include <algorithm>
#include <new>
#include <optional>

namespace lssign {

namespace {

// Only the name is folded, so `end` must be given in lower case: "Sign.SVG" ends with ".svg". The
// folding covers A to Z alone and does not depend on the locale.
bool ends_with_folded(std::string_view name, std::string_view end) {
    if (name.size() < end.size())
        return false;
    // The size test above keeps this start inside the name.
    return std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
                      });
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Also true for no lines at all and for empty lines, as all_of holds for an empty range.
bool is_blank_text(const std::vector<std::vector<int>>& lines) {
    return std::all_of(lines.begin(), lines.end(), [](const std::vector<int>& codes) {
        return std::all_of(codes.begin(), codes.end(), [](int code) { return code == ' '; });
    });
}

} // namespace

std::optional<SignKind> sign_kind_of(std::string_view file_name) {
    if (ends_with_folded(file_name, ".svg"))
        return SignKind::svg;
    if (ends_with_folded(file_name, ".dxf"))
        return SignKind::dxf;
    if (ends_with_folded(file_name, ".plt"))
        return SignKind::hpgl;
    if (ends_with_folded(file_name, ".png"))
        return SignKind::png;
    return std::nullopt;
}

int default_line_gap(int dot_height) {
    // Whole dots, rounded down: 40 and 42 both give 10, and a dot height below 4 gives no gap.
    return dot_height / 4;
}

namespace {

// What keeps a text from being laid out: bytes that are not UTF-8, characters the letterset
// lacks (kept in the result), too many characters, or nothing to draw.
std::optional<SignStatus> text_problem(SignText& text, SignResult& result) {
    // Must be asked first: read_sign_text stops at the first malformed sequence, so the lines and
    // the lacking characters are incomplete then.
    if (text.bad_utf8)
        return SignStatus::bad_utf8;
    if (!text.lacking.empty()) {
        // Moved into the result because sign_failure names these characters later, when the text
        // is gone.
        result.lacking = std::move(text.lacking);
        return SignStatus::lacking;
    }
    // Spaces count as characters, line breaks do not; a text of exactly MAX_SIGN_CHARACTERS still
    // passes.
    std::size_t characters = 0;
    for (const std::vector<int>& line : text.lines)
        characters += line.size();
    if (characters > MAX_SIGN_CHARACTERS)
        return SignStatus::too_long;
    if (is_blank_text(text.lines))
        return SignStatus::no_text;
    return std::nullopt;
}

// The output's bytes in the kind asked for, or the status that stopped it.
void make_output(const SignLayout& layout, const SignOptions& options, SignResult& result) {
    if (options.kind == SignKind::png) {
        // Asked here although sign_picture asks again: its nullopt means either too big or out of
        // memory, and after this test only the memory is left as the reason.
        if (!picture_fits(layout, options.scale)) {
            result.status = SignStatus::too_big;
            return;
        }
        std::optional<std::vector<std::uint8_t>> png =
            sign_picture(layout, options.scale, options.mirror);
        if (!png)
            result.status = SignStatus::out_of_memory;
        else
            result.bytes = std::move(*png);
        return;
    }
    // Building the contours and the text may throw bad_alloc, which make_sign turns into a status.
    const SignDrawing drawing = draw_sign(layout, options.style, options.mirror);
    result.bytes = bytes_of(options.kind == SignKind::svg   ? svg_drawing(drawing, result.dot_mm)
                            : options.kind == SignKind::dxf ? dxf_drawing(drawing, result.dot_mm)
                                                            : hpgl_plot(drawing, result.dot_mm));
}

} // namespace

// The status starts as made and changes only when a step fails. The rule and the dot size are
// filled in before the text is read, so they are set in a failed result too.
SignResult make_sign(const std::vector<std::string>& lines, const lscore::LettersetView& view,
                     const SignOptions& options) {
    SignResult result;
    result.default_gap = !options.gap;
    result.rule.gap = options.gap.value_or(lscore::default_letter_gap(view.dot_height));
    // A negative advance is raised to 0, so that a space never moves the pen back over the letter
    // before it.
    result.rule.space_advance = std::max(0, lscore::space_advance(view.spacing));
    // A given height wins over dot_mm: 20 mm for a dot height of 40 makes dots of 0.5 mm. The
    // lower bound of 1 prevents a division by zero.
    result.dot_mm =
        options.height_mm ? *options.height_mm / std::max(1, view.dot_height) : options.dot_mm;
    SignText text = read_sign_text(lines, view, options.page);
    if (std::optional<SignStatus> problem = text_problem(text, result)) {
        result.status = *problem;
        return result;
    }
    try {
        const SignLayout layout = lay_out_sign(
            text.lines, view, result.rule,
            options.line_gap.value_or(default_line_gap(view.dot_height)), options.align);
        // Stored before the output is made, because the message for a picture that is too big
        // quotes both sizes.
        result.width = layout.width;
        result.height = layout.height;
        make_output(layout, options, result);
    } catch (const std::bad_alloc&) {
        result.status = SignStatus::out_of_memory;
        // A result that failed carries no bytes, whatever had been put there before memory ran
        // out.
        result.bytes.clear();
    }
    return result;
}

// Meant for a status other than made, which sign_file checks first; made would read as out of
// memory here.
lscore::WorkFailure sign_failure(const SignResult& result) {
    switch (result.status) {
    case SignStatus::bad_utf8:
        return {lscore::Problem::refused, "is not UTF-8: nothing written"};
    case SignStatus::lacking: {
        std::string names;
        // The names come quoted or as U+XXXX from shown_character, so only the commas are added:
        // lacks "é", "ß".
        for (const std::string& shown : result.lacking)
            names += (names.empty() ? "" : ", ") + shown;
        return {lscore::Problem::refused, "lacks " + names + ": nothing written"};
    }
    case SignStatus::no_text:
        return {lscore::Problem::refused, "the text has no letter to set: nothing written"};
    case SignStatus::too_long:
        return {lscore::Problem::refused,
                "has more than " + std::to_string(MAX_SIGN_CHARACTERS) +
                    " characters, too many for one sign: nothing written"};
    case SignStatus::too_big:
        return {lscore::Problem::refused, "a picture of " + std::to_string(result.width) + " x " +
                                              std::to_string(result.height) +
                                              " dots is too big at this --scale: nothing written"};
    // Both leave the switch for the return below it, which also gives the function a result on
    // every path.
    case SignStatus::out_of_memory:
    case SignStatus::made:
        break;
    }
    return {lscore::Problem::out_of_memory, "out of memory: nothing written"};
}

// The bytes are taken by value and live until the return, so the view made from them can be used
// throughout.
lscore::WorkResult sign_file(std::vector<std::uint8_t> bytes, const std::vector<std::string>& lines,
                             const SignOptions& options) {
    const std::optional<lscore::LettersetView> view = lscore::view_letterset_bytes(bytes);
    if (!view)
        return lscore::failed_work(lscore::unreadable_failure(bytes, NAME));
    SignResult made = make_sign(lines, *view, options);
    if (made.status != SignStatus::made)
        return lscore::failed_work(sign_failure(made));
    lscore::WorkResult result;
    // Only the bytes are moved out; the remark below still reads the rule and default_gap from
    // `made`.
    result.blocks.push_back(std::move(made.bytes));
    result.one_write = true;
    result.remark = spacing_rule_text(made, *view);
    return result;
}

std::string spacing_rule_text(const SignResult& result, const lscore::LettersetView& view) {
    // default_gap goes along so that the wording can tell a default gap from one the user gave.
    return lscore::letter_step_rule(result.rule.gap, result.default_gap, view.dot_height,
                                    view.spacing);
}

} // namespace lssign
