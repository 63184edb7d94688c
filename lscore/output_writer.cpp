#include "output_writer.hpp"

#include "console.hpp"
#include "letterset.hpp"
#include "messages.hpp"
#include "old_style.hpp"
#include "report.hpp"

#include <algorithm>

namespace lscore {

namespace {

// A letterset of any form or style: what the tools must never replace by another kind.
bool holds_letterset(const std::string& path) {
    LoadResult loaded = load_letterset(path, true);
    if (loaded.status == LoadStatus::loaded)
        return true;
    if (loaded.status != LoadStatus::not_new_style)
        return false;
    OldStyleInfo info;
    std::vector<std::uint8_t> widths;
    std::vector<std::uint8_t> bitmap;
    return read_old_style(loaded.other_style_bytes, info, widths, bitmap) == 0;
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
            report({Problem::cannot_open_output, path, last_host_error(), {}});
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
        for (OutputBlock block : blocks) {
            // Pieces of at most 32000 bytes, as the application wrote them.
            do {
                std::size_t piece = std::min(block.size(), WRITE_PIECE_SIZE);
                if (!file.write(block.first(piece)))
                    return false;
                block = block.subspan(piece);
            } while (!block.empty());
        }
        return true;
    });
}

} // namespace lscore
