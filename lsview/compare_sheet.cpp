// SPDX-License-Identifier: GPL-2.0-or-later
#include "compare_sheet.hpp"

#include "lsview/work/sheet_text.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace lsview {

namespace {

constexpr int GAP = 2; // dots between the two glyphs of a pair and around them
// Box width for a glyph that a letterset lacks. Layout and drawing both take it through
// frame_width, so the space reserved and the box drawn agree.
constexpr int MISSING_WIDTH = 3;

// A glyph's own frame: its width (at least one dot) and the letterset's dot height or
// its rows, whichever is more.
int frame_width(const lscore::GlyphBitmap* glyph) {
    return glyph ? std::max(glyph->width, 1) : MISSING_WIDTH;
}
// Each side is measured against its own letterset's dot height, so the two frames of a pair can
// differ in height. Without a glyph the dot height alone counts, but at least one row.
int frame_rows(const lscore::LettersetView& view, const lscore::GlyphBitmap* glyph) {
    return std::max({view.dot_height, glyph ? glyph->rows : 0, 1});
}

// Half blocks and box lines are three bytes each, '#' and '.' one: count characters, every
// byte but UTF-8's continuation bytes (the mask sees the same two bits whatever char's sign).
std::size_t shown_columns(std::string_view line) {
    std::size_t shown = 0;
    for (char c : line)
        shown += (c & 0xC0) != 0x80;
    return shown;
}

// Pads by characters shown, since size() would count a box line three times and pull the right
// glyph out of its column. A line already wide enough comes back unchanged.
std::string pad(std::string line, std::size_t columns) {
    const std::size_t shown = shown_columns(line);
    if (shown < columns)
        line.append(columns - shown, ' ');
    return line;
}

std::vector<std::string> framed(const lscore::LettersetView& view, const lscore::GlyphBitmap& glyph,
                                DrawMode mode) {
    return draw_glyph(view, glyph, mode);
}

} // namespace

// Goes up to the higher of the two last codes: with records to 34 on the left and 33 on the right,
// 34 is still listed. Codes come out ascending, and those that neither side has are dropped, so
// they take no cell in the sheet, where a pair's place is its index here.
std::vector<int> compared_codes(const lscore::LettersetView& left,
                                const lscore::LettersetView& right) {
    std::vector<int> codes;
    const int last = std::max(lscore::last_record_code(left), lscore::last_record_code(right));
    for (int code = lscore::FIRST_GLYPH_CODE; code <= last; ++code)
        if (lscore::find_glyph(left, code) || lscore::find_glyph(right, code))
            codes.push_back(code);
    return codes;
}

