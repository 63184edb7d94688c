/*
 * Turns text into numbers, with nullopt for whatever does not fit. parse_whole_number and
 * parse_fraction want the entire text to be the number and check its range; parse_typed_number
 * allows blanks around it and a leading '+', and leaves the range to its caller.
 */
#include "lscore/run/number_parsing.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lscore {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::optional<int> parse_whole_number(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<double> parse_fraction(std::string_view text, double limit) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", and a nan would slip past the limit, as comparing it
    // gives false.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > limit)
        return std::nullopt;
    return value;
}

std::optional<int> parse_typed_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    int value = 0;
    std::size_t digits = 0;
    // Once past the cap, value stays at TYPED_NUMBER_CAP + 1 however many digits follow, so it
    // cannot grow until it overflows.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        value = std::min(value * 10 + (text[i] - '0'), TYPED_NUMBER_CAP + 1);
    while (i < text.size() && is_blank(text[i]))
        ++i;
    // Refuses a lone "+", and "1 2", where the scan stops at the 2.
    if (digits == 0 || i != text.size())
        return std::nullopt;
    return value;
}

} // namespace lscore
