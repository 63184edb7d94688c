/*
 * Sets a new character spacing and dot height in an old-style letterset that has already been read
 * into memory. run_old_style_branch reads the current values, has the new ones decided and passes
 * them with the original header to patch_old_style_header, which changes two bytes in the file.
 * The stamp from the read travels along, so that the patch can tell whether the file is still the
 * same.
 */
#include "old_style_branch.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/messages.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace lsspacing {

bool patch_old_style_header(const std::string& name, const std::optional<lscore::FileStamp>& read,
                            const OldStyleHeader& raw_header, int spacing, std::uint8_t dot_height,
                            std::uint8_t band_count) {
    // Without a stamp there is nothing to compare the file with, so it is treated as changed and
    // stays untouched.
    if (!read) {
        lscore::report({lscore::Problem::changed_meanwhile, name, {}, {}});
        return false;
    }
    OldStyleHeader patched = patched_old_style_header(raw_header, spacing, dot_height, band_count);
    // One write covers both values, so they must lie side by side; apart, the second would land in
    // the wrong byte.
    static_assert(lscore::OLD_STYLE_REST_POS == lscore::OLD_STYLE_SPACING_POS + 1);
    // Only the two bytes that change: the others may no longer be what was read.
    const auto values = std::span(patched).subspan(lscore::OLD_STYLE_SPACING_POS, 2);
    const lscore::HostOutcome<lscore::PatchStatus> patched_file =
        lscore::patch_file_bytes(name, *read, raw_header, lscore::OLD_STYLE_SPACING_POS, values);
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

int run_old_style_branch(const std::string& name, std::span<const std::uint8_t> file_bytes,
                         const std::optional<lscore::FileStamp>& read,
                         const SpacingArguments& given) {
    std::optional<OldStyleValues> current;
    try {
        current = old_style_values(file_bytes);
    } catch (const std::bad_alloc&) {
        lscore::report({lscore::Problem::out_of_memory, name, {}, {}});
        return 1;
    }
    if (!current) {
        // Filled in by hand so that load_failure can word this refusal like that of a failed load.
        lscore::LettersetFile unknown;
        unknown.parsed.status = lscore::LoadStatus::incorrect_format;
        unknown.parsed.fault = lscore::old_style_fault(file_bytes);
        // The shorter length bounds the copy: a file smaller than first_bytes gives just the bytes
        // it has.
        std::copy_n(file_bytes.begin(),
                    std::min(file_bytes.size(), unknown.parsed.first_bytes.size()),
                    unknown.parsed.first_bytes.begin());
        lscore::report(lscore::load_failure(unknown, name));
        return 1;
    }
    NewValues values = decide_new_values(current->spacing, current->dot_height,
                                         current->minimum_dot_height, given, name);
    // Tested before changed: a spacing may have been accepted before the height prompt gave up,
    // and then nothing may be written.
    if (values.gave_up)
        return 1;
    if (!values.changed)
        return 0;
    if (!patch_old_style_header(name, read, current->raw_header, values.spacing, values.dot_height,
                                current->band_count))
        return 1;
    lscore::note_file(name, "character spacing " + std::to_string(values.spacing) +
                                ", dot height " + std::to_string(values.dot_height) + " written");
    return 0;
}

} // namespace lsspacing
