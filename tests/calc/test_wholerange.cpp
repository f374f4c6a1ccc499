// Solving, the cut and reading back over the whole range of a double,
// checked against exact arithmetic on generated numbers (fixed seeds).

#include "exact.h"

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

constexpr int casesPerFamily = 3000;

class Random {
public:
    explicit Random(std::uint64_t seed) : gen_(seed) {}
    int integer(int lo, int hi)
    {
        return lo + static_cast<int>(gen_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double sign() { return (gen_() & 1) ? 1.0 : -1.0; }
    // A random sign and 53-bit mantissa at 2^exponent; below the normal
    // range it rounds to a subnormal.
    double at(int exponent)
    {
        const double mantissa = 1 + static_cast<double>(gen_() >> 12) * 0x1p-52;
        return sign() * std::ldexp(mantissa, exponent);
    }
    // Any finite double but zero, its exponent spread evenly.
    double anywhere() { return at(integer(-1074, 1023)); }
    double small(int digits) { return sign() * integer(1, digits); }

private:
    std::mt19937_64 gen_;
};

struct Equation {
    double a, b, c;
};

// The same equation at another place in the range: multiplied by 2^s with
// x written as 2^t·y, which keeps the roots' digits.
Equation scaled(Equation e, int s, int t)
{
    return {std::ldexp(e.a, s + 2 * t), std::ldexp(e.b, s + t), std::ldexp(e.c, s)};
}

Equation scaledAnywhere(Random &rnd, Equation e)
{
    if (rnd.integer(0, 3) == 0)
        return e; // as it is, an everyday equation
    const int t = rnd.integer(-500, 500);
    const int s = rnd.integer(-1000 - 2 * std::min(t, 0), 1000 - 2 * std::max(t, 0));
    return scaled(e, s, t);
}

using Generator = std::function<Equation(Random &)>;

struct Family {
    const char *name;
    std::uint64_t seed;
    Generator make;
};

void PrintTo(const Family &f, std::ostream *os) { *os << f.name; }

const Family families[] = {
    // a, b and c independently anywhere: mostly one of b² and 4ac is far
    // beyond the other, and either may leave the range.
    {"MixedMagnitudes", 1, [](Random &r) -> Equation {
         return {r.anywhere(), r.anywhere(), r.anywhere()};
     }},
    // Coefficients within a few powers of two of each other, anywhere.
    {"AlikeMagnitudes", 2, [](Random &r) -> Equation {
         const int e = r.integer(-1070, 1020);
         return {r.at(e + r.integer(-3, 3)), r.at(e + r.integer(-3, 3)),
                 r.at(e + r.integer(-3, 3))};
     }},
    // Small whole coefficients, moved anywhere: exact double roots (D = 0),
    // whole roots and ties of every kind.
    {"WholeCoefficientsScaled", 3, [](Random &r) -> Equation {
         const double p = r.small(40), q = r.small(40);
         Equation e{p * p, 2 * p * q + r.integer(-1, 1), q * q};
         if (r.integer(0, 3) == 0)
             e = {r.small(9), r.small(9), r.small(9)};
         return scaledAnywhere(r, e);
     }},
    // b next to ±2√(ac): b² and 4ac cancel in all but their last bits.
    {"NearlyEqualRoots", 4, [](Random &r) -> Equation {
         const double a = r.at(r.integer(-20, 20));
         const double c = std::copysign(r.at(r.integer(-20, 20)), a);
         double b = r.sign() * 2 * std::sqrt(a * c);
         for (int k = r.integer(-3, 3); k != 0; k += k > 0 ? -1 : 1)
             b = std::nextafter(b, k > 0 ? HUGE_VAL : -HUGE_VAL);
         return scaledAnywhere(r, {a, b, c});
     }},
    // Roots of very different sizes, from a·(x − r1)(x − r2).
    {"RootsFarApart", 5, [](Random &r) -> Equation {
         const double r1 = r.at(r.integer(0, 60)), r2 = r.at(r.integer(-60, 0));
         const double a = r.at(r.integer(-5, 5));
         return scaledAnywhere(r, {a, -a * (r1 + r2), a * r1 * r2});
     }},
    // Products far below the normal range: D and the roots subnormal.
    {"TinyEquations", 6, [](Random &r) -> Equation {
         return {r.at(r.integer(-1074, -1000)), r.at(r.integer(-1074, -500)),
                 r.at(r.integer(-1074, -500))};
     }},
    // b² and 4ac beyond the range, their difference D often within it.
    {"HugeProducts", 7, [](Random &r) -> Equation {
         const double a = r.at(r.integer(500, 540));
         const double c = std::copysign(r.at(r.integer(500, 540)), a);
         const double b = r.sign() * 2 * std::sqrt(a) * std::sqrt(c)
                          * (1 + r.sign() * std::ldexp(1.0, -r.integer(1, 52)));
         return {a, b, c};
     }},
    // Roots near the largest double: −b/a, or ±√(−c/a) with b small.
    {"HugeRoots", 11, [](Random &r) -> Equation {
         if (r.integer(0, 1))
             return {r.at(r.integer(-620, -490)), r.at(r.integer(400, 511)),
                     r.at(r.integer(-100, 300))};
         const double a = r.at(r.integer(-1074, -960));
         return {a, r.at(r.integer(-1074, 20)), -std::copysign(r.at(r.integer(960, 1023)), a)};
     }},
};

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
        solved += calc::solveQuadratic(e.a, e.b, e.c).has_value();
    }
    // The family reaches the equations it is meant for, not only failures.
    EXPECT_GT(solved, casesPerFamily / 5);
}

