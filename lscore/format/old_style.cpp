// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/format/old_style.hpp"

#include "lscore/format/byte_access.hpp"
#include "lscore/format/byte_words.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace lscore {

static_assert(std::none_of(SCRAMBLE_KEY.begin(), SCRAMBLE_KEY.end(),
                           [](std::uint8_t b) { return b == 0; }),
              "a zero key byte would end the key cycle early");

namespace {

constexpr std::size_t MAX_RUN = 255;
constexpr std::size_t ZERO_COUNT_RUN = 256; // a count byte of 0

} // namespace

void scramble(std::span<std::uint8_t> bytes) {
    // Whole key cycles, then the rest: no division per byte.
    const std::size_t key = SCRAMBLE_KEY.size();
    std::size_t p = 0;
    for (; bytes.size() - p >= key; p += key)
        for (std::size_t i = 0; i < key; ++i)
            bytes[p + i] ^= SCRAMBLE_KEY[i];
    for (std::size_t i = 0; p + i < bytes.size(); ++i)
        bytes[p + i] ^= SCRAMBLE_KEY[i];
}

void pack_old_style_bitmap(std::span<const std::uint8_t> bitmap, std::vector<std::uint8_t>& out) {
    // Written through a pointer into room for the worst case, a lone escape byte taking three,
    // and appended; the room is not cleared first. The word scan stores 8 bytes where it may
    // keep fewer.
    const std::unique_ptr<std::uint8_t[]> room(new std::uint8_t[3 * bitmap.size() + 8]);
    std::uint8_t* dst = room.get();
    const std::uint8_t* const src = bitmap.data();
    const std::size_t size = bitmap.size();
    std::size_t i = 0;
    while (i < size) {
        // Plain bytes up to where a run starts, a word at a time while ten bytes remain: at
        // the escape byte or at three equal bytes.
        if (size - i >= 10) {
            using namespace byte_words;
            const RunScan scan = scan_for_run(src + i, OLD_STYLE_ESCAPE);
            const std::size_t plain = scan.starts == 0 ? 8 : first_byte(scan.starts);
            store_word(dst, scan.here);
            dst += plain;
            i += plain;
            if (plain == 8)
                continue;
        }
        const std::uint8_t v = src[i];
        // A run never counts what lies behind the bitmap, whatever the caller keeps there.
        const std::size_t limit = std::min(MAX_RUN, size - i);
        std::size_t n = 1;
        // Long runs, mostly of blank columns, a word at a time.
        if (limit > 8 && src[i + 1] == v) {
            const std::uint64_t same = std::uint64_t{0x0101010101010101} * v;
            for (std::uint64_t word = 0; n + 8 <= limit; n += 8) {
                std::memcpy(&word, src + i + n, sizeof word);
                if (word != same)
                    break;
            }
        }
        while (n < limit && src[i + n] == v)
            ++n;
        // The escape byte has no literal of its own; anything else needs three in a row
        // before a run is shorter than its literals.
        if (v == OLD_STYLE_ESCAPE || n >= 3) {
            dst[0] = OLD_STYLE_ESCAPE;
            dst[1] = static_cast<std::uint8_t>(n);
            dst[2] = v;
            dst += 3;
            i += n;
        } else {
            *dst++ = v;
            ++i;
        }
    }
    out.insert(out.end(), room.get(), dst);
}

std::uint16_t old_style_cell_bytes(const OldStyleInfo& info) {
    return static_cast<std::uint16_t>(info.cell_width * info.band_count);
}

std::uint16_t old_style_bitmap_length(const OldStyleInfo& info) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(info.char_count) *
                                      old_style_cell_bytes(info));
}

std::vector<std::uint8_t> build_old_style_image(const OldStyleInfo& info,
                                                std::span<const std::uint8_t> width_table,
                                                std::span<const std::uint8_t> bitmap) {
    std::size_t length = old_style_bitmap_length(info);
    std::vector<std::uint8_t> padded;
    if (bitmap.size() < length) {
        padded.assign(bitmap.begin(), bitmap.end());
        padded.resize(length, 0);
        bitmap = padded;
    }
    bitmap = bitmap.first(length);

    std::vector<std::uint8_t> image(OLD_STYLE_HEADER_SIZE, 0);
    // A lone escape byte packs to three: the worst case.
    image.reserve(OLD_STYLE_HEADER_SIZE + 3 * length + info.char_count);
    write_u16_le(image, OLD_STYLE_CELL_BYTES_POS, old_style_cell_bytes(info));
    image[OLD_STYLE_CELL_WIDTH_POS] = info.cell_width;
    image[OLD_STYLE_BAND_COUNT_POS] = info.band_count;
    image[OLD_STYLE_CHAR_COUNT_POS] = info.char_count;
    image[OLD_STYLE_RESERVED_POS] = 1;
    image[OLD_STYLE_SPACING_POS] = info.char_spacing;
    image[OLD_STYLE_REST_POS] = info.dot_height_rest;
    pack_old_style_bitmap(bitmap, image);
    const std::size_t table_start = image.size();
    image.resize(table_start + info.char_count, 0);
    std::copy_n(width_table.begin(), std::min<std::size_t>(width_table.size(), info.char_count),
                image.begin() + static_cast<long>(table_start));
    scramble(image);
    return image;
}

