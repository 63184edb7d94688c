// SPDX-License-Identifier: GPL-2.0-or-later
// A sign's contours as the files of today's cutters and design programs. Every kind keeps
// the layout's frame: x 0 at the pen before the first letter. The SVG counts dots with y
// down from the top of the first line; the DXF (in mm) and the HPGL (in plotter units)
// have y up from the bottom of the last line's dot height. A position is rounded where it
// is written, from its place in dots, so that rounding never adds up along a line.
#pragma once

#include "sign_drawing.hpp"

#include <string>

namespace lssign {

// Curves become straight pieces within this many dots in the DXF and the HPGL.
inline constexpr double FLATNESS = 1.0 / 50.0;
inline constexpr int PLOTTER_UNITS_PER_MM = 40;

// One path a letter, one subpath a contour, filled even-odd so that holes stay open; width
// and height in mm.
[[nodiscard]] std::string svg_drawing(const SignDrawing& drawing, double dot_mm);

// AutoCAD R12: one closed POLYLINE a contour, in mm.
[[nodiscard]] std::string dxf_drawing(const SignDrawing& drawing, double dot_mm);

// HPGL: IN; and the first pen, then each contour pen up to its start, pen down around it
// and back.
[[nodiscard]] std::string hpgl_plot(const SignDrawing& drawing, double dot_mm);

} // namespace lssign
