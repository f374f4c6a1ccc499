// Number texts: reading, writing, the rounding width and the cut.

#include "calc/numbertext.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using calc::cutNumber;
using calc::numberText;
using calc::readNumber;

// The tests run tables through the functions for number texts: a row struct holds an input and
// what is expected, PrintTo writes a row the way it stands in its table, rowName derives a name
// from its content, and a TEST_P runs once for each row. A new case therefore needs only a new
// row. Here a row without a value states that the text has to be refused.
struct ReadCase {
    const char *text;
    std::optional<double> value;
};

void PrintTo(const ReadCase &r, std::ostream *os)
{
    *os << "{\"" << r.text << "\", ";
    if (r.value)
        *os << shortestText(*r.value);
    else
        *os << "std::nullopt";
    *os << '}';
}
// GoogleTest accepts no name twice within a suite, so two texts that differ only in a space or a
// sign, such as " 5" and "5 ", need different names.
std::string rowName(const ReadCase &r) { return namePart(r.text); }

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, AcceptsTheGrammarAndNothingElse)
{
    const auto &row = GetParam();
    auto got = readNumber(row.text);
    // Stops the row when only one side has a value; otherwise the comparison below could
    // dereference an empty result.
    ASSERT_EQ(got.has_value(), row.value.has_value()) << row.text;
    if (row.value) {
        // Exact, with no tolerance: reading has to give the nearest double. Since 0.0 == -0.0, the
        // sign of a zero is not compared here.
        EXPECT_EQ(*got, *row.value) << row.text;
    }
}

