/*
 * Runs the lsbdf commands: the first word and the argument count choose export or import, and
 * anything else gets the usage text. Both commands read their whole input, convert it in memory
 * and only then call write_bytes, so a refused input returns before the output path is used. The
 * line that begins with Wrote is printed after a successful write. The exit status is 0 then and 1
 * for every failure, the usage text included.
 */
#include "bdf_tool.hpp"

#include "bdf_export.hpp"
#include "bdf_import.hpp"
#include "letterset_properties.hpp"
#include "lscore/console.hpp"
#include "lscore/host_file.hpp"
#include "lscore/letterset.hpp"
#include "lscore/messages.hpp"
#include "lscore/report.hpp"
#include "lscore/output_writer.hpp"

#include <array>
#include <string>

namespace lsbdf {

namespace {

int usage() {
    lscore::print_line("Usage: lsbdf export LETTERSET OUT.bdf");
    lscore::print_line("       lsbdf import IN.bdf LETTERSET [--form KWS|KWs|KWV]");
    return 1;
}

bool write_bytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::array<lscore::OutputBlock, 1> blocks = {lscore::OutputBlock(bytes)};
    return lscore::write_letterset_file(path, blocks);
}

int run_export(const std::string& letterset, const std::string& out) {
    lscore::LoadResult loaded = lscore::load_letterset(letterset, true);
    if (loaded.status == lscore::LoadStatus::not_new_style)
        lscore::print_line(lscore::msg::incorrect_format);
    else if (loaded.status != lscore::LoadStatus::loaded)
        lscore::report(lscore::load_failure(loaded, letterset));
    // Either branch above has printed its line by now; loaded.image is used only past this point.
    if (loaded.status != lscore::LoadStatus::loaded)
        return 1;
    const std::string text = export_bdf(loaded.image, family_from_path(letterset));
    // A view into text, which has to live until write_bytes returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!write_bytes(out, std::span(bytes, text.size())))
        return 1;
    lscore::print_line("Wrote " + out + " (" +
                       std::to_string(lscore::record_count(loaded.image) - 1) + " glyphs)");
    return 0;
}

int run_import(const std::string& bdf, const std::string& out, const ImportOptions& options) {
    std::optional<lscore::InputFile> file = lscore::open_input_file(bdf);
    if (!file) {
        lscore::print_line(lscore::msg::cannot_open_input);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    // One byte more than the maximum is asked for, so that the size test below can tell a file of
    // exactly 67108864 bytes, which is accepted, from a larger one.
    lscore::ReadStatus status = file->read_all(bytes, MAX_BDF_FILE_BYTES + 1);
    if (status == lscore::ReadStatus::out_of_memory) {
        lscore::print_line(lscore::msg::out_of_memory);
        return 1;
    }
    if (status != lscore::ReadStatus::ok) {
        lscore::print_line(lscore::msg::cannot_open_input);
        return 1;
    }
    if (bytes.size() > MAX_BDF_FILE_BYTES) {
        lscore::print_line(bdf + " is larger than 64 MiB, too large for a letterset's font");
        return 1;
    }
    ImportResult result = import_bdf(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
    if (!result.letterset) {
        lscore::print_line(describe(result.error));
        return 1;
    }
    const ImportedLetterset& letterset = *result.letterset;
    // Printed before the write, so the note is shown even when the write fails.
    if (!letterset.note.empty())
        lscore::print_line(letterset.note);
    if (!write_bytes(out, letterset.file))
        return 1;
    // Record 0 is not counted as a glyph: 100 records are reported as 99 glyphs.
    lscore::print_line("Wrote " + out + " (" + std::string(form_name(letterset.form)) + ", " +
                       std::to_string(letterset.records - 1) + " glyphs, dot height " +
                       std::to_string(letterset.dot_height) + ", character spacing " +
                       std::to_string(letterset.spacing) + ")");
    return 0;
}

} // namespace

int run_lsbdf(std::span<const std::string_view> args) {
    // The import test below reads args[0] before it looks at the size, so an empty list must leave
    // here.
    if (args.empty())
        return usage();
    if (args.size() == 3 && args[0] == "export")
        return run_export(std::string(args[1]), std::string(args[2]));
    if (args[0] == "import" && (args.size() == 3 || args.size() == 5)) {
        ImportOptions options;
        // With three arguments the form stays unset and import_font chooses it; with five, a wrong
        // option word or form name is refused before a file is opened.
        if (args.size() == 5) {
            options.form = form_from_name(args[4]);
            if (args[3] != "--form" || !options.form)
                return usage();
        }
        return run_import(std::string(args[1]), std::string(args[2]), options);
    }
    return usage();
}

} // namespace lsbdf
