// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a font file for lsfont's import: FreeType's readers and our code around
// them, and the project's own BDF reader. What comes out must load as a letterset, and a
// BDF font lsfont reads its own way must give the same file after another export.
#include "fuzz_check.hpp"
#include "fuzz_support.hpp"

#include "lsfont/work/bdf_export.hpp"
#include "lsfont/work/bdf_import.hpp"
#include "lsfont/work/font_commands.hpp"
#include "lsfont/work/letterset_properties.hpp"

#include <algorithm>

namespace {

void check_letterset(const std::vector<std::uint8_t>& file, bool own_bdf) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style);
    FUZZ_CHECK(loaded.status == lscore::LoadStatus::loaded);
    lsfuzz::check_letterset_records(loaded.image);
    // A spacing record longer than the export keeps comes back in the canonical layout.
    if (!own_bdf || lscore::record_data(loaded.image, 1) > lsfont::MAX_KEPT_SPACING_RECORD)
        return;
    const std::string text = lsfont::export_bdf(loaded.image, "fuzz");
    lsfont::ImportResult again = lsfont::import_bdf(text, {});
    FUZZ_CHECK(again.letterset && again.letterset->file == file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = lsfuzz::input_bytes(data, size);
    lsfont::FontBytes font;
    font.memory = bytes;
    lsfont::FontImportOptions sized;
    sized.size = 12;
    sized.hinting = size % 2 == 0;
    lsfont::FontImportOptions latin1;
    latin1.code_page = lsfont::CodePage::latin1;
    latin1.form = lscore::LettersetForm::kwv;
    // A size sought for a dot height: the search any font's metrics, however damaged, must
    // end within a few renders (run_fuzzers.sh seeds it with such a font).
    lsfont::FontImportOptions rows;
    rows.dot_height = 24;
    for (const lsfont::FontImportOptions& options :
         {lsfont::FontImportOptions{}, sized, latin1, rows}) {
        const lsfont::FontWork result = lsfont::import_font(font, options);
        FUZZ_CHECK(result.failure.has_value() == result.bytes.empty());
        if (!result.failure)
            check_letterset(result.bytes, result.own_bdf && !options.form);
    }
    // The program reads the font at offsets, as FreeType asks: the same bytes must come of it.
    lsfont::FontBytes streamed;
    streamed.size = bytes.size();
    streamed.read_at = [bytes](std::uint64_t offset, std::span<std::uint8_t> buffer) {
        if (offset >= bytes.size())
            return std::size_t{0};
        const std::size_t n = std::min(buffer.size(), bytes.size() - offset);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, buffer.begin());
        return n;
    };
    const lsfont::FontWork in_memory = lsfont::import_font(font, sized);
    const lsfont::FontWork read_at = lsfont::import_font(streamed, sized);
    FUZZ_CHECK(read_at.failure == in_memory.failure && read_at.bytes == in_memory.bytes);
    const lsfont::ImportResult bdf = lsfont::import_bdf(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), {});
    if (bdf.letterset)
        check_letterset(bdf.letterset->file, false);
    return 0;
}
