// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/batch_run.hpp"

#include "lscore/host/console.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/run/batch_help.hpp"
#include "lscore/run/batch_naming.hpp"
#include "lscore/run/letterset_loading.hpp"
#include "lscore/run/ordered_work.hpp"
#include "lscore/run/program.hpp"
#include "lscore/run/report.hpp"
#include "lscore/run/sync_crew.hpp"
#include "lscore/work/shown_text.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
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

// The same for an output as it was resolved: the file at its name, or the name in its folder.
std::string place_key(const OutputPlace& place) {
    if (!place.folder || place.folder->stamp == FileStamp{})
        return "name " + place.path;
    if (place.existing)
        return "file " + file_id(*place.existing);
    return "in " + file_id(place.folder->stamp) + " " + place.name;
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
                                        std::span<const std::string> outputs,
                                        std::span<const OutputPlace> places) {
    std::map<std::string, std::size_t> first_writer;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        auto [at, fresh] = first_writer.emplace(place_key(places[k]), k);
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

// Why the words of the command line are no batch to run: the exit status, after the usage
// or a note; nullopt when they may be one.
std::optional<int> refused_arguments(std::span<const std::string_view> args) {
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
    return std::nullopt;
}

// Every name of the batch, each output resolved once, as it is checked.
struct BatchNames {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<OutputPlace> places;
};

BatchNames name_batch(const FileBatch& batch, std::span<const std::string_view> args) {
    const OutputPattern pattern = prepare_output_pattern(args.size() >= 2 ? args[1] : args[0]);
    BatchNames names;
    for (std::size_t k = 0; k < batch.names.size(); ++k) {
        names.inputs.push_back(batch_input_path(batch, k));
        names.outputs.push_back(batch_output_path(pattern, batch, k));
    }
    names.places = resolve_outputs(names.outputs);
    return names;
}

// One letterset as a worker left it.
struct FileOutcome {
    std::size_t answers_before = 0; // of the disk-full question, when its loading began
    LettersetFile loaded;           // its image handed to the work when it loaded
    FileResult result;
    std::exception_ptr thrown; // rethrown where one thread would have met it
    // What the existing output holds when it is no letterset, which writing would destroy.
    std::optional<std::string> output_holds;
};

// A letterset taken in the batch's order, its output written ahead to its temporary file,
// to be synced with the rest of its window.
struct PendingFile {
    std::size_t k = 0;
    FileOutcome outcome;
    std::vector<OutputBlock> blocks; // views of outcome.result.blocks
    ContentWriter writer;
    PreparedOutput prepared;
};

// Lettersets wanted in memory at once, ahead of the one put in place, and threads that sync
// them: enough that the syncs of a window cost the disk about one.
constexpr std::size_t WINDOW_FILES = 32;
constexpr std::size_t WINDOW_BYTES = 32u << 20;
constexpr std::size_t SYNC_THREADS = 16;

// Writes the batch's outputs a window at a time: every file of the window written and
// synced together, then in the batch's order each one's lines printed and the file put in
// place after its own sync, and the folders synced once at the end of the window. So a
// later letterset's lines come only once the earlier one is in place, and a full disk is
// asked about for a letterset before any later one.
struct BatchWriter {
    const BatchNames& names;
    // Loads and works on letterset k again, on this thread.
    std::function<FileOutcome(std::size_t k)> remake;
    SyncCrew crew{SYNC_THREADS};
    std::vector<std::unique_ptr<PendingFile>> window;
    std::size_t window_bytes = 0;
    int exit_status = 0;

    BatchWriter(const BatchNames& batch_names, std::function<FileOutcome(std::size_t)> again)
        : names(batch_names), remake(std::move(again)) {}
    // Also where an exception ends the run: no file may go while its sync runs.
    ~BatchWriter() { settle(); }
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;
    bool take(std::size_t k, FileOutcome& outcome);
    bool refresh(PendingFile& pending);
    void write_ahead(PendingFile& pending);
    void settle();
    bool flush();
    bool finish(PendingFile& pending);
    bool report_result(PendingFile& pending);
};

bool BatchWriter::take(std::size_t k, FileOutcome& outcome) {
    auto pending = std::make_unique<PendingFile>();
    pending->k = k;
    pending->outcome = std::move(outcome);
    (void)refresh(*pending);
    write_ahead(*pending);
    window.push_back(std::move(pending));
    if (window.size() < WINDOW_FILES && window_bytes < WINDOW_BYTES)
        return true;
    return flush();
}

// A letterset loaded before the disk-full question was last answered is loaded again, as
// one at a time would load it after the answer: the user may have deleted or changed its
// file to free the space. What was written ahead of it goes.
bool BatchWriter::refresh(PendingFile& pending) {
    if (pending.outcome.answers_before == try_again_answers())
        return false;
    pending.prepared = {};
    pending.blocks.clear();
    pending.writer = {};
    pending.outcome = remake(pending.k);
    return true;
}

// What writes its output; false when it has none to write.
bool take_output(PendingFile& pending) {
    const FileOutcome& outcome = pending.outcome;
    const FileResult& result = outcome.result;
    if (outcome.thrown || outcome.loaded.parsed.status != LoadStatus::loaded || result.failure ||
        outcome.output_holds)
        return false;
    pending.blocks.assign(result.blocks.begin(), result.blocks.end());
    pending.writer = result.writer ? result.writer : blocks_writer(pending.blocks);
    return true;
}

// Its output written to its temporary file, to be synced with the rest of the window.
void BatchWriter::write_ahead(PendingFile& pending) {
    if (!take_output(pending))
        return;
    pending.prepared = prepare_letterset_file(names.places[pending.k], pending.writer);
    for (const OutputBlock block : pending.blocks)
        window_bytes += block.size();
}

// Prints what the letterset's work left to say; false when there is nothing to write, and
// then exit_status says whether the run goes on.
bool BatchWriter::report_result(PendingFile& pending) {
    const std::string& input = names.inputs[pending.k];
    print_line(input);
    if (pending.outcome.thrown)
        std::rethrow_exception(pending.outcome.thrown);
    const LettersetFile& loaded = pending.outcome.loaded;
    if (loaded.parsed.status != LoadStatus::loaded) {
        report(load_failure(loaded, input));
        exit_status = loaded.parsed.status == LoadStatus::out_of_memory ? 1 : 0;
        return false;
    }
    FileResult& result = pending.outcome.result;
    if (result.failure) {
        if (result.failure->path.empty())
            result.failure->path = input;
        report(*result.failure);
        exit_status = result.failure->problem == Problem::out_of_memory ? 1 : 0;
        return false;
    }
    print_text(result.printed);
    if (!result.remark.empty())
        note_file(input, result.remark);
    if (const std::optional<std::string>& holds = pending.outcome.output_holds) {
        report({Problem::cannot_open_output,
                names.outputs[pending.k],
                {},
                "is " + *holds +
                    ", not a letterset, and would be lost: give another name, or --force to "
                    "replace it (nothing written)"});
        return false;
    }
    return true;
}

// Puts one letterset in place; false when the run ends.
bool BatchWriter::finish(PendingFile& pending) {
    if (pending.prepared.file)
        crew.wait(*pending.prepared.file);
    // Written again below, now that the window's syncs are done.
    if (refresh(pending))
        (void)take_output(pending);
    if (!report_result(pending))
        return exit_status == 0;
    const std::size_t k = pending.k;
    const std::string& input = names.inputs[k];
    // Only its own name is left for an output that is the input (clashing_outputs).
    const bool in_place = plain_spelling(names.outputs[k]) == plain_spelling(input);
    const std::optional<FileStamp>& read = pending.outcome.loaded.stamp;
    if (in_place && !read) {
        report({Problem::changed_meanwhile, input, {}, {}});
        return false;
    }
    // Written ahead and fallen short, perhaps before an earlier letterset's question freed
    // space: tried once more before this one's own question.
    if (!pending.prepared.written || !pending.prepared.file->synced)
        pending.prepared = prepare_letterset_file(names.places[k], pending.writer);
    if (!place_letterset_file(names.places[k], pending.prepared, pending.writer,
                              in_place ? read : std::nullopt, FolderSync::later))
        return false;
    note(quoted_name(input) + " -> " + quoted_name(names.outputs[k]));
    return true;
}

// Waits for the syncs still running of the files the run ended before, which are then
// discarded with the window.
void BatchWriter::settle() {
    for (const std::unique_ptr<PendingFile>& pending : window)
        if (pending && pending->prepared.file)
            crew.wait(*pending->prepared.file);
}

bool BatchWriter::flush() {
    // All at once: the file system then makes one commit of its journal for many syncs,
    // where syncs begun one by one as the files are written each wait for their own.
    for (const std::unique_ptr<PendingFile>& pending : window)
        if (pending->prepared.written)
            crew.start(*pending->prepared.file);
    std::set<const OutputFolder*> folders;
    bool going_on = true;
    for (std::unique_ptr<PendingFile>& pending : window) {
        going_on = finish(*pending);
        if (!going_on)
            break;
        if (const OutputPlace& place = names.places[pending->k]; place.folder)
            folders.insert(place.folder.get());
        pending.reset(); // its memory, before the next one's work
    }
    for (const OutputFolder* folder : folders)
        sync_folder(*folder);
    if (!going_on && exit_status == 0)
        exit_status = 1;
    settle();
    window.clear();
    window_bytes = 0;
    return going_on;
}

} // namespace