namespace {

bool header_fits(std::span<const std::uint8_t> plain, OldStyleInfo& found) {
    const std::uint16_t cell_bytes = read_u16_le(plain, OLD_STYLE_CELL_BYTES_POS);
    found = {plain[OLD_STYLE_CELL_WIDTH_POS], plain[OLD_STYLE_BAND_COUNT_POS],
             plain[OLD_STYLE_SPACING_POS], plain[OLD_STYLE_REST_POS],
             plain[OLD_STYLE_CHAR_COUNT_POS]};
    return cell_bytes != 0 && (cell_bytes & 0x8000) == 0 &&
           cell_bytes == old_style_cell_bytes(found) &&
           old_style_bitmap_length(found) <= OLD_STYLE_MAX_BITMAP;
}

} // namespace

bool has_old_style_header(std::span<const std::uint8_t> file_bytes) {
    if (file_bytes.size() < OLD_STYLE_HEADER_SIZE)
        return false;
    std::array<std::uint8_t, OLD_STYLE_HEADER_SIZE> plain{};
    std::copy_n(file_bytes.begin(), plain.size(), plain.begin());
    scramble(plain);
    OldStyleInfo found;
    return header_fits(plain, found);
}

OldStyleStatus read_old_style(std::span<const std::uint8_t> file_bytes, OldStyleInfo& info,
                              std::vector<std::uint8_t>& width_table,
                              std::vector<std::uint8_t>& bitmap) {
    // The application reads no further than OLD_STYLE_MAX_FILE bytes, so a longer file
    // would lose its end.
    if (file_bytes.size() < OLD_STYLE_HEADER_SIZE || file_bytes.size() > OLD_STYLE_MAX_FILE)
        return OldStyleStatus::refused;
    std::vector<std::uint8_t> plain(file_bytes.begin(), file_bytes.end());
    scramble(plain);

    OldStyleInfo found;
    if (!header_fits(plain, found))
        return OldStyleStatus::refused;
    std::size_t length = old_style_bitmap_length(found);

    std::vector<std::uint8_t> cells;
    cells.reserve(length);
    std::size_t pos = OLD_STYLE_HEADER_SIZE;
    while (cells.size() < length) {
        if (pos >= plain.size())
            return OldStyleStatus::refused;
        std::uint8_t b = plain[pos++];
        std::size_t n = 1;
        std::uint8_t v = b;
        if (b == OLD_STYLE_ESCAPE) {
            if (plain.size() - pos < 2)
                return OldStyleStatus::refused;
            n = plain[pos] == 0 ? ZERO_COUNT_RUN : plain[pos];
            v = plain[pos + 1];
            pos += 2;
        }
        // A run may reach past the bitmap; only what fits is used.
        cells.insert(cells.end(), std::min(n, length - cells.size()), v);
    }
    // The width table follows the codes. Bytes after it are not read, as the application
    // never read them (a copy may have added an end-of-file mark).
    if (plain.size() - pos < found.char_count)
        return OldStyleStatus::refused;

    info = found;
    auto table = plain.begin() + static_cast<std::ptrdiff_t>(pos);
    width_table.assign(table, table + found.char_count);
    bitmap = std::move(cells);
    return OldStyleStatus::read;
}

void old_style_cell_to_rows(const OldStyleInfo& info, std::span<const std::uint8_t> bitmap,
                            std::size_t i, std::span<std::uint8_t> rows, std::size_t stride) {
    const std::size_t start = i * old_style_cell_bytes(info);
    for (std::size_t b = 0; b < info.band_count; ++b) {
        for (std::size_t x = 0; x < info.cell_width && x / 8 < stride; ++x) {
            const std::size_t pos = start + b * info.cell_width + x;
            const std::uint8_t column = pos < bitmap.size() ? bitmap[pos] : 0;
            for (std::size_t t = 0; t < 8; ++t) {
                const std::size_t at = (8 * b + t) * stride + x / 8;
                if ((column & (0x80u >> t)) != 0 && at < rows.size())
                    rows[at] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
    }
}

} // namespace lscore