// The limits follow from the spacing of the doubles. The smallest subnormal is about 4.94E-324, so
// 2E-324 is under half of it and becomes 0, 3E-324 is over half and becomes 2^-1074, and 1000E-326
// = 1E-323 is nearest to twice it. At the top the value counts, not the exponent as written:
// 0,001E+312 is 1E+309 and has to fail.
const ReadCase readCases[] = {
    // text, the value read (none: no number)
    {"12", 12},
    {"-3", -3},
    {"+4", 4},
    {"1,5", 1.5},
    {",5", 0.5},
    {"-,5", -0.5},
    {"5,", 5},
    {"1,5E+20", 1.5e20},
    {"1,5e-3", 1.5e-3},
    {"2E5", 2e5},
    {"007", 7},
    {"-0", -0.0},
    {"0,1", 0.1},
    {"", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {",", std::nullopt},
    {"-,", std::nullopt},
    {"1.5", std::nullopt},
    {"1,5,", std::nullopt},
    {"5-", std::nullopt},
    {"--5", std::nullopt},
    {"+-5", std::nullopt},
    {" 5", std::nullopt},
    {"5 ", std::nullopt},
    {"1 000", std::nullopt},
    {"1E", std::nullopt},
    {"1E+", std::nullopt},
    {"E5", std::nullopt},
    {"1E5,5", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"0x10", std::nullopt},
    {"1E400", std::nullopt},
    {"-1E309", std::nullopt},
    {"1,797693134862316E+308", std::nullopt},
    {"0,001E+312", std::nullopt},
    // Below the range: the nearest double, subnormal or zero.
    {"1E-400", 0.0},
    {"-1E-400", -0.0},
    {"2E-324", 0.0},
    {"3E-324", 0x1p-1074},
    {"1000E-326", 0x2p-1074},
    {"0,0001E-99999", 0.0},
    {"1,79769313486231E+308", 1.79769313486231e308},
};

INSTANTIATE_TEST_SUITE_P(Texts, Reading, ::testing::ValuesIn(readCases), ByContent());

// A plain TEST can share the name Reading with the table's suite, because the instantiated one is
// registered as Texts/Reading.
TEST(Reading, AValueBelowTheRangeIsTheNearestDouble)
{
    // This is 1E-401 written out without an exponent, so the range has to be handled for long
    // digit strings too.
    const std::string tiny = "0," + std::string(400, '0') + "1";
    EXPECT_EQ(readNumber(tiny), 0.0);
    // Only signbit can tell -0 from 0, so this checks what an equality would let pass.
    EXPECT_TRUE(std::signbit(*readNumber("-" + tiny)));
    EXPECT_EQ(readNumber("0," + std::string(323, '0') + "3"), 0x1p-1074);
    EXPECT_FALSE(readNumber("1" + std::string(400, '0')));
}

TEST(Reading, EveryWrittenTextReadsBack)
{
    // The values cover both ways of writing, with and without an exponent, and the smallest
    // subnormal.
    const double values[] = {0,      1,         -1,     0.1,        1.0 / 3, -2.5e-7,
                             1.5e20, -9.99e307, 5e-324, 123456.789, 1e15,    999999999999999,
                             0.0001, 0.00001,   -12.5,  M_PI * 1e10};
    for (double v : values) {
        auto back = readNumber(numberText(v));
        ASSERT_TRUE(back.has_value()) << numberText(v);
        // Compares the texts, not the doubles: fifteen digits do not identify a double. 1/3 is
        // written 0,333333333333333, which reads back as a slightly smaller number but has the
        // same text.
        EXPECT_EQ(numberText(*back), numberText(v));
    }
}

struct TextCase {
    double value;
    const char *text;
};

void PrintTo(const TextCase &t, std::ostream *os)
{
    *os << '{' << shortestText(t.value) << ", \"" << t.text << "\"}";
}
std::string rowName(const TextCase &t) { return namePart(t.value); }

class Writing : public ::testing::TestWithParam<TextCase> {};

TEST_P(Writing, FifteenDigitsDecimalComma) { EXPECT_EQ(numberText(GetParam().value), GetParam().text); }

// Fifteen significant digits, trailing zeros dropped: √2 rounds to 1,41421356237310 and loses its
// last 0. 999999999999999 still fits, while 1e15 needs a sixteenth digit and takes an exponent.
// The largest double, 1,7976931348623157E+308, would round up to 1,79769313486232E+308, which lies
// beyond the range and could not be read back, so its text has to end in 31.
const TextCase textCases[] = {
    // value, its text
    {2, "2"},
    {-10, "-10"},
    {0, "0"},
    {-0.0, "0"},
    {0.5, "0,5"},
    {-0.25, "-0,25"},
    {1.0 / 3, "0,333333333333333"},
    {M_SQRT2, "1,4142135623731"},
    {0.1 + 0.2, "0,3"},
    {1.5e20, "1,5E+20"},
    {1e15, "1E+15"},
    {-1e15, "-1E+15"},
    {999999999999999, "999999999999999"},
    {1e-5, "1E-05"},
    {0.0001, "0,0001"},
    {1.23456e-20, "1,23456E-20"},
    {1e100, "1E+100"},
    {std::numeric_limits<double>::max(), "1,79769313486231E+308"},
    {-std::numeric_limits<double>::max(), "-1,79769313486231E+308"},
    {1.797693134862315e308, "1,79769313486231E+308"},
    {1.7976931348623e308, "1,7976931348623E+308"},
    {5e-324, "4,94065645841247E-324"},
};

INSTANTIATE_TEST_SUITE_P(Values, Writing, ::testing::ValuesIn(textCases), ByContent());

struct ApproxCase {
    const char *selector;
    // The width is a 16-bit number, at most 32767, which is why the selector 40000 is expected to
    // fail.
    std::optional<std::int16_t> approx;
};

void PrintTo(const ApproxCase &a, std::ostream *os)
{
    *os << "{\"" << a.selector << "\", ";
    if (a.approx)
        *os << *a.approx;
    else
        *os << "std::nullopt";
    *os << '}';
}
std::string rowName(const ApproxCase &a) { return namePart(a.selector); }

class RoundingWidth : public ::testing::TestWithParam<ApproxCase> {};

TEST_P(RoundingWidth, FromTheSelectorText)
{
    EXPECT_EQ(calc::approxForSelector(GetParam().selector), GetParam().approx);
}

// From 1 on, Approx is the selector plus one, because the cut counts the comma as a character:
// selector 2 gives 3, and cutting 2.789 with 3 keeps ",78". Selector 0 gives 0, not 1, so that no
// bare comma stays behind the 2 of 2.7.
const ApproxCase approxCases[] = {
    // selector text, Approx (none: a failure)
    {"0", 0},
    {"1", 2},
    {"2", 3},
    {"9", 10},
    {"10", 11},
    {"", std::nullopt},
    {"x", std::nullopt},
    {"40000", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Selector, RoundingWidth, ::testing::ValuesIn(approxCases), ByContent());

struct CutCase {
    double value;
    std::int16_t approx;
    const char *text;
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << '{' << shortestText(c.value) << ", " << c.approx << ", \"" << c.text << "\"}";
}
// The width belongs in the name because values recur with different widths: 1.5e20 stands in the
// table with 0, 3 and 11.
std::string rowName(const CutCase &c) { return join({namePart(c.value), "Approx" + std::to_string(c.approx)}); }

class Cutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cutting, CountsCharactersFromTheFloor)
{
    EXPECT_EQ(cutNumber(GetParam().value, GetParam().approx), GetParam().text);
}

// The text keeps as many characters as the floor of the value has, sign included, plus Approx. For
// 2.789 and 3 that is 1 + 3, "2,78". Negative values round away from zero in the floor, which
// shows when it gains a digit: -9.5 has the floor -10, three characters, so "-9," keeps its comma,
// while -2.5 with the floor -3 gives "-2". Where rounding carries, the count would be too short:
// 999.9999999999998 has the floor 999, and three characters of "1000" would read 100.
const CutCase cutCases[] = {
    // value, Approx, the cut text
    {2.789, 3, "2,78"},
    {2.5, 3, "2,5"},
    {2, 3, "2"},
    {0.5, 3, "0,5"},
    {-0.25, 3, "-0,25"},
    {2.7, 0, "2"},
    {-2.5, 0, "-2"},
    {-0.5, 0, "-0"},
    {-9.5, 0, "-9,"},
    {-9.56, 2, "-9,56"},
    {-8.56, 2, "-8,5"},
    {M_SQRT2, 11, "1,4142135623"},
    {1.0 / 3, 11, "0,3333333333"},
    {1.5e20, 0, "1,5E+20"},
    {1.5e20, 3, "1,5E+20"},
    {1.5e20, 11, "1,5E+20"},
    {-1.5e20, 0, "-1,5E+20"},
    {123456.789, 3, "123456,78"},
    {-99.5, 0, "-99,"},
    // Tiny values keep their exponent part; the cut is in the mantissa.
    {1.23456e-20, 3, "1,23E-20"},
    {1.23456e-20, 0, "1E-20"},
    {1.5e-20, 3, "1,5E-20"},
    {-1.5e-20, 0, "-1E-20"},
    {-1.23456e-20, 3, "-1,23E-20"},
    {2e-9, 3, "2E-09"},
    {0, 3, "0"},
    {-0.0, 0, "0"},
    // Rounding to fifteen digits carries into the integer part: it stays.
    {999.9999999999998, 0, "1000"},
    {999.9999999999998, 3, "1000"},
    {999999.9999999999, 0, "1000000"},
    {9.999999999999998, 0, "10"},
    {9.999999999999998, 3, "10"},
    {-9.999999999999998, 0, "-10"},
    {99.99999999999997, 2, "100"},
    // From 1E+15 on nothing is cut, whole or not.
    {1000000000000005.5, 0, "1,00000000000001E+15"},
    {1000000000000005.5, 3, "1,00000000000001E+15"},
    {-1000000000000094.5, 3, "-1,00000000000009E+15"},
    {-1000000000000094.5, 11, "-1,00000000000009E+15"},
    {999999999999999.5, 0, "1E+15"},
    {std::numeric_limits<double>::max(), 3, "1,79769313486231E+308"},
    {5e-324, 3, "4,94E-324"},
    {5e-324, 0, "4E-324"},
};

INSTANTIATE_TEST_SUITE_P(Values, Cutting, ::testing::ValuesIn(cutCases), ByContent());
