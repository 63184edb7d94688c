// SPDX-License-Identifier: GPL-2.0-or-later
// Glyphs for the scaling tests and benchmarks: drawn like letters (strokes, slants, arcs,
// filled parts) or scattered at random, and shown as '#' / '.' text.
#pragma once

#include "lsresize/work/glyph_scaling.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph_drawing {

using Bytes = std::vector<std::uint8_t>;

// A glyph as the decoder leaves it: `rows` rows and two blank rows below. Drawing is clipped
// to the first `width` columns, so a width of 8 x (stride - 1) keeps the last byte blank.
struct Canvas {
    std::size_t stride = 1;
    std::size_t rows = 0;
    int width = 0;
    Bytes bytes;

    Canvas(std::size_t stride_, std::size_t rows_, int width_)
        : stride(stride_), rows(rows_), width(width_), bytes((rows_ + 2) * stride_, 0) {}

    void dot(int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < static_cast<int>(rows)) {
            lsresize::set_dot(x, y, bytes, stride);
        }
    }
    void rect(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                dot(x, y);
            }
        }
    }
    // Every dot within thickness / 2 of the segment.
    void stroke(double x0, double y0, double x1, double y1, double thickness) {
        double dx = x1 - x0;
        double dy = y1 - y0;
        double length2 = dx * dx + dy * dy;
        double r = thickness / 2;
        for (int y = 0; y < static_cast<int>(rows); ++y) {
            for (int x = 0; x < width; ++x) {
                double t = length2 == 0 ? 0 : ((x - x0) * dx + (y - y0) * dy) / length2;
                t = std::clamp(t, 0.0, 1.0);
                double ex = x - (x0 + t * dx);
                double ey = y - (y0 + t * dy);
                if (ex * ex + ey * ey <= r * r) {
                    dot(x, y);
                }
            }
        }
    }
    // The dots of an elliptic ring of the given thickness between two angles (radians,
    // clockwise from the right on screen); inner radius 0 gives a filled ellipse.
    void arc(double cx, double cy, double rx, double ry, double thickness, double from, double to) {
        constexpr double TURN = 6.283185307179586;
        for (int y = 0; y < static_cast<int>(rows); ++y) {
            for (int x = 0; x < width; ++x) {
                double nx = (x - cx) / std::max(rx, 0.5);
                double ny = (y - cy) / std::max(ry, 0.5);
                double d = std::sqrt(nx * nx + ny * ny);
                double inner = 1 - thickness / std::max(std::min(rx, ry), 0.5);
                if (d > 1 || d < inner) {
                    continue;
                }
                double angle = std::atan2(ny, nx);
                if (angle < from) {
                    angle += TURN;
                }
                if (angle >= from && angle <= to) {
                    dot(x, y);
                }
            }
        }
    }
};

inline constexpr int LETTER_SHAPES = 8;

// One of LETTER_SHAPES letters filling the canvas.
inline void draw_letter(Canvas& canvas, int shape) {
    constexpr double PI = 3.141592653589793;
    double w = canvas.width - 1;
    double h = static_cast<double>(canvas.rows) - 1;
    double t = std::max(1.0, canvas.width / 8.0);
    auto X = [&](double u) { return u * w; };
    auto Y = [&](double v) { return v * h; };
    switch (shape % LETTER_SHAPES) {
    case 0: // A: two slants and a bar
        canvas.stroke(X(0.5), Y(0), X(0.05), Y(1), t);
        canvas.stroke(X(0.5), Y(0), X(0.95), Y(1), t);
        canvas.stroke(X(0.25), Y(0.62), X(0.75), Y(0.62), t * 0.7);
        break;
    case 1: // O: a ring
        canvas.arc(X(0.5), Y(0.5), w * 0.48, h * 0.49, t, -PI, PI);
        break;
    case 2: // S: two open arcs
        canvas.arc(X(0.5), Y(0.27), w * 0.42, h * 0.26, t, -PI * 1.0, PI * 0.5);
        canvas.arc(X(0.5), Y(0.73), w * 0.42, h * 0.26, t, -PI * 0.5, PI * 1.0);
        break;
    case 3: // K: a stem and two slants
        canvas.rect(0, 0, static_cast<int>(t), static_cast<int>(h));
        canvas.stroke(X(0.15), Y(0.55), X(0.95), Y(0), t);
        canvas.stroke(X(0.35), Y(0.42), X(0.95), Y(1), t);
        break;
    case 4: // D: a stem and a half ring
        canvas.rect(0, 0, static_cast<int>(t), static_cast<int>(h));
        canvas.arc(X(0.2), Y(0.5), w * 0.78, h * 0.49, t, -PI / 2, PI / 2);
        canvas.stroke(X(0), Y(0), X(0.2), Y(0), t);
        canvas.stroke(X(0), Y(1), X(0.2), Y(1), t);
        break;
    case 5: // i: a stem under a filled dot
        canvas.rect(static_cast<int>(X(0.4)), static_cast<int>(Y(0.35)),
                    static_cast<int>(X(0.4) + t), static_cast<int>(h));
        canvas.arc(X(0.45), Y(0.12), w * 0.15 + 1, h * 0.1 + 1, w + h, -PI, PI);
        break;
    case 6: // X: two diagonals
        canvas.stroke(X(0.05), Y(0), X(0.95), Y(1), t);
        canvas.stroke(X(0.95), Y(0), X(0.05), Y(1), t);
        break;
    default: // E with a filled foot
        canvas.rect(0, 0, static_cast<int>(t), static_cast<int>(h));
        canvas.rect(0, 0, static_cast<int>(w), static_cast<int>(t / 2));
        canvas.rect(0, static_cast<int>(Y(0.45)), static_cast<int>(X(0.7)),
                    static_cast<int>(Y(0.45) + t / 2));
        canvas.rect(0, static_cast<int>(Y(0.8)), static_cast<int>(w), static_cast<int>(h));
        break;
    }
}

