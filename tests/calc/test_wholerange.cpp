// Solving, the cut and reading back over the whole range of a double,
// checked against exact arithmetic on generated numbers (fixed seeds).

#include "exact.h"
#include "families.h"

#include "calc/numbertext.h"
#include "calc/textplaces.h"
#include "calc/roots.h"
#include "calc/solve.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace {

using namespace wholerange;

// Counts the equations generated, including those that the tests skip; the minimum of solved ones
// is a fifth of it, 600.
constexpr int casesPerFamily = 3000;

class WholeRange : public ::testing::TestWithParam<Family> {};

TEST_P(WholeRange, RootCountRootsAndDiscriminantAgainstExactArithmetic)
{
    Random rnd(GetParam().seed);
    int failures = 0, solved = 0;
    for (int i = 0; i < casesPerFamily && failures < 10; ++i) {
        const Equation e = GetParam().make(rnd);
        if (e.a == 0 || !std::isfinite(e.a) || !std::isfinite(e.b) || !std::isfinite(e.c))
            continue;
        const auto check = exact::solvesExactly(e.a, e.b, e.c);
        EXPECT_TRUE(check);
        failures += !check;
        // Adds one for each equation that gets an answer, right or wrong. Skipped and refused
        // equations add nothing, so a family that hardly ever solves fails below even if each
        // check passes.
        solved += calc::solveQuadratic(e.a, e.b, e.c).has_value();
    }
    // The family reaches the equations it is meant for, not only failures.
    EXPECT_GT(solved, casesPerFamily / 5);
}

INSTANTIATE_TEST_SUITE_P(Families, WholeRange, ::testing::ValuesIn(families), ByContent());

// --- Coefficients from roots -----------------------------------------------

TEST(WholeRangeCoefficients, FailOnlyWhenSumOrProductLeavesTheRange)
{
    Random rnd(8);
    for (int i = 0; i < casesPerFamily; ++i) {
        // About a quarter of the pairs are double roots. x1 is already set here, as declarators
        // are initialised from left to right.
        const double x1 = rnd.anywhere(), x2 = rnd.integer(0, 3) ? rnd.anywhere() : x1;
        // The bits of a sum of two doubles can reach from 2^1023 down to 2^-1074, about 2100
        // places, while a product needs 106. The comparisons rely on exactBits being wide enough
        // for both, so that only the final conversion to double rounds.
        exact::Real sum(exact::exactBits), product(exact::exactBits);
        mpfr_set_d(sum.get(), x1, MPFR_RNDN);
        mpfr_add_d(sum.get(), sum.get(), x2, MPFR_RNDN);
        mpfr_set_d(product.get(), x1, MPFR_RNDN);
        mpfr_mul_d(product.get(), product.get(), x2, MPFR_RNDN);
        const auto got = calc::coefficientsFromRoots(x1, x2);
        const bool beyond = exact::rangeOf(sum) != exact::Range::Inside
                            || exact::rangeOf(product) != exact::Range::Inside;
        // A refusal is right only if the exact sum or product is out of range. It has no values to
        // compare, so the loop moves on.
        if (!got) {
            EXPECT_TRUE(beyond) << x1 << " " << x2;
            continue;
        }
        // b is −(x1 + x2). Negating after the range test changes nothing there, and the exact
        // value is then rounded once, to the nearest double.
        mpfr_neg(sum.get(), sum.get(), MPFR_RNDN);
        EXPECT_EQ(got->b, mpfr_get_d(sum.get(), MPFR_RNDN)) << x1 << " " << x2;
        EXPECT_EQ(got->c, mpfr_get_d(product.get(), MPFR_RNDN)) << x1 << " " << x2;
    }
}

// --- Texts -------------------------------------------------------------------