std::vector<std::string> compare_lines(const lscore::LettersetView& left,
                                       const lscore::LettersetView& right, int code, DrawMode mode,
                                       const std::string& left_name,
                                       const std::string& right_name) {
    const lscore::GlyphBitmap* a = lscore::find_glyph(left, code);
    const lscore::GlyphBitmap* b = lscore::find_glyph(right, code);
    auto describe = [](const lscore::GlyphBitmap* g) {
        return g ? std::to_string(g->width) + " x " + std::to_string(g->rows) : "none";
    };
    // At least one side must have the code, which holds for each one that compared_codes returns:
    // the title is read from whichever glyph exists.
    const lscore::GlyphBitmap& any = a ? *a : *b;
    std::string title = glyph_title(any);
    title = title.substr(0, title.find(':'));
    std::vector<std::string> lines = {title + ": " + describe(a) + " | " + describe(b)};
    std::vector<std::string> first =
        a ? framed(left, *a, mode) : std::vector<std::string>{"(not in " + left_name + ")"};
    std::vector<std::string> second =
        b ? framed(right, *b, mode) : std::vector<std::string>{"(not in " + right_name + ")"};
    // The widest left line, glyph or note, sets where the right side starts: a left glyph one dot
    // wide in ascii mode puts the right one after 3 characters, as in "#  ###".
    std::size_t columns = 0;
    for (const std::string& line : first)
        columns = std::max(columns, shown_columns(line));
    // Runs to the longer drawing. A left side that has ended is padded from an empty string, which
    // keeps the remaining right lines in their column.
    for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
        std::string line = pad(i < first.size() ? first[i] : "", columns + 2);
        if (i < second.size())
            line += second[i];
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

namespace {

// Where the pairs stand: every pair cell is as wide as the widest pair and as tall as the
// tallest, cells a pitch apart across and down, a band over the grid for the names.
struct CompareLayout {
    std::uint64_t scale = 1;
    // The floor of 14 columns leaves room for the code label over narrow pairs: widths 1 and 3
    // need just 2 + 1 + 2 + 3 + 2 = 10. draw_pair does not check the label against the cell.
    int cell_columns = 4 * 3 + GAP, cell_rows = 1;
    std::uint64_t pitch_x = 0, pitch_y = 0, band = 0, width = 0, height = 0;
};

CompareLayout compare_layout(const lscore::LettersetView& left, const lscore::LettersetView& right,
                             std::span<const int> codes, int scale) {
    CompareLayout layout;
    layout.scale = static_cast<std::uint64_t>(std::clamp(scale, MIN_SCALE, MAX_SCALE));
    for (int code : codes) {
        const lscore::GlyphBitmap* a = lscore::find_glyph(left, code);
        const lscore::GlyphBitmap* b = lscore::find_glyph(right, code);
        layout.cell_columns =
            std::max(layout.cell_columns, GAP + frame_width(a) + GAP + frame_width(b) + GAP);
        layout.cell_rows = std::max({layout.cell_rows, frame_rows(left, a), frame_rows(right, b)});
    }
    // Added once, after the loop has found the tallest frame: 3 rows with LABEL_ROWS at 7 make 3 +
    // 7 + 2 = 12, a pitch_y of 13 at scale 1.
    layout.cell_rows += LABEL_ROWS + GAP;
    // Pixels from one cell to the next, across and down; both counts are positive.
    layout.pitch_x = static_cast<std::uint64_t>(layout.cell_columns) * layout.scale + 1;
    layout.pitch_y = static_cast<std::uint64_t>(layout.cell_rows) * layout.scale + 1;
    // Rounds up: 9 codes in 8 columns give (9 + 7) / 8 = 2 rows. No codes give 0, which the height
    // below raises to one empty row.
    const std::uint64_t grid_rows = (codes.size() + COMPARE_COLUMNS - 1) / COMPARE_COLUMNS;
    layout.width = COMPARE_COLUMNS * layout.pitch_x + 1;
    // Over the grid a band names the two files, the left one first as in every pair.
    layout.band = LABEL_ROWS * layout.scale + 1;
    layout.height = layout.band + std::max<std::uint64_t>(grid_rows, 1) * layout.pitch_y + 1;
    return layout;
}

// Dot (dx, dy) of the cell at (x0, y0); the dots of a cell count from 0.
void fill_dot(ComparePicture& picture, std::uint64_t scale, std::uint64_t x0, std::uint64_t y0,
              int dx, int dy, std::uint8_t shade) {
    // x0 and y0 are pixels, dx and dy dots: at scale 3 with x0 = 1, dot 2 fills pixels 7 to 9.
    // Nothing is clipped here, so callers must stay inside the picture.
    const std::uint64_t left = x0 + static_cast<std::uint64_t>(dx) * scale;
    const std::uint64_t top = y0 + static_cast<std::uint64_t>(dy) * scale;
    for (std::uint64_t y = top; y < top + scale; ++y)
        std::fill_n(picture.pixels.begin() + static_cast<long>(y * picture.width + left), scale,
                    shade);
}

void draw_frame(ComparePicture& picture, std::uint64_t scale, std::uint64_t x0, std::uint64_t y0,
                int left_dot, const lscore::LettersetView& view, const lscore::GlyphBitmap* glyph) {
    const int w = frame_width(glyph), h = frame_rows(view, glyph);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Without a glyph the whole box keeps this shade. With one, a dot wins over the
            // background, so dots below the dot height stay black and just the blanks there turn
            // SHADE_BEYOND.
            std::uint8_t shade = SHADE_ABSENT;
            if (glyph)
                shade = lscore::has_dot(*glyph, x, y) ? SHADE_DOT
                        : y < view.dot_height         ? SHADE_PAPER
                                                      : SHADE_BEYOND;
            fill_dot(picture, scale, x0, y0, left_dot + x, LABEL_ROWS + y, shade);
        }
}

void draw_title(ComparePicture& picture, std::uint64_t scale, const std::string& title) {
    // Whole dots between the left and right border pixels: width 233 at scale 2 gives 231 / 2 =
    // 115, and the odd pixel left over keeps the grid shade.
    const std::uint64_t across = (picture.width - 2) / scale;
    // A title too long for the band is cut at its right end. The test against GAP keeps the
    // unsigned subtraction from wrapping.
    const auto title_columns = static_cast<int>(
        std::min<std::uint64_t>(title.size() * TEXT_ADVANCE, across > GAP ? across - GAP : 0));
    for (int y = 0; y < LABEL_ROWS; ++y)
        for (std::uint64_t x = 0; x < across; ++x)
            fill_dot(picture, scale, 1, 1, static_cast<int>(x), y,
                     static_cast<int>(x) >= GAP && static_cast<int>(x) < GAP + title_columns &&
                             text_dot(title, static_cast<int>(x) - GAP, y - 1)
                         ? SHADE_DOT
                         : SHADE_BEYOND);
}

// The cell of pair i: its code over the two frames, the left file's first.
void draw_pair(ComparePicture& picture, const CompareLayout& layout, std::size_t i, int code,
               const lscore::LettersetView& left, const lscore::LettersetView& right) {
    const std::uint64_t s = layout.scale;
    // The added 1 steps over the grid line. With pitches 15 and 13 and a band of 8, pair 9 is in
    // column 1 of row 1 and starts at pixel (16, 22).
    const std::uint64_t x0 = (i % COMPARE_COLUMNS) * layout.pitch_x + 1;
    const std::uint64_t y0 = layout.band + (i / COMPARE_COLUMNS) * layout.pitch_y + 1;
    for (int y = 0; y < layout.cell_rows; ++y)
        for (int x = 0; x < layout.cell_columns; ++x)
            fill_dot(picture, s, x0, y0, x, y, SHADE_BEYOND);
    const std::string label = std::to_string(code);
    for (int y = 0; y < TEXT_ROWS; ++y)
        for (int x = 0; x < static_cast<int>(label.size()) * TEXT_ADVANCE; ++x)
            if (text_dot(label, x, y))
                fill_dot(picture, s, x0, y0, GAP + x, 1 + y, SHADE_DOT);
    const lscore::GlyphBitmap* a = lscore::find_glyph(left, code);
    draw_frame(picture, s, x0, y0, GAP, left, a);
    // Starts after the left glyph's own frame, at dot 2 + 1 + 2 = 5 beside a glyph one dot wide.
    // compare_layout sums the same widths, so the frame stays in its cell.
    draw_frame(picture, s, x0, y0, GAP + frame_width(a) + GAP, right,
               lscore::find_glyph(right, code));
}

} // namespace

