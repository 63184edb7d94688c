// SPDX-License-Identifier: GPL-2.0-or-later
// The tables of the font, in the order of their tags, each with its checksum, and the
// whole file's in the head table.
#include "lscore/outline/truetype_font.hpp"

#include "lscore/outline/truetype_bytes.hpp"
#include "lscore/outline/truetype_glyphs.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace lscore {
namespace {

// 2024-01-01 in seconds since 1904, the font's creation and change: fixed, so that the same
// letterset gives the same bytes.
constexpr std::uint32_t FIXED_TIME = 3786912000u;
constexpr std::uint32_t CHECKSUM_MAGIC = 0xB1B0AFBA;

// Enough of a program that FreeType takes the font as hinted and leaves its points on the
// grid where they lie, instead of moving edges by its autohinter: SVTCA[y], which changes
// nothing.
constexpr std::uint8_t PREP_PROGRAM[] = {0x00};

struct Table {
    std::string_view tag;
    std::vector<std::uint8_t> bytes;
};

struct Metrics {
    std::vector<GlyphEntry> entries;
    std::vector<int> advances; // font units
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int widest_advance = 0, least_lsb = 0, least_rsb = 0, extent = 0;
    int most_points = 0, most_contours = 0;
    int ascent = 0, descent = 0; // win and hhea: every glyph inside
};

std::uint32_t checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            word = (word << 8) | (i + j < bytes.size() ? bytes[i + j] : 0u);
        }
        sum += word;
    }
    return sum;
}

Metrics measure(const FontDesign& design) {
    Metrics m;
    bool any = false;
    m.entries.push_back({}); // .notdef: no outline
    m.advances.push_back(0);
    for (const FontGlyph& glyph : design.glyphs) {
        const GlyphOutline outline =
            design.smooth ? smooth_outline(glyph.dots) : exact_outline(glyph.dots);
        m.entries.push_back(glyph_entry(font_contours(outline, design.top)));
        m.advances.push_back(std::max(glyph.advance, 0) * UNITS_PER_DOT);
    }
    m.least_lsb = m.least_rsb = 1 << 30;
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
        const GlyphEntry& e = m.entries[i];
        m.widest_advance = std::max(m.widest_advance, m.advances[i]);
        if (e.contours == 0) {
            continue;
        }
        m.x_min = any ? std::min(m.x_min, e.x_min) : e.x_min;
        m.y_min = any ? std::min(m.y_min, e.y_min) : e.y_min;
        m.x_max = any ? std::max(m.x_max, e.x_max) : e.x_max;
        m.y_max = any ? std::max(m.y_max, e.y_max) : e.y_max;
        any = true;
        m.least_lsb = std::min(m.least_lsb, e.x_min);
        m.least_rsb = std::min(m.least_rsb, m.advances[i] - e.x_max);
        m.extent = std::max(m.extent, e.x_max);
        m.most_points = std::max(m.most_points, e.points);
        m.most_contours = std::max(m.most_contours, e.contours);
    }
    if (!any) {
        m.least_lsb = m.least_rsb = 0;
    }
    m.ascent = std::max(design.top * UNITS_PER_DOT, m.y_max);
    m.descent = std::max(design.descent * UNITS_PER_DOT, -m.y_min);
    return m;
}

int units_per_em(const FontDesign& design) {
    return std::max(design.dot_height, 1) * UNITS_PER_DOT;
}

Table head(const FontDesign& design, const Metrics& m) {
    TableBytes t;
    t.u32(0x00010000);
    t.u32(0x00010000); // font revision 1.0
    t.u32(0);          // checksum adjustment, set once the file is whole
    t.u32(0x5F0F3CF5);
    t.u16(0x0009); // baseline at y 0, sizes in whole pixels
    t.u16(static_cast<unsigned>(units_per_em(design)));
    for (int i = 0; i < 2; ++i) {
        t.u32(0);
        t.u32(FIXED_TIME);
    }
    t.s16(m.x_min);
    t.s16(m.y_min);
    t.s16(m.x_max);
    t.s16(m.y_max);
    t.u16(0);                                                     // regular
    t.u16(static_cast<unsigned>(std::max(design.dot_height, 1))); // smallest readable size
    t.s16(2);                                                     // left to right and neutral
    t.s16(1);                                                     // long offsets in loca
    t.s16(0);
    return {"head", std::move(t.bytes)};
}