// Values for the texts: anywhere in the range, and next to powers of ten,
// where rounding to fifteen digits carries into one more digit.
double textValue(Random &rnd)
{
    switch (rnd.integer(0, 3)) {
    case 0: return rnd.anywhere();
    case 1: {
        double v = std::pow(10.0, rnd.integer(-6, 20)) * rnd.sign();
        // Walks up to 6 neighbouring doubles away from the power, upwards for positive k. One step
        // below 1E+15 is 999999999999999.875, whose fifteen digits round up to 1E+15.
        for (int k = rnd.integer(-6, 6); k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return v;
    }
    case 2: // not whole, from 1E+15 on
        return rnd.sign() * (std::ldexp(1.0, rnd.integer(50, 52)) + rnd.integer(0, 1000) + 0.5);
    default: return rnd.at(rnd.integer(-30, 60));
    }
}

// |x − v| below (or, with atMost, up to) one unit at 10^place, exactly.
bool withinUnit(double x, double v, int place, bool atMost)
{
    exact::Real diff(exact::exactBits), unit;
    mpfr_set_d(diff.get(), x, MPFR_RNDN);
    mpfr_sub_d(diff.get(), diff.get(), v, MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    // The power function takes an unsigned exponent, so a negative place is raised without its
    // sign and inverted afterwards: -2 gives 100, then 1/100.
    mpfr_ui_pow_ui(unit.get(), 10, std::abs(place), MPFR_RNDN);
    if (place < 0) {
        mpfr_ui_div(unit.get(), 1, unit.get(), MPFR_RNDN);
    }
    const int cmp = mpfr_cmp(diff.get(), unit.get());
    return atMost ? cmp <= 0 : cmp < 0;
}

TEST(WholeRangeTexts, EveryTextReadsBackWithinItsFifteenDigits)
{
    Random rnd(9);
    for (int i = 0; i < casesPerFamily; ++i) {
        const double v = textValue(rnd);
        const std::string text = calc::numberText(v);
        const auto back = calc::readNumber(text);
        ASSERT_TRUE(back) << text;
        // Zero is left out because "0" has no first significant digit from which fifteenthPlace
        // could count.
        if (v != 0) {
            EXPECT_TRUE(withinUnit(*back, v, fifteenthPlace(text), true)) << text;
        }
        // Writing must settle after one round: the double read from a text gives the same text
        // again.
        EXPECT_EQ(calc::numberText(*back), text);
    }
    // At the ends it is enough that the text reads. Plain rounding would turn DBL_MAX into
    // 1,79769313486232E+308, which overflows a double.
    for (double v : {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_MIN, DBL_TRUE_MIN}) {
        const std::string text = calc::numberText(v);
        EXPECT_TRUE(calc::readNumber(text)) << text;
    }
}

TEST(WholeRangeTexts, TheCutKeepsTheSizeAndReadsBackWithinItsLastPlace)
{
    Random rnd(10);
    const std::int16_t widths[] = {0, 2, 3, 4, 6, 8, 11};
    for (int i = 0; i < casesPerFamily; ++i) {
        const double v = textValue(rnd);
        const std::string full = calc::numberText(v);
        const std::size_t e = full.find('E');
        for (std::int16_t approx : widths) {
            const std::string cut = calc::cutNumber(v, approx);
            const auto back = calc::readNumber(cut);
            ASSERT_TRUE(back) << cut << " from " << full;
            if (e != std::string::npos) {
                // This must stop the test first, as substr with npos would throw. A cut that lost
                // its exponent would turn 1,234E+20 into a number near 1.
                ASSERT_NE(cut.find('E'), std::string::npos) << cut << " from " << full;
                EXPECT_EQ(cut.substr(cut.find('E')), full.substr(e)) << cut << " from " << full;
            }
            // The cut drops digits, so it must stay strictly within one unit of its last place.
            // "1,41" for 1,4142… ends at 10^-2 and is off by about 0,004; "-9," for -9,5 ends at
            // 10^0 and is off by 0,5.
            EXPECT_TRUE(withinUnit(*back, v, lastKeptPlace(cut), false))
                << cut << " from " << full << " with width " << approx;
        }
    }
}

} // namespace
