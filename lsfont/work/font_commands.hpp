// SPDX-License-Identifier: GPL-2.0-or-later
// lsfont's work on one file, the same for the program, the page and the fuzzer: the options
// as typed, a file's bytes in; the bytes made, what to say of them, or the one reason why
// nothing was made. Files, the console and the command line's shape are the program's.
#pragma once

#include "code_page.hpp"
#include "font_bytes.hpp"
#include "font_import.hpp"
#include "truetype_export.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsfont {

// No font of a letterset's 99 characters comes near this; a larger file is refused unread.
inline constexpr std::uint64_t MAX_FONT_FILE_BYTES = 64u << 20;
inline constexpr std::string_view TOO_LARGE_FONT =
    "larger than 64 MiB, too large for a font of a letterset's characters";

// Sets one option of the import (export takes only --codepage) from its value; why the
// value is wrong, when it is. --force is the program's, and no option of the work.
[[nodiscard]] std::optional<std::string>
set_font_option(FontImportOptions& options, std::string_view name, std::string_view value);
// Why the options cannot go together, when they cannot.
[[nodiscard]] std::optional<std::string> options_conflict(const FontImportOptions& options);

struct FontNote {
    bool of_output = false; // said of the file made, else of the file read
    std::string text;
};

struct FontWork {
    std::vector<std::uint8_t> bytes; // the file made; empty on failure
    std::vector<FontNote> notes;     // what to say: of the file read, of the file once written
    std::optional<std::string> failure;
    bool not_a_letterset = false; // export: the bytes are no letterset of any form
    bool own_bdf = false;         // import: a BDF font lsfont wrote, read back as it was
    std::string written;          // the line once the file is written
    std::string made;             // the line where nothing is written yet (the page)
};

// A letterset of the font. The bytes are read as FreeType asks for them.
[[nodiscard]] FontWork import_font(const FontBytes& font, const FontImportOptions& options);

// A BDF font of a letterset of any form or style; `name` is the letterset's file name, whose
// base names the family.
[[nodiscard]] FontWork export_font(std::vector<std::uint8_t> letterset, std::string_view name,
                                   CodePage page);

// The options of the TrueType export (--smooth, --gap, --advance, --family): the widest
// gap, wider than any letterset's row, and the longest family name.
inline constexpr int MAX_LETTER_GAP = 320;
inline constexpr std::size_t MAX_FAMILY_BYTES = 63;

// Sets one option of the TrueType export; why the value is wrong, when it is.
[[nodiscard]] std::optional<std::string>
set_truetype_option(TrueTypeOptions& options, std::string_view name, std::string_view value);

// A TrueType font of a letterset of any form or style; `name` is the letterset's file name,
// whose base names the family unless the options name one. The rule of the advances is
// the one note, of the file made.
[[nodiscard]] FontWork export_truetype_font(std::vector<std::uint8_t> letterset,
                                            std::string_view name, TrueTypeOptions options);

} // namespace lsfont
