#include "font_import.hpp"

#include "bdf_import.hpp"
#include "letterset_properties.hpp"
#include "lscore/format/byte_words.hpp"
#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/format/spacing_record.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_BITMAP_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace lsfont {

namespace {

constexpr int FIRST_CODE = lscore::FIRST_CHAR_CODE + 1;
constexpr int LAST_CODE = LAST_PAGE_CODE;
constexpr int GLYPH_CODES = LAST_CODE - FIRST_CODE + 1;

// Where the glyph of a code from FIRST_CODE to LAST_CODE is kept.
std::size_t slot_of(int code) {
    return static_cast<std::size_t>(code - FIRST_CODE);
}
// A damaged font can draw a glyph of millions of dots; beyond this one is not looked at.
constexpr std::uint64_t MAX_DRAWN_DOTS = 1u << 24;

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

Face open_face(FT_Library library, std::span<const std::uint8_t> bytes, long index) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index,
                           &face) != 0)
        return nullptr;
    return Face(face);
}

int ceil_pixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// One glyph as FreeType drew it, as it can land in a letterset: moved right by as many
// columns as its dots reach left of the pen origin (a letterset has no negative bearing),
// columns to 320 dots, rows to 255 below the glyph's top.
struct Drawn {
    bool present = false;
    int top = 0;     // rows above the baseline
    int rows = 0;    // rows of the whole bitmap
    int ink_top = 0; // the bitmap's first row with a dot; rows when it has none
    int columns = 0;
    std::vector<std::uint8_t> dots; // kept_rows x MAX_GLYPH_DOTS, 1 where a dot is
    int kept_rows = 0;
    int shift = 0;       // columns it was moved right: its dots left of the pen origin
    int right_reach = 0; // dots from the cell's left edge to the rightmost ink, shift included
    bool bottom_lost = false;
};

// A bitmap of any pixel mode as one byte a pixel, 1 for a dot; false for none FreeType
// converts.
bool dot_rows(FT_Library library, const FT_Bitmap& source, std::vector<std::uint8_t>& dots) {
    const std::size_t width = source.width, rows = source.rows;
    dots.assign(width * rows, 0);
    if (width == 0 || rows == 0)
        return true;
    // A damaged font can leave a glyph with a size and no pixels, or rows shorter than it.
    const std::size_t pitch =
        static_cast<std::size_t>(source.pitch < 0 ? -source.pitch : source.pitch);
    if (!source.buffer || (source.pixel_mode == FT_PIXEL_MODE_MONO && pitch * 8 < width))
        return false;
    auto row_start = [](const FT_Bitmap& b, std::size_t r) {
        const std::size_t step = static_cast<std::size_t>(b.pitch < 0 ? -b.pitch : b.pitch);
        return b.buffer + (b.pitch < 0 ? (b.rows - 1 - r) : r) * step;
    };
    if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (std::size_t r = 0; r < rows; ++r) {
            const unsigned char* row = row_start(source, r);
            for (std::size_t c = 0; c < width; ++c)
                dots[r * width + c] = (row[c >> 3] >> (7 - (c & 7))) & 1;
        }
        return true;
    }
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    if (FT_Bitmap_Convert(library, &source, &grey, 1) != 0 || grey.width != width ||
        grey.rows != rows) {
        FT_Bitmap_Done(library, &grey);
        return false;
    }
    const unsigned half = std::max(grey.num_grays, static_cast<unsigned short>(2)) / 2;
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned char* row = row_start(grey, r);
        for (std::size_t c = 0; c < width; ++c)
            dots[r * width + c] = row[c] >= half;
    }
    FT_Bitmap_Done(library, &grey);
    return true;
}

