// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/host/replacement_protocol.hpp"

#include "lscore/host/host_file.hpp"

#include <algorithm>
#include <utility>

namespace lscore {

// Builds and recognises temporary file names, judges their age, and carries the part of
// ReplacementFile that no host does differently. make_temp_file_name and is_temp_file_name rely on
// the same prefix, alphabet and suffix, so neither can change its shape alone. Moves hand over the
// open handle and the paths, while assignment and destruction give up a held file through the
// host's discard().
std::string make_temp_file_name(std::uint64_t low, std::uint64_t high) {
    std::string name(TEMP_FILE_PREFIX);
    for (std::size_t i = 0; i < TEMP_NAME_LETTERS; ++i) {
        // Five bits a letter: twelve from `low`, the thirteenth from its last four bits and
        // one of `high`, the rest from `high`.
        const std::uint64_t bits = i < 12    ? low >> (5 * i)
                                   : i == 12 ? (low >> 60) | (high << 4)
                                             : high >> (5 * (i - 13) + 1);
        // The mask drops the bits of later letters: a `low` of 33 gives 1, then 1. The last shift
        // is 11, so bits of `high` above 15 never reach the name.
        name += TEMP_NAME_ALPHABET[bits & 31];
    }
    name += TEMP_FILE_SUFFIX;
    return name;
}

bool is_temp_file_name(std::string_view name) {
    // Without the length test the bare prefix would pass, since it also ends in the suffix and
    // leaves no letters to check.
    if (name.size() != TEMP_FILE_PREFIX.size() + TEMP_NAME_LETTERS + TEMP_FILE_SUFFIX.size() ||
        !name.starts_with(TEMP_FILE_PREFIX) || !name.ends_with(TEMP_FILE_SUFFIX))
        return false;
    name = name.substr(TEMP_FILE_PREFIX.size(), TEMP_NAME_LETTERS);
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return TEMP_NAME_ALPHABET.find(c) != std::string_view::npos; });
}

bool is_stale_temp_file(std::int64_t written, std::int64_t now) {
    return now >= written && now - written >= STALE_TEMP_FILE_SECONDS;
}

namespace {

BeforeStampCheckHook before_stamp_check = nullptr;

} // namespace

void set_before_stamp_check_hook(BeforeStampCheckHook hook) {
    before_stamp_check = hook;
}

void at_the_last_moment(const std::string& target) {
    if (before_stamp_check != nullptr)
        before_stamp_check(target);
}

// Moving and ending a replacement file are the same on every host; discard() is each host's.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : handle(other.handle), folder(std::move(other.folder)), temp_name(std::move(other.temp_name)),
      target_name(std::move(other.target_name)), temp_path(std::move(other.temp_path)),
      target_path(std::move(other.target_path)), replaced(other.replaced),
      replaces_existing(other.replaces_existing), kept(other.kept), group_lost(other.group_lost),
      synced(other.synced), sync_error(other.sync_error) {
    // Emptied so that the destructor of `other` leaves the file now owned here alone; a moved-from
    // string need not be empty by itself.
    other.handle = {};
    other.temp_name.clear();
    other.temp_path.clear();
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        // Must come before the handle and path are overwritten, or the file held so far could no
        // longer be closed and deleted.
        discard();
        handle = other.handle;
        folder = std::move(other.folder);
        temp_name = std::move(other.temp_name);
        target_name = std::move(other.target_name);
        temp_path = std::move(other.temp_path);
        target_path = std::move(other.target_path);
        replaced = other.replaced;
        replaces_existing = other.replaces_existing;
        kept = other.kept;
        group_lost = other.group_lost;
        synced = other.synced;
        sync_error = other.sync_error;
        other.handle = {};
        other.temp_name.clear();
        other.temp_path.clear();
    }
    return *this;
}

ReplacementFile::~ReplacementFile() {
    discard();
}

} // namespace lscore
