#include "lscore/run/batch_run.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/batch_help.hpp"
#include "lscore/run/batch_naming.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/ordered_work.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/shown_text.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <string>

namespace lscore {

namespace {

Failure batch_failure(BatchStatus status, std::string_view argument) {
    switch (status) {
    case BatchStatus::out_of_memory:
        return {Problem::out_of_memory, std::string(argument), {}, {}};
    case BatchStatus::ambiguous_name:
        return {Problem::ambiguous_name, std::string(argument), {}, {}};
    default:
        return {Problem::no_files_found, std::string(argument), {}, {}};
    }
}

std::string file_id(const FileStamp& stamp) {
    return std::to_string(stamp.volume) + ":" + std::to_string(stamp.file_id_high) + ":" +
           std::to_string(stamp.file_id);
}

// What a path leads to: the file it names, through links and other spellings, where one
// exists; else the name it will be created at, through a link that names no file yet, in
// the folder it will be created in.
std::string file_key(const std::string& path) {
    const std::string name = path_through_links(path).value_or(path);
    if (std::optional<FileStamp> stamp = stamp_of_file(name))
        return "file " + file_id(*stamp);
    const std::string folder = directory_of(name);
    if (std::optional<FileStamp> stamp = stamp_of_file(folder.empty() ? "." : folder))
        return "in " + file_id(*stamp) + " " + name.substr(folder.size());
    return "name " + name;
}

// The path without the "./" folders and doubled separators that change nothing.
std::string plain_spelling(std::string_view path) {
    std::string plain;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find('/'), path.size());
        const std::string_view part = path.substr(0, end);
        if (part != "." && !(part.empty() && !plain.empty()))
            plain.append(part).append(end < path.size() ? "/" : "");
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return plain;
}

// Every output name, before anything is written: two inputs written to one name, or an
// output that is another input of the batch, would destroy a letterset the user still has.
std::optional<Failure> clashing_outputs(const FileBatch& batch,
                                        std::span<const std::string> outputs) {
    std::map<std::string, std::size_t> first_writer;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        auto [at, fresh] = first_writer.emplace(file_key(outputs[k]), k);
        if (!fresh)
            return Failure{Problem::refused,
                           {},
                           {},
                           quoted_name(batch_input_path(batch, at->second)) + " and " +
                               quoted_name(batch_input_path(batch, k)) +
                               " would both be written to " + quoted_name(outputs[k]) +
                               ": nothing written"};
    }
    for (std::size_t k = 0; k < batch.names.size(); ++k) {
        const std::string input = batch_input_path(batch, k);
        auto writer = first_writer.find(file_key(input));
        // Its own output under another name (a link, a linked folder) is the input still:
        // written there, the original would be gone.
        if (writer != first_writer.end() && writer->second == k &&
            plain_spelling(outputs[k]) != plain_spelling(input))
            return Failure{Problem::refused,
                           {},
                           {},
                           quoted_name(outputs[k]) + " leads to " + quoted_name(input) +
                               " itself, through a link or another name: give an output that is "
                               "another file, or the input's own name to rewrite it: nothing "
                               "written"};
        if (writer != first_writer.end() && writer->second != k)
            return Failure{Problem::refused,
                           {},
                           {},
                           quoted_name(batch_input_path(batch, writer->second)) +
                               " would be written over " + quoted_name(input) + " (as " +
                               quoted_name(outputs[writer->second]) +
                               "), another letterset of the batch: nothing written"};
    }
    return std::nullopt;
}

// `read` is the stamp of the input when the output is that input: it is replaced only if no
// other program changed it since.
bool write_result(const std::string& output, const FileResult& result,
                  const std::optional<FileStamp>& read) {
    if (result.writer)
        return write_letterset_file(output, result.writer, read);
    std::vector<OutputBlock> blocks(result.blocks.begin(), result.blocks.end());
    return write_letterset_file(output, blocks, read);
}

} // namespace

std::optional<std::string> expanded_pattern_reason(std::string_view argument) {
    const std::string name(argument);
    if (is_existing_directory(name))
        return std::string("names an existing folder");
    if (path_exists(name))
        return std::string("names an existing file");
    if (argument.find_first_of("*?") != argument.npos)
        return std::string("holds a wildcard");
    if (argument.find_first_of("./\\") != argument.npos)
        return std::string("holds a '.' or a folder separator");
    return std::nullopt;
}