Table hhea(const Metrics& m) {
    TableBytes t;
    t.u32(0x00010000);
    t.s16(m.ascent);
    t.s16(-m.descent);
    t.s16(0); // line gap
    t.u16(static_cast<unsigned>(m.widest_advance));
    t.s16(m.least_lsb);
    t.s16(m.least_rsb);
    t.s16(m.extent);
    t.s16(1); // upright caret
    t.s16(0);
    t.s16(0);
    t.zeros(8);
    t.s16(0);
    t.u16(static_cast<unsigned>(m.entries.size()));
    return {"hhea", std::move(t.bytes)};
}

Table maxp(const Metrics& m) {
    TableBytes t;
    t.u32(0x00010000);
    t.u16(static_cast<unsigned>(m.entries.size()));
    t.u16(static_cast<unsigned>(m.most_points));
    t.u16(static_cast<unsigned>(m.most_contours));
    t.u16(0); // no composite glyphs
    t.u16(0);
    t.u16(2); // zones
    t.u16(0); // twilight points
    t.u16(0); // storage
    t.u16(0); // function definitions
    t.u16(0); // instruction definitions
    t.u16(8); // stack elements
    t.u16(0); // the glyphs carry no instructions
    t.u16(0);
    t.u16(0);
    return {"maxp", std::move(t.bytes)};
}

Table hmtx(const Metrics& m) {
    TableBytes t;
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
        t.u16(static_cast<unsigned>(m.advances[i]));
        t.s16(m.entries[i].contours == 0 ? 0 : m.entries[i].x_min);
    }
    return {"hmtx", std::move(t.bytes)};
}

std::array<Table, 2> glyf_and_loca(const Metrics& m) {
    TableBytes glyf;
    TableBytes loca;
    for (const GlyphEntry& e : m.entries) {
        loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
        glyf.bytes.insert(glyf.bytes.end(), e.bytes.begin(), e.bytes.end());
    }
    loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
    return {Table{"glyf", std::move(glyf.bytes)}, Table{"loca", std::move(loca.bytes)}};
}

// The three fields from which a reader's binary search over `count` entries of `size` bytes
// starts: the largest power of two not past the count, in bytes, its logarithm, and the rest.
void put_search_fields(TableBytes& out, unsigned count, unsigned size) {
    unsigned power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    out.u16(size * power);
    out.u16(log);
    out.u16(size * count - size * power);
}

struct CmapSegment {
    unsigned first, last, glyph;
};

// A segment for each run of characters whose glyphs follow one another, and the closing one.
std::vector<CmapSegment> cmap_segments(const FontDesign& design) {
    std::map<char32_t, unsigned> glyph_of;
    for (std::size_t i = 0; i < design.glyphs.size(); ++i) {
        const char32_t u = design.glyphs[i].unicode;
        if (u != 0 && u < 0xFFFF && glyph_of.count(u) == 0) {
            glyph_of[u] = static_cast<unsigned>(i + 1);
        }
    }
    std::vector<CmapSegment> segments;
    for (const auto& [u, g] : glyph_of) {
        if (!segments.empty() && segments.back().last + 1 == u &&
            segments.back().glyph + (u - segments.back().first) == g) {
            segments.back().last = u;
        } else {
            segments.push_back({static_cast<unsigned>(u), static_cast<unsigned>(u), g});
        }
    }
    segments.push_back({0xFFFF, 0xFFFF, 0}); // the closing segment, to no glyph
    return segments;
}

// Format 4, for Windows' Unicode and Unicode's own platform alike.
Table cmap(const FontDesign& design) {
    const std::vector<CmapSegment> segments = cmap_segments(design);
    const auto count = static_cast<unsigned>(segments.size());
    TableBytes sub;
    sub.u16(4);
    sub.u16(16 + 8 * count);
    sub.u16(0);
    sub.u16(2 * count);
    put_search_fields(sub, count, 2);
    for (const CmapSegment& s : segments) {
        sub.u16(s.last);
    }
    sub.u16(0);
    for (const CmapSegment& s : segments) {
        sub.u16(s.first);
    }
    for (const CmapSegment& s : segments) {
        sub.u16((s.glyph - s.first) & 0xFFFF);
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        sub.u16(0);
    }
    TableBytes t;
    t.u16(0);
    t.u16(2);
    t.u16(0); // Unicode, BMP
    t.u16(3);
    t.u32(20);
    t.u16(3); // Windows, Unicode BMP
    t.u16(1);
    t.u32(20);
    t.bytes.insert(t.bytes.end(), sub.bytes.begin(), sub.bytes.end());
    return {"cmap", std::move(t.bytes)};
}

