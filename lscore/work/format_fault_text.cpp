// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/work/format_fault_text.hpp"

namespace lscore {

// Turns the fault recorded in a load result into one line of text. The named faults return their
// own sentence from the switch; unknown_magic and none leave it and are described by the file's
// first bytes, escaped to printable ASCII.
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
    case FormatFault::unknown_magic:
    case FormatFault::none:
        break;
    }
    std::string shown;
    for (std::uint8_t b : result.first_bytes) {
        // The quote and the backslash are escaped as well, so the closing quote stays unambiguous
        // and a backslash shown always begins an escape.
        if (b >= 0x20 && b < 0x7F && b != '\'' && b != '\\') {
            shown += static_cast<char>(b);
        } else {
            constexpr std::string_view digits = "0123456789ABCDEF";
            shown += "\\x";
            // High four bits first: 0x1B gives "1", then "B".
            shown += digits[b >> 4];
            shown += digits[b & 15];
        }
    }
    return "not a letterset: starts with '" + shown + "'";
}

} // namespace lscore