INSTANTIATE_TEST_SUITE_P(Families, WholeRange, ::testing::ValuesIn(families),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Coefficients from roots -----------------------------------------------

TEST(WholeRangeCoefficients, FailOnlyWhenSumOrProductLeavesTheRange)
{
    Random rnd(8);
    for (int i = 0; i < casesPerFamily; ++i) {
        const double x1 = rnd.anywhere(), x2 = rnd.integer(0, 3) ? rnd.anywhere() : x1;
        exact::Real sum(exact::exactBits), product(exact::exactBits);
        mpfr_set_d(sum.get(), x1, MPFR_RNDN);
        mpfr_add_d(sum.get(), sum.get(), x2, MPFR_RNDN);
        mpfr_set_d(product.get(), x1, MPFR_RNDN);
        mpfr_mul_d(product.get(), product.get(), x2, MPFR_RNDN);
        const auto got = calc::coefficientsFromRoots(x1, x2);
        const bool beyond = exact::rangeOf(sum) != exact::Range::Inside
                            || exact::rangeOf(product) != exact::Range::Inside;
        if (!got) {
            EXPECT_TRUE(beyond) << x1 << " " << x2;
            continue;
        }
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
    case 0:
        return rnd.anywhere();
    case 1: {
        double v = std::pow(10.0, rnd.integer(-6, 20)) * rnd.sign();
        for (int k = rnd.integer(-6, 6); k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return v;
    }
    case 2: // not whole, from 1E+15 on
        return rnd.sign() * (std::ldexp(1.0, rnd.integer(50, 52)) + rnd.integer(0, 1000) + 0.5);
    default:
        return rnd.at(rnd.integer(-30, 60));
    }
}

// |x − v| below (or, with atMost, up to) one unit at 10^place, exactly.
bool withinUnit(double x, double v, int place, bool atMost)
{
    exact::Real diff(exact::exactBits), unit;
    mpfr_set_d(diff.get(), x, MPFR_RNDN);
    mpfr_sub_d(diff.get(), diff.get(), v, MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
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
        if (v != 0) {
            EXPECT_TRUE(withinUnit(*back, v, fifteenthPlace(text), true)) << text;
        }
        EXPECT_EQ(calc::numberText(*back), text);
    }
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
                ASSERT_NE(cut.find('E'), std::string::npos) << cut << " from " << full;
                EXPECT_EQ(cut.substr(cut.find('E')), full.substr(e)) << cut << " from " << full;
            }
            EXPECT_TRUE(withinUnit(*back, v, lastKeptPlace(cut), false))
                << cut << " from " << full << " with width " << approx;
        }
    }
}

} // namespace