// The PostScript name: printable ASCII without the characters PostScript reserves.
std::string postscript_name(std::string_view family) {
    std::string name;
    for (const char c : family) {
        if (c > 32 && c < 127 && std::string_view("[](){}<>/%").find(c) == std::string_view::npos) {
            name.push_back(c);
        }
    }
    if (name.empty()) {
        name = "letterset";
    }
    return name.substr(0, 63 - 8) + "-Regular";
}

// UTF-8 as UTF-16, big-endian; bytes that are no UTF-8 become U+FFFD.
std::vector<std::uint8_t> utf16(std::string_view text) {
    TableBytes t;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80       ? 1
                                   : b >> 5 == 6  ? 2
                                   : b >> 4 == 14 ? 3
                                   : b >> 3 == 30 ? 4
                                                  : 0;
        char32_t c = 0xFFFD;
        if (length != 0 && i + length <= text.size()) {
            c = length == 1 ? char32_t{b} : static_cast<char32_t>(b & (0x7Fu >> length));
            for (std::size_t j = 1; j < length; ++j) {
                c = (c << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3F);
            }
        }
        i += length == 0 ? 1 : length;
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            t.u16(0xD800 + (c >> 10));
            t.u16(0xDC00 + (c & 0x3FF));
        } else {
            t.u16(c > 0x10FFFF ? 0xFFFD : c);
        }
    }
    return t.bytes;
}

Table name(const FontDesign& design) {
    const std::string family = design.family.empty() ? "letterset" : design.family;
    const std::string records[][2] = {
        {"1", family},
        {"2", "Regular"},
        {"3", postscript_name(family) + " 1.000"},
        {"4", family},
        {"5", "Version 1.000"},
        {"6", postscript_name(family)},
        {"10", design.description},
    };
    TableBytes t;
    TableBytes strings;
    t.u16(0);
    t.u16(static_cast<unsigned>(std::size(records)));
    t.u16(static_cast<unsigned>(6 + 12 * std::size(records)));
    for (const auto& [id, text] : records) {
        const std::vector<std::uint8_t> s = utf16(text);
        t.u16(3);
        t.u16(1);
        t.u16(0x0409); // English, as the names are the file's
        t.u16(static_cast<unsigned>(std::stoi(id)));
        t.u16(static_cast<unsigned>(std::min<std::size_t>(s.size(), 0xFFFF)));
        t.u16(static_cast<unsigned>(strings.bytes.size()));
        strings.bytes.insert(strings.bytes.end(), s.begin(), s.end());
    }
    t.bytes.insert(t.bytes.end(), strings.bytes.begin(), strings.bytes.end());
    return {"name", std::move(t.bytes)};
}

Table os2(const FontDesign& design, const Metrics& m) {
    unsigned first = 0xFFFF, last = 0;
    long long widths = 0;
    int counted = 0;
    for (std::size_t i = 0; i < design.glyphs.size(); ++i) {
        const unsigned u = design.glyphs[i].unicode;
        if (u != 0) {
            first = std::min(first, u);
            last = std::max(last, std::min(u, 0xFFFFu));
        }
        if (m.advances[i + 1] > 0) {
            widths += m.advances[i + 1];
            ++counted;
        }
    }
    const int em = units_per_em(design);
    TableBytes t;
    t.u16(4);
    t.s16(counted == 0 ? 0 : static_cast<int>(widths / counted));
    t.u16(400); // regular weight
    t.u16(5);   // normal width
    t.u16(0);   // installable without restriction
    for (const int v : {em * 65 / 100, em * 60 / 100, 0, em * 7 / 100, em * 65 / 100, em * 60 / 100,
                        0, em * 35 / 100}) {
        t.s16(v); // sub- and superscripts
    }
    t.s16(std::max(em / 20, 1));
    t.s16(design.top * UNITS_PER_DOT / 2); // strikeout
    t.s16(0);
    t.zeros(10);       // no PANOSE class
    t.u32(0x00000003); // Basic Latin and Latin-1
    t.u32(0);
    t.u32(0);
    t.u32(0);
    t.bytes.insert(t.bytes.end(), {'N', 'O', 'N', 'E'});
    t.u16(0x00C0); // regular; the typographic metrics are the ones to use
    t.u16(first == 0xFFFF ? 0x20 : first);
    t.u16(last == 0 ? 0x20 : last);
    t.s16(design.top * UNITS_PER_DOT);
    t.s16(-design.descent * UNITS_PER_DOT);
    t.s16(0);
    t.u16(static_cast<unsigned>(m.ascent));
    t.u16(static_cast<unsigned>(m.descent));
    t.u32(0x00000001);                     // Latin 1
    t.u32(0xC0000000);                     // and the DOS pages 850 and 437
    t.s16(design.top * UNITS_PER_DOT / 2); // x height, unknown: half the cell's top
    t.s16(design.top * UNITS_PER_DOT);
    t.u16(0);
    t.u16(0x20);
    t.u16(1);
    return {"OS/2", std::move(t.bytes)};
}

