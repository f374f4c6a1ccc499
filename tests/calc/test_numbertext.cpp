// Number texts: reading, writing, the rounding width and the cut.

#include "calc/numbertext.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using calc::cutNumber;
using calc::numberText;
using calc::readNumber;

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
std::string rowName(const ReadCase &r) { return namePart(r.text); }

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, AcceptsTheGrammarAndNothingElse)
{
    const auto &row = GetParam();
    auto got = readNumber(row.text);
    ASSERT_EQ(got.has_value(), row.value.has_value()) << row.text;
    if (row.value) {
        EXPECT_EQ(*got, *row.value) << row.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Reading,
    ::testing::Values(ReadCase{"12", 12}, ReadCase{"-3", -3}, ReadCase{"+4", 4},
                      ReadCase{"1,5", 1.5}, ReadCase{",5", 0.5}, ReadCase{"-,5", -0.5},
                      ReadCase{"5,", 5}, ReadCase{"1,5E+20", 1.5e20}, ReadCase{"1,5e-3", 1.5e-3},
                      ReadCase{"2E5", 2e5}, ReadCase{"007", 7}, ReadCase{"-0", -0.0},
                      ReadCase{"0,1", 0.1}, ReadCase{"", std::nullopt},
                      ReadCase{"-", std::nullopt}, ReadCase{"+", std::nullopt},
                      ReadCase{",", std::nullopt}, ReadCase{"-,", std::nullopt},
                      ReadCase{"1.5", std::nullopt}, ReadCase{"1,5,", std::nullopt},
                      ReadCase{"5-", std::nullopt}, ReadCase{"--5", std::nullopt},
                      ReadCase{"+-5", std::nullopt}, ReadCase{" 5", std::nullopt},
                      ReadCase{"5 ", std::nullopt}, ReadCase{"1 000", std::nullopt},
                      ReadCase{"1E", std::nullopt}, ReadCase{"1E+", std::nullopt},
                      ReadCase{"E5", std::nullopt}, ReadCase{"1E5,5", std::nullopt},
                      ReadCase{"inf", std::nullopt}, ReadCase{"nan", std::nullopt},
                      ReadCase{"0x10", std::nullopt}, ReadCase{"1E400", std::nullopt},
                      ReadCase{"-1E309", std::nullopt},
                      ReadCase{"1,797693134862316E+308", std::nullopt},
                      ReadCase{"0,001E+312", std::nullopt},
                      // Below the range: the nearest double, subnormal or zero.
                      ReadCase{"1E-400", 0.0}, ReadCase{"-1E-400", -0.0},
                      ReadCase{"2E-324", 0.0}, ReadCase{"3E-324", 0x1p-1074},
                      ReadCase{"1000E-326", 0x2p-1074}, ReadCase{"0,0001E-99999", 0.0},
                      ReadCase{"1,79769313486231E+308", 1.79769313486231e308}),
    ByContent());

TEST(Reading, AValueBelowTheRangeIsTheNearestDouble)
{
    const std::string tiny = "0," + std::string(400, '0') + "1";
    EXPECT_EQ(readNumber(tiny), 0.0);
    EXPECT_TRUE(std::signbit(*readNumber("-" + tiny)));
    EXPECT_EQ(readNumber("0," + std::string(323, '0') + "3"), 0x1p-1074);
    EXPECT_FALSE(readNumber("1" + std::string(400, '0')));
}

TEST(Reading, EveryWrittenTextReadsBack)
{
    const double values[] = {0,       1,         -1,      0.1,       1.0 / 3,     -2.5e-7,
                             1.5e20,  -9.99e307, 5e-324,  123456.789, 1e15,       999999999999999,
                             0.0001,  0.00001,   -12.5,   M_PI * 1e10};
    for (double v : values) {
        auto back = readNumber(numberText(v));
        ASSERT_TRUE(back.has_value()) << numberText(v);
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

TEST_P(Writing, FifteenDigitsDecimalComma)
{
    EXPECT_EQ(numberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Writing,
    ::testing::Values(TextCase{2, "2"}, TextCase{-10, "-10"}, TextCase{0, "0"},
                      TextCase{-0.0, "0"}, TextCase{0.5, "0,5"}, TextCase{-0.25, "-0,25"},
                      TextCase{1.0 / 3, "0,333333333333333"},
                      TextCase{M_SQRT2, "1,4142135623731"}, TextCase{0.1 + 0.2, "0,3"},
                      TextCase{1.5e20, "1,5E+20"}, TextCase{1e15, "1E+15"},
                      TextCase{-1e15, "-1E+15"}, TextCase{999999999999999, "999999999999999"},
                      TextCase{1e-5, "1E-05"}, TextCase{0.0001, "0,0001"},
                      TextCase{1.23456e-20, "1,23456E-20"}, TextCase{1e100, "1E+100"},
                      TextCase{std::numeric_limits<double>::max(), "1,79769313486231E+308"},
                      TextCase{-std::numeric_limits<double>::max(), "-1,79769313486231E+308"},
                      TextCase{1.797693134862315e308, "1,79769313486231E+308"},
                      TextCase{1.7976931348623e308, "1,7976931348623E+308"},
                      TextCase{5e-324, "4,94065645841247E-324"}),
    ByContent());

struct ApproxCase {
    const char *selector;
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

INSTANTIATE_TEST_SUITE_P(Selector, RoundingWidth,
                         ::testing::Values(ApproxCase{"0", 0}, ApproxCase{"1", 2},
                                           ApproxCase{"2", 3}, ApproxCase{"9", 10},
                                           ApproxCase{"10", 11}, ApproxCase{"", std::nullopt},
                                           ApproxCase{"x", std::nullopt},
                                           ApproxCase{"40000", std::nullopt}),
                         ByContent());

struct CutCase {
    double value;
    std::int16_t approx;
    const char *text;
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << '{' << shortestText(c.value) << ", " << c.approx << ", \"" << c.text << "\"}";
}
std::string rowName(const CutCase &c) { return join({namePart(c.value), "Approx" + std::to_string(c.approx)}); }

class Cutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cutting, CountsCharactersFromTheFloor)
{
    EXPECT_EQ(cutNumber(GetParam().value, GetParam().approx), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Cutting,
    ::testing::Values(
        CutCase{2.789, 3, "2,78"}, CutCase{2.5, 3, "2,5"}, CutCase{2, 3, "2"},
        CutCase{0.5, 3, "0,5"}, CutCase{-0.25, 3, "-0,25"}, CutCase{2.7, 0, "2"},
        CutCase{-2.5, 0, "-2"}, CutCase{-0.5, 0, "-0"}, CutCase{-9.5, 0, "-9,"},
        CutCase{-9.56, 2, "-9,56"}, CutCase{-8.56, 2, "-8,5"},
        CutCase{M_SQRT2, 11, "1,4142135623"}, CutCase{1.0 / 3, 11, "0,3333333333"},
        CutCase{1.5e20, 0, "1,5E+20"}, CutCase{1.5e20, 3, "1,5E+20"},
        CutCase{1.5e20, 11, "1,5E+20"}, CutCase{-1.5e20, 0, "-1,5E+20"},
        CutCase{123456.789, 3, "123456,78"}, CutCase{-99.5, 0, "-99,"},
        // Tiny values keep their exponent part; the cut is in the mantissa.
        CutCase{1.23456e-20, 3, "1,23E-20"}, CutCase{1.23456e-20, 0, "1E-20"},
        CutCase{1.5e-20, 3, "1,5E-20"}, CutCase{-1.5e-20, 0, "-1E-20"},
        CutCase{-1.23456e-20, 3, "-1,23E-20"}, CutCase{2e-9, 3, "2E-09"},
        CutCase{0, 3, "0"}, CutCase{-0.0, 0, "0"},
        // Rounding to fifteen digits carries into the integer part: it stays.
        CutCase{999.9999999999998, 0, "1000"}, CutCase{999.9999999999998, 3, "1000"},
        CutCase{999999.9999999999, 0, "1000000"}, CutCase{9.999999999999998, 0, "10"},
        CutCase{9.999999999999998, 3, "10"}, CutCase{-9.999999999999998, 0, "-10"},
        CutCase{99.99999999999997, 2, "100"},
        // From 1E+15 on nothing is cut, whole or not.
        CutCase{1000000000000005.5, 0, "1,00000000000001E+15"},
        CutCase{1000000000000005.5, 3, "1,00000000000001E+15"},
        CutCase{-1000000000000094.5, 3, "-1,00000000000009E+15"},
        CutCase{-1000000000000094.5, 11, "-1,00000000000009E+15"},
        CutCase{999999999999999.5, 0, "1E+15"},
        CutCase{std::numeric_limits<double>::max(), 3, "1,79769313486231E+308"},
        CutCase{5e-324, 3, "4,94E-324"}, CutCase{5e-324, 0, "4E-324"}),
    ByContent());
