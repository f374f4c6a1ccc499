#include "calc/numbertext.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace calc {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Checks the grammar and returns the text with "." for the comma and without
// a leading "+", ready for std::from_chars.
std::optional<std::string> normalised(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out.push_back('-');
        ++i;
    }
    int digits = 0;
    bool comma = false;
    for (; i < text.size(); ++i) {
        char ch = text[i];
        if (isDigit(ch)) {
            ++digits;
            out.push_back(ch);
        } else if (ch == ',' && !comma) {
            comma = true;
            out.push_back('.');
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        out.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            out.push_back(text[i++]);
        int expDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++expDigits)
            out.push_back(text[i]);
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<double> readNumber(std::string_view text)
{
    auto plain = normalised(text);
    if (!plain)
        return std::nullopt;
    double value = 0;
    const char *first = plain->data();
    const char *last = first + plain->size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string numberText(double v)
{
    if (v == 0)
        return "0";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    if (ec != std::errc())
        return "0"; // cannot happen: 64 bytes hold every 15-digit form
    std::string text(buf, ptr);
    for (char &ch : text) {
        if (ch == '.')
            ch = ',';
        else if (ch == 'e')
            ch = 'E';
    }
    return text;
}

std::optional<std::int16_t> approxForSelector(std::string_view selectorText)
{
    if (selectorText == "0")
        return std::int16_t{0};
    auto value = readNumber(selectorText);
    if (!value)
        return std::nullopt;
    double sum = *value + 1;
    if (!(sum >= INT16_MIN && sum <= INT16_MAX))
        return std::nullopt;
    return static_cast<std::int16_t>(std::lround(sum));
}

std::string cutNumber(double v, std::int16_t approx)
{
    std::string text = numberText(v);
    std::size_t floorLength = numberText(std::floor(v)).size();
    std::size_t keep = floorLength + static_cast<std::size_t>(approx < 0 ? 0 : approx);

    std::size_t exponentAt = text.find('E');
    if (exponentAt != std::string::npos && std::fabs(v) < 1) {
        std::string mantissa = text.substr(0, exponentAt);
        return mantissa.substr(0, keep) + text.substr(exponentAt);
    }
    return text.substr(0, keep);
}

} // namespace calc
