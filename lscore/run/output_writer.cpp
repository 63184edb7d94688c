// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/output_writer.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/host/console.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/messages.hpp"

#include <algorithm>
#include <array>
#include <atomic>

namespace lscore {

namespace {

// Whether the letterset reader takes the file for a letterset, whole or damaged: of any form
// or style, or one cut short in its header or with a broken table.
bool holds_letterset(const std::string& path) {
    LettersetFile loaded = load_letterset(path, AcceptedForms::every_form_and_style);
    switch (loaded.parsed.status) {
    case LoadStatus::loaded:
        return true;
    case LoadStatus::not_new_style: {
        OldStyleInfo info;
        std::vector<std::uint8_t> widths;
        std::vector<std::uint8_t> bitmap;
        return read_old_style(loaded.parsed.other_style_bytes, info, widths, bitmap) ==
                   OldStyleStatus::read ||
               old_style_fault(loaded.parsed.other_style_bytes) == FormatFault::damaged_old_style;
    }
    case LoadStatus::incorrect_format:
        return loaded.parsed.fault == FormatFault::short_header ||
               loaded.parsed.fault == FormatFault::damaged_table ||
               loaded.parsed.fault == FormatFault::damaged_old_style;
    default:
        return false;
    }
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view start) {
    return bytes.size() >= start.size() &&
           std::equal(start.begin(), start.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The drawings and plots that lssign writes, by their first bytes after any blanks: an XML
// file is taken for an SVG drawing, as no other kind is told from it in a few bytes.
std::optional<std::string> kind_of_drawing(std::span<const std::uint8_t> start) {
    while (!start.empty() &&
           (start[0] == ' ' || start[0] == '\t' || start[0] == '\r' || start[0] == '\n'))
        start = start.subspan(1);
    if (starts_with(start, "<?xml") || starts_with(start, "<svg"))
        return std::string("an SVG drawing");
    if (starts_with(start, "IN;") || starts_with(start, "IN\n") || starts_with(start, "\x1b."))
        return std::string("an HPGL plot");
    // A DXF file starts with group code 0 and SECTION, or with a comment (999).
    if (starts_with(start, "999") ||
        (starts_with(start, "0") && start.size() > 1 && (start[1] == '\r' || start[1] == '\n') &&
         std::string_view(reinterpret_cast<const char*>(start.data()), start.size())
                 .find("SECTION") != std::string_view::npos))
        return std::string("a DXF drawing");
    return std::nullopt;
}

// What an existing file holds, by its first bytes, as the user would name it; nullopt for an
// empty file, which holds nothing anyone could lose. A few bytes are no header of any kind
// named here, but they may still be a user's note or key.
std::optional<std::string> kind_of_file(const std::string& path) {
    std::array<std::uint8_t, 16> first{};
    std::size_t got = 0;
    if (HostResult<InputFile> file = open_input_file(path))
        got = file->read(first).status;
    else
        return std::string("a file that cannot be read");
    const std::span<const std::uint8_t> start(first.data(), got);
    if (start.empty())
        return std::nullopt;
    if (starts_with(start, "\x89PNG\r\n\x1a\n"))
        return std::string("a PNG picture");
    if (std::optional<std::string> drawing = kind_of_drawing(start))
        return drawing;
    if (starts_with(start, "STARTFONT"))
        return std::string("a BDF font");
    for (std::string_view font :
         {std::string_view("\0\1\0\0", 4), std::string_view("OTTO"), std::string_view("true"),
          std::string_view("typ1"), std::string_view("ttcf"), std::string_view("wOFF"),
          std::string_view("wOF2"), std::string_view("\1fcp"), std::string_view("\x36\x04"),
          std::string_view("\x72\xb5\x4a\x86"), std::string_view("%!PS-AdobeFont")})
        if (starts_with(start, font))
            return std::string("a font");
    if (holds_letterset(path))
        return std::string("a letterset");
    return std::string("a file of another kind");
}

std::string_view kind_name(OutputKind kind) {
    switch (kind) {
    case OutputKind::letterset:
        return "a letterset";
    case OutputKind::bdf_font:
        return "a BDF font";
    case OutputKind::png_picture:
        return "a PNG picture";
    case OutputKind::svg_drawing:
        return "an SVG drawing";
    case OutputKind::dxf_drawing:
        return "a DXF drawing";
    case OutputKind::hpgl_plot:
        return "an HPGL plot";
    case OutputKind::outline_font:
        return "a font";
    }
    return "a file";
}

} // namespace

namespace {

constexpr std::string_view DEVICE_REFUSAL = "is a device, not a file: give a file's name";

// The successor is made in the target's folder: when the target itself may be written, or
// is not there, the folder is what refused, and the user should hear so.
Failure creation_failure(const std::string& path, HostError reason) {
    if (is_device(path))
        return {Problem::cannot_open_output, path, {}, std::string(DEVICE_REFUSAL)};
    if (!names_dos_drive(path) && !is_existing_directory(path) &&
        (!path_exists(path) || may_write_file(path))) {
        const std::string folder = directory_of(path);
        return {Problem::cannot_open_output,
                path,
                {},
                "no new file can be made in " +
                    (folder.empty() ? std::string("the current folder")
                                    : "the folder " + quoted_name(folder)) +
                    ": " + describe_host_error(reason)};
    }
    return {Problem::cannot_open_output, path, reason, {}};
}

} // namespace

std::optional<std::string> output_name_problem(std::string_view name) {
    if (name.empty())
        return std::string("an empty name is no file name: give the output's name");
    const std::string path(name);
    if (name.back() == '/' || name.back() == '\\' || is_existing_directory(path))
        return quoted_name(name) + " is a folder: give the output's file name";
    return std::nullopt;
}

std::optional<std::string> refusal_to_replace(const std::string& output,
                                              std::span<const std::string> inputs, OutputKind kind,
                                              bool force) {
    // Not even --force makes a device a file.
    if (is_device(output))
        return std::string(DEVICE_REFUSAL) + " (nothing written)";
    if (!path_exists(output))
        return std::nullopt;
    for (const std::string& input : inputs)
        if (is_same_file(output, input))
            return "is also the input: give another name for the output (nothing written)";
    if (force)
        return std::nullopt;
    const std::optional<std::string> holds = kind_of_file(output);
    if (!holds || *holds == kind_name(kind))
        return std::nullopt;
    return "is " + *holds + ", not " + std::string(kind_name(kind)) +
           ", and would be lost: give another name, or --force to replace it (nothing written)";
}

std::optional<std::string> other_content(const std::string& output, OutputKind kind) {
    if (!path_exists(output) || !open_input_file(output))
        return std::nullopt;
    std::optional<std::string> holds = kind_of_file(output);
    if (holds && *holds == kind_name(kind))
        return std::nullopt;
    return holds;
}

namespace {

// Read on the workers of a batch, which note it when they begin to load a letterset.
std::atomic<std::size_t> answers{0};

} // namespace

std::size_t try_again_answers() {
    return answers.load();
}

bool ask_try_again() {
    print_line(msg::try_again);
    std::optional<char> answer = read_char();
    ++answers;
    if (!answer)
        return false; // no one is there to free space: never retry without end
    if (*answer != '\n')
        skip_rest_of_line();
    return *answer != 'n' && *answer != 'N';
}

PreparedOutput prepare_letterset_file(const OutputPlace& place, const ContentWriter& writer) {
    PreparedOutput prepared;
    // A replacement would be made beside it and then fail to take its place, or take the
    // place of a name no file has.
    if (is_device(place.path))
        return prepared;
    HostResult<ReplacementFile> file = create_replacement_file(place);
    if (!file) {
        prepared.reason = file.error;
        return prepared;
    }
    prepared.file = std::move(file.value);
    const HostStatus written = writer(*prepared.file);
    prepared.written = written.done;
    prepared.reason = written.error;
    return prepared;
}

namespace {

// A file committed, or refused for the reason the status gives; nullopt, with the reason,
// when the commit failed as a full disk fails, to be asked about.
std::optional<bool> placed(const OutputPlace& place, ReplacementFile& file,
                           const std::optional<FileStamp>& read, FolderSync folder_sync,
                           HostError& reason) {
    const HostOutcome<CommitStatus> committed = file.commit(read, folder_sync);
    switch (committed.status) {
    case CommitStatus::done:
        if (file.group_lost)
            note_file(place.path, "written, but not with the group it had (" +
                                      std::to_string(file.kept.group) +
                                      "), which this user is not in: members of that group may "
                                      "have lost access to it");
        return true;
    case CommitStatus::changed:
        // The name no longer holds what was checked: another file or a link took it.
        report({Problem::changed_meanwhile,
                place.path,
                {},
                read ? std::string()
                     : "another program put a file or a link at this name while it was "
                       "written: nothing written"});
        return false;
    case CommitStatus::cannot_replace:
        report({Problem::cannot_open_output, place.path, committed.error, {}});
        return false;
    case CommitStatus::write_failed:
        break;
    }
    reason = committed.error;
    return std::nullopt;
}

} // namespace

bool place_letterset_file(const OutputPlace& place, PreparedOutput& prepared,
                          const ContentWriter& writer, const std::optional<FileStamp>& read,
                          FolderSync folder_sync) {
    for (int retries = 0;; ++retries) {
        if (!prepared.file) {
            report(creation_failure(place.path, prepared.reason));
            return false;
        }
        if (prepared.written) {
            // A sync or close that fails after complete writes is how some file systems
            // report a full disk, so it gets the same question.
            if (std::optional<bool> done =
                    placed(place, *prepared.file, read, folder_sync, prepared.reason))
                return *done;
        }
        prepared.file->discard();
        report({Problem::disk_full, place.path, prepared.reason, {}});
        // The question is for a person freeing space; an answer that comes back at once for
        // ever (`yes`) would keep the run going without end.
        if (retries == MAX_DISK_FULL_RETRIES) {
            note_file(place.path, "still full after " + std::to_string(MAX_DISK_FULL_RETRIES) +
                                      " tries again in a row: given up as after an answer of N");
            return false;
        }
        if (!ask_try_again())
            return false;
        prepared = prepare_letterset_file(place, writer);
    }
}

bool write_letterset_file(const OutputPlace& place, const ContentWriter& writer,
                          const std::optional<FileStamp>& read, FolderSync folder_sync) {
    PreparedOutput prepared = prepare_letterset_file(place, writer);
    return place_letterset_file(place, prepared, writer, read, folder_sync);
}

ContentWriter blocks_writer(std::span<const OutputBlock> blocks) {
    return [blocks](ReplacementFile& file) {
        // Pieces of at most 32000 bytes, as the application wrote them, handed to the host
        // together.
        std::vector<std::span<const std::uint8_t>> pieces;
        for (OutputBlock block : blocks) {
            do {
                std::size_t piece = std::min(block.size(), WRITE_PIECE_SIZE);
                pieces.push_back(block.first(piece));
                block = block.subspan(piece);
            } while (!block.empty());
        }
        return file.write(std::span<const std::span<const std::uint8_t>>(pieces));
    };
}

bool write_letterset_file(const std::string& path, std::span<const OutputBlock> blocks,
                          const std::optional<FileStamp>& read) {
    const std::vector<OutputPlace> place = resolve_outputs(std::span(&path, 1));
    return write_letterset_file(place.front(), blocks_writer(blocks), read, FolderSync::now);
}

} // namespace lscore
