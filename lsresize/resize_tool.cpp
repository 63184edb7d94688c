#include "resize_tool.hpp"

#include "glyph_scaling.hpp"
#include "lscore/batch_naming.hpp"
#include "lscore/byte_access.hpp"
#include "lscore/console.hpp"
#include "lscore/glyph_codec.hpp"
#include "lscore/messages.hpp"
#include "lscore/output_writer.hpp"

#include <algorithm>
#include <array>

namespace lsresize {

using lscore::LettersetImage;

RunBuffers make_run_buffers() {
    return {std::vector<std::uint8_t>(GLYPH_BUFFER_SIZE),
            std::vector<std::uint8_t>(GLYPH_BUFFER_SIZE),
            std::vector<std::uint8_t>(GLYPH_BUFFER_SIZE)};
}

std::uint8_t scaled_dot_height(std::uint8_t dot_height, Mode mode) {
    int height = std::min(dot_height * vertical_factor(mode), int{lscore::MAX_DOT_HEIGHT});
    if (mode == Mode::reduce)
        height = (height + 1) / 2;
    return static_cast<std::uint8_t>(height);
}

ResizeStatus resize_letterset(const LettersetImage& image, Mode mode, RunBuffers& buffers,
                              ResizedLetterset& out) {
    const std::size_t n = lscore::record_count(image);
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < n; ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    const int factor = vertical_factor(mode);
    if (widest * 8u > MAX_ROW_DOTS || tallest * factor > lscore::MAX_DOT_HEIGHT)
        return ResizeStatus::too_big;
    const std::size_t stride = widest + 1u;

    out = ResizedLetterset{};
    std::size_t bound = 0;
    for (std::size_t k = 1; k < n; ++k)
        bound += lscore::max_glyph_record_length(std::size_t{tallest} * factor, stride);
    std::span<const std::uint8_t> spacing = image.body;
    spacing = spacing.first(lscore::record_data(image, 1));
    out.body.reserve(spacing.size() + bound + 2);

    // The spacing record keeps its bytes and its character spacing; only its dot height
    // changes, and with it the leading blank count, so the dot row stays the last row.
    out.body.assign(spacing.begin(), spacing.end());
    if (out.body.size() < 2)
        out.body.resize(2); // a damaged one-byte record has no room for the rows
    std::uint8_t height = scaled_dot_height(out.body[0], mode);
    out.body[0] = height;
    out.body[1] = static_cast<std::uint8_t>(height - 1);

    std::vector<std::uint32_t> positions(n, 0);
    out.progress.reserve(n);
    for (std::size_t k = 1; k < n; ++k) {
        out.progress.push_back(static_cast<char>(k + lscore::FIRST_CHAR_CODE));
        std::uint8_t h = lscore::decode_glyph(image, k, buffers.decode, stride);
        if (mode == Mode::enlarge)
            enlarge_glyph(buffers.decode, h, stride, buffers.output, buffers.work);
        else
            reduce_glyph(buffers.decode, h, stride, buffers.output);
        positions[k] = static_cast<std::uint32_t>(out.body.size());
        std::size_t rows = std::size_t{h} * factor;
        (void)lscore::encode_glyph(
            std::span<const std::uint8_t>(buffers.output).first(rows * stride),
            static_cast<std::uint8_t>(rows), stride, out.body);
    }
    // "KWs" when every record would start at or below 65535 in the "KWS" form. Only the
    // starts count: the last record may run past that offset.
    bool fits_short = positions.back() + lscore::LONG_HEADER_SIZE <= lscore::SHORT_FORM_MAX_OFFSET;
    out.header = lscore::build_letterset_header(
        fits_short ? lscore::LettersetForm::kws_short : lscore::LettersetForm::kws, positions);
    return ResizeStatus::resized;
}

Mode mode_from_arguments(std::span<const std::string_view> args) {
    for (std::size_t i = 2; i < args.size(); ++i)
        if (!args[i].empty() && (args[i][0] == 'R' || args[i][0] == 'r'))
            return Mode::reduce;
    return Mode::enlarge;
}

int run_lsresize(std::span<const std::string_view> args) {
    lscore::print_line("Resize new style KARVELO fonts");
    lscore::print_line(lscore::msg::maker_notice);
    lscore::print_line(" ");
    // An empty name, as from an unset shell variable, is no name: DOS could not pass one.
    if (args.empty() || args[0].empty()) {
        lscore::print_line("Enter names of input and output files on command line");
        lscore::print_line("Follow names by E to enlarge (default)");
        lscore::print_line("Follow names by R to reduce");
        return 1;
    }
    const Mode mode = mode_from_arguments(args);
    lscore::FileBatch batch;
    if (lscore::expand_input_pattern(args[0], batch) != lscore::BatchStatus::ok)
        return 1;
    RunBuffers buffers = make_run_buffers();
    const lscore::OutputPattern pattern =
        lscore::prepare_output_pattern(args.size() >= 2 ? args[1] : args[0]);

    for (std::size_t k = 0; k < batch.names.size(); ++k) {
        lscore::LoadResult loaded = lscore::load_batch_letterset(batch, k);
        if (loaded.status == lscore::LoadStatus::out_of_memory)
            return 1;
        if (loaded.status != lscore::LoadStatus::loaded)
            continue;
        ResizedLetterset resized;
        if (resize_letterset(loaded.image, mode, buffers, resized) == ResizeStatus::too_big) {
            lscore::print_line(lscore::msg::too_big);
            continue;
        }
        loaded.image = {}; // the input's memory goes before the output is written
        lscore::print_text(resized.progress);
        lscore::print_line(" ");
        const std::array<lscore::OutputBlock, 2> blocks = {lscore::OutputBlock(resized.header),
                                                           lscore::OutputBlock(resized.body)};
        if (!lscore::write_letterset_file(lscore::batch_output_path(pattern, batch, k), blocks))
            return 1;
    }
    return 0;
}

} // namespace lsresize