int run_batch(const WorkMaker& make_work, std::span<const std::string_view> args,
              const BatchOptions& options) {
    if (std::optional<int> status = refused_arguments(args))
        return *status;
    FileBatch batch;
    if (BatchStatus status = expand_input_pattern(args[0], batch); status != BatchStatus::ok) {
        report(batch_failure(status, args[0]));
        return 1;
    }
    const BatchNames names = name_batch(batch, args);
    if (std::optional<Failure> clash = clashing_outputs(batch, names.outputs, names.places)) {
        report(*clash);
        return 1;
    }
    // Loading and the program's work run on the workers; the names, the reports, the
    // writing with its question and the renaming stay here, in the batch's order.
    const std::size_t workers =
        std::max<std::size_t>(1, std::min(options.workers, names.inputs.size()));
    std::vector<FileWork> works;
    for (std::size_t w = 0; w < workers; ++w)
        works.push_back(make_work());
    // One more for this thread, which loads a letterset again after a question.
    works.push_back(make_work());
    OrderedWork<FileOutcome> work;
    work.make = [&works, &names, force = options.force](std::size_t worker, std::size_t k) {
        FileOutcome outcome;
        outcome.answers_before = try_again_answers();
        try {
            outcome.loaded = load_letterset(names.inputs[k], AcceptedForms::kws_and_kws_short);
            if (outcome.loaded.parsed.status == LoadStatus::loaded)
                outcome.result = works[worker](std::move(outcome.loaded.parsed.image));
            // An input rewritten in place is a letterset, or it did not load.
            if (!force && plain_spelling(names.outputs[k]) != plain_spelling(names.inputs[k]))
                outcome.output_holds = other_content(names.outputs[k], OutputKind::letterset);
        } catch (...) {
            outcome.thrown = std::current_exception();
        }
        return outcome;
    };
    BatchWriter writer{names, [&work, workers](std::size_t k) { return work.make(workers, k); }};
    bool completed = true;
    work.use = [&writer, &completed](std::size_t k, FileOutcome& outcome) {
        return completed = writer.take(k, outcome);
    };
    // Two lettersets ahead for each worker keep them busy while this thread writes, and a
    // window more while it waits for a window's syncs.
    run_in_order(names.inputs.size(), workers, WINDOW_FILES, work, 2);
    if (completed)
        (void)writer.flush();
    return writer.exit_status;
}

} // namespace lscore
