// SPDX-License-Identifier: GPL-2.0-or-later
#include "lssample/sample_font.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/spacing_record.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace lssample {

namespace {

// Each glyph is a few commands in a unit cell (x to the right, y down, 0 to 1):
// "L x0 y0 x1 y1" a stroke, "A cx cy rx ry from to" an elliptic arc (degrees, 0 to the
// right, 90 downwards), "D cx cy rx ry" a filled ellipse, "B x0 y0 x1 y1" a filled box.
const char* const capitals[26] = {
    "L 0 1 .5 0; L .5 0 1 1; L .22 .62 .78 .62",
    ("L 0 0 0 1; L 0 0 .6 0; A .6 .25 .38 .25 -90 90; L 0 .5 .62 .5; A .62 .75 .38 .25 -90 90; "
     "L 0 1 .62 1"),
    "A .5 .5 .5 .5 40 320",
    "L 0 0 0 1; L 0 0 .4 0; L 0 1 .4 1; A .4 .5 .6 .5 -90 90",
    "L 0 0 0 1; L 0 0 1 0; L 0 .5 .8 .5; L 0 1 1 1",
    "L 0 0 0 1; L 0 0 1 0; L 0 .5 .8 .5",
    "A .5 .5 .5 .5 20 330; L .55 .55 1 .55; L 1 .55 1 .9",
    "L 0 0 0 1; L 1 0 1 1; L 0 .5 1 .5",
    "L .5 0 .5 1; L .2 0 .8 0; L .2 1 .8 1",
    "L .8 0 .8 .7; A .45 .7 .35 .3 0 180",
    "L 0 0 0 1; L 1 0 0 .62; L .32 .42 1 1",
    "L 0 0 0 1; L 0 1 1 1",
    "L 0 1 0 0; L 0 0 .5 .62; L .5 .62 1 0; L 1 0 1 1",
    "L 0 1 0 0; L 0 0 1 1; L 1 1 1 0",
    "A .5 .5 .5 .5 0 360",
    "L 0 0 0 1; L 0 0 .6 0; A .6 .25 .38 .25 -90 90; L 0 .5 .6 .5",
    "A .5 .5 .5 .5 0 360; L .6 .7 1 1",
    "L 0 0 0 1; L 0 0 .6 0; A .6 .25 .38 .25 -90 90; L 0 .5 .6 .5; L .45 .5 1 1",
    "A .5 .25 .45 .25 90 340; A .5 .75 .45 .25 -90 160",
    "L 0 0 1 0; L .5 0 .5 1",
    "L 0 0 0 .65; L 1 0 1 .65; A .5 .65 .5 .35 0 180",
    "L 0 0 .5 1; L .5 1 1 0",
    "L 0 0 .25 1; L .25 1 .5 .4; L .5 .4 .75 1; L .75 1 1 0",
    "L 0 0 1 1; L 1 0 0 1",
    "L 0 0 .5 .5; L 1 0 .5 .5; L .5 .5 .5 1",
    "L 0 0 1 0; L 1 0 0 1; L 0 1 1 1",
};

// The index is the digit's value, so the order must stay 0 to 9. Entry 1, for example, is a stem
// down the middle, a flag from (.2, .25) up to the stem's top, and a foot along the bottom.
const char* const digits[10] = {
    "A .5 .5 .5 .5 0 360; L .8 .15 .2 .85",
    "L .5 0 .5 1; L .2 .25 .5 0; L .2 1 .8 1",
    "A .5 .3 .45 .3 -180 30; L .88 .45 0 1; L 0 1 1 1",
    "A .5 .25 .42 .25 -160 90; A .5 .75 .48 .25 -90 160",
    "L .7 0 .7 1; L .7 0 0 .7; L 0 .7 1 .7",
    "L .9 0 .1 0; L .1 0 .1 .45; A .5 .7 .45 .3 -120 150",
    "A .5 .7 .45 .3 0 360; L .8 0 .08 .65",
    "L 0 0 1 0; L 1 0 .35 1",
    "A .5 .25 .4 .25 0 360; A .5 .75 .5 .25 0 360",
    "A .5 .3 .45 .3 0 360; L .93 .35 .4 1",
};

// Codes 33 to 47, 58 to 64, 91 to 96 and 123 to 131.
struct OtherGlyph {
    // An int, so that codes above 127 compare correctly even where char is signed.
    int code;
    const char* commands;
};

// The table is searched by code, so its order is free. A code without an entry, such as 131, is
// drawn with no_drawing.
constexpr OtherGlyph other_glyphs[] = {
    {'!', "L .5 0 .5 .7; D .5 .93 .09 .07"},
    {'"', "L .3 0 .3 .3; L .7 0 .7 .3"},
    {'#', "L .35 0 .2 1; L .8 0 .65 1; L 0 .35 1 .35; L 0 .65 1 .65"},
    {'$', "A .5 .3 .45 .2 90 340; A .5 .7 .45 .2 -90 160; L .5 0 .5 1"},
    {'%', "L 1 0 0 1; D .2 .2 .18 .15; D .8 .8 .18 .15"},
    {'&', "A .4 .25 .3 .25 90 400; L .25 .45 1 1; A .45 .72 .4 .28 -40 230"},
    {'\'', "L .5 0 .5 .3"},
    {'(', "A 1.1 .5 .9 .6 145 215"},
    {')', "A -.1 .5 .9 .6 -35 35"},
    {'*', "L .5 .1 .5 .7; L .2 .2 .8 .6; L .8 .2 .2 .6"},
    {'+', "L .5 .2 .5 .8; L .1 .5 .9 .5"},
    {',', "D .55 .85 .1 .07; L .6 .87 .4 1"},
    {'-', "L .1 .5 .9 .5"},
    {'.', "D .5 .92 .1 .08"},
    {'/', "L 1 0 0 1"},
    {':', "D .5 .35 .1 .08; D .5 .9 .1 .08"},
    {';', "D .5 .35 .1 .08; D .55 .85 .1 .07; L .6 .87 .4 1"},
    {'<', "L 1 0 0 .5; L 0 .5 1 1"},
    {'=', "L 0 .35 1 .35; L 0 .65 1 .65"},
    {'>', "L 0 0 1 .5; L 1 .5 0 1"},
    {'?', "A .5 .25 .45 .25 -180 90; L .5 .5 .5 .7; D .5 .93 .09 .07"},
    {'@', "A .5 .5 .5 .5 0 360; D .5 .5 .22 .22"},
    {'[', "L .3 0 .3 1; L .3 0 .8 0; L .3 1 .8 1"},
    {'\\', "L 0 0 1 1"},
    {']', "L .7 0 .7 1; L .2 0 .7 0; L .2 1 .7 1"},
    {'^', "L 0 .4 .5 0; L .5 0 1 .4"},
    {'_', "L 0 1 1 1"},
    {'`', "L .3 0 .6 .25"},
    {'{', "A .9 .25 .4 .25 180 270; A .1 .25 .4 .25 0 90; A .1 .75 .4 .25 -90 0; A .9 .75 .4 "
          ".25 90 180"},
    {'|', "L .5 0 .5 1"},
    {'}', "A .1 .25 .4 .25 270 360; A .9 .25 .4 .25 90 180; A .9 .75 .4 .25 180 270; A .1 .75 "
          ".4 .25 0 90"},
    {'~', "A .25 .5 .25 .15 180 360; A .75 .5 .25 .15 0 180"},
    {127, "B 0 0 1 1"},
    {128, "D .5 .5 .5 .5"},
    {129, "L 0 0 1 0; L 1 0 1 1; L 1 1 0 1; L 0 1 0 0; D .5 .5 .2 .2"},
    {130, "B 0 .5 1 1; L 0 0 1 .5"},
};

// Codes without a drawing of their own: two boxes corner to corner.
constexpr const char* no_drawing = "B 0 0 .5 .5; B .5 .5 1 1";

std::string other_glyph(int code) {
    for (const OtherGlyph& glyph : other_glyphs)
        if (glyph.code == code)
            return glyph.commands;
    return no_drawing;
}

// Small letters are the capitals set into the lower part of the cell.
std::string glyph_commands(int code, double& top) {
    // `top` is set on every path, so the caller may pass any value in. It is the share of the
    // drawing height left blank above the glyph.
    top = 0.0;
    if (code >= 'A' && code <= 'Z')
        return capitals[code - 'A'];
    if (code >= 'a' && code <= 'z') {
        // The capital's commands are unchanged; draw_sample_glyph squeezes them into the lower 60
        // percent of the drawing area.
        top = 0.4;
        return capitals[code - 'a'];
    }
    if (code >= '0' && code <= '9')
        return digits[code - '0'];
    return other_glyph(code);
}

// One glyph as packed rows, leftmost dot in the highest bit. `rows` must hold stride x height
// bytes, and `stride` must cover `width` dots, since set checks only the dot limits.
struct Canvas {
    int width, height;
    std::size_t stride;
    std::vector<std::uint8_t> rows;

