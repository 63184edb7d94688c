// SPDX-License-Identifier: GPL-2.0-or-later
// New values into an old-style letterset in place: its character spacing and dot height live
// in header bytes 6 and 7, and only those two bytes are written.
#pragma once

#include "lsspacing/work/spacing_rules.hpp"

#include "lscore/host/host_file.hpp"

#include <string>

namespace lsspacing {

// Rewrites header bytes 6 and 7 of the file with those of `patched`, only while the file is
// still the one read (the stamp) and starts with raw_header. Prints its message and returns
// false when the file cannot be opened, changed, or took fewer bytes.
[[nodiscard]] bool patch_old_style_header(const std::string& name, const lscore::FileStamp& read,
                                          const OldStyleHeader& raw_header,
                                          const OldStyleHeader& patched);

} // namespace lsspacing
