// SPDX-License-Identifier: GPL-2.0-or-later
#include "lsview/work/sheet_text.hpp"

namespace lsview {

namespace {

// Holds a small bitmap font and answers whether a given dot of a line of text is set. text_dot
// finds the character and the column within it, then takes that character's rows from
// small_letter, which searches the table. Nothing is drawn here: the caller asks dot by dot and
// does its own scaling and colouring.
struct SmallLetter {
    char c;
    std::array<std::uint8_t, TEXT_ROWS> rows;
};

constexpr SmallLetter SMALL_LETTERS[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},  {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}},  {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}},  {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},  {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},  {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},  {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},  {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},  {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},  {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {' ', {0, 0, 0, 0, 0}}, {'.', {0, 0, 0, 0, 2}},  {',', {0, 0, 0, 2, 4}}, {':', {0, 2, 0, 2, 0}},
    {'-', {0, 0, 7, 0, 0}}, {'_', {0, 0, 0, 0, 7}},  {'+', {0, 2, 7, 2, 0}}, {'*', {0, 5, 2, 5, 0}},
    {'/', {1, 1, 2, 4, 4}}, {'\\', {4, 4, 2, 1, 1}}, {'|', {2, 2, 2, 2, 2}}, {'(', {1, 2, 2, 2, 1}},
    {')', {4, 2, 2, 2, 4}}, {'~', {0, 3, 6, 0, 0}},
};

// A block, which no letter is.
constexpr std::array<std::uint8_t, TEXT_ROWS> NO_LETTER = {7, 7, 7, 7, 7};

} // namespace

// Lower case is folded to capitals first, as the table has no small letters; a character not found
// gets the block.
std::array<std::uint8_t, TEXT_ROWS> small_letter(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const SmallLetter& letter : SMALL_LETTERS)
        if (letter.c == c)
            return letter.rows;
    return NO_LETTER;
}

bool text_dot(std::string_view text, int x, int y) {
    // A negative x must go before the division, which truncates towards zero: -1 / 4 is 0 and
    // would pick the first letter.
    if (x < 0 || y < 0 || y >= TEXT_ROWS)
        return false;
    // With 4 dots a letter, x = 5 is column 1 of the second letter, and column 3 is the gap
    // between letters.
    const auto index = static_cast<std::size_t>(x / TEXT_ADVANCE);
    const int column = x % TEXT_ADVANCE;
    if (index >= text.size() || column >= 3)
        return false;
    // Bit 2 is the leftmost dot, so column 0 shifts by 2 and column 2 by none.
    return (small_letter(text[index])[static_cast<std::size_t>(y)] >> (2 - column)) & 1;
}

} // namespace lsview