    // Dots outside the cell are dropped. The limit is the width and not the stride, so the spare
    // bits at a row's end stay blank: with a width of 10, columns 10 to 15 are never set. Column 9
    // is byte 1, mask 0x40.
    void set(int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x >> 3)] |=
                static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
};

// Maps the unit cell to dots. The slant shifts a point in proportion to its height above the
// bottom line, which itself stays in place, so x needs the unit y as well.
struct Mapper {
    double left, right, top, bottom, slant;
    double x(double ux, double uy) const {
        // With left 2, right 12 and slant 0.2, the unit point (0, 0) lands at 2 + 0.2 x 10 = 4,
        // while (0, 1) stays at 2.
        return left + (ux + slant * (1.0 - uy)) * (right - left);
    }
    double y(double uy) const { return top + uy * (bottom - top); }
};

// Sets each dot whose centre lies within `radius` of the segment, which gives round ends. Only the
// segment's bounding box, widened by the radius and cut to the canvas, is searched. Coordinates
// are in dots, already mapped.
void stroke(Canvas& c, double x0, double y0, double x1, double y1, double radius) {
    int xa = static_cast<int>(std::floor(std::min(x0, x1) - radius));
    int xb = static_cast<int>(std::ceil(std::max(x0, x1) + radius));
    int ya = static_cast<int>(std::floor(std::min(y0, y1) - radius));
    int yb = static_cast<int>(std::ceil(std::max(y0, y1) + radius));
    double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = std::max(ya, 0); y <= std::min(yb, c.height - 1); ++y)
        for (int x = std::max(xa, 0); x <= std::min(xb, c.width - 1); ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // `t` is the place on the segment nearest to the dot's centre, held between 0 and 1 so
            // that dots past an end are measured from that end. For a segment from (0, 0) to (10,
            // 0) and a centre at (12.5, 0.5), 1.25 becomes 1 and the squared distance is 2.5² +
            // 0.5² = 6.5. A segment of no length uses 0, which avoids a division by zero and draws
            // a disc.
            double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= radius * radius)
                c.set(x, y);
        }
}