ComparePicture compare_picture(const lscore::LettersetView& left,
                               const lscore::LettersetView& right, int scale,
                               std::string_view left_name, std::string_view right_name) {
    const std::vector<int> codes = compared_codes(left, right);
    const CompareLayout layout = compare_layout(left, right, codes, scale);
    const std::uint64_t width = layout.width, height = layout.height;
    ComparePicture picture{width, height, {}};
    // Checked before the pixels are allocated, sides first, so that the product is formed from
    // bounded numbers. The empty pixels are what write_compare_png reads as too big.
    if (width > MAX_SHEET_SIDE || height > MAX_SHEET_SIDE || width * height > MAX_SHEET_PIXELS)
        return picture;
    // What no later step paints keeps this shade: the lines between cells and the unused places of
    // the last row.
    picture.pixels.assign(width * height, SHADE_GRID);
    draw_title(picture, layout.scale, std::string(left_name) + " | " + std::string(right_name));
    for (std::size_t i = 0; i < codes.size(); ++i)
        draw_pair(picture, layout, i, codes[i], left, right);
    return picture;
}

SheetWritten write_compare_png(const std::string& path, const ComparePicture& picture) {
    if (picture.pixels.empty())
        return {SheetStatus::too_big, {}};
    return write_grey_png(
        path, picture.width, picture.height, [&](std::uint64_t y, std::span<std::uint8_t> row) {
            std::copy_n(picture.pixels.begin() + static_cast<long>(y * picture.width),
                        picture.width, row.begin());
        });
}

} // namespace lsview
