// SPDX-License-Identifier: GPL-2.0-or-later
// Export then import gives back every letterset the encoder wrote, byte for byte, through
// the program's way in (FreeType tells the BDF text apart) and in every code page: samples
// of many sizes in all three forms, and what lsresize and lsoldstyle make of them.
#include "conversion_tool.hpp"
#include "lssample/sample_font.hpp"

#include "lsfont/work/bdf_export.hpp"
#include "lsfont/work/bdf_import.hpp"
#include "lsfont/work/font_import.hpp"
#include "lsresize/resize_tool.hpp"

#include <gtest/gtest.h>

namespace {

using lscore::LettersetForm;
using lstest_bytes = std::vector<std::uint8_t>;

// Parses the file, then exports and reimports it once per code page. The first pass, cp437, sets
// the result; the later passes are only compared with it, so the caller's one comparison with its
// input covers all three pages.
lstest_bytes round_trip(const lstest_bytes& file) {
    // Every form is accepted because the callers pass KWV files as well as the two KWs forms.
    lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    lstest_bytes back;
    // cp437 has to stay first: back is empty until that pass fills it, and the other pages are
    // checked against it.
    for (lsfont::CodePage page :
         {lsfont::CodePage::cp437, lsfont::CodePage::cp850, lsfont::CodePage::latin1}) {
        const std::string text = lsfont::export_bdf(loaded.image, "sample", page);
        // The importer takes bytes, so this views the text in place; text must outlive the call.
        const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
        lsfont::FontImportResult imported =
            lsfont::import_font_file(std::span(data, text.size()), {});
        EXPECT_TRUE(imported.font && imported.font->own_bdf) << imported.error;
        // An EXPECT does not stop the function, so this return keeps the lines below from reading
        // a font that is not there. The empty result then fails the caller's comparison too.
        if (!imported.font)
            return {};
        if (page != lsfont::CodePage::cp437)
            EXPECT_EQ(imported.font->letterset.file, back) << lsfont::code_page_name(page);
        else
            back = imported.font->letterset.file;
    }
    return back;
}

// SampleStyle's fields, in its order, as plain values for the table.
struct Sample {
    const char* what;
    int width = 16, height = 16;
    // nullopt leaves the choice of form to the sample maker.
    std::optional<LettersetForm> form = std::nullopt;
    double slant = 0.0;
    // The record count includes the spacing record: 100 records are that one and 99 glyphs, codes
    // 33 to 131; 2 records leave only code 33.
    int spacing = -1, dot_height = -1, records = 100;

    // Copies field by field, so a field added to Sample has no effect on the samples until it is
    // copied here as well.
    [[nodiscard]] lssample::SampleStyle style() const {
        lssample::SampleStyle s;
        s.width = width;
        s.height = height;
        s.form = form;
        s.slant = slant;
        s.spacing = spacing;
        s.dot_height = dot_height;
        s.record_count = records;
        return s;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Sample's namespace; a
// failing case is then named by its description.
void PrintTo(const Sample& c, std::ostream* os) {
    *os << c.what;
}

class BdfRoundTrip : public testing::TestWithParam<Sample> {};

TEST_P(BdfRoundTrip, GivesBackTheSameFile) {
    const lstest_bytes file = lssample::make_sample_letterset(GetParam().style());
    EXPECT_EQ(round_trip(file), file);
}

constexpr auto kws = LettersetForm::kws;
constexpr auto kws_short = LettersetForm::kws_short;
constexpr auto kwv = LettersetForm::kwv;

// Rows are positional, with {} standing for no chosen form: 12, 40, {}, 0.0, 0, 3 is width 12,
// height 40, slant 0, spacing 0 and dot height 3, with the default 100 records.
INSTANTIATE_TEST_SUITE_P(
    Samples, BdfRoundTrip,
    testing::Values(Sample{"16 x 16, KWs"}, Sample{"5 x 7, KWS", 5, 7, kws},
                    Sample{"33 x 40 slanted, KWV", 33, 40, kwv, 0.3},
                    Sample{"320 x 255, past the KWs offsets", 320, 255},
                    Sample{"320 x 255, KWV", 320, 255, kwv},
                    Sample{"1 x 1, two records", 1, 1, {}, 0.0, -1, -1, 2},
                    Sample{"glyphs taller than the dot height, spacing 0", 12, 40, {}, 0.0, 0, 3},
                    Sample{
                        "the widest spacing, the tallest dot height", 24, 20, {}, 0.0, 1015, 255},
                    Sample{"KWV, dot height 255", 9, 9, kwv, 0.0, -1, 255},
                    Sample{"8 x 128, 40 records, KWs", 8, 128, kws_short, 0.0, -1, -1, 40}));

lssample::SampleStyle sized(int width, int height, double slant = 0.0) {
    return Sample{"", width, height, {}, slant}.style();
}

// Covers both modes at three sizes. The ASSERTs end the test when there is no resized letterset to
// compare, while a round-trip mismatch lets the remaining sizes run.
TEST(BdfRoundTrip, ResizedLettersets) {
    for (lsresize::Mode mode : {lsresize::Mode::enlarge, lsresize::Mode::reduce}) {
        for (auto [width, height] : {std::pair{16, 16}, std::pair{40, 60}, std::pair{320, 64}}) {
            const lstest_bytes sample = lssample::make_sample_letterset(sized(width, height, 0.2));
            lscore::LoadResult loaded =
                lscore::parse_letterset(sample, lscore::AcceptedForms::kws_and_kws_short);
            ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
            lsresize::RunBuffers buffers = lsresize::make_run_buffers();
            lsresize::ResizedLetterset resized;
            ASSERT_EQ(lsresize::resize_letterset(loaded.image, mode, buffers, resized),
                      lsresize::ResizeStatus::resized);
            // The resizer returns header and body apart; joined in this order they are the whole
            // file that round_trip parses.
            lstest_bytes file = resized.header;
            file.insert(file.end(), resized.body.begin(), resized.body.end());
            EXPECT_EQ(round_trip(file), file) << width << " x " << height;
        }
    }
}

TEST(BdfRoundTrip, KwvFromLsoldstyleKeepsItsSpacingRecord) {
    const lstest_bytes sample = lssample::make_sample_letterset(sized(64, 64));
    lscore::LoadResult loaded =
        lscore::parse_letterset(sample, lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded);
    std::vector<std::uint8_t> rows;
    lsoldstyle::Conversion conversion;
    ASSERT_EQ(lsoldstyle::convert_letterset(loaded.image, rows, conversion),
              lsoldstyle::ConvertStatus::converted);
    // The conversion can also come out old style; the file below is built from the kwv part, so
    // the test stops if this sample took the other way.
    ASSERT_FALSE(conversion.old_style);
    lstest_bytes file = conversion.kwv.header;
    file.insert(file.end(), conversion.kwv.body.begin(), conversion.kwv.body.end());
    EXPECT_EQ(round_trip(file), file);
}

} // namespace
