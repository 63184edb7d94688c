/*
 * Converts between a spacing value and the record that stores it as the position of a dot. Reading
 * decodes the rows, keeps the last bytes of the widest ones and takes the rightmost dot in them;
 * building writes a row whose last byte holds that dot. A spacing of 10, for example, is stored as
 * width 2 with dot 0x20, which reads back as 8 * 2 - 1 - 5 = 10.
 */
#include "spacing_record.hpp"

#include "byte_access.hpp"
#include "glyph_codec.hpp"

namespace lscore {

SpacingValues read_spacing_record(const LettersetImage& image) {
    return read_spacing_record(record_bytes(image, 0), image.form);
}

SpacingValues read_spacing_record(std::span<const std::uint8_t> record, LettersetForm form) {
    ByteReader in{record};
    SpacingValues values;
    values.dot_height = in.next();
    std::uint8_t second = in.next();
    // Outside the "KWV" form the second byte is taken off the height, modulo 256: 20 and 19, as
    // build_spacing_record writes them, leave 1 row.
    int rows = form == LettersetForm::kwv ? values.dot_height
                                          : static_cast<std::uint8_t>(values.dot_height - second);
    int widest = 0;
    std::uint8_t bits = 0;
    // Every pass consumes at least one byte and the reader yields zeros past the end, which
    // read as a repeat of 0 rows: that ends the scan, so a damaged record cannot loop.
    for (int done = 0; done < rows;) {
        std::uint8_t code = in.next();
        if (form == LettersetForm::kwv)
            in.skip(1);
        int width = 0;
        std::uint8_t last = 0;
        if (code == 0) {
            std::uint8_t count = in.next();
            if (count == 0)
                break;
            done += count;
            continue;
        }
        if (code == 255) {
            in.skip(1);
        } else if (code == 1) {
            last = in.next();
            width = 1;
        } else {
            for (int produced = 0; produced < code;) {
                std::uint8_t b = in.next();
                if (b != ROW_ESCAPE) {
                    last = b;
                    ++produced;
                    continue;
                }
                std::uint8_t count = in.next();
                std::uint8_t value = 0xFF;
                // The high bit marks a run of 0xFF with no value byte after it: a count of 0x83
                // gives three of them.
                if (count & 0x80)
                    count = static_cast<std::uint8_t>(count - 0x80);
                else
                    value = in.next();
                if (count != 0) // a run of no bytes leaves the last byte as it was
                    last = value;
                produced += count;
            }
            width = code;
        }
        ++done;
        // Rows of the same width pool their last bytes; a wider row discards what narrower ones
        // left.
        if (width != 0 && width == widest) {
            bits |= last;
        } else if (width > widest) {
            widest = width;
            bits = last;
        }
    }
    int trailing = 0;
    // Stops at 8 when no dot was found; with no rows at all the spacing becomes 0 - 1 - 8 = -9.
    while (trailing < 8 && !(bits & (1u << trailing)))
        ++trailing;
    values.spacing = static_cast<std::int16_t>(8 * widest - 1 - trailing);
    return values;
}

std::vector<std::uint8_t> build_spacing_record(LettersetForm form, int spacing,
                                               std::uint8_t dot_height) {
    auto width = static_cast<std::uint8_t>((spacing >> 3) + 1);
    auto dot = static_cast<std::uint8_t>(0x80 >> (spacing & 7));
    bool kwv = form == LettersetForm::kwv;
    std::vector<std::uint8_t> record;
    record.reserve(kwv ? 3u * dot_height + 7 : 6);
    record.push_back(dot_height);
    record.push_back(kwv ? 0 : static_cast<std::uint8_t>(dot_height - 1));
    record.push_back(width);
    if (kwv)
        record.push_back(0);
    if (width == 1) {
        record.push_back(dot);
    } else {
        // The run repeats the dot in each byte of the row, but only the last byte counts when the
        // record is read.
        record.insert(record.end(), {ROW_ESCAPE, width, dot});
    }
    if (kwv) {
        // The "KWV" form codes every row: the dot row first, then blank rows.
        for (int r = 1; r < dot_height; ++r)
            record.insert(record.end(), {1, 0, 0});
    }
    return record;
}

} // namespace lscore
