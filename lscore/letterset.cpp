#include "letterset.hpp"

#include "byte_access.hpp"
#include "console.hpp"
#include "host_file.hpp"
#include "messages.hpp"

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

bool has_magic(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t, 3> magic) {
    return bytes.size() >= 3 && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The magic decides the form; the order of the tests is the application's own.
std::optional<LettersetForm> form_of(std::span<const std::uint8_t> bytes, bool accepts_kwv) {
    if (accepts_kwv && has_magic(bytes, MAGIC_KWV))
        return LettersetForm::kwv;
    if (has_magic(bytes, MAGIC_KWS))
        return LettersetForm::kws;
    if (has_magic(bytes, MAGIC_KWS_SHORT))
        return LettersetForm::kws_short;
    return std::nullopt;
}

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
    if (n < MIN_RECORDS || n > MAX_RECORDS)
        return false;
    if (entry_of(header, form, 0) != header_size(form))
        return false;
    for (std::size_t k = 1; k < n; ++k) {
        std::uint32_t entry = entry_of(header, form, k);
        if (entry <= entry_of(header, form, k - 1) || entry > file_length)
            return false;
    }
    return true;
}

} // namespace

LoadResult parse_letterset(std::vector<std::uint8_t> file_bytes, bool accepts_kwv_and_old_style) {
    LoadResult result;
    if (file_bytes.size() < MAGIC_PROBE_SIZE) {
        result.status = LoadStatus::incorrect_format;
        return result;
    }
    std::optional<LettersetForm> form = form_of(file_bytes, accepts_kwv_and_old_style);
    if (!form) {
        if (accepts_kwv_and_old_style) {
            result.status = LoadStatus::not_new_style;
            result.other_style_bytes = std::move(file_bytes);
        } else {
            result.status = LoadStatus::incorrect_format;
        }
        return result;
    }
    std::size_t size = header_size(*form);
    // Offsets are 32-bit in the file, so a longer file cannot be a letterset.
    if (file_bytes.size() < size || file_bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
        !offsets_sound(std::span(file_bytes).first(size), *form, file_bytes.size())) {
        result.status = LoadStatus::incorrect_format;
        return result;
    }
    result.image.form = *form;
    result.image.header.assign(file_bytes.begin(), file_bytes.begin() + static_cast<long>(size));
    file_bytes.erase(file_bytes.begin(), file_bytes.begin() + static_cast<long>(size));
    result.image.body = std::move(file_bytes);
    result.status = LoadStatus::loaded;
    return result;
}

LoadResult load_letterset(const std::string& path, bool accepts_kwv_and_old_style) {
    LoadResult result;
    std::optional<InputFile> file = open_input_file(path);
    if (!file) {
        print_line(msg::cannot_open_input);
        result.status = LoadStatus::cannot_open;
        return result;
    }
    // Taken before the bytes are read, so a change made while they are read shows as well.
    std::optional<FileStamp> stamp = file->stamp();
    std::vector<std::uint8_t> bytes;
    // Only the new style needs the whole file; anything else is read just far enough for
    // the old-style reader to judge it.
    std::array<std::uint8_t, MAGIC_PROBE_SIZE> probe{};
    std::size_t probed = file->read(probe);
    bool new_style = probed == probe.size() && form_of(probe, accepts_kwv_and_old_style);
    std::uint64_t limit = new_style || !accepts_kwv_and_old_style
                              ? std::numeric_limits<std::uint64_t>::max()
                              : OTHER_STYLE_READ_LIMIT + 1;
    ReadStatus status = file->read_all(bytes, limit);
    if (status == ReadStatus::out_of_memory) {
        print_line(msg::out_of_memory);
        result.status = LoadStatus::out_of_memory;
        return result;
    }
    if (status == ReadStatus::failed) {
        print_line(msg::cannot_open_input);
        result.status = LoadStatus::cannot_open;
        return result;
    }
    file.reset();
    result = parse_letterset(std::move(bytes), accepts_kwv_and_old_style);
    result.stamp = stamp;
    if (result.status == LoadStatus::incorrect_format)
        print_line(msg::incorrect_format);
    return result;
}

std::uint8_t record_count(const LettersetImage& image) {
    return image.header[3];
}

std::uint32_t record_offset(const LettersetImage& image, std::size_t k) {
    return entry_of(image.header, image.form, k);
}

void set_record_offset(LettersetImage& image, std::size_t k, std::uint32_t offset) {
    if (image.form == LettersetForm::kws_short)
        write_u16_le(image.header, FIRST_ENTRY_POS + 2 * k, static_cast<std::uint16_t>(offset));
    else
        write_u32_le(image.header, FIRST_ENTRY_POS + 4 * k, offset);
}

std::uint32_t record_data(const LettersetImage& image, std::size_t k) {
    return record_offset(image, k) - static_cast<std::uint32_t>(image.header.size());
}

std::span<const std::uint8_t> record_bytes(const LettersetImage& image, std::size_t k) {
    std::span<const std::uint8_t> body = image.body;
    std::size_t pos = std::min<std::size_t>(record_data(image, k), body.size());
    return body.subspan(pos);
}

std::vector<std::uint8_t> build_letterset_header(LettersetForm form,
                                                 std::span<const std::uint32_t> body_positions) {
    LettersetImage image;
    image.form = form;
    image.header.assign(header_size(form), 0);
    auto magic = magic_of(form);
    std::copy(magic.begin(), magic.end(), image.header.begin());
    std::size_t n = std::min(body_positions.size(), MAX_RECORDS);
    image.header[3] = static_cast<std::uint8_t>(n);
    for (std::size_t k = 0; k < n; ++k)
        set_record_offset(image, k,
                          body_positions[k] + static_cast<std::uint32_t>(header_size(form)));
    return std::move(image.header);
}

} // namespace lscore
