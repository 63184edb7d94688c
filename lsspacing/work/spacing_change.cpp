// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsspacing/work/spacing_change.hpp"

#include <algorithm>
#include <utility>

namespace lsspacing {

// Takes a letterset from loaded bytes to the bytes of a changed file, in either style.
// read_spacing_subject extracts the current values and moves the loaded data into a subject;
// edit_spacing settles the new values and prepares a patched header or a rebuilt letterset;
// edited_file joins the pieces. change_spacing runs these steps in one go. The subject has to
// outlive the edit, because a rebuilt letterset points into the subject's image, and rebuilding
// also alters that image, so a subject is good for one edit.
SpacingRead read_spacing_subject(lscore::LoadResult loaded) {
    SpacingRead read;
    if (loaded.status == lscore::LoadStatus::not_new_style) {
        std::optional<OldStyleValues> old = old_style_values(loaded.other_style_bytes);
        if (!old) {
            read.failure = lscore::unreadable_old_style(loaded.other_style_bytes, NAME);
            return read;
        }
        // The old values are copies, raw header included, so moving loaded into the subject does
        // not disturb them.
        read.subject = SpacingSubject{
            true, old->spacing, old->dot_height, old->minimum_dot_height, std::move(loaded), *old};
        return read;
    }
    if (loaded.status != lscore::LoadStatus::loaded) {
        read.failure = lscore::load_work_failure(loaded, NAME);
        return read;
    }
    // Both values are read before loaded is moved into the subject below.
    const lscore::SpacingValues current = lscore::read_spacing_record(loaded.image);
    const std::uint8_t tallest = tallest_glyph(loaded.image);
    read.subject =
        SpacingSubject{false, current.spacing, current.dot_height, tallest, std::move(loaded), {}};
    return read;
}

SpacingEdit edit_spacing(SpacingSubject& subject, NewValues values) {
    SpacingEdit edit;
    // Comes before the test of changed, because raising sets that flag. A letterset whose own dot
    // height is 131 with a minimum of 136 is therefore changed even when the user kept both
    // values.
    if (std::optional<std::string> raised = raise_to_tallest(values, subject.minimum_dot_height))
        edit.notes.push_back(std::move(*raised));
    edit.values = values;
    if (!values.changed)
        return edit;
    if (subject.old_style) {
        edit.patched_header = patched_old_style_header(subject.old.raw_header, values.spacing,
                                                       values.dot_height, subject.old.band_count);
    } else {
        // Checked before the rebuild, which modifies the image, so a refusal leaves the subject as
        // it was. A note about a raised dot height stays in front of the reason.
        if (std::optional<std::string> reason = unwritable_values(values)) {
            edit.notes.push_back(std::move(*reason));
            edit.status = EditStatus::refused;
            return edit;
        }
        edit.rebuilt = rebuild_letterset(subject.loaded.image, values.spacing, values.dot_height);
    }
    edit.status = EditStatus::changed;
    return edit;
}

std::string written_note(const NewValues& values) {
    return "character spacing " + std::to_string(values.spacing) + ", dot height " +
           std::to_string(values.dot_height) + " written";
}

namespace {

// The whole new file of an edit that changed the letterset.
std::vector<std::uint8_t> edited_file(const SpacingSubject& subject, const SpacingEdit& edit) {
    if (subject.old_style) {
        // Patching keeps the length: the header is overwritten in place and the rest of the file
        // is copied as loaded.
        std::vector<std::uint8_t> file = subject.loaded.other_style_bytes;
        std::copy(edit.patched_header.begin(), edit.patched_header.end(), file.begin());
        return file;
    }
    std::vector<std::uint8_t> file = edit.rebuilt.header;
    file.insert(file.end(), edit.rebuilt.spacing_record.begin(), edit.rebuilt.spacing_record.end());
    file.insert(file.end(), edit.rebuilt.rest.begin(), edit.rebuilt.rest.end());
    return file;
}

} // namespace

SpacingChange change_spacing(std::vector<std::uint8_t> file_bytes, std::string_view spacing,
                             std::string_view dot_height) {
    SpacingChange change;
    std::string problem;
    // spacing_arguments counts from 1, with the letterset's name at index 0, so an empty view
    // fills that place.
    const std::string_view args[] = {{}, spacing, dot_height};
    std::optional<SpacingArguments> given = spacing_arguments(args, problem);
    // The status is still refused, its initial value.
    if (!given) {
        change.notes.push_back(problem);
        return change;
    }
    SpacingRead read = read_spacing_subject(lscore::parse_letterset(
        std::move(file_bytes), lscore::AcceptedForms::every_form_and_style));
    if (read.failure) {
        change.status = SpacingStatus::incorrect_format;
        change.notes.push_back(lscore::failure_line(*read.failure));
        return change;
    }
    SpacingSubject& subject = *read.subject;
    // Starts from the letterset's own values, so one given as blank keeps what was read.
    NewValues values{subject.spacing, subject.dot_height, false};
    take_given_values(values, *given);
    SpacingEdit edit = edit_spacing(subject, values);
    // Taken over before the outcome is looked at, so that a refusal reports its reason too.
    change.notes = std::move(edit.notes);
    if (edit.status != EditStatus::changed) {
        change.status = edit.status == EditStatus::unchanged ? SpacingStatus::unchanged
                                                             : SpacingStatus::refused;
        return change;
    }
    change.file = edited_file(subject, edit);
    change.notes.push_back(written_note(edit.values));
    change.status = SpacingStatus::changed;
    return change;
}

} // namespace lsspacing