// A few strokes, arcs and filled parts at random places.
inline void draw_random_letter(Canvas& canvas, std::mt19937& rng) {
    constexpr double PI = 3.141592653589793;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double w = canvas.width - 1;
    double h = static_cast<double>(canvas.rows) - 1;
    int parts = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < parts; ++i) {
        double thickness = 1 + unit(rng) * std::max(1.0, w / 6);
        switch (rng() % 4) {
        case 0:
            canvas.stroke(unit(rng) * w, unit(rng) * h, unit(rng) * w, unit(rng) * h, thickness);
            break;
        case 1: {
            double from = -PI + unit(rng) * PI;
            canvas.arc(unit(rng) * w, unit(rng) * h, 1 + unit(rng) * w / 2, 1 + unit(rng) * h / 2,
                       thickness, from, from + unit(rng) * 2 * PI);
            break;
        }
        case 2:
            canvas.arc(unit(rng) * w, unit(rng) * h, 1 + unit(rng) * w / 4, 1 + unit(rng) * h / 4,
                       w + h, -PI, PI);
            break;
        default: {
            int x = static_cast<int>(unit(rng) * w);
            int y = static_cast<int>(unit(rng) * h);
            canvas.rect(x, y, x + static_cast<int>(unit(rng) * w / 3),
                        y + static_cast<int>(unit(rng) * h / 3));
            break;
        }
        }
    }
}

// Random dots in every byte of `rows` rows, each set with the given chance.
inline void scatter_dots(std::span<std::uint8_t> bytes, std::size_t count, double chance,
                         std::mt19937& rng) {
    std::bernoulli_distribution set(chance);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t b = 0;
        for (int bit = 0; bit < 8; ++bit) {
            b = static_cast<std::uint8_t>((b << 1) | (set(rng) ? 1 : 0));
        }
        bytes[i] = b;
    }
}

// One line of '#' (set) and '.' (blank) for each row; all the dots of a row unless `columns`
// asks for fewer.
inline std::string render(std::span<const std::uint8_t> bytes, std::size_t rows, std::size_t stride,
                          std::size_t columns = SIZE_MAX) {
    std::string text;
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < std::min(columns, 8 * stride); ++x) {
            text += lsresize::get_dot(static_cast<int>(x), static_cast<int>(y), bytes, stride) != 0
                        ? '#'
                        : '.';
        }
        text += '\n';
    }
    return text;
}

// Rows of '#' and '.' (anything else is blank), padded with blank dots to the stride.
inline Bytes from_text(std::initializer_list<std::string_view> lines, std::size_t stride,
                       std::size_t extra_rows = 0) {
    Bytes bytes((lines.size() + extra_rows) * stride, 0);
    int y = 0;
    for (std::string_view line : lines) {
        for (std::size_t x = 0; x < line.size(); ++x) {
            if (line[x] == '#') {
                lsresize::set_dot(static_cast<int>(x), y, bytes, stride);
            }
        }
        ++y;
    }
    return bytes;
}

} // namespace glyph_drawing
