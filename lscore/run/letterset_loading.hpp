// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset read from its file: the host reads the bytes, the format judges them.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/host/host_file.hpp"

#include <optional>
#include <string>

namespace lscore {

struct LettersetFile {
    LoadResult parsed;
    HostError error{}; // when parsed.status is cannot_open: the system's reason
    // The file as it was when opened for loading, for a later writer to tell whether it
    // changed since; nullopt when the host could not tell.
    std::optional<FileStamp> stamp;
};

// Reads and checks the letterset at path; prints nothing. Where only "KWS" and "KWs" are
// accepted, a large file of another kind is read no further than needed to name it.
[[nodiscard]] LettersetFile load_letterset(const std::string& path, AcceptedForms accepted);

} // namespace lscore
