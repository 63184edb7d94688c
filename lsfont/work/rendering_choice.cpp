// SPDX-License-Identifier: GPL-2.0-or-later
#include "rendering_choice.hpp"

#include "letterset_properties.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace lsfont {

namespace {

RenderingChoice refusal(std::string text) {
    RenderingChoice choice;
    choice.error = std::move(text);
    return choice;
}

// Sets a size on an outline face; false when FreeType refuses it.
bool set_outline_size(FT_Face face, int size) {
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0;
}

// A damaged font can draw glyphs whose height follows no size: this many renderings at most.
constexpr int MAX_SIZE_TRIES = 48;

// The largest outline size up to `from` whose cell is at most `rows` high, found from the
// proportion of one rendering (probe_size, probe_height): each size too large gives the
// next one to try by its own proportion, one step down at least.
std::optional<std::pair<int, Rendering>> largest_size_within(const DrawSetup& s, int rows, int from,
                                                             int probe_size, int probe_height) {
    auto proportional = [rows](long size, int height) { return size * rows / std::max(height, 1); };
    long size = std::min<long>({proportional(probe_size, probe_height) + 2, from, MAX_PIXEL_SIZE});
    for (int tries = 0; size >= 1 && tries < MAX_SIZE_TRIES; ++tries) {
        if (!set_outline_size(s.face, static_cast<int>(size))) {
            --size;
            continue;
        }
        Rendering r = render(s);
        if (r.dot_height <= rows)
            return std::pair{static_cast<int>(size), std::move(r)};
        size = std::min(size - 1, proportional(size, r.dot_height) + 1);
    }
    return std::nullopt;
}

RenderingChoice at_size(const DrawSetup& setup, int size) {
    if (!set_outline_size(setup.face, size))
        return refusal("FreeType cannot set this font to " + std::to_string(size) +
                       " pixels per em");
    RenderingChoice choice;
    choice.size = size;
    choice.rendering = render(setup);
    const int height = choice.rendering->dot_height;
    if (height <= MAX_GLYPH_ROWS)
        return choice;
    std::string text = "at " + std::to_string(size) + " pixels per em the cell is " +
                       std::to_string(height) + " rows, more than the " +
                       std::to_string(MAX_GLYPH_ROWS) + " of a letterset";
    if (auto fit = largest_size_within(setup, MAX_GLYPH_ROWS, size - 1, size, height))
        text += ": the largest size that fits is " + std::to_string(fit->first);
    return refusal(text);
}

RenderingChoice within_rows(const DrawSetup& setup, int rows) {
    const FT_Face f = setup.face;
    // A first guess from the font's extent, rendered once to learn the cell's proportion to
    // the size, which the glyphs set.
    const long extent = static_cast<long>(f->ascender) - f->descender;
    const long units = f->units_per_EM > 0 ? f->units_per_EM : 1;
    const int probe = static_cast<int>(
        std::clamp<long>(extent > 0 ? rows * units / extent + 1 : rows + 1, 1, MAX_PIXEL_SIZE));
    int probe_height = rows;
    if (set_outline_size(f, probe))
        probe_height = render(setup).dot_height;
    auto fit = largest_size_within(setup, rows, MAX_PIXEL_SIZE, probe, probe_height);
    if (!fit)
        return refusal("no size of this font has a cell of " + std::to_string(rows) +
                       " rows or fewer: give a larger --dot-height");
    RenderingChoice choice;
    choice.size = fit->first;
    choice.rendering = std::move(fit->second);
    return choice;
}

struct Strike {
    long face = 0;
    int index = 0;
    int size = 0; // pixels per em
    int height = 0;
};

std::string sizes_text(const std::vector<Strike>& strikes) {
    std::string text;
    for (const Strike& s : strikes)
        text += (text.empty() ? "" : ", ") + std::to_string(s.size);
    return text;
}

// Bitmap strikes looked at, at most: a real font has a few dozen, and each may be rendered
// while a dot height is sought.
constexpr std::size_t MAX_STRIKES = 256;

// Every strike of every face, the largest first.
std::vector<Strike> strikes_of(FT_Library library, const Face& first, const FontBytes& bytes) {
    std::vector<Strike> strikes;
    const long faces = std::clamp<long>(first->num_faces, 1, MAX_FACES);
    for (long i = 0; i < faces; ++i) {
        Face other = i == 0 ? Face() : open_face(library, bytes, i);
        const FT_Face f = i == 0 ? first.get() : other.get();
        if (!f || FT_IS_SCALABLE(f))
            continue;
        for (int k = 0; k < f->num_fixed_sizes && strikes.size() < MAX_STRIKES; ++k) {
            const FT_Bitmap_Size& size = f->available_sizes[k];
            const int ppem =
                size.y_ppem > 0 ? static_cast<int>((size.y_ppem + 32) >> 6) : size.height;
            strikes.push_back({i, k, ppem, size.height});
        }
    }
    std::stable_sort(strikes.begin(), strikes.end(),
                     [](const Strike& a, const Strike& b) { return a.size > b.size; });
    return strikes;
}

// The strike asked for by --size: its pixels per em, else its height.
const Strike* strike_of_size(const std::vector<Strike>& strikes, int size) {
    for (const Strike& s : strikes)
        if (s.size == size)
            return &s;
    for (const Strike& s : strikes)
        if (s.height == size)
            return &s;
    return nullptr;
}

} // namespace

RenderingChoice choose_outline_rendering(const DrawSetup& setup, const FontImportOptions& options) {
    if (options.size)
        return at_size(setup, *options.size);
    if (options.dot_height)
        return within_rows(setup, *options.dot_height);
    return refusal("an outline font needs a size: give --size N (pixels per em) or "
                   "--dot-height N (rows)");
}

RenderingChoice choose_strike_rendering(DrawSetup& setup, Face& face, const FontBytes& bytes,
                                        const FontImportOptions& options) {
    const std::vector<Strike> strikes = strikes_of(setup.library, face, bytes);
    if (strikes.empty())
        return refusal("this font has neither outlines nor bitmaps FreeType can draw");
    RenderingChoice choice;
    auto use = [&](const Strike& strike) -> std::optional<Rendering> {
        if (!face || face->face_index != strike.face)
            face = open_face(setup.library, bytes, strike.face);
        if (!face || FT_Select_Size(face.get(), strike.index) != 0)
            return std::nullopt;
        select_charmap(setup, face.get());
        choice.size = strike.size;
        return render(setup);
    };
    if (options.size) {
        const Strike* strike = strike_of_size(strikes, *options.size);
        if (!strike)
            return refusal("this bitmap font has no size " + std::to_string(*options.size) +
                           "; its sizes: " + sizes_text(strikes));
        choice.rendering = use(*strike);
    } else if (options.dot_height) {
        for (const Strike& strike : strikes) {
            std::optional<Rendering> r = use(strike);
            if (r && r->dot_height <= *options.dot_height) {
                choice.rendering = std::move(r);
                break;
            }
        }
        if (!choice.rendering)
            return refusal("no size of this font has a cell of " +
                           std::to_string(*options.dot_height) + " rows or fewer: its sizes are " +
                           sizes_text(strikes));
    } else if (strikes.size() == 1) {
        choice.rendering = use(strikes.front());
    } else {
        return refusal("this font has the sizes " + sizes_text(strikes) +
                       ": give --size N or --dot-height N");
    }
    if (!choice.rendering)
        return refusal("FreeType cannot use the bitmaps of size " + std::to_string(choice.size));
    return choice;
}

} // namespace lsfont
