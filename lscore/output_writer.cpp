#include "output_writer.hpp"

#include "console.hpp"
#include "messages.hpp"
#include "report.hpp"

#include <algorithm>

namespace lscore {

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
