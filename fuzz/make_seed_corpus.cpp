// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the fuzzers' seed corpus: sample lettersets the project draws itself in every form,
// at small sizes and at the programs' limits, old-style files made from them by lsoldstyle's
// conversion, and a few hand-made files that no writer produces.
//
//   make_seed_corpus FOLDER     writes FOLDER/<target>/<name> for every target
#include "lssample/sample_font.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/format/old_style.hpp"
#include "lsfont/work/bdf_export.hpp"
#include "lsoldstyle/conversion_tool.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using lscore::LettersetForm;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Seed {
    std::string name;
    Bytes bytes;
};

lssample::SampleStyle sample_style(int width, int height, int records, LettersetForm form) {
    lssample::SampleStyle s;
    s.width = width;
    s.height = height;
    s.record_count = records;
    s.form = form;
    return s;
}

// Drawn lettersets that load: small ones in every form, and the sizes at the tools' limits.
std::vector<Seed> sample_lettersets() {
    std::vector<Seed> seeds;
    auto add = [&](std::string name, const lssample::SampleStyle& s) {
        seeds.push_back({std::move(name), lssample::make_sample_letterset(s)});
    };
    add("kws_8x8", sample_style(8, 8, 6, LettersetForm::kws));
    add("kwss_8x8", sample_style(8, 8, 6, LettersetForm::kws_short));
    add("kwv_8x8", sample_style(8, 8, 6, LettersetForm::kwv));
    add("kwss_8x8_all", sample_style(8, 8, 100, LettersetForm::kws_short));
    lssample::SampleStyle slanted = sample_style(16, 16, 12, LettersetForm::kws_short);
    slanted.slant = 0.25;
    add("kwss_16x16_slanted", slanted);
    add("kwv_16x12", sample_style(16, 12, 8, LettersetForm::kwv));
    add("kws_1x1", sample_style(1, 1, 3, LettersetForm::kws));
    lssample::SampleStyle wide_spacing = sample_style(24, 20, 4, LettersetForm::kws_short);
    wide_spacing.spacing = 200; // wider than every glyph
    add("kwss_24x20_spacing200", wide_spacing);
    lssample::SampleStyle low = sample_style(40, 9, 4, LettersetForm::kws_short);
    low.dot_height = 3; // below the tallest glyph
    add("kwss_40x9_dot3", low);
    add("kws_320x64_enlarge_limit", sample_style(320, 64, 6, LettersetForm::kws));
    add("kws_40x128_reduce_limit", sample_style(40, 128, 3, LettersetForm::kws));
    add("kws_16x65_too_tall", sample_style(16, 65, 3, LettersetForm::kws));
    add("kwss_248x16_not_old_style", sample_style(248, 16, 67, LettersetForm::kws_short));
    add("kwss_256x8_too_wide_for_old_style", sample_style(256, 8, 6, LettersetForm::kws_short));
    return seeds;
}

