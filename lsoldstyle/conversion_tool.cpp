#include "conversion_tool.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/host/console.hpp"
#include "lscore/run/batch_run.hpp"
#include "lscore/run/messages.hpp"

#include <algorithm>
#include <memory>

namespace lsoldstyle {

bool fits_old_style(std::uint8_t widest, std::uint8_t bands, std::uint8_t records) {
    if (widest > MAX_OLD_STYLE_ROW_BYTES)
        return false;
    // N counts the spacing record too, so the test allows one cell more than is stored.
    return std::uint32_t{8} * widest * bands * records <= lscore::OLD_STYLE_MAX_WRITTEN_BITMAP;
}

namespace {

// Each record is measured in the walk that decodes it. The stride is the widest row met so far,
// and a record with a wider row is decoded again with its own: the "KWV" codes of a row depend
// on its bytes only, so any stride that holds the record's rows gives the same record.
bool build_kwv(const lscore::LettersetImage& image, std::vector<std::uint8_t>& rows,
               KwvLetterset& out) {
    const std::size_t n = lscore::record_count(image);
    std::vector<std::uint32_t> positions(n, 0);
    out.body.clear();
    out.progress.clear();
    auto make_room = [&rows](std::size_t needed) {
        if (rows.size() < needed)
            rows.resize(needed);
    };
    std::size_t stride = 1;
    for (std::size_t k = 0; k < n; ++k) {
        out.progress.push_back(static_cast<char>(k + lscore::FIRST_CHAR_CODE));
        const std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
        // The decoder clears the record's rows and the two below them.
        const std::size_t record_rows = (record.empty() ? 0 : record[0]) + 2u;
        make_room(record_rows * stride);
        std::uint8_t widest = 0;
        std::uint8_t h = lscore::decode_glyph_measured(image, k, rows, stride, widest);
        if (widest > stride) {
            if (widest > lscore::MAX_ROW_BYTES)
                return false; // the encoder would write nothing, and the file would hold no record
            make_room(record_rows * widest);
            h = lscore::decode_glyph(image, k, rows, widest);
            stride = widest;
        }
        positions[k] = static_cast<std::uint32_t>(out.body.size());
        (void)lscore::encode_glyph_kwv(std::span<const std::uint8_t>(rows).first(h * stride), h,
                                       stride, out.body);
    }
    out.header = lscore::build_letterset_header(lscore::LettersetForm::kwv, positions);
    return true;
}

} // namespace

ConvertStatus convert_letterset(const lscore::LettersetImage& image,
                                std::vector<std::uint8_t>& rows, Conversion& out) {
    const std::uint8_t n = lscore::record_count(image);
    // The tallest glyph is its first byte; the widest needs a walk over the codes, and the
    // walk stops at the first glyph too wide for the old style, which then cannot hold the
    // letterset whatever the others are.
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < n; ++k)
        if (const std::span<const std::uint8_t> record = lscore::record_bytes(image, k);
            !record.empty())
            tallest = std::max(tallest, record[0]);
    const std::uint8_t bands = band_count_for(tallest);
    for (std::size_t k = 1; k < n && fits_old_style(widest, bands, n); ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    out.old_style = fits_old_style(widest, bands, n);
    if (out.old_style) {
        assemble_old_style(image, tallest, widest, rows, out.old);
        // Packing can make the file longer than its bitmap (a lone 0x55 takes three bytes),
        // and the application reads no more of a file than the reader does.
        out.old_file =
            lscore::build_old_style_image(out.old.info, out.old.width_table, out.old.bitmap);
        if (out.old_file.size() <= lscore::OLD_STYLE_MAX_FILE)
            return ConvertStatus::converted;
        out.old_style = false;
        out.old_file.clear();
    }
    return build_kwv(image, rows, out.kwv) ? ConvertStatus::converted
                                           : ConvertStatus::rows_too_long;
}

namespace {

constexpr std::string_view USAGE[] = {"Enter names of input and output files on command line"};

constexpr std::string_view HELP[] = {
    "",
    "Usage: lsoldstyle INPUT [OUTPUT]",
    "Writes each new-style letterset that INPUT names in the old style of version",
    "2, under the name that OUTPUT makes of its name; with INPUT alone, in place. A",
    "letterset the old style cannot hold is written in the \"KWV\" form instead.",
    "INPUT and OUTPUT are names or patterns: '*' stands for the rest of a name or",
    "of an extension, '?' for one character, and INPUT gets .kv when it has no '.'.",
    "In OUTPUT they stand for the input's characters at their place; a folder keeps",
    "the names. Quote patterns, or the shell expands them before the program sees",
    "them, as in",
    "  lsoldstyle '*.kv' '*.v2'",
    "Options:",
    "  -h, --help   this help (on Windows also /?)",
    "  --version    the version",
    "  --           ends the options: the arguments after it are names",
    "More in the manual page: man lsoldstyle",
};

int run(const lscore::CommandLine& line) {
    return run_lsoldstyle(line.names);
}

} // namespace

const lscore::Program PROGRAM = {
    "lsoldstyle", "Change new style KARVELO lettersets to old style", USAGE, HELP, {}, run};

int run_lsoldstyle(std::span<const std::string_view> args) {
    std::vector<std::uint8_t> rows;
    auto work = [&rows](lscore::LettersetImage image) {
        if (rows.empty())
            rows.assign(ROW_BUFFER_SIZE, 0);
        lscore::FileResult result;
        auto converted = std::make_shared<Conversion>();
        if (convert_letterset(image, rows, *converted) == ConvertStatus::rows_too_long) {
            result.failure = lscore::Failure{lscore::Problem::rows_too_long, {}, {}, {}};
            return result;
        }
        image = {}; // the input's memory goes before the output is written
        if (converted->old_style) {
            // In one write, as the DOS programs wrote it; the file is already built.
            result.writer = [converted](lscore::ReplacementFile& file) {
                return file.write(converted->old_file);
            };
        } else {
            lscore::print_line(lscore::msg::cannot_use_v2);
            lscore::print_text(converted->kwv.progress);
            lscore::print_line(" ");
            result.blocks.push_back(std::move(converted->kwv.header));
            result.blocks.push_back(std::move(converted->kwv.body));
        }
        return result;
    };
    return lscore::run_batch(work, args);
}

} // namespace lsoldstyle