// Draws the commands one after another onto the same canvas; dots are only added, so their order
// does not change the result. An unknown letter draws nothing.
void run_commands(Canvas& c, const std::string& commands, const Mapper& m, double radius) {
    std::istringstream in(commands);
    std::string item;
    while (std::getline(in, item, ';')) {
        std::istringstream words(item);
        char op = 0;
        words >> op;
        // Commands other than arcs give four numbers, and the last two then stay 0.
        double a[6] = {};
        for (double& v : a)
            words >> v;
        if (op == 'L') {
            stroke(c, m.x(a[0], a[1]), m.y(a[1]), m.x(a[2], a[3]), m.y(a[3]), radius);
        } else if (op == 'A') {
            // An arc is drawn as 48 short strokes, 7.5 degrees each for a full ellipse. Angles may
            // be negative or pass 360: "90 400" sweeps 310 degrees.
            constexpr int steps = 48;
            double from = a[4] * std::numbers::pi / 180, to = a[5] * std::numbers::pi / 180;
            for (int i = 0; i < steps; ++i) {
                // The end of one step is computed just as the start of the next, so neighbouring
                // strokes meet without a gap.
                double t0 = from + (to - from) * i / steps,
                       t1 = from + (to - from) * (i + 1) / steps;
                double ux0 = a[0] + a[2] * std::cos(t0), uy0 = a[1] + a[3] * std::sin(t0);
                double ux1 = a[0] + a[2] * std::cos(t1), uy1 = a[1] + a[3] * std::sin(t1);
                stroke(c, m.x(ux0, uy0), m.y(uy0), m.x(ux1, uy1), m.y(uy1), radius);
            }
        } else if (op == 'D' || op == 'B') {
            // Filled shapes test every dot of the canvas and ignore the radius, so unlike strokes
            // they do not spread past their unit outline.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // Back from the dot's centre to the unit cell, shear included.
                    double uy = (y + 0.5 - m.top) / (m.bottom - m.top);
                    // This undoes Mapper::x, so a change to the shear there must be made here too.
                    // `uy` has to be known first, as the shift depends on it.
                    double ux = (x + 0.5 - m.left) / (m.right - m.left) - m.slant * (1.0 - uy);
                    bool inside = op == 'B' ? ux >= a[0] && ux <= a[2] && uy >= a[1] && uy <= a[3]
                                            : std::pow((ux - a[0]) / a[2], 2) +
                                                      std::pow((uy - a[1]) / a[3], 2) <=
                                                  1;
                    if (inside)
                        c.set(x, y);
                }
        }
    }
}

