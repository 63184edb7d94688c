// SPDX-License-Identifier: GPL-2.0-or-later
// lsspacing's work on one letterset of any form or style, in two steps so that the program can
// ask for the values between them: the values as read, then the letterset with new ones. The
// program prompts and writes; the page gives the values at once (change_spacing).
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/work/work_failure.hpp"
#include "lsspacing/work/spacing_rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsspacing {

inline constexpr std::string_view NAME = "lsspacing";

// A letterset's values as lsspacing shows them, in either style.
struct SpacingSubject {
    bool old_style = false;
    int spacing = 0;
    std::uint8_t dot_height = 0;
    std::uint8_t minimum_dot_height = 0; // the lowest the glyphs allow
    lscore::LoadResult loaded;           // the new style's image, or the old style's bytes
    OldStyleValues old;                  // the old style's header, as read
};

struct SpacingRead {
    std::optional<SpacingSubject> subject;
    std::optional<lscore::WorkFailure> failure; // when there is no subject
};

// The values of a letterset that loaded in the new style or is of another style.
[[nodiscard]] SpacingRead read_spacing_subject(lscore::LoadResult loaded);

enum class [[nodiscard]] EditStatus : std::uint8_t{changed, unchanged, refused};

struct SpacingEdit {
    EditStatus status = EditStatus::unchanged;
    NewValues values;                // as written, when changed
    std::vector<std::string> notes;  // what to say before writing; when refused, why
    RebuiltLetterset rebuilt;        // new style: the new file, pointing into the subject
    OldStyleHeader patched_header{}; // old style: the header with the new values
};

// The letterset with the values decided: a dot height below the tallest glyph is raised to it.
[[nodiscard]] SpacingEdit edit_spacing(SpacingSubject& subject, NewValues values);

// The line that says the new values are in the file.
[[nodiscard]] std::string written_note(const NewValues& values);

enum class [[nodiscard]] SpacingStatus : std::uint8_t{changed, unchanged, refused,
                                                      incorrect_format};

struct SpacingChange {
    SpacingStatus status = SpacingStatus::refused;
    std::vector<std::uint8_t> file; // the letterset's new bytes, when changed
    std::vector<std::string> notes; // what the program says, line by line
};

// What `lsspacing NAME SPACING DOT_HEIGHT` does to a letterset of any form or style, on the
// file's bytes: values as on the command line, an empty one keeping the letterset's own.
[[nodiscard]] SpacingChange change_spacing(std::vector<std::uint8_t> file_bytes,
                                           std::string_view spacing, std::string_view dot_height);

} // namespace lsspacing
