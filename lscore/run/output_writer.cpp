#include "lscore/run/output_writer.hpp"

#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"
#include "lscore/host/console.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/messages.hpp"
#include "lscore/run/report.hpp"

#include <algorithm>

namespace lscore {

namespace {

// A letterset of any form or style: what the tools must never replace by another kind.
bool holds_letterset(const std::string& path) {
    LettersetFile loaded = load_letterset(path, AcceptedForms::every_form_and_style);
    if (loaded.parsed.status == LoadStatus::loaded)
        return true;
    if (loaded.parsed.status != LoadStatus::not_new_style)
        return false;
    OldStyleInfo info;
    std::vector<std::uint8_t> widths;
    std::vector<std::uint8_t> bitmap;
    return read_old_style(loaded.parsed.other_style_bytes, info, widths, bitmap) ==
           OldStyleStatus::read;
}

} // namespace

namespace {

// The successor is made in the target's folder: when the target itself may be written, or
// is not there, the folder is what refused, and the user should hear so.
Failure creation_failure(const std::string& path, HostError reason) {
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

std::optional<std::string> refusal_to_replace(const std::string& output,
                                              std::span<const std::string> inputs,
                                              bool writes_letterset) {
    if (!path_exists(output))
        return std::nullopt;
    for (const std::string& input : inputs)
        if (is_same_file(output, input))
            return "is also the input: give another name for the output (nothing written)";
    if (!writes_letterset && holds_letterset(output))
        return "is a letterset, which this would replace: give another name (nothing written)";
    return std::nullopt;
}

bool ask_try_again() {
    print_line(msg::try_again);
    std::optional<char> answer = read_char();
    if (!answer)
        return false; // no one is there to free space: never retry without end
    if (*answer != '\n')
        skip_rest_of_line();
    return *answer != 'n' && *answer != 'N';
}

bool write_letterset_file(const std::string& path, const ContentWriter& writer) {
    for (;;) {
        std::optional<ReplacementFile> file = create_replacement_file(path);
        if (!file) {
            report(creation_failure(path, last_host_error()));
            return false;
        }
        if (writer(*file)) {
            // A sync or close that fails after complete writes is how some file systems
            // report a full disk, so it gets the same question.
            CommitStatus status = file->commit();
            if (status == CommitStatus::done)
                return true;
            if (status == CommitStatus::cannot_replace) {
                report({Problem::cannot_open_output, path, last_host_error(), {}});
                return false;
            }
        }
        HostError reason = last_host_error();
        file->discard();
        report({Problem::disk_full, path, reason, {}});
        if (!ask_try_again())
            return false;
    }
}

bool write_letterset_file(const std::string& path, std::span<const OutputBlock> blocks) {
    return write_letterset_file(path, [blocks](ReplacementFile& file) {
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
    });
}

} // namespace lscore