Drawn keep(const FT_GlyphSlot slot, const std::vector<std::uint8_t>& dots) {
    Drawn d;
    d.present = true;
    d.top = slot->bitmap_top;
    d.rows = static_cast<int>(slot->bitmap.rows);
    d.columns = static_cast<int>(slot->bitmap.width);
    d.ink_top = d.rows;
    d.kept_rows = std::min(d.rows, MAX_GLYPH_ROWS);
    d.dots.assign(static_cast<std::size_t>(d.kept_rows) * MAX_GLYPH_DOTS, 0);
    const long left = slot->bitmap_left;
    long leftmost = 0;
    std::size_t i = 0; // dots are in rows of d.columns
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.columns; ++c, ++i)
            if (dots[i]) {
                leftmost = std::min(leftmost, left + c);
                d.ink_top = std::min(d.ink_top, r);
            }
    // The bitmap is at most MAX_DRAWN_DOTS wide, so the shift stays far below int's range.
    d.shift = static_cast<int>(std::min<long>(-leftmost, 1 << 24));
    i = 0;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.columns; ++c, ++i) {
            if (!dots[i])
                continue;
            const long x = left + c + d.shift;
            d.right_reach =
                static_cast<int>(std::max<long>(d.right_reach, std::min<long>(x + 1, 1 << 26)));
            if (r >= d.kept_rows) {
                d.bottom_lost = true;
                continue;
            }
            // Left of the edge only where the shift's cap was reached.
            if (x >= 0 && x < MAX_GLYPH_DOTS)
                d.dots[static_cast<std::size_t>(r * MAX_GLYPH_DOTS + x)] = 1;
        }
    }
    return d;
}

struct Rendering {
    std::array<Drawn, GLYPH_CODES> glyphs;
    int ascent = 0, descent = 0;
    std::optional<int> space_advance;
    int top = 0;        // the cell's top above the baseline
    int dot_height = 0; // may exceed what a letterset holds
};

struct Setup {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool outline = false;
    CodePage page = DEFAULT_CODE_PAGE;
    bool own_codes = false;
    FT_Int32 load_flags = 0;
};

FT_UInt glyph_index(const Setup& s, int code) {
    if (s.own_codes)
        return FT_Get_Char_Index(s.face, static_cast<FT_ULong>(code));
    const std::optional<char32_t> u = unicode_of(s.page, code);
    return u ? FT_Get_Char_Index(s.face, *u) : 0;
}

// Every glyph at the size the face is set to, and the cell they make.
Rendering render(const Setup& s) {
    Rendering out;
    out.ascent = ceil_pixels(s.face->size->metrics.ascender);
    out.descent = ceil_pixels(-s.face->size->metrics.descender);
    std::vector<std::uint8_t> dots;
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const FT_UInt index = glyph_index(s, code);
        if (index == 0 || FT_Load_Glyph(s.face, index, s.load_flags | FT_LOAD_RENDER) != 0 ||
            s.face->glyph->format != FT_GLYPH_FORMAT_BITMAP ||
            std::uint64_t{s.face->glyph->bitmap.width} * s.face->glyph->bitmap.rows >
                MAX_DRAWN_DOTS ||
            !dot_rows(s.library, s.face->glyph->bitmap, dots))
            continue;
        out.glyphs[slot_of(code)] = keep(s.face->glyph, dots);
    }
    if (const FT_UInt space = glyph_index(s, lscore::FIRST_CHAR_CODE);
        space != 0 && FT_Load_Glyph(s.face, space, s.load_flags) == 0)
        out.space_advance = static_cast<int>((s.face->glyph->advance.x + 32) >> 6);

    const bool metrics = out.ascent + out.descent > 0;
    std::optional<int> top, ink_top, bottom;
    for (const Drawn& d : out.glyphs) {
        if (!d.present || d.rows == 0)
            continue;
        top = std::max(top.value_or(d.top), d.top);
        if (d.ink_top < d.rows)
            ink_top = std::max(ink_top.value_or(d.top - d.ink_top), d.top - d.ink_top);
        bottom = std::min(bottom.value_or(d.top - d.rows), d.top - d.rows);
    }
    // An outline's ascent leaves room for characters beyond the 99 codes: the cell's top is
    // the highest dot imported. A bitmap font's cell is its designer's, blank rows included.
    if (s.outline && ink_top)
        out.top = *ink_top;
    else
        out.top = metrics ? std::max(out.ascent, top.value_or(out.ascent)) : top.value_or(0);
    // A glyph that reaches below the descent still fits: the dot height may never be less
    // than the tallest glyph.
    const int low =
        metrics ? std::min(-out.descent, bottom.value_or(-out.descent)) : bottom.value_or(0);
    out.dot_height = std::max(out.top - low, 1);
    return out;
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

std::string code_text(int code, const Setup& s) {
    std::string text = std::to_string(code);
    if (!s.own_codes)
        if (std::optional<char32_t> u = unicode_of(s.page, code);
            u && *u > 0x20 && *u != 0x7F && (*u < 0x80 || *u > 0x9F))
            text += " (" + utf8(*u) + ")";
    return text;
}

FontImportResult failure(std::string text) {
    return {std::nullopt, std::move(text)};
}

