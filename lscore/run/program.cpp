// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/program.hpp"

#include "lscore/host/console.hpp"
#include "lscore/run/report.hpp"
#include "lscore/work/messages.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace lscore {

namespace {

// Carries one program from its arguments to its exit status. program_main stores the Program in
// running, sorts the words with parse_command_line, then answers the version, the help or a
// refusal itself, or hands the names and options to the program's body. The usage printers read
// running without a null test, so they may be called only after program_main has set it.
const Program* running = nullptr;

bool is_option_word(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '-';
}

// Where the whole manual is: a manual page where there are such, installed or in the source
// tree before that, and on Windows the text file that the zip holds beside the programs.
std::string manual_line(std::string_view program) {
    const std::string name(program);
#ifdef _WIN32
    return "More in the manual: manual\\" + name + ".txt in the folder of " + name + ".exe";
#else
    return "Manual page: man " + name + ", or man -l build/man/" + name + ".1 after a build";
#endif
}

void print_banner(std::string_view title) {
    print_line(title);
    print_line(msg::maker_notice);
    print_line(" ");
}

} // namespace

// Searches from the back, so the first hit is the latest given. The pointer leads into options and
// holds only until that vector changes or goes away.
const GivenOption* CommandLine::last(std::string_view option) const {
    auto found = std::find_if(options.rbegin(), options.rend(),
                              [option](const GivenOption& given) { return given.name == option; });
    return found == options.rend() ? nullptr : &*found;
}

ParsedCommandLine parse_command_line(std::span<const std::string_view> args,
                                     std::span<const OptionSpec> options,
                                     bool slash_question_is_help) {
    ParsedCommandLine parsed;
    bool help = false, version = false, options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Once options_ended is set, even "--help" lands among the names. Where
        // slash_question_is_help is false, "/?" becomes a name here too, so the help branch below
        // needs no test of its own for it.
        if (options_ended || !(is_option_word(arg) || (slash_question_is_help && arg == "/?"))) {
            parsed.line.names.push_back(arg);
        } else if (arg == "--") {
            options_ended = true; // and it is no name itself
        } else if (arg == "--help" || arg == "-h" || arg == "/?") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else {
            const auto declared =
                std::find_if(options.begin(), options.end(),
                             [arg](const OptionSpec& o) { return o.name == arg; });
            // For "a.kv --png x b.kv" names_before is 1, as only a.kv has been stored by now.
            GivenOption given{arg, {}, parsed.line.names.size()};
            if (declared == options.end()) {
                // Only the first problem is kept, and the loop goes on, since a later --help or
                // --version still overrides it.
                if (parsed.refusal.empty())
                    parsed.refusal = std::string(arg) + ": no such option";
                continue;
            }
            if (!declared->value.empty()) {
                if (i + 1 == args.size()) {
                    if (parsed.refusal.empty())
                        parsed.refusal =
                            std::string(arg) + " needs a value: " + std::string(declared->value);
                    continue;
                }
                // Moving i on keeps the value out of the loop: in "--slant --help", with --slant
                // taking a value, --help is that value and asks for nothing.
                given.value = args[++i]; // whatever it looks like, as "--slant -0.2"
            }
            parsed.line.options.push_back(given);
        }
    }
    if (version)
        parsed.request = Request::version;
    else if (help)
        parsed.request = Request::help;
    else if (!parsed.refusal.empty())
        parsed.request = Request::refused;
    return parsed;
}

void print_usage() {
    for (std::string_view line : running->usage)
        print_line(line);
}

void print_usage_on_errors() {
    for (std::string_view line : running->usage)
        print_error_line(line);
}

int refuse_command_line(std::string_view reason) {
    const std::string name(program_name());
    note(std::string(reason) + "; " + name + " --help shows the usage");
    return 1;
}

int program_main(const Program& program, int argc, char** argv) {
    running = &program;
    set_program_name(program.name);
    int status = 1;
    try {
        // words owns the text that args, and through it the names and options in parsed, only
        // point into, so it has to live until the body returns.
        const std::vector<std::string> words = program_arguments(argc, argv);
        const std::vector<std::string_view> args(words.begin(), words.end());
#ifdef _WIN32
        constexpr bool slash_question_is_help = true;
#else
        constexpr bool slash_question_is_help = false;
#endif
        const ParsedCommandLine parsed =
            parse_command_line(args, program.options, slash_question_is_help);
        // Answered before the banner, so the output is the one line of name and version.
        if (parsed.request == Request::version) {
            print_line(std::string(program.name) + " " + std::string(VERSION));
            status = 0;
        } else {
            if (!program.title.empty())
                print_banner(program.title);
            if (parsed.request == Request::help) {
                print_usage();
                for (std::string_view line : program.help)
                    print_line(line);
                print_line(manual_line(program.name));
                status = 0;
            } else if (parsed.request == Request::refused) {
                status = refuse_command_line(parsed.refusal);
            } else {
                status = program.body(parsed.line);
            }
        }
    } catch (const std::bad_alloc&) {
        // The buffers of a run are few and large; without them there is nothing to do.
        report({Problem::out_of_memory, {}, {}, {}});
        status = 1;
    }
    // Comes after the catch, so output lost in a run that ran out of memory is reported too; a
    // status of 0 turns into 1 here.
    if (int lost = finish_output(); lost != 0) {
        note("standard output: " + output_loss_reason(lost));
        status = 1;
    }
    return status;
}

} // namespace lscore