namespace {

// What made a third name of what should be a pattern, in the terms of the user's shell: a
// POSIX shell expands patterns that are not quoted, cmd splits names at their blanks.
#ifdef _WIN32
constexpr char EXPANDED_PATTERNS[] =
    ": cmd splits a name with blanks into several unless it is in double quotes, as in ";
#else
constexpr char EXPANDED_PATTERNS[] =
    ", as a pattern the shell expanded would: quote patterns, as in ";
#endif

// One letterset as a worker left it.
struct FileOutcome {
    LettersetFile loaded; // its image handed to the work when it loaded
    FileResult result;
    std::exception_ptr thrown; // rethrown where one thread would have met it
};

} // namespace

int run_batch(const WorkMaker& make_work, std::span<const std::string_view> args,
              std::size_t workers) {
    // An empty name, as from an unset shell variable, is no name: DOS could not pass one.
    if (args.empty() || args[0].empty()) {
        print_usage();
        return refuse_command_line(args.empty() ? "no INPUT given"
                                                : "an empty INPUT names nothing");
    }
    const std::string example = quoted_text(example_output_pattern(program_name()));
    // Left empty, the output pattern would rewrite every input in place.
    if (args.size() >= 2 && args[1].empty()) {
        note("an empty output pattern names no output: give one, such as " + example +
             ", or none to rewrite the lettersets in place");
        return 1;
    }
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (std::optional<std::string> reason = expanded_pattern_reason(args[i])) {
            note(quoted_name(args[i]) + " after the two patterns " + *reason + EXPANDED_PATTERNS +
                 std::string(program_name()) + " " + quoted_text("*.kv") + " " + example);
            return 1;
        }
    }

    FileBatch batch;
    if (BatchStatus status = expand_input_pattern(args[0], batch); status != BatchStatus::ok) {
        report(batch_failure(status, args[0]));
        return 1;
    }
    const OutputPattern pattern = prepare_output_pattern(args.size() >= 2 ? args[1] : args[0]);
    std::vector<std::string> inputs(batch.names.size());
    std::vector<std::string> outputs(batch.names.size());
    for (std::size_t k = 0; k < batch.names.size(); ++k) {
        inputs[k] = batch_input_path(batch, k);
        outputs[k] = batch_output_path(pattern, batch, k);
    }
    if (std::optional<Failure> clash = clashing_outputs(batch, outputs)) {
        report(*clash);
        return 1;
    }

    // Loading and the program's work run on the workers; the names, the reports, the
    // writing with its question and the renaming stay here, in the batch's order.
    workers = std::max<std::size_t>(1, std::min(workers, inputs.size()));
    std::vector<FileWork> works;
    for (std::size_t w = 0; w < workers; ++w)
        works.push_back(make_work());
    int exit_status = 0;
    OrderedWork<FileOutcome> work;
    work.make = [&works, &inputs](std::size_t worker, std::size_t k) {
        FileOutcome outcome;
        try {
            outcome.loaded = load_letterset(inputs[k], AcceptedForms::kws_and_kws_short);
            if (outcome.loaded.parsed.status == LoadStatus::loaded)
                outcome.result = works[worker](std::move(outcome.loaded.parsed.image));
        } catch (...) {
            outcome.thrown = std::current_exception();
        }
        return outcome;
    };
    work.use = [&inputs, &outputs, &exit_status](std::size_t k, FileOutcome& outcome) {
        const std::string& input = inputs[k];
        print_line(input);
        if (outcome.thrown)
            std::rethrow_exception(outcome.thrown);
        const LettersetFile& loaded = outcome.loaded;
        if (loaded.parsed.status != LoadStatus::loaded) {
            report(load_failure(loaded, input));
            if (loaded.parsed.status == LoadStatus::out_of_memory) {
                exit_status = 1;
                return false;
            }
            return true;
        }
        FileResult& result = outcome.result;
        if (result.failure) {
            if (result.failure->path.empty())
                result.failure->path = input;
            report(*result.failure);
            if (result.failure->problem == Problem::out_of_memory) {
                exit_status = 1;
                return false;
            }
            return true;
        }
        print_text(result.printed);
        if (!result.remark.empty())
            note_file(input, result.remark);
        // Only its own name is left for an output that is the input (clashing_outputs).
        const bool in_place = plain_spelling(outputs[k]) == plain_spelling(input);
        if (in_place && !loaded.stamp) {
            report({Problem::changed_meanwhile, input, {}, {}});
            exit_status = 1;
            return false;
        }
        if (!write_result(outputs[k], result, in_place ? loaded.stamp : std::nullopt)) {
            exit_status = 1;
            return false;
        }
        note(quoted_name(input) + " -> " + quoted_name(outputs[k]));
        return true;
    };
    // Two lettersets ahead for each worker keep them busy while this thread writes.
    run_in_order(inputs.size(), workers, 2 * workers, work);
    return exit_status;
}

} // namespace lscore