// Version 2: every glyph named in the table's own strings.
Table post(const FontDesign& design, const Metrics& m) {
    bool fixed = true;
    for (std::size_t i = 2; i < m.advances.size(); ++i) {
        fixed = fixed && m.advances[i] == m.advances[1];
    }
    TableBytes t;
    t.u32(0x00020000);
    t.u32(0); // upright
    t.s16(-UNITS_PER_DOT);
    t.s16(UNITS_PER_DOT);
    t.u32(fixed ? 1 : 0);
    t.zeros(16);
    t.u16(static_cast<unsigned>(m.entries.size()));
    t.u16(0); // .notdef, the first standard name
    for (std::size_t i = 0; i < design.glyphs.size(); ++i) {
        t.u16(static_cast<unsigned>(258 + i));
    }
    for (const FontGlyph& glyph : design.glyphs) {
        const std::string n = glyph.name.substr(0, 63);
        t.u8(static_cast<unsigned>(n.size()));
        t.bytes.insert(t.bytes.end(), n.begin(), n.end());
    }
    return {"post", std::move(t.bytes)};
}

std::vector<std::uint8_t> assemble(std::vector<Table>& tables) {
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const auto count = static_cast<unsigned>(tables.size());
    TableBytes out;
    out.u32(0x00010000);
    out.u16(count);
    put_search_fields(out, count, 16);
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t head_at = 0;
    for (const Table& table : tables) {
        out.bytes.insert(out.bytes.end(), table.tag.begin(), table.tag.end());
        out.u32(checksum(table.bytes));
        out.u32(static_cast<std::uint32_t>(offset));
        out.u32(static_cast<std::uint32_t>(table.bytes.size()));
        if (table.tag == "head") {
            head_at = offset;
        }
        offset += (table.bytes.size() + 3) / 4 * 4;
    }
    for (const Table& table : tables) {
        out.bytes.insert(out.bytes.end(), table.bytes.begin(), table.bytes.end());
        out.zeros((4 - table.bytes.size() % 4) % 4);
    }
    const std::uint32_t adjustment = CHECKSUM_MAGIC - checksum(out.bytes);
    for (std::size_t i = 0; i < 4; ++i) {
        out.bytes[head_at + 8 + i] = static_cast<std::uint8_t>(adjustment >> (24 - 8 * i));
    }
    return out.bytes;
}

} // namespace

TrueTypeFont truetype_font(const FontDesign& design) {
    const Metrics m = measure(design);
    for (std::size_t i = 1; i < m.entries.size(); ++i) {
        if (m.entries[i].points > MAX_GLYPH_POINTS || m.entries[i].contours > MAX_GLYPH_CONTOURS) {
            return {{}, design.glyphs[i - 1].name};
        }
    }
    std::array<Table, 2> glyphs = glyf_and_loca(m);
    std::vector<Table> tables;
    tables.push_back(head(design, m));
    tables.push_back(hhea(m));
    tables.push_back(maxp(m));
    tables.push_back(os2(design, m));
    tables.push_back(hmtx(m));
    tables.push_back(cmap(design));
    tables.push_back(std::move(glyphs[0]));
    tables.push_back(std::move(glyphs[1]));
    tables.push_back(name(design));
    tables.push_back(post(design, m));
    tables.push_back(
        {"prep", std::vector<std::uint8_t>(std::begin(PREP_PROGRAM), std::end(PREP_PROGRAM))});
    return {assemble(tables), {}};
}

} // namespace lscore
