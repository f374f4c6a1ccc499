#pragma once
// Number texts of the program: the decimal comma both ways, no grouping.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Reads an optional sign, digits with at most one comma (at least one digit),
// and an optional exponent part ("E" or "e", optional sign, digits).
// Fails on every other text and on values beyond the range of a double; a
// value too small for a double reads as the nearest one, subnormal or zero.
std::optional<double> readNumber(std::string_view text);

// 15 significant digits, no trailing zeros, exponent form below 1E-04 and
// from 1E+15 in magnitude ("1,5E+20", "1E-05"). Negative zero is "0". Every
// text reads back: the largest doubles are written 1,79769313486231E+308.
std::string numberText(double v);

// The rounding width for a selector text: "0" gives 0, "N" gives N + 1.
// Fails when the text is no number or the sum leaves the 16-bit range.
std::optional<std::int16_t> approxForSelector(std::string_view selectorText);

// The text of v cut to the length of the text of floor(v) plus approx
// characters, but never inside the integer part of the text. Never rounds,
// never pads, never changes the size of the number: a value from 1E+15 on is
// kept whole, and a tiny value written in exponent form is cut in its
// mantissa and keeps its exponent part.
std::string cutNumber(double v, std::int16_t approx);

// The same cut of a number text given the length of the text of its floor.
std::string cutText(const std::string &text, std::size_t floorLength, std::int16_t approx);

} // namespace calc
