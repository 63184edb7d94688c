// SPDX-License-Identifier: GPL-2.0-or-later
#include "cut_files.hpp"

#include "decimal_text.hpp"

#include <cmath>

namespace lssign {

namespace {

// Dots in the SVG: exact outlines lie on whole dots and 64ths of one.
std::string dots(double value) {
    // 1/64 is 0.015625, exactly six places; four would shift such points to 0.0156.
    return decimal(value, 6);
}

std::string svg_point(lscore::OutlinePoint p) {
    return dots(p.x) + " " + dots(p.y);
}

// Appended piece by piece: a literal before a string's + makes GCC 12 warn of overlaps that
// are not there.
void add_svg_step(std::string& d, char command, lscore::OutlinePoint p) {
    // A space as the command only separates: the second and third points of a curve follow the C
    // that the first one wrote.
    d += command;
    d += svg_point(p);
}

// Relies on the last segment ending at the start point. A final straight piece is left out because
// Z draws that line; a final curve must be written in full, since Z can only add a straight one.
void add_svg_contour(std::string& d, const lscore::Contour& contour) {
    add_svg_step(d, 'M', contour.start);
    for (std::size_t i = 0; i < contour.segments.size(); ++i) {
        const lscore::OutlineSegment& segment = contour.segments[i];
        // The closing piece is the Z.
        if (!segment.curve && i + 1 == contour.segments.size())
            break;
        if (segment.curve) {
            add_svg_step(d, 'C', segment.c1);
            add_svg_step(d, ' ', segment.c2);
            add_svg_step(d, ' ', segment.to);
        } else {
            add_svg_step(d, 'L', segment.to);
        }
    }
    d += "Z";
}

// The contour's points in the frame with y up from the sign's bottom line.
std::vector<lscore::OutlinePoint> points_up(const lscore::Contour& contour, double bottom) {
    // Curves become straight pieces within FLATNESS, as the DXF and HPGL writers here know only
    // points. With bottom 3, y = 0 turns into 3, and a point at y = 4, below the line, into -1.
    std::vector<lscore::OutlinePoint> points = lscore::flatten_contour(contour, FLATNESS);
    for (lscore::OutlinePoint& p : points)
        p.y = bottom - p.y;
    return points;
}

// A DXF file is a run of such pairs, the group code on one line and its value on the next, so a
// value must not hold a newline.
void add_dxf_pair(std::string& out, int code, std::string_view value) {
    out += std::to_string(code) + "\n" + std::string(value) + "\n";
}

void add_dxf_polyline(std::string& out, const std::vector<lscore::OutlinePoint>& points,
                      double dot_mm) {
    add_dxf_pair(out, 0, "POLYLINE");
    add_dxf_pair(out, 8, "0");
    // Announces that vertices follow; the SEQEND at the end closes that list.
    add_dxf_pair(out, 66, "1");
    add_dxf_pair(out, 10, "0");
    add_dxf_pair(out, 20, "0");
    add_dxf_pair(out, 30, "0");
    add_dxf_pair(out, 70, "1"); // closed
    for (const lscore::OutlinePoint& p : points) {
        add_dxf_pair(out, 0, "VERTEX");
        add_dxf_pair(out, 8, "0");
        // Scaling comes before rounding, so the four places are of a millimetre and not of a dot.
        add_dxf_pair(out, 10, decimal(p.x * dot_mm, 4));
        add_dxf_pair(out, 20, decimal(p.y * dot_mm, 4));
        add_dxf_pair(out, 30, "0");
    }
    add_dxf_pair(out, 0, "SEQEND");
    add_dxf_pair(out, 8, "0");
}

// Rounds the absolute position, so errors do not add up along the sign: at 13.2 units a dot, 3
// dots are 39.6 and give 40, not 3 * 13 = 39.
std::string plotter_point(lscore::OutlinePoint p, double units_per_dot) {
    return std::to_string(std::llround(p.x * units_per_dot)) + "," +
           std::to_string(std::llround(p.y * units_per_dot));
}

} // namespace

// The millimetres appear only in the width and height; the viewBox spans the same area in dots and
// so scales every path, which keeps the coordinates free of dot_mm.
std::string svg_drawing(const SignDrawing& drawing, double dot_mm) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      decimal(drawing.width * dot_mm, 4) + "mm\" height=\"" +
                      decimal(drawing.height * dot_mm, 4) + "mm\" viewBox=\"0 0 " +
                      std::to_string(drawing.width) + " " + std::to_string(drawing.height) +
                      "\">\n";
    for (const LetterContours& letter : drawing.letters) {
        if (letter.contours.empty())
            continue;
        // All contours of a letter share one path, since the even-odd rule leaves a hole open only
        // if it lies in the same path as its ring.
        std::string d;
        for (const lscore::Contour& contour : letter.contours)
            add_svg_contour(d, contour);
        out += "<path fill=\"#000\" fill-rule=\"evenodd\" d=\"" + d + "\"/>\n";
    }
    return out + "</svg>\n";
}

std::string dxf_drawing(const SignDrawing& drawing, double dot_mm) {
    std::string out;
    add_dxf_pair(out, 0, "SECTION");
    add_dxf_pair(out, 2, "HEADER");
    add_dxf_pair(out, 9, "$ACADVER");
    add_dxf_pair(out, 1, "AC1009");
    add_dxf_pair(out, 0, "ENDSEC");
    add_dxf_pair(out, 0, "SECTION");
    add_dxf_pair(out, 2, "ENTITIES");
    // Contours go out in the drawing's order, inner ones before the ones around them, and
    // hpgl_plot keeps it too.
    for (const LetterContours& letter : drawing.letters)
        for (const lscore::Contour& contour : letter.contours)
            add_dxf_polyline(out, points_up(contour, drawing.bottom), dot_mm);
    add_dxf_pair(out, 0, "ENDSEC");
    add_dxf_pair(out, 0, "EOF");
    return out;
}

std::string hpgl_plot(const SignDrawing& drawing, double dot_mm) {
    // With 40 units a millimetre, dots of 0.33 mm are 13.2 units. The factor stays a fraction here
    // and only finished positions are rounded.
    const double units_per_dot = dot_mm * PLOTTER_UNITS_PER_MM;
    // A pen plotter draws nothing before a pen is taken; cutters take SP1 as their knife.
    std::string out = "IN;SP1;\n";
    for (const LetterContours& letter : drawing.letters)
        for (const lscore::Contour& contour : letter.contours) {
            const std::vector<lscore::OutlinePoint> points = points_up(contour, drawing.bottom);
            // Must come before front(), which an empty list does not have.
            if (points.empty())
                continue;
            // The same text opens and closes the contour, so the cut ends on exactly the unit
            // where it began.
            const std::string start = plotter_point(points.front(), units_per_dot);
            // The move to the start is made with the pen up, so no line joins one contour to the
            // next.
            out += "PU" + start + ";PD";
            // Begins at 1 because the pen is already at point 0. Each point brings its own comma,
            // and the start ends the list.
            for (std::size_t i = 1; i < points.size(); ++i)
                out += plotter_point(points[i], units_per_dot) + ",";
            out += start + ";\n";
        }
    // Leaves the pen raised after the last contour, or after none at all.
    return out + "PU;\n";
}

} // namespace lssign
