// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsresize/work/resize_letterset.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lsresize/work/glyph_scaling.hpp"

#include <algorithm>
#include <string>

namespace lsresize {

using lscore::LettersetImage;

RunBuffers make_run_buffers() {
    return {std::vector<std::uint8_t>(GLYPH_BUFFER_SIZE),
            std::vector<std::uint8_t>(GLYPH_BUFFER_SIZE),
            std::vector<std::uint64_t>(lscore::MAX_DOT_HEIGHT),
            std::vector<std::uint64_t>(lscore::MAX_DOT_HEIGHT)};
}

std::uint8_t scaled_dot_height(std::uint8_t dot_height, Mode mode) {
    int height = std::min(dot_height * vertical_factor(mode), int{lscore::MAX_DOT_HEIGHT});
    if (mode == Mode::reduce)
        height = (height + 1) / 2;
    return static_cast<std::uint8_t>(height);
}

namespace {

// Resizes a glyph whose rows are all of 8 bytes or less as words, and appends its record:
// the bytes that the row buffers give, as the codes do not depend on the stride. False, with
// nothing appended, for a glyph with a longer row. Its rows are within the limits (checked
// by the caller).
bool resize_in_words(std::span<const std::uint8_t> record, Mode mode, RunBuffers& buffers,
                     std::vector<std::uint8_t>& body) {
    const std::optional<std::uint8_t> decoded =
        lscore::decode_glyph_words(record, buffers.decoded_words);
    if (!decoded)
        return false;
    const std::uint8_t h = *decoded;
    // Enlarged rows are coded as they are made: most come in equal pairs.
    if (mode == Mode::enlarge) {
        (void)enlarge_glyph_words_coded(buffers.decoded_words, h, body);
        return true;
    }
    reduce_glyph_words(buffers.decoded_words, h, buffers.output_words);
    (void)lscore::encode_glyph_words(buffers.output_words, h, body);
    return true;
}

// The spacing record keeps its bytes and its character spacing; only its dot height
// changes, and with it the leading blank count, so the dot row stays the last row.
void put_spacing_record(std::span<const std::uint8_t> spacing, Mode mode,
                        std::vector<std::uint8_t>& body) {
    body.assign(spacing.begin(), spacing.end());
    if (body.size() < 2)
        body.resize(2); // a damaged one-byte record has no room for the rows
    std::uint8_t height = scaled_dot_height(body[0], mode);
    body[0] = height;
    body[1] = static_cast<std::uint8_t>(height - 1);
}

// Glyph k decoded at the stride, widened when a row needs it, resized and coded onto the
// body; false when it passes the limits.
bool resize_glyph(const LettersetImage& image, std::size_t k, Mode mode, RunBuffers& buffers,
                  std::size_t& stride, std::vector<std::uint8_t>& body) {
    if (resize_in_words(lscore::record_bytes(image, k), mode, buffers, body))
        return true;
    // Every row keeps a blank byte at its end.
    const std::optional<std::uint8_t> decoded =
        lscore::decode_glyph_widening(image, k, buffers.decode, stride, 1, MAX_ROW_DOTS / 8);
    if (!decoded)
        return false;
    const std::uint8_t h = *decoded;
    if (mode == Mode::enlarge)
        enlarge_glyph(buffers.decode, h, stride, buffers.output);
    else
        reduce_glyph(buffers.decode, h, stride, buffers.output);
    // At most MAX_DOT_HEIGHT, as the caller checked.
    const auto rows = static_cast<std::uint8_t>(h * vertical_factor(mode));
    // The whole buffer: the encoder reads whole words where the bytes after the glyph
    // let it, and codes only the glyph's rows.
    (void)lscore::encode_glyph(buffers.output, rows, stride, body);
    return true;
}

} // namespace

ResizeStatus resize_letterset(const LettersetImage& image, Mode mode, RunBuffers& buffers,
                              ResizedLetterset& out) {
    const std::size_t n = lscore::record_count(image);
    const int factor = vertical_factor(mode);
    out = ResizedLetterset{};
    std::span<const std::uint8_t> spacing = image.body;
    spacing = spacing.first(lscore::record_data(image, 1));
    // About what the doubled rows take, and the room that the encoder asks to have free for
    // its longest record: asking for it at the last records would copy the whole body again.
    out.body.reserve(spacing.size() + 2 * image.body.size() +
                     lscore::max_glyph_record_length(MAX_SCALED_ROWS, MAX_STRIDE));
    put_spacing_record(spacing, mode, out.body);

    // Each glyph is measured in the walk that decodes it. The stride is the widest row met so
    // far + 1, and a glyph with a wider row is decoded again with its own: the codes do not
    // depend on the stride as long as every row ends in a blank byte, and smoothing only sets
    // dots next to set ones, so the bytes are those of one stride for the whole letterset. A
    // letterset past the limits is found by the glyph that passes them.
    std::vector<std::uint32_t> positions(n, 0);
    out.progress.reserve(n);
    std::size_t stride = 1;
    for (std::size_t k = 1; k < n; ++k) {
        if (lscore::record_rows(image, k) * factor > lscore::MAX_DOT_HEIGHT)
            return ResizeStatus::too_big;
        out.progress.push_back(static_cast<char>(k + lscore::FIRST_CHAR_CODE));
        positions[k] = static_cast<std::uint32_t>(out.body.size());
        if (!resize_glyph(image, k, mode, buffers, stride, out.body))
            return ResizeStatus::too_big;
    }
    // "KWs" when every record would start at or below 65535 in the "KWS" form.
    const bool fits_short =
        lscore::starts_within_short_reach(lscore::LettersetForm::kws, positions);
    out.header = lscore::build_letterset_header(
        fits_short ? lscore::LettersetForm::kws_short : lscore::LettersetForm::kws, positions);
    return ResizeStatus::resized;
}

std::string too_big_reason(const LettersetImage& image, Mode mode) {
    std::uint8_t tallest = 0, widest = 0;
    for (std::size_t k = 1; k < lscore::record_count(image); ++k)
        lscore::measure_glyph(image, k, tallest, widest);
    if (widest * 8u > MAX_ROW_DOTS)
        return "rows of " + std::to_string(widest * 8u) + " dots: at most " +
               std::to_string(MAX_ROW_DOTS) + " can be resized";
    return "glyphs of " + std::to_string(tallest) +
           " rows: " + (mode == Mode::enlarge ? "doubled they would pass " : "more than ") +
           std::to_string(lscore::MAX_DOT_HEIGHT) + " rows";
}

} // namespace lsresize
