#pragma once
// Where a number text's digits end, as powers of ten: the measure by which
// the tests and the accuracy benchmark judge a text and a cut.

#include <algorithm>
#include <string>

// The place of the last digit that a cut text keeps, as a power of ten.
inline int lastKeptPlace(const std::string &text)
{
    const std::size_t e = text.find('E');
    const std::string mantissa = text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const std::size_t comma = mantissa.find(',');
    const int decimals = comma == std::string::npos ? 0 : int(mantissa.size() - comma - 1);
    return exponent - decimals;
}

// The place of the 15th significant digit of a number text, as a power of
// ten: the text stands for its number to within one unit there.
inline int fifteenthPlace(const std::string &text)
{
    const std::size_t e = text.find('E');
    if (e != std::string::npos)
        return std::stoi(text.substr(e + 1)) - 14;
    const std::size_t start = text[0] == '-' ? 1 : 0;
    const std::size_t comma = std::min(text.find(','), text.size());
    if (text.compare(start, comma - start, "0") != 0)
        return int(comma - start) - 1 - 14;
    const std::size_t first = text.find_first_not_of('0', comma + 1);
    return -int(first - comma) - 14;
}
