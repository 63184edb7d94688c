// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/letterset.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/format/old_style.hpp"

#include <algorithm>
#include <limits>
#include <new>

namespace lscore {

// Takes the bytes of a whole file apart into a header and a body, answers questions about where
// records lie in them, and builds new headers. parse_letterset picks the form from the magic,
// checks the offset table and then splits the bytes; a refused file comes back with a status and,
// when the format is at fault, the reason. Offsets in the header count from the start of the file,
// while body positions count from the end of the header: record_data converts one way and
// build_letterset_header the other. The record functions read the header by the image's form, so
// the two must agree.
std::span<const std::uint8_t, 3> magic_of(LettersetForm form) {
    switch (form) {
    case LettersetForm::kwv:
        return MAGIC_KWV;
    case LettersetForm::kws_short:
        return MAGIC_KWS_SHORT;
    default:
        return MAGIC_KWS;
    }
}

std::string_view form_name(LettersetForm form) {
    switch (form) {
    case LettersetForm::old_style:
        return "old style";
    case LettersetForm::kwv:
        return "KWV";
    case LettersetForm::kws_short:
        return "KWs";
    case LettersetForm::kws:
        break;
    }
    return "KWS";
}

std::optional<LettersetForm> form_from_name(std::string_view name) {
    // The old style is left out of the list, so its name gives nullopt although form_name can
    // produce it.
    for (LettersetForm form : {LettersetForm::kws, LettersetForm::kws_short, LettersetForm::kwv})
        if (name == form_name(form))
            return form;
    return std::nullopt;
}

namespace {

bool has_magic(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t, 3> magic) {
    // The size test must come first, because std::equal reads three bytes from the start whatever
    // the span holds.
    return bytes.size() >= 3 && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Entries are 2 bytes wide in the short form and 4 in the others: entry 3 lies at byte 10 or at
// byte 16.
std::uint32_t entry_of(std::span<const std::uint8_t> header, LettersetForm form, std::size_t k) {
    std::size_t pos = FIRST_ENTRY_POS;
    if (form == LettersetForm::kws_short)
        return read_u16_le(header, pos + 2 * k);
    return read_u32_le(header, pos + 4 * k);
}

// A table that does not start right after the header, or whose records do not follow one
// another inside the file, cannot be worked on without reading outside it.
bool offsets_sound(std::span<const std::uint8_t> header, LettersetForm form,
                   std::uint64_t file_length) {
    std::size_t n = header[3];
    // The upper bound also keeps the loop below inside the header: entry 99 of a long header takes
    // bytes 400 to 403, its last four.
    if (n < MIN_RECORDS || n > MAX_RECORDS)
        return false;
    if (entry_of(header, form, 0) != header_size(form))
        return false;
    for (std::size_t k = 1; k < n; ++k) {
        std::uint32_t entry = entry_of(header, form, k);
        // Offsets must rise strictly, so 404, 500, 500 is refused. An offset equal to the file
        // length passes, which leaves the last record with no bytes.
        if (entry <= entry_of(header, form, k - 1) || entry > file_length)
            return false;
    }
    return true;
}

// Whether the open file reads as an old-style letterset; only for the message, so a file
// that cannot be read again is simply not one.
bool reads_as_old_style(std::span<const std::uint8_t> bytes) {
    OldStyleInfo info;
    std::vector<std::uint8_t> widths;
    std::vector<std::uint8_t> bitmap;
    return read_old_style(bytes.first(std::min<std::size_t>(bytes.size(), OLD_STYLE_MAX_FILE + 1)),
                          info, widths, bitmap) == OldStyleStatus::read;
}

} // namespace

// The magic decides the form; the order of the tests is the application's own.
std::optional<LettersetForm> form_of(std::span<const std::uint8_t> first_bytes,
                                     AcceptedForms accepted) {
    if (accepted == AcceptedForms::every_form_and_style && has_magic(first_bytes, MAGIC_KWV))
        return LettersetForm::kwv;
    if (has_magic(first_bytes, MAGIC_KWS))
        return LettersetForm::kws;
    if (has_magic(first_bytes, MAGIC_KWS_SHORT))
        return LettersetForm::kws_short;
    return std::nullopt;
}

LoadResult parse_letterset(std::vector<std::uint8_t> file_bytes, AcceptedForms accepted) {
    LoadResult result;
    // Copied ahead of all checks, so that refused files carry their first bytes too; a file of
    // fewer than four leaves zeros in the rest.
    std::copy_n(file_bytes.begin(), std::min(file_bytes.size(), result.first_bytes.size()),
                result.first_bytes.begin());
    if (file_bytes.size() < MAGIC_PROBE_SIZE) {
        result.status = LoadStatus::incorrect_format;
        result.fault = FormatFault::too_short;
        return result;
    }
    std::optional<LettersetForm> form = form_of(file_bytes, accepted);
    if (!form) {
        if (accepted == AcceptedForms::every_form_and_style) {
            result.status = LoadStatus::not_new_style;
            if (file_bytes.size() > OLD_STYLE_MAX_FILE + 1)
                file_bytes.resize(OLD_STYLE_MAX_FILE + 1);
            result.other_style_bytes = std::move(file_bytes);
        } else {
            result.status = LoadStatus::incorrect_format;
            result.fault = refused_form_fault(file_bytes);
        }
        return result;
    }
    std::size_t size = header_size(*form);
    // Set ahead of the three checks below, which then fill in just the fault; the status changes
    // to loaded once all have passed.
    result.status = LoadStatus::incorrect_format;
    if (file_bytes.size() < size) {
        result.fault = FormatFault::short_header;
        return result;
    }
    if (file_bytes.size() > MAX_LETTERSET_FILE) {
        result.fault = FormatFault::too_large;
        return result;
    }
    if (!offsets_sound(std::span(file_bytes).first(size), *form, file_bytes.size())) {
        result.fault = FormatFault::damaged_table;
        return result;
    }
    result.image.form = *form;
    // The header has to be copied before the erase shifts the body down to the front. The body
    // then takes over the file's own buffer instead of a second copy.
    result.image.header.assign(file_bytes.begin(), file_bytes.begin() + static_cast<long>(size));
    file_bytes.erase(file_bytes.begin(), file_bytes.begin() + static_cast<long>(size));
    result.image.body = std::move(file_bytes);
    result.status = LoadStatus::loaded;
    return result;
}

FormatFault refused_form_fault(std::span<const std::uint8_t> file_bytes) {
    // Goes from the most definite answer to the least: the magic, then a full old-style read, then
    // the old-style header alone.
    if (has_magic(file_bytes, MAGIC_KWV))
        return FormatFault::kwv_form;
    if (reads_as_old_style(file_bytes))
        return FormatFault::old_style;
    return old_style_fault(file_bytes);
}

FormatFault old_style_fault(std::span<const std::uint8_t> file_bytes) {
    return has_old_style_header(file_bytes) ? FormatFault::damaged_old_style
                                            : FormatFault::unknown_magic;
}

std::uint8_t record_count(const LettersetImage& image) {
    return image.header[3];
}

std::uint32_t record_offset(const LettersetImage& image, std::size_t k) {
    return entry_of(image.header, image.form, k);
}

void set_record_offset(LettersetImage& image, std::size_t k, std::uint32_t offset) {
    // The short form keeps the low 16 bits, so 65536 would be stored as 0. Check offsets with
    // offsets_fit first, as build_letterset_header does.
    if (image.form == LettersetForm::kws_short)
        write_u16_le(image.header, FIRST_ENTRY_POS + 2 * k, static_cast<std::uint16_t>(offset));
    else
        write_u32_le(image.header, FIRST_ENTRY_POS + 4 * k, offset);
}

// The subtraction is unsigned: a zero spare entry under a 404-byte header gives 4294966892, not a
// negative position. record_bytes cuts such a value to the end of the body, which makes the record
// empty.
std::uint32_t record_data(const LettersetImage& image, std::size_t k) {
    return record_offset(image, k) - static_cast<std::uint32_t>(image.header.size());
}

std::span<const std::uint8_t> record_bytes(const LettersetImage& image, std::size_t k) {
    std::span<const std::uint8_t> body = image.body;
    std::size_t pos = std::min<std::size_t>(record_data(image, k), body.size());
    return body.subspan(pos);
}

std::span<const std::uint8_t> own_record_bytes(const LettersetImage& image, std::size_t k) {
    const std::span<const std::uint8_t> from = record_bytes(image, k);
    const std::size_t start = image.body.size() - from.size();
    std::size_t end = image.body.size();
    // Looks at all records rather than at k + 1, so the result does not depend on the table being
    // in order. With starts 0, 40 and 70 in a body of 100 bytes, record 1 gets 30 bytes. Records
    // that share its start do not end it.
    for (std::size_t j = 0; j < record_count(image); ++j) {
        const std::size_t other = std::min<std::size_t>(record_data(image, j), image.body.size());
        if (other > start && other < end)
            end = other;
    }
    return from.first(end - start);
}

std::uint8_t record_rows(const LettersetImage& image, std::size_t k) {
    // The limit is the table's capacity, not the record count: a zero spare entry reads as an
    // empty record and so gives 0 rows.
    return k < MAX_RECORDS ? record_rows(record_bytes(image, k)) : 0;
}

namespace {

bool starts_within(std::uint64_t reach, LettersetForm measured_in,
                   std::span<const std::uint32_t> body_positions) {
    return std::all_of(body_positions.begin(), body_positions.end(), [&](std::uint32_t position) {
        // Added in 64 bits, since a position near the top of the 32-bit range would wrap and seem
        // to fit. An empty list fits.
        return std::uint64_t{position} + header_size(measured_in) <= reach;
    });
}

} // namespace

bool offsets_fit(LettersetForm form, std::span<const std::uint32_t> body_positions) {
    if (form == LettersetForm::kws_short)
        return starts_within_short_reach(form, body_positions);
    return starts_within(std::numeric_limits<std::uint32_t>::max(), form, body_positions);
}

// The header counts against the reach: the last start that fits is 65331 measured with the
// 204-byte header and 65131 with the 404-byte one.
bool starts_within_short_reach(LettersetForm measured_in,
                               std::span<const std::uint32_t> body_positions) {
    return starts_within(SHORT_FORM_MAX_OFFSET, measured_in, body_positions);
}

LettersetForm smallest_form_for(std::span<const std::uint32_t> body_positions) {
    return offsets_fit(LettersetForm::kws_short, body_positions) ? LettersetForm::kws_short
                                                                 : LettersetForm::kws;
}

std::vector<std::uint8_t> build_letterset_header(LettersetForm form,
                                                 std::span<const std::uint32_t> body_positions) {
    if (!offsets_fit(form, body_positions))
        return {};
    LettersetImage image;
    image.form = form;
    image.header.assign(header_size(form), 0);
    auto magic = magic_of(form);
    std::copy(magic.begin(), magic.end(), image.header.begin());
    // Positions past the hundredth get no entry, which keeps the writes inside the header, but
    // offsets_fit above has tested them as well.
    std::size_t n = std::min(body_positions.size(), MAX_RECORDS);
    image.header[3] = static_cast<std::uint8_t>(n);
    for (std::size_t k = 0; k < n; ++k)
        set_record_offset(image, k,
                          body_positions[k] + static_cast<std::uint32_t>(header_size(form)));
    return std::move(image.header);
}

} // namespace lscore
