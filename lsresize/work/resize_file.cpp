// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsresize/work/resize_file.hpp"

#include <utility>

namespace lsresize {

Mode mode_from_arguments(std::span<const std::string_view> args) {
    // The scan starts at index 2, so the first two arguments never choose the mode, and a list of
    // fewer than three means enlarge. The emptiness test must come before the look at the first
    // character.
    for (std::size_t i = 2; i < args.size(); ++i)
        if (!args[i].empty() && (args[i][0] == 'R' || args[i][0] == 'r'))
            return Mode::reduce;
    return Mode::enlarge;
}

lscore::WorkResult resize_image(const lscore::LettersetImage& image, Mode mode,
                                RunBuffers& buffers) {
    ResizedLetterset resized;
    // A too_big result can leave part of a body in `resized`, so nothing is taken from it on that
    // path.
    if (resize_letterset(image, mode, buffers, resized) == ResizeStatus::too_big)
        return lscore::failed_work({lscore::Problem::too_big, too_big_reason(image, mode)});
    lscore::WorkResult result;
    result.progress = std::move(resized.progress);
    // The header goes in front of the body, whose record offsets it holds.
    result.blocks.push_back(std::move(resized.header));
    result.blocks.push_back(std::move(resized.body));
    return result;
}

lscore::WorkResult resize_file(std::vector<std::uint8_t> bytes, Mode mode) {
    const lscore::LoadResult loaded =
        lscore::parse_letterset(std::move(bytes), lscore::AcceptedForms::kws_and_kws_short);
    // A failed load returns before any run buffer is allocated.
    if (loaded.status != lscore::LoadStatus::loaded)
        return lscore::failed_work(lscore::load_work_failure(loaded, NAME));
    RunBuffers buffers = make_run_buffers();
    return resize_image(loaded.image, mode, buffers);
}

} // namespace lsresize