// A file of the form holding the records back to back after the header.
Bytes letterset(LettersetForm form, const std::vector<Bytes>& records) {
    std::vector<std::uint32_t> positions;
    Bytes body;
    for (const Bytes& record : records) {
        positions.push_back(static_cast<std::uint32_t>(body.size()));
        body.insert(body.end(), record.begin(), record.end());
    }
    Bytes file = lscore::build_letterset_header(form, positions);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

const Bytes SPACING_7 = {10, 9, 1, 0x01};

// Files that load or nearly load, with what no writer produces.
std::vector<Seed> hand_made_lettersets() {
    std::vector<Seed> seeds;
    seeds.push_back({"seven_bytes", {'K', 'W', 'S', 2, 0, 0, 0}});
    seeds.push_back({"kwss_header_cut", Bytes(150, 0)});
    std::copy_n("KWs", 3, seeds.back().bytes.begin());
    seeds.push_back(
        {"kwv_two_records",
         letterset(LettersetForm::kwv, {{1, 0, 1, 0, 0x80}, {2, 0, 1, 0, 0x40, 1, 0, 0}})});
    seeds.push_back(
        {"lower_case_magic", letterset(LettersetForm::kws, {SPACING_7, {1, 0, 1, 0x80}})});
    seeds.back().bytes[2] = 'v';

    // Codes that no writer produces, one record each.
    const std::vector<Bytes> odd = {
        SPACING_7,
        {4, 0, 0, 3, 1, 0x80},             // a repeat as the first code
        {3, 0, 1, 0x80, 255, 2, 1, 0x01},  // a row index below the current row
        {1, 0, 3, 0x55, 0x7F, 0xAA},       // a run past the row's length
        {2, 0, 4, 0x55, 0x85, 0x55, 0x03}, // a run of 0xFF, then one cut short
        {2, 5},                            // more blank rows than rows
        {6, 0, 0, 0, 1, 0x10, 0, 200},     // a repeat of no rows, one past the end
        {9, 0, 40, 0x55, 0x20, 0x11},      // cut short by the end of the file
    };
    seeds.push_back({"kws_odd_codes", letterset(LettersetForm::kws, odd)});
    seeds.push_back({"kws_row_of_41_bytes",
                     letterset(LettersetForm::kws, {SPACING_7, {1, 0, 41, 0x55, 40, 0xAA, 0x01}})});
    seeds.push_back({"kwss_odd_codes", letterset(LettersetForm::kws_short, odd)});

    Bytes minimal = letterset(LettersetForm::kws_short, {{1, 0, 1, 0x80}, {0}});
    seeds.push_back({"kwss_minimal", minimal});
    for (std::uint8_t count : {0, 1, 101, 255}) {
        Bytes file = minimal;
        file[3] = count;
        seeds.push_back({"kwss_count_" + std::to_string(count), file});
    }
    Bytes descending = letterset(LettersetForm::kws, {SPACING_7, {1, 0, 1, 1}, {1, 0, 1, 2}});
    lscore::write_u32_le(descending, 12, 406); // record 2 before record 1
    seeds.push_back({"kws_offsets_descending", descending});
    Bytes outside = letterset(LettersetForm::kws, {SPACING_7, {1, 0, 1, 1}});
    lscore::write_u32_le(outside, 8, 5000); // record 1 past the file's end
    seeds.push_back({"kws_offset_outside", outside});
    // Spacing records that are not the canonical one.
    seeds.push_back({"kws_spacing_several_rows",
                     letterset(LettersetForm::kws, {{12, 2, 3, 0x80, 0, 0x41, 0, 2, 0x55, 2, 0x18},
                                                    {5, 1, 1, 0xF0, 0, 3}})});
    seeds.push_back(
        {"kws_spacing_one_byte", letterset(LettersetForm::kws, {{7}, {1, 0, 1, 0x80}})});
    seeds.push_back(
        {"kws_spacing_no_dot", letterset(LettersetForm::kws, {{3, 2, 1, 0}, {1, 0, 1, 0x80}})});
    return seeds;
}

// The old-style files lsoldstyle makes of the sample lettersets that the old style holds.
std::vector<Seed> converted_old_style(const std::vector<Seed>& samples) {
    std::vector<Seed> seeds;
    std::vector<std::uint8_t> rows(6000, 0);
    for (const Seed& sample : samples) {
        lscore::LoadResult loaded =
            lscore::parse_letterset(sample.bytes, lscore::AcceptedForms::kws_and_kws_short);
        if (loaded.status != lscore::LoadStatus::loaded || sample.bytes.size() > 20000)
            continue;
        lsoldstyle::Conversion converted;
        if (lsoldstyle::convert_letterset(loaded.image, rows, converted) ==
                lsoldstyle::ConvertStatus::converted &&
            converted.old_style)
            seeds.push_back({sample.name + ".v2", lscore::build_old_style_image(
                                                      converted.old.info, converted.old.width_table,
                                                      converted.old.bitmap)});
    }
    return seeds;
}

// Old-style files with what no writer produces, scrambled as the reader expects them.
std::vector<Seed> hand_made_old_style() {
    std::vector<Seed> seeds;
    auto plain = [&](std::string name, Bytes bytes) {
        lscore::scramble(bytes);
        seeds.push_back({std::move(name), std::move(bytes)});
    };
    // cell_bytes, cell_width, band_count, char_count, reserved, spacing, rest, then codes.
    plain("no_characters", {2, 0, 2, 1, 0, 1, 7, 5});
    plain("run_of_256", {0, 1, 16, 16, 1, 0, 3, 8, 0x55, 0, 0x81, 12});
    plain("run_past_bitmap", {6, 0, 3, 2, 2, 9, 2, 4, 0x55, 9, 0xC0, 0x55, 5, 0x03, 3, 0});
    plain("thirty_three_bands", {33, 0, 1, 33, 2, 1, 4, 6, 0x55, 66, 0x01, 1, 1});
    plain("cut_short", {4, 0, 2, 2, 3, 1, 5, 8, 0x55, 12});
    plain("cell_bytes_mismatch", {5, 0, 2, 2, 1, 1, 2, 2, 0, 0, 0, 0, 1});
    plain("reserved_not_one", {1, 0, 1, 1, 2, 0x7E, 4, 3, 0x80, 0x01, 1, 8});
    seeds.push_back(
        {"text_file", Bytes{'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}});

    lscore::OldStyleInfo many{2, 3, 4, 20,
                              200}; // more than 128 characters, dot height past the cell
    Bytes bitmap(lscore::old_style_bitmap_length(many));
    for (std::size_t i = 0; i < bitmap.size(); ++i)
        bitmap[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0x55 : i * 37 % 5);
    Bytes widths(many.char_count, 9);
    seeds.push_back(
        {"two_hundred_characters", lscore::build_old_style_image(many, widths, bitmap)});
    return seeds;
}

// lsspacing's values ahead of the letterset: spacing (16 bits) and dot height.
Bytes with_values(int spacing, std::uint8_t dot_height, const Bytes& file) {
    Bytes out(3 + file.size());
    out[0] = static_cast<std::uint8_t>(spacing);
    out[1] = static_cast<std::uint8_t>(spacing >> 8);
    out[2] = dot_height;
    std::copy(file.begin(), file.end(), out.begin() + 3);
    return out;
}

// A small character-cell font of three glyphs, as X11 tools write them: no LETTERSET_
// properties, Latin-1 codes.
std::string foreign_bdf() {
    return "STARTFONT 2.1\nFONT -seed-fixed-medium-r-normal--8-80-75-75-c-60-iso8859-1\n"
           "SIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -2\nSTARTPROPERTIES 3\nFONT_ASCENT 6\n"
           "FONT_DESCENT 2\nDEFAULT_CHAR 32\nENDPROPERTIES\nCHARS 3\n"
           "STARTCHAR space\nENCODING 32\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 6 8 0 -2\nBITMAP\n"
           "00\n00\n00\n00\n00\n00\n00\n00\nENDCHAR\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 6 8 0 -2\nBITMAP\n"
           "20\n50\n88\nF8\n88\n88\n00\n00\nENDCHAR\n"
           "STARTCHAR Ccedilla\nENCODING 199\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 8 0 -2\n"
           "BITMAP\n70\n88\n80\n80\n88\n70\n20\n40\nENDCHAR\nENDFONT\n";
}

// Fonts for the import: BDF fonts as lsfont exports them (its own reader takes those), and
// one as other tools write it, which FreeType reads. The PCF seeds beside them in the
// corpus were made from that one by bdftopcf.
std::vector<Seed> font_files(const std::vector<Seed>& samples) {
    std::vector<Seed> seeds;
    for (const Seed& sample : samples) {
        if (sample.name != "kws_8x8" && sample.name != "kwv_8x8" && sample.name != "kws_1x1")
            continue;
        lscore::LoadResult loaded =
            lscore::parse_letterset(sample.bytes, lscore::AcceptedForms::every_form_and_style);
        if (loaded.status != lscore::LoadStatus::loaded)
            continue;
        const std::string text = lsfont::export_bdf(loaded.image, "seed");
        seeds.push_back({sample.name + ".bdf", Bytes(text.begin(), text.end())});
    }
    const std::string other = foreign_bdf();
    seeds.push_back({"foreign.bdf", Bytes(other.begin(), other.end())});
    return seeds;
}

bool write_seeds(const fs::path& folder, const std::vector<Seed>& seeds) {
    fs::create_directories(folder);
    for (const Seed& seed : seeds) {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).string().c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<Seed> samples = sample_lettersets();
    const std::vector<Seed> hand_made = hand_made_lettersets();
    const std::vector<Seed> converted = converted_old_style(samples);
    const std::vector<Seed> old_hand_made = hand_made_old_style();

    std::vector<Seed> lettersets = samples;
    lettersets.insert(lettersets.end(), hand_made.begin(), hand_made.end());
    std::vector<Seed> any_file = lettersets;
    any_file.push_back(converted.front()); // what the loader hands to the old-style reader
    any_file.push_back(old_hand_made.back());

    std::vector<Seed> old_style = converted;
    old_style.insert(old_style.end(), old_hand_made.begin(), old_hand_made.end());

    std::vector<Seed> rebuild;
    const int values[][2] = {{20, 36}, {8, 10}, {7, 1}, {1015, 255}, {300, 128}, {-1, 0}};
    std::size_t v = 0;
    for (const Seed& seed : lettersets) {
        if (seed.bytes.size() > 20000)
            continue;
        const auto& [spacing, dot_height] = values[v++ % std::size(values)];
        rebuild.push_back(
            {seed.name, with_values(spacing, static_cast<std::uint8_t>(dot_height), seed.bytes)});
    }

    // lsview reads every form and the old style.
    std::vector<Seed> viewable = lettersets;
    viewable.insert(viewable.end(), old_style.begin(), old_style.end());

    bool ok = write_seeds(root / "fuzz_load_letterset", any_file) &&
              write_seeds(root / "fuzz_view_letterset", viewable) &&
              write_seeds(root / "fuzz_sign", viewable) &&
              write_seeds(root / "fuzz_resize", lettersets) &&
              write_seeds(root / "fuzz_oldstyle", lettersets) &&
              write_seeds(root / "fuzz_read_old_style", old_style) &&
              write_seeds(root / "fuzz_spacing_rebuild", rebuild) &&
              write_seeds(root / "fuzz_import_font", font_files(samples));
    return ok ? 0 : 1;
}