// Sets a size on an outline face; false when FreeType refuses it.
bool set_outline_size(FT_Face face, int size) {
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0;
}

// Bitmap strikes looked at, at most: a real font has a few dozen, and each may be rendered
// while a dot height is sought.
constexpr std::size_t MAX_STRIKES = 256;

// A damaged font can draw glyphs whose height follows no size: this many renderings at most.
constexpr int MAX_SIZE_TRIES = 48;

// The largest outline size up to `from` whose cell is at most `rows` high, found from the
// proportion of one rendering (probe_size, probe_height): each size too large gives the
// next one to try by its own proportion, one step down at least.
std::optional<std::pair<int, Rendering>> largest_size_within(const Setup& s, int rows, int from,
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

FontImportResult own_bdf(std::span<const std::uint8_t> bytes, const FontImportOptions& options) {
    ImportOptions bdf_options;
    bdf_options.form = options.form;
    ImportResult read = import_bdf(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), bdf_options);
    if (!read.letterset)
        return failure(describe(read.error));
    FontImport font;
    font.own_bdf = true;
    font.letterset = std::move(*read.letterset);
    font.glyph_count = static_cast<int>(font.letterset.records) - 1;
    return {std::move(font), {}};
}

} // namespace

FontImportResult import_font_file(std::span<const std::uint8_t> bytes,
                                  const FontImportOptions& options) {
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0)
        return failure("FreeType cannot start: out of memory");
    const Library library(raw_library);
    Face face = open_face(raw_library, bytes, 0);
    if (!face) {
        const bool letterset = lscore::parse_letterset({bytes.begin(), bytes.end()},
                                                       lscore::AcceptedForms::every_form_and_style)
                                       .status == lscore::LoadStatus::loaded ||
                               lscore::has_old_style_header(bytes);
        return failure(letterset ? "this is a letterset, not a font: lsfont export makes a font "
                                   "of it"
                                 : "this file is not a font FreeType reads");
    }

    if (const char* format = FT_Get_Font_Format(face.get());
        format && std::strcmp(format, "BDF") == 0) {
        BDF_PropertyRec property;
        if (FT_Get_BDF_Property(face.get(), std::string(PROPERTY_FORM).c_str(), &property) == 0)
            return own_bdf(bytes, options);
    }

    Setup setup;
    setup.library = raw_library;
    setup.page = options.code_page;
    const bool outline = FT_IS_SCALABLE(face.get());
    setup.outline = outline;
    FontImport font;
    font.outline = outline;

    std::optional<Rendering> chosen;
    if (outline) {
        setup.load_flags =
            FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | (options.hinting ? 0 : FT_LOAD_NO_HINTING);
    } else {
        setup.load_flags = FT_LOAD_TARGET_MONO;
    }
    auto select_charmap = [&](FT_Face f) {
        setup.face = f;
        setup.own_codes = FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0;
        if (setup.own_codes && f->num_charmaps > 0)
            (void)FT_Set_Charmap(f, f->charmaps[0]);
    };

    if (outline) {
        select_charmap(face.get());
        if (!options.size && !options.dot_height)
            return failure("an outline font needs a size: give --size N (pixels per em) or "
                           "--dot-height N (rows)");
        if (options.size) {
            if (!set_outline_size(face.get(), *options.size))
                return failure("FreeType cannot set this font to " + std::to_string(*options.size) +
                               " pixels per em");
            font.size = *options.size;
            chosen = render(setup);
            if (chosen->dot_height > MAX_GLYPH_ROWS) {
                std::string text = "at " + std::to_string(font.size) +
                                   " pixels per em the cell is " +
                                   std::to_string(chosen->dot_height) + " rows, more than the " +
                                   std::to_string(MAX_GLYPH_ROWS) + " of a letterset";
                if (auto fit = largest_size_within(setup, MAX_GLYPH_ROWS, font.size - 1, font.size,
                                                   chosen->dot_height))
                    text += ": the largest size that fits is " + std::to_string(fit->first);
                return failure(text);
            }
        } else {
            const int rows = *options.dot_height;
            const FT_Face f = face.get();
            // A first guess from the font's extent, rendered once to learn the cell's
            // proportion to the size, which the glyphs set.
            const long extent = static_cast<long>(f->ascender) - f->descender;
            const long units = f->units_per_EM > 0 ? f->units_per_EM : 1;
            const int probe = static_cast<int>(std::clamp<long>(
                extent > 0 ? rows * units / extent + 1 : rows + 1, 1, MAX_PIXEL_SIZE));
            int probe_height = rows;
            if (set_outline_size(f, probe))
                probe_height = render(setup).dot_height;
            auto fit = largest_size_within(setup, rows, MAX_PIXEL_SIZE, probe, probe_height);
            if (!fit)
                return failure("no size of this font has a cell of " + std::to_string(rows) +
                               " rows or fewer: give a larger --dot-height");
            font.size = fit->first;
            chosen = std::move(fit->second);
        }
    } else {
        std::vector<Strike> strikes;
        const long faces = std::clamp<long>(face->num_faces, 1, MAX_FACES);
        for (long i = 0; i < faces; ++i) {
            Face other = i == 0 ? nullptr : open_face(raw_library, bytes, i);
            const FT_Face f = i == 0 ? face.get() : other.get();
            if (!f || FT_IS_SCALABLE(f))
                continue;
            for (int k = 0; k < f->num_fixed_sizes && strikes.size() < MAX_STRIKES; ++k) {
                const FT_Bitmap_Size& size = f->available_sizes[k];
                const int ppem =
                    size.y_ppem > 0 ? static_cast<int>((size.y_ppem + 32) >> 6) : size.height;
                strikes.push_back({i, k, ppem, size.height});
            }
        }
        if (strikes.empty())
            return failure("this font has neither outlines nor bitmaps FreeType can draw");
        std::stable_sort(strikes.begin(), strikes.end(),
                         [](const Strike& a, const Strike& b) { return a.size > b.size; });
        auto use = [&](const Strike& strike) -> std::optional<Rendering> {
            if (!face || face->face_index != strike.face)
                face = open_face(raw_library, bytes, strike.face);
            if (!face || FT_Select_Size(face.get(), strike.index) != 0)
                return std::nullopt;
            select_charmap(face.get());
            font.size = strike.size;
            return render(setup);
        };
        if (options.size) {
            auto it = std::find_if(strikes.begin(), strikes.end(),
                                   [&](const Strike& s) { return s.size == *options.size; });
            if (it == strikes.end())
                it = std::find_if(strikes.begin(), strikes.end(),
                                  [&](const Strike& s) { return s.height == *options.size; });
            if (it == strikes.end())
                return failure("this bitmap font has no size " + std::to_string(*options.size) +
                               "; its sizes: " + sizes_text(strikes));
            chosen = use(*it);
        } else if (options.dot_height) {
            for (const Strike& strike : strikes) {
                std::optional<Rendering> r = use(strike);
                if (r && r->dot_height <= *options.dot_height) {
                    chosen = std::move(r);
                    break;
                }
            }
            if (!chosen)
                return failure("no size of this font has a cell of " +
                               std::to_string(*options.dot_height) +
                               " rows or fewer: its sizes are " + sizes_text(strikes));
        } else if (strikes.size() == 1) {
            chosen = use(strikes.front());
        } else {
            return failure("this font has the sizes " + sizes_text(strikes) +
                           ": give --size N or --dot-height N");
        }
        if (!chosen)
            return failure("FreeType cannot use the bitmaps of size " + std::to_string(font.size));
    }

    const Rendering& r = *chosen;
    font.own_codes = setup.own_codes;
    if (r.dot_height > MAX_GLYPH_ROWS)
        return failure("at " + std::to_string(font.size) + " pixels per em the cell is " +
                       std::to_string(r.dot_height) + " rows, more than the " +
                       std::to_string(MAX_GLYPH_ROWS) + " of a letterset: give a smaller font");

    std::vector<GlyphRows> glyphs(GLYPH_CODES);
    std::vector<int> too_wide;
    int highest = lscore::FIRST_CHAR_CODE, widest = 0;
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const Drawn& d = r.glyphs[slot_of(code)];
        if (!d.present) {
            font.missing.push_back(code);
            continue;
        }
        ++font.glyph_count;
        highest = code;
        if (d.right_reach > MAX_GLYPH_DOTS && !options.clip) {
            too_wide.push_back(code);
            continue;
        }
        GlyphRows& g = glyphs[slot_of(code)];
        // Blank rows from the cell's top; negative where the bitmap has blank rows above it.
        const int above = r.top - d.top;
        const int rows = std::clamp(above + d.rows, 1, MAX_GLYPH_ROWS);
        const int width = std::min(d.right_reach, MAX_GLYPH_DOTS);
        shape_glyph(g, d.rows == 0 ? 0 : rows, width);
        bool cut_below = d.bottom_lost;
        // Eight dots to a byte, straight into the glyph's rows.
        for (int y = 0; y < d.kept_rows; ++y) {
            const std::uint8_t* dots = d.dots.data() + static_cast<std::size_t>(y) * MAX_GLYPH_DOTS;
            const int row = above + y;
            if (row >= MAX_GLYPH_ROWS) {
                cut_below = cut_below || std::any_of(dots, dots + width,
                                                     [](std::uint8_t dot) { return dot != 0; });
                continue;
            }
            if (row < 0 || row >= g.rows)
                continue;
            std::uint8_t* out = g.bitmap.data() + static_cast<std::size_t>(row) * g.row_bytes;
            int x = 0;
            for (; x + 8 <= width; x += 8) {
                // Dots are 0 or 1: the product gathers the low bits of eight bytes, the
                // first dot in the top bit, with no two of them meeting.
                const std::uint64_t eight =
                    lscore::byte_words::load_word(dots + x) & lscore::byte_words::EVERY_BYTE;
                if (eight != 0)
                    out[x >> 3] = static_cast<std::uint8_t>(eight * 0x8040201008040201u >> 56);
            }
            for (; x < width; ++x)
                if (dots[x] != 0)
                    out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
        widest = std::max(widest, width);
        if (d.shift > 0)
            font.shifted.push_back({code, d.shift});
        if (d.right_reach > MAX_GLYPH_DOTS)
            font.clipped.push_back(
                {code, std::to_string(d.right_reach) + " dots wide, cut at the " +
                           std::to_string(MAX_GLYPH_DOTS) + " a letterset glyph holds"});
        if (cut_below)
            font.clipped.push_back({code, "reaches below the " + std::to_string(MAX_GLYPH_ROWS) +
                                              " rows a letterset glyph holds"});
    }
    if (!too_wide.empty()) {
        std::string names;
        for (int code : too_wide)
            names += (names.empty() ? "" : ", ") + code_text(code, setup) + " " +
                     std::to_string(r.glyphs[slot_of(code)].right_reach);
        return failure("wider than the " + std::to_string(MAX_GLYPH_DOTS) +
                       " dots a letterset glyph holds, in dots: " + names + ": give a smaller " +
                       (outline ? "--size" : "font") + ", or --clip to cut them");
    }
    bool usable = false;
    for (const GlyphRows& g : glyphs)
        usable = usable || std::any_of(g.bitmap.begin(), g.bitmap.end(),
                                       [](std::uint8_t b) { return b != 0; });
    if (!usable)
        return failure(font.own_codes
                           ? "none of the codes 33 to 131 has a glyph with dots in this font"
                           : "none of the characters 33 to 131 of code page " +
                                 std::string(code_page_name(options.code_page)) +
                                 " has a glyph with dots in this font: try another --codepage");
    glyphs.resize(static_cast<std::size_t>(highest - lscore::FIRST_CHAR_CODE));

    LettersetPlan plan;
    plan.form = options.form;
    plan.form_given = options.form.has_value();
    plan.dot_height = r.dot_height;
    plan.spacing = options.spacing   ? *options.spacing
                   : r.space_advance ? *r.space_advance - 1
                                     : widest - 1;
    if (!options.spacing) {
        plan.spacing = std::clamp(plan.spacing, 0, lscore::MAX_CANONICAL_SPACING);
        font.spacing_from = r.space_advance
                                ? "the space's advance, " + std::to_string(*r.space_advance) +
                                      (*r.space_advance == 1 ? " dot" : " dots") + ", less one"
                                : "the font has no space: the widest glyph's width, " +
                                      std::to_string(widest) + " dots, less one";
    }
    if (plan.spacing < 0 || plan.spacing > lscore::MAX_CANONICAL_SPACING)
        return failure("a character spacing of " + std::to_string(plan.spacing) +
                       " cannot be stored: give --spacing 0 to " +
                       std::to_string(lscore::MAX_CANONICAL_SPACING));
    AssemblyResult assembled = assemble_letterset(glyphs, plan);
    if (!assembled.letterset)
        return failure(assembled.error);
    font.letterset = std::move(*assembled.letterset);
    return {std::move(font), {}};
}

std::string describe_code(int code, CodePage page, bool own_codes) {
    Setup s;
    s.page = page;
    s.own_codes = own_codes;
    return code_text(code, s);
}

} // namespace lsfont
