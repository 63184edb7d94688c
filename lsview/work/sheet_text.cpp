#include "lsview/work/sheet_text.hpp"

namespace lsview {

std::array<std::uint8_t, TEXT_ROWS> small_letter(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
    case '0':
        return {7, 5, 5, 5, 7};
    case '1':
        return {2, 6, 2, 2, 7};
    case '2':
        return {7, 1, 7, 4, 7};
    case '3':
        return {7, 1, 3, 1, 7};
    case '4':
        return {5, 5, 7, 1, 1};
    case '5':
        return {7, 4, 7, 1, 7};
    case '6':
        return {7, 4, 7, 5, 7};
    case '7':
        return {7, 1, 2, 2, 2};
    case '8':
        return {7, 5, 7, 5, 7};
    case '9':
        return {7, 5, 7, 1, 7};
    case 'A':
        return {2, 5, 7, 5, 5};
    case 'B':
        return {6, 5, 6, 5, 6};
    case 'C':
        return {3, 4, 4, 4, 3};
    case 'D':
        return {6, 5, 5, 5, 6};
    case 'E':
        return {7, 4, 6, 4, 7};
    case 'F':
        return {7, 4, 6, 4, 4};
    case 'G':
        return {3, 4, 5, 5, 3};
    case 'H':
        return {5, 5, 7, 5, 5};
    case 'I':
        return {7, 2, 2, 2, 7};
    case 'J':
        return {1, 1, 1, 5, 2};
    case 'K':
        return {5, 5, 6, 5, 5};
    case 'L':
        return {4, 4, 4, 4, 7};
    case 'M':
        return {5, 7, 7, 5, 5};
    case 'N':
        return {6, 5, 5, 5, 5};
    case 'O':
        return {2, 5, 5, 5, 2};
    case 'P':
        return {6, 5, 6, 4, 4};
    case 'Q':
        return {2, 5, 5, 6, 3};
    case 'R':
        return {6, 5, 6, 5, 5};
    case 'S':
        return {3, 4, 2, 1, 6};
    case 'T':
        return {7, 2, 2, 2, 2};
    case 'U':
        return {5, 5, 5, 5, 7};
    case 'V':
        return {5, 5, 5, 5, 2};
    case 'W':
        return {5, 5, 7, 7, 5};
    case 'X':
        return {5, 5, 2, 5, 5};
    case 'Y':
        return {5, 5, 2, 2, 2};
    case 'Z':
        return {7, 1, 2, 4, 7};
    case ' ':
        return {0, 0, 0, 0, 0};
    case '.':
        return {0, 0, 0, 0, 2};
    case ',':
        return {0, 0, 0, 2, 4};
    case ':':
        return {0, 2, 0, 2, 0};
    case '-':
        return {0, 0, 7, 0, 0};
    case '_':
        return {0, 0, 0, 0, 7};
    case '+':
        return {0, 2, 7, 2, 0};
    case '*':
        return {0, 5, 2, 5, 0};
    case '/':
        return {1, 1, 2, 4, 4};
    case '\\':
        return {4, 4, 2, 1, 1};
    case '|':
        return {2, 2, 2, 2, 2};
    case '(':
        return {1, 2, 2, 2, 1};
    case ')':
        return {4, 2, 2, 2, 4};
    case '~':
        return {0, 3, 6, 0, 0};
    default:
        return {7, 7, 7, 7, 7}; // a block, which no letter is
    }
}

bool text_dot(std::string_view text, int x, int y) {
    if (x < 0 || y < 0 || y >= TEXT_ROWS)
        return false;
    const auto index = static_cast<std::size_t>(x / TEXT_ADVANCE);
    const int column = x % TEXT_ADVANCE;
    if (index >= text.size() || column >= 3)
        return false;
    return (small_letter(text[index])[static_cast<std::size_t>(y)] >> (2 - column)) & 1;
}

} // namespace lsview
