#include "calc/numbertext.h"

#include <algorithm>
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

// Whether a number text that std::from_chars finds out of range is too small
// rather than too large. Its value lies in [10^(p-1), 10^p) with p the count
// of significant digits before the comma, or minus the count of zeros behind
// the comma before the first significant digit, plus the exponent.
bool belowTheRange(std::string_view plain)
{
    const std::size_t exponentAt = std::min(plain.find('e'), plain.size());
    long long p = 0;
    bool significant = false, behindComma = false;
    for (char ch : plain.substr(0, exponentAt)) {
        if (ch == '.')
            behindComma = true;
        else if (ch >= '1' && ch <= '9')
            significant = true;
        if (!isDigit(ch))
            continue;
        if (significant && !behindComma)
            ++p;
        else if (!significant && behindComma)
            --p;
    }
    long long exponent = 0;
    bool negative = false;
    for (char ch : plain.substr(exponentAt)) {
        if (ch == '-')
            negative = true;
        else if (isDigit(ch) && exponent < 1000000)
            exponent = exponent * 10 + (ch - '0');
    }
    return p + (negative ? -exponent : exponent) < 0;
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
    if (ec == std::errc::result_out_of_range && ptr == last && belowTheRange(*plain))
        return (*plain)[0] == '-' ? -0.0 : 0.0; // nearer to zero than to any subnormal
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
    if (std::fabs(v) > 1.7976931348623e308) {
        // The few doubles next to the largest one round up to
        // 1.79769313486232e+308, which lies beyond the range and would not
        // read back; they are written one unit in the 15th digit lower.
        double back = 0;
        if (std::from_chars(buf, ptr, back).ec == std::errc::result_out_of_range) {
            char *digit = std::find(buf, ptr, 'e') - 1;
            for (; *digit == '0'; --digit)
                *digit = '9';
            --*digit;
        }
    }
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
    return cutText(numberText(v), numberText(std::floor(v)).size(), approx);
}

std::string cutText(const std::string &text, std::size_t floorLength, std::int16_t approx)
{
    const std::size_t exponentAt = text.find('E');
    const std::size_t wanted = static_cast<std::size_t>(approx < 0 ? 0 : approx);
    if (exponentAt != std::string::npos) {
        // From 1E+15 on, fifteen digits do not reach the ones: nothing to cut.
        if (text[exponentAt + 1] == '+')
            return text;
        // A tiny value is cut in its mantissa and keeps its exponent part.
        const std::size_t mantissaInteger = std::min(text.find(','), exponentAt);
        return text.substr(0, std::min(mantissaInteger + wanted, exponentAt)) + text.substr(exponentAt);
    }
    // The count starts from the text of the floor, which is one character
    // longer than the integer part for a negative value such as -9,5; it is
    // never shorter than the integer part of the text, which rounding to
    // fifteen digits may have carried into one more digit (999,9999999999998
    // is written 1000).
    const std::size_t integerPart = std::min(text.find(','), text.size());
    return text.substr(0, std::max(floorLength, integerPart) + wanted);
}

} // namespace calc
