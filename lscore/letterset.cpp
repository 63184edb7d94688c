/*
 * Reads letterset files into an image of header and body, and builds the headers for new ones.
 * load_letterset looks at the first bytes to decide how much of a file is needed, then hands the
 * bytes to parse_letterset, which makes every check again on memory alone. The outcome travels in
 * a LoadResult, whose fault describe_format_fault turns into words. Table entries count from the
 * start of the file, but the body is stored without its header, so the functions at the end
 * convert between the two by the header size. Those that read records rely on the table check made
 * while parsing.
 */
#include "letterset.hpp"

#include "byte_access.hpp"
#include "host_file.hpp"
#include "old_style.hpp"

#include <algorithm>
#include <limits>
#include <new>

namespace lscore {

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

namespace {

// Input shorter than the magic does not match; the size test keeps std::equal from reading past
// its end.
bool has_magic(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t, 3> magic) {
    return bytes.size() >= 3 && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The magic decides the form; the order of the tests is the application's own.
std::optional<LettersetForm> form_of(std::span<const std::uint8_t> bytes, bool accepts_kwv) {
    // Where KWV is not accepted, such a file ends as nullopt, and the callers test for that magic
    // again to name the fault.
    if (accepts_kwv && has_magic(bytes, MAGIC_KWV))
        return LettersetForm::kwv;
    if (has_magic(bytes, MAGIC_KWS))
        return LettersetForm::kws;
    if (has_magic(bytes, MAGIC_KWS_SHORT))
        return LettersetForm::kws_short;
    return std::nullopt;
}

// The short form stores 2-byte entries, the others 4-byte ones: entry 3 lies 6 or 12 bytes after
// the first. Both come back as 32 bits, so callers need not care about the form.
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
    // The record count is the byte after the three of the magic. The caller has already made sure
    // that the header is complete.
    std::size_t n = header[3];
    if (n < MIN_RECORDS || n > MAX_RECORDS)
        return false;
    // The body is cut off right behind the header, so record 0 must begin exactly there.
    if (entry_of(header, form, 0) != header_size(form))
        return false;
    // Offsets must rise strictly: after a first entry of H, the entries H+10 and H+10 fail at the
    // second of them. An entry equal to the file length passes, which leaves that record without
    // bytes.
    for (std::size_t k = 1; k < n; ++k) {
        std::uint32_t entry = entry_of(header, form, k);
        if (entry <= entry_of(header, form, k - 1) || entry > file_length)
            return false;
    }
    return true;
}

// Whether the open file reads as an old-style letterset; only for the message, so a file
// that cannot be read again is simply not one.
bool reads_as_old_style(std::span<const std::uint8_t> bytes) {
    // The decoded parts are thrown away; only the return code counts, where 0 means that the file
    // could be read.
    OldStyleInfo info;
    std::vector<std::uint8_t> widths;
    std::vector<std::uint8_t> bitmap;
    return read_old_style(bytes.first(std::min<std::size_t>(bytes.size(), OLD_STYLE_MAX_FILE + 1)),
                          info, widths, bitmap) == 0;
}

// read_all begins at the first byte again, so it does not matter that the probe has moved the file
// position.
bool looks_old_style(InputFile& file) {
    std::vector<std::uint8_t> bytes;
    return file.read_all(bytes, OLD_STYLE_MAX_FILE + 1) == ReadStatus::ok &&
           reads_as_old_style(bytes);
}

} // namespace

LoadResult parse_letterset(std::vector<std::uint8_t> file_bytes, bool accepts_kwv_and_old_style) {
    LoadResult result;
    // Copied before the bytes are moved on, so that a message can still show them. A file of fewer
    // bytes fills only the first places.
    std::copy_n(file_bytes.begin(), std::min(file_bytes.size(), result.first_bytes.size()),
                result.first_bytes.begin());
    if (file_bytes.size() < MAGIC_PROBE_SIZE) {
        result.status = LoadStatus::incorrect_format;
        result.fault = FormatFault::too_short;
        return result;
    }
    std::optional<LettersetForm> form = form_of(file_bytes, accepts_kwv_and_old_style);
    if (!form) {
        if (accepts_kwv_and_old_style) {
            result.status = LoadStatus::not_new_style;
            // Handed back whole, so the caller can try the old-style reader without opening the
            // file again.
            result.other_style_bytes = std::move(file_bytes);
        } else {
            result.status = LoadStatus::incorrect_format;
            result.fault = has_magic(file_bytes, MAGIC_KWV) ? FormatFault::kwv_form
                                                            : FormatFault::unknown_magic;
        }
        return result;
    }
    std::size_t size = header_size(*form);
    // Assumed until all checks have passed; the returns below only have to name the fault.
    result.status = LoadStatus::incorrect_format;
    if (file_bytes.size() < size) {
        result.fault = FormatFault::short_header;
        return result;
    }
    if (file_bytes.size() > MAX_LETTERSET_FILE) {
        result.fault = FormatFault::too_large;
        return result;
    }
    // The table is read from the header alone, which is possible only after the length test above.
    if (!offsets_sound(std::span(file_bytes).first(size), *form, file_bytes.size())) {
        result.fault = FormatFault::damaged_table;
        return result;
    }
    result.image.form = *form;
    result.image.header.assign(file_bytes.begin(), file_bytes.begin() + static_cast<long>(size));
    // Removing the header from the front lets the same buffer become the body. With a header of
    // 200 bytes, file offset 200 turns into body position 0.
    file_bytes.erase(file_bytes.begin(), file_bytes.begin() + static_cast<long>(size));
    result.image.body = std::move(file_bytes);
    result.status = LoadStatus::loaded;
    return result;
}

namespace {

// A file up to this long is read whole at once: the probe of its first bytes would cost
// more system calls than the bytes that it spares. Every letterset of a usual size is.
constexpr std::uint64_t READ_WHOLE_AT_ONCE = 256 * 1024;

// The judgement of a file whose first bytes are not a letterset the caller takes.
void judge_other_form(LoadResult& result, std::span<const std::uint8_t> probe) {
    result.status = LoadStatus::incorrect_format;
    result.fault = has_magic(probe, MAGIC_KWV) ? FormatFault::kwv_form : FormatFault::unknown_magic;
}

// Reads the file from its start into bytes; false, with the result saying why, when it
// cannot.
bool read_into(InputFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit,
               LoadResult& result) {
    switch (file.read_all(bytes, limit)) {
    case ReadStatus::ok:
        return true;
    case ReadStatus::out_of_memory:
        result.status = LoadStatus::out_of_memory;
        return false;
    case ReadStatus::failed:
        break;
    }
    // Only the error is filled in; the status stays as a new LoadResult has it.
    result.error = last_host_error();
    return false;
}

} // namespace

LoadResult load_letterset(const std::string& path, bool accepts_kwv_and_old_style) {
    LoadResult result;
    std::optional<InputFile> file = open_input_file(path);
    if (!file) {
        result.error = last_host_error();
        return result;
    }
    // Taken before the bytes are read, so a change made while they are read shows as well.
    std::optional<FileStamp> stamp = file->stamp();
    std::vector<std::uint8_t> bytes;
    // Only the new style needs the whole file; anything else is read just far enough for
    // the old-style reader to judge it, and not at all where no old style is read. A small
    // file is read whole in any case and then cut to what would have been read.
    std::uint64_t limit = MAX_LETTERSET_FILE + 1;
    // Without a stamp the size is unknown, and the file takes the route with the probe.
    if (stamp && stamp->size <= READ_WHOLE_AT_ONCE) {
        if (!read_into(*file, bytes, limit, result))
            return result;
        file.reset();
        std::copy_n(bytes.begin(), std::min(bytes.size(), result.first_bytes.size()),
                    result.first_bytes.begin());
        if (bytes.size() < MAGIC_PROBE_SIZE) {
            result.status = LoadStatus::incorrect_format;
            result.fault = FormatFault::too_short;
            return result;
        }
        // Only the probe is judged, as in the other branch, so the way of reading does not change
        // the verdict.
        const std::span<const std::uint8_t> probe = std::span(bytes).first(MAGIC_PROBE_SIZE);
        if (!form_of(probe, accepts_kwv_and_old_style)) {
            if (!accepts_kwv_and_old_style) {
                judge_other_form(result, probe);
                if (result.fault == FormatFault::unknown_magic)
                    result.fault =
                        reads_as_old_style(bytes) ? FormatFault::old_style : old_style_fault(bytes);
                return result;
            }
            limit = OLD_STYLE_MAX_FILE + 1;
        }
        // Cuts an old-style candidate to the length that the other branch would have read, so both
        // pass on the same bytes.
        if (bytes.size() > limit)
            bytes.resize(static_cast<std::size_t>(limit));
    } else {
        std::array<std::uint8_t, MAGIC_PROBE_SIZE> probe{};
        std::size_t probed = file->read(probe);
        // The probe starts out zeroed, so places that a short read did not reach are shown as zero
        // bytes.
        std::copy_n(probe.begin(), result.first_bytes.size(), result.first_bytes.begin());
        if (probed < probe.size() && stamp && stamp->size >= probe.size()) {
            result.error = last_host_error(); // the file is long enough: the read failed
            return result;
        }
        if (probed < probe.size()) {
            result.status = LoadStatus::incorrect_format;
            result.fault = FormatFault::too_short;
            return result;
        }
        if (!form_of(probe, accepts_kwv_and_old_style)) {
            if (!accepts_kwv_and_old_style) {
                judge_other_form(result, probe);
                // Reads the file a second time, but only when its magic is unknown and the message
                // depends on the answer.
                if (result.fault == FormatFault::unknown_magic && looks_old_style(*file))
                    result.fault = FormatFault::old_style;
                else if (result.fault == FormatFault::unknown_magic)
                    result.fault = old_style_fault(probe);
                return result;
            }
            limit = OLD_STYLE_MAX_FILE + 1;
        }
        // Starts at the first byte again, so the probed bytes are part of what parse_letterset
        // gets.
        if (!read_into(*file, bytes, limit, result))
            return result;
        file.reset();
    }
    if (bytes.size() > MAX_LETTERSET_FILE) {
        result.status = LoadStatus::incorrect_format;
        result.fault = FormatFault::too_large;
        return result;
    }
    // The assignment below replaces the whole result, so what was seen first is kept aside, and
    // the stamp is stored only afterwards.
    std::array<std::uint8_t, 4> first = result.first_bytes;
    result = parse_letterset(std::move(bytes), accepts_kwv_and_old_style);
    result.first_bytes = first;
    result.stamp = stamp;
    return result;
}

// Meant for bytes that the old-style reader has refused: a header of that style then points to a
// damaged file, anything else to an unknown one.
FormatFault old_style_fault(std::span<const std::uint8_t> file_bytes) {
    return has_old_style_header(file_bytes) ? FormatFault::damaged_old_style
                                            : FormatFault::unknown_magic;
}

std::string describe_format_fault(const LoadResult& result, std::string_view program) {
    const std::string name(program);
    switch (result.fault) {
    case FormatFault::too_short:
        return "not a letterset: shorter than 8 bytes";
    case FormatFault::kwv_form:
        return "\"KWV\" form: " + name + " reads the \"KWS\" and \"KWs\" forms only";
    case FormatFault::old_style:
        return "old style: " + name + " reads new-style lettersets only";
    case FormatFault::damaged_old_style:
        return "an old-style letterset that cannot be read: cut short, too long or damaged";
    case FormatFault::short_header:
        return "a letterset cut short in its header";
    case FormatFault::damaged_table:
        return "a damaged letterset: its record table points outside the file";
    case FormatFault::too_large:
        return "not a letterset: larger than any letterset can be";
    // These two have no fixed text and go on to the message made from the first bytes.
    case FormatFault::unknown_magic:
    case FormatFault::none:
        break;
    }
    std::string shown;
    for (std::uint8_t b : result.first_bytes) {
        // Quote and backslash are escaped along with the unprintable bytes, so the quoted text can
        // be read in one way only: 4B 00 27 41 becomes K\x00\x27A.
        if (b >= 0x20 && b < 0x7F && b != '\'' && b != '\\') {
            shown += static_cast<char>(b);
        } else {
            constexpr std::string_view digits = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[b >> 4];
            shown += digits[b & 15];
        }
    }
    return "not a letterset: starts with '" + shown + "'";
}

std::uint8_t record_count(const LettersetImage& image) {
    return image.header[3];
}

// Counts from the start of the file, header included. k must be below record_count; it is not
// checked here.
std::uint32_t record_offset(const LettersetImage& image, std::size_t k) {
    return entry_of(image.header, image.form, k);
}

// The short form keeps only the low 16 bits, so 70000 would be stored as 4464. New offsets
// therefore have to pass offsets_fit first.
void set_record_offset(LettersetImage& image, std::size_t k, std::uint32_t offset) {
    if (image.form == LettersetForm::kws_short)
        write_u16_le(image.header, FIRST_ENTRY_POS + 2 * k, static_cast<std::uint16_t>(offset));
    else
        write_u32_le(image.header, FIRST_ENTRY_POS + 4 * k, offset);
}

// Position in the body: an entry of 250 with a 200-byte header gives 50. The subtraction cannot go
// below zero, because a parsed table starts at the header size and rises from there.
std::uint32_t record_data(const LettersetImage& image, std::size_t k) {
    return record_offset(image, k) - static_cast<std::uint32_t>(image.header.size());
}

// The span runs to the end of the body, not to the next record. The position is held to the body
// size, since subspan may not start beyond it; the result is then empty.
std::span<const std::uint8_t> record_bytes(const LettersetImage& image, std::size_t k) {
    std::span<const std::uint8_t> body = image.body;
    std::size_t pos = std::min<std::size_t>(record_data(image, k), body.size());
    return body.subspan(pos);
}

// Added in 64 bits, because in 32 a position near the upper end would wrap round to a small offset
// and pass. An empty list fits.
bool offsets_fit(LettersetForm form, std::span<const std::uint32_t> body_positions) {
    const std::uint64_t reach = form == LettersetForm::kws_short
                                    ? SHORT_FORM_MAX_OFFSET
                                    : std::numeric_limits<std::uint32_t>::max();
    return std::all_of(body_positions.begin(), body_positions.end(), [&](std::uint32_t position) {
        return std::uint64_t{position} + header_size(form) <= reach;
    });
}

std::vector<std::uint8_t> build_letterset_header(LettersetForm form,
                                                 std::span<const std::uint32_t> body_positions) {
    // An empty vector tells the caller that some offset is too large for the form.
    if (!offsets_fit(form, body_positions))
        return {};
    LettersetImage image;
    image.form = form;
    // Entries beyond the last record stay zero.
    image.header.assign(header_size(form), 0);
    auto magic = magic_of(form);
    std::copy(magic.begin(), magic.end(), image.header.begin());
    // Positions beyond MAX_RECORDS are left out of both the count and the table.
    std::size_t n = std::min(body_positions.size(), MAX_RECORDS);
    image.header[3] = static_cast<std::uint8_t>(n);
    // Body position 0 becomes an entry equal to the header size, which is what offsets_sound asks
    // of the first record.
    for (std::size_t k = 0; k < n; ++k)
        set_record_offset(image, k,
                          body_positions[k] + static_cast<std::uint32_t>(header_size(form)));
    // A member of a local is not moved on return by itself; without std::move the header would be
    // copied.
    return std::move(image.header);
}

} // namespace lscore
