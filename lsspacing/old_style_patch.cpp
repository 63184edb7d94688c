// SPDX-License-Identifier: GPL-2.0-or-later
#include "old_style_patch.hpp"

#include "lscore/run/report.hpp"

namespace lsspacing {

// Writes the spacing and dot height bytes of an already patched header into the file and turns the
// outcome into a message and a bool. The stamp and raw_header go to patch_file_bytes, so that a
// file altered since the read is reported, not overwritten.
bool patch_old_style_header(const std::string& name, const lscore::FileStamp& read,
                            const OldStyleHeader& raw_header, const OldStyleHeader& patched) {
    // The span below takes both values as one run of two bytes, so they must be neighbours.
    static_assert(lscore::OLD_STYLE_REST_POS == lscore::OLD_STYLE_SPACING_POS + 1);
    // Only the two bytes that change: the others may no longer be what was read.
    const auto values = std::span(patched).subspan(lscore::OLD_STYLE_SPACING_POS, 2);
    const lscore::HostOutcome<lscore::PatchStatus> patched_file =
        lscore::patch_file_bytes(name, read, raw_header, lscore::OLD_STYLE_SPACING_POS, values);
    switch (patched_file.status) {
    case lscore::PatchStatus::done:
        return true;
    case lscore::PatchStatus::changed:
        lscore::report({lscore::Problem::changed_meanwhile, name, {}, {}});
        return false;
    case lscore::PatchStatus::cannot_open:
        lscore::report({lscore::Problem::cannot_open_output, name, patched_file.error, {}});
        return false;
    case lscore::PatchStatus::short_write:
        lscore::report({lscore::Problem::write_error, name, patched_file.error, {}});
        return false;
    }
    return false;
}

} // namespace lsspacing