// A thickness of 0 or less means that none was chosen. The default is an eighth of the smaller
// side, but at least one dot: a 24 by 40 cell gives 3.
int thickness_of(const SampleStyle& style) {
    return style.thickness > 0 ? style.thickness
                               : std::max(1, std::min(style.width, style.height) / 8);
}

} // namespace

std::vector<std::uint8_t> draw_sample_glyph(int code, const SampleStyle& style,
                                            std::size_t stride) {
    // The canvas starts blank. The caller's stride must be at least the width rounded up to whole
    // bytes.
    Canvas c{style.width, style.height, stride,
             std::vector<std::uint8_t>(stride * static_cast<std::size_t>(style.height), 0)};
    double top = 0;
    std::string commands = glyph_commands(code, top);
    double radius = thickness_of(style) / 2.0;
    // Half the thickness plus half a dot keeps the round stroke ends off the cell's edge. A
    // thickness of 3 gives a radius of 1.5 and a margin of 2.
    double margin = radius + 0.5;
    double shear = std::abs(style.slant);
    Mapper m{margin, style.width - margin, margin + top * (style.height - 2 * margin),
             style.height - margin, style.slant};
    // Leave room for the lean inside the cell.
    double inner = (m.right - m.left) / (1.0 + shear);
    // A negative slant leans the top to the left, so the bottom starts further right: in the same
    // example left becomes 6 and the top returns to 2. This must precede the new right edge, which
    // is counted from left.
    if (style.slant < 0)
        m.left += shear * inner;
    m.right = m.left + inner;
    run_commands(c, commands, m, radius);
    // The move is needed because a member of a local is not moved implicitly on return; without it
    // the rows would be copied.
    return std::move(c.rows);
}

// Returns the complete file, header and then body, or an empty vector when the header cannot be
// built for the chosen form.
std::vector<std::uint8_t> make_sample_letterset(const SampleStyle& style) {
    // Rounded up to whole bytes: 10 dots take 2.
    const std::size_t stride = static_cast<std::size_t>(style.width + 7) / 8;
    const int records = std::clamp(style.record_count, 2, static_cast<int>(lscore::MAX_RECORDS));
    const bool kwv = style.form == lscore::LettersetForm::kwv;
    // The spacing is the column of the space record's dot: a space of about a third of the
    // glyphs' width, never wider than they are.
    int spacing = style.spacing >= 0 ? style.spacing : std::max((style.width + 1) / 3, 1) - 1;
    int dot_height = style.dot_height >= 0 ? style.dot_height : style.height;
    lscore::LettersetForm record_form =
        kwv ? lscore::LettersetForm::kwv : lscore::LettersetForm::kws;

    std::vector<std::uint8_t> body =
        lscore::build_spacing_record(record_form, spacing, static_cast<std::uint8_t>(dot_height));
    // Record 0 is the spacing record, already at the start of the body. Positions count from the
    // body's start, not the file's.
    std::vector<std::uint32_t> positions{0};
    for (int k = 1; k < records; ++k) {
        // Taken before the glyph is appended, so it is the offset where this record begins.
        positions.push_back(static_cast<std::uint32_t>(body.size()));
        std::vector<std::uint8_t> rows =
            draw_sample_glyph(k + lscore::FIRST_CHAR_CODE, style, stride);
        // The height must be 1 to 255 to survive the narrowing; read_options keeps to that range.
        auto h = static_cast<std::uint8_t>(style.height);
        if (kwv)
            (void)lscore::encode_glyph_kwv(rows, h, stride, body);
        else
            (void)lscore::encode_glyph(rows, h, stride, body);
    }
    // The form can only be settled here, because the smallest one that fits depends on where all
    // the records start.
    const lscore::LettersetForm form = style.form.value_or(lscore::smallest_form_for(positions));
    std::vector<std::uint8_t> file = lscore::build_letterset_header(form, positions);
    if (file.empty())
        return {};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace lssample
