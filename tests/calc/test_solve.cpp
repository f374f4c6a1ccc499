// Solving a·x² + b·x + c = 0 and coefficients from roots, on doubles.

#include "exact.h"

#include "calc/roots.h"
#include "calc/solve.h"
#include "calc/numbertext.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using calc::Solution;

// Checks the discriminant, the solve and the way back from roots to coefficients, first with
// values worked out by hand and then, far from 1, also against exact arithmetic. Here b/2 is m =
// 94906267 and a and c are m − 1.375 and m + 1.375, so D is 4·1.375² = 7.5625. Both products lie
// just above 2^55, where doubles are 8 apart, too coarse to show that difference.
TEST(Discriminant, SignIsRightWhenTheProductsNearlyCancel)
{
    // b² − (4a)c alone rounds to 0 here.
    const double a = 94906265.625, b = -189812534, c = 94906268.375;
    // Makes sure that the plain formula does lose D in this build; a compiler that fuses the
    // multiplication and the subtraction could change that, and the example would show nothing.
    ASSERT_EQ(b * b - (4 * a) * c, 0.0);
    EXPECT_EQ(calc::discriminant(a, b, c), 7.5625);
}

TEST(Discriminant, FailsBeyondTheRangeOfADouble)
{
    EXPECT_FALSE(calc::discriminant(1, 1e200, 1));          // b²
    EXPECT_FALSE(calc::discriminant(1e308, 1, 1));          // 4a
    EXPECT_FALSE(calc::discriminant(1e300, 1, 1e300));      // (4a)c
    EXPECT_FALSE(calc::discriminant(-1e300, 1.3e154, 1e8)); // the difference
    // b² is 1.69e308, still under the largest double of about 1.797e308, so a large b alone must
    // not be refused.
    EXPECT_TRUE(calc::discriminant(1, 1.3e154, 1));
}

struct RootCase {
    double a, b, c;
    Solution::Kind kind;
    double x1, x2;
};

void PrintTo(const RootCase &r, std::ostream *os)
{
    // Indexed by the value of the kind: the names have to follow the order of the enumerators in
    // Solution::Kind.
    static const char *const kinds[] = {"TwoRoots", "OneRoot", "NoRealRoot"};
    *os << '{' << shortestText(r.a) << ", " << shortestText(r.b) << ", " << shortestText(r.c) << ", "
        << kinds[static_cast<int>(r.kind)] << ", " << shortestText(r.x1) << ", " << shortestText(r.x2) << '}';
}
std::string rowName(const RootCase &r)
{
    return join({"a" + namePart(r.a), "b" + namePart(r.b), "c" + namePart(r.c)});
}

class Roots : public ::testing::TestWithParam<RootCase> {};

TEST_P(Roots, MatchTheExactRoots)
{
    const auto &row = GetParam();
    auto s = calc::solveQuadratic(row.a, row.b, row.c);
    // The lines below dereference the result, so a failed solve has to end the row here.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, row.kind);
    if (row.kind != Solution::Kind::NoRealRoot) {
        // Allows four units in the last place. x1 holds the single root when there is one; the
        // zeros that fill unused root columns are not compared.
        EXPECT_DOUBLE_EQ(s->x1, row.x1);
    }
    if (row.kind == Solution::Kind::TwoRoots) {
        EXPECT_DOUBLE_EQ(s->x2, row.x2);
    }
}

using enum Solution::Kind;

// With a = 3, b = -1e9, c = 2 the textbook formula loses the small root: D = 1e18 − 24 rounds to
// 1e18, its square root is 1e9, and 1e9 − 1e9 gives 0 instead of 2e-9. The order of the roots
// follows the sign before √D, not their size, so a negative a puts the smaller one first.
const RootCase rootCases[] = {
    // a, b, c, kind, x1, x2
    {1, -3, 2, TwoRoots, 2, 1},
    {1, 3, 2, TwoRoots, -1, -2},
    {-1, 3, -2, TwoRoots, 1, 2}, // x1 is (−b + √D)/(2a)
    {-1, -3, -2, TwoRoots, -2, -1},
    {1, 0, -4, TwoRoots, 2, -2},
    {-1, 0, 4, TwoRoots, -2, 2},
    {1, -2, 1, OneRoot, 1, 0},
    {1, 2, 5, NoRealRoot, 0, 0},
    {3, -1e9, 2, TwoRoots, 1e9 / 3, 2e-9},
    {1, -1e8, 1, TwoRoots, 1e8, 1e-8},
    {1, 1e8, 1, TwoRoots, -1e-8, -1e8},
    {1, -1, 0, TwoRoots, 1, 0},
    {1e-200, -1e-100, 0, TwoRoots, 1e100, 0},
    // All coefficients so small that b² and 4ac underflow.
    {1e-200, -3e-200, 2e-200, TwoRoots, 2, 1},
    {1e-300, -2e-300, 1e-300, OneRoot, 1, 0},
    {1e-300, 2e-300, 5e-300, NoRealRoot, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Equations, Roots, ::testing::ValuesIn(rootCases), ByContent());

TEST(Roots, TheDiscriminantOfATinyEquationIsItsOwn)
{
    auto s = calc::solveQuadratic(0x1p-520, -0x1p-519, -0x1p-518); // x² − 2x − 4, scaled
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, Solution::Kind::TwoRoots);
    // In units of 2^-520 the coefficients are 1, -2 and -4, so D is (4 + 16)·2^-1040 = 5·2^-1038.
    // That is subnormal but exact, and d has to be given for the coefficients as passed, not for a
    // rescaled equation.
    EXPECT_EQ(s->d, 5 * 0x1p-1038);
    EXPECT_DOUBLE_EQ(s->x1, 1 + std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(s->x2, 1 - std::sqrt(5.0));
}

TEST(Roots, NoSolutionWithoutASquareTerm)
{
    // 2x + 1 = 0 has the root −1/2, yet the solve fails: a linear equation is not handled as a
    // special case, and a zero of either sign counts as no square term.
    EXPECT_FALSE(calc::solveQuadratic(0, 2, 1));
    EXPECT_FALSE(calc::solveQuadratic(0, 0, 0));
    EXPECT_FALSE(calc::solveQuadratic(-0.0, 0, 0));
}

TEST(Roots, ARootBeyondTheRangeFails)
{
    // The large root is about -1e310. The other, about -1e-10, would fit, but one root out of
    // range fails the whole solve.
    EXPECT_FALSE(calc::solveQuadratic(1e-300, 1e10, 1)); // q/a overflows
    EXPECT_FALSE(calc::solveQuadratic(1e-300, 1e10, 0)); // near root −b/a overflows
}

// x² = 0: the root −b/(2a) is −0, and its text is «0», not «-0».
TEST(Roots, ANegativeZeroRootIsZero)
{
    auto s = calc::solveQuadratic(1, 0, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, Solution::Kind::OneRoot);
    // Holds for -0 as well, so the sign needs its own check.
    ASSERT_EQ(s->x1, 0.0);
    ASSERT_TRUE(std::signbit(s->x1)) << "the case this test is about: a root of -0";
    EXPECT_EQ(calc::numberText(s->x1), "0");
    EXPECT_EQ(calc::cutNumber(s->x1, 3), "0");
}

TEST(CoefficientsFromRoots, SumAndProduct)
{
    // From (x − 2)(x − 1): b is minus the sum of the roots, c their product.
    auto r = calc::coefficientsFromRoots(2, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->b, -3);
    EXPECT_EQ(r->c, 2);
    EXPECT_FALSE(calc::coefficientsFromRoots(1e300, 1e300));     // product
    EXPECT_FALSE(calc::coefficientsFromRoots(1.7e308, 1.7e308)); // sum
    EXPECT_TRUE(calc::coefficientsFromRoots(-1e300, 1e-10));
}

// --- Far from 1 --------------------------------------------------------------

struct RangeCase {
    const char *name;
    double a, b, c;
    std::optional<Solution::Kind> kind; // none: the solve fails
};

class FarFromOne : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FarFromOne, RightRootCountAndRootsOrAFailureBeyondTheRange)
{
    const RangeCase &row = GetParam();
    const auto s = calc::solveQuadratic(row.a, row.b, row.c);
    // The table decides here because the exact check takes either outcome near the edge. In
    // RootBeyondTheRange the large root is almost 2^1024, only about 1 + 2^-53 times the largest
    // double, which rangeOf calls Edge.
    ASSERT_EQ(s.has_value(), row.kind.has_value());
    if (s) {
        EXPECT_EQ(s->kind, *row.kind);
    }
    // Compares D and the roots, which the table does not list. It runs after a failed solve too,
    // and then objects if D and the roots all lie well inside the range.
    EXPECT_TRUE(exact::solvesExactly(row.a, row.b, row.c));
}

// A solve also fails when only D leaves the range: LargestAWithSmallRoots has the roots ±1/2, but
// D is the square of DBL_MAX. Overflowing products alone are no reason to fail: in
// TwoRootsWhereTheProductsOverflow both are about 4e310, while D is about 4e300.
INSTANTIATE_TEST_SUITE_P(
    Equations, FarFromOne,
    ::testing::Values(
        // b² and 4ac underflow, though not all three coefficients are tiny.
        RangeCase{"NoRootWhereTheProductsUnderflow", -5.6550996930632804e-248, 1.1531377116263571e-286,
                  -8.909869763708953e-135, Solution::Kind::NoRealRoot},
        RangeCase{"NoRootForTinyAAndB", 1e-300, 1e-300, 1e-140, Solution::Kind::NoRealRoot},
        // b² and 4ac overflow, D and the roots are ordinary numbers.
        RangeCase{"TwoRootsWhereTheProductsOverflow", 1e155, -2.0000000001e155, 1e155,
                  Solution::Kind::TwoRoots},
        RangeCase{"OneRootWhereTheProductsOverflow", 0x1p600, -0x1p601, 0x1p600, Solution::Kind::OneRoot},
        RangeCase{"DBeyondTheRange", 1, 1e200, 1, std::nullopt},
        RangeCase{"NegativeDBeyondTheRange", 1e300, 0, 1e300, std::nullopt},
        RangeCase{"RootBeyondTheRange", 0x1p-513, -0x1p511, 1, std::nullopt},
        RangeCase{"RootNextToTheLargestDouble", 0x1p-512, -0x1p511, 1, Solution::Kind::TwoRoots},
        // D lies below the smallest subnormal: it shows as 0 beside two roots.
        RangeCase{"TwoRootsWithAnUnderflowingD", 0x1p-1074, -0x1p-600, 0x1p-1074, Solution::Kind::TwoRoots},
        RangeCase{"SubnormalRoot", 0x1p600, -0x1p-474, 0, Solution::Kind::TwoRoots},
        RangeCase{"SubnormalCoefficients", 0x1p-1074, -0x3p-1074, 0x2p-1074, Solution::Kind::TwoRoots},
        RangeCase{"LargestCoefficients", DBL_MAX, -DBL_MAX, -DBL_MAX, std::nullopt},
        RangeCase{"LargestAWithSmallRoots", DBL_MAX, 0, -DBL_MAX / 4, std::nullopt}),
    ByContent());

TEST(FarFromOne, ADBelowTheRangeShowsAsZeroBesideTwoRoots)
{
    const auto s = calc::solveQuadratic(0x1p-1074, -0x1p-600, 0x1p-1074);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, Solution::Kind::TwoRoots);
    // D is about 2^-1200, far below the smallest subnormal 2^-1074. A d of 0 therefore does not
    // mean a single root; only kind tells the number.
    EXPECT_EQ(s->d, 0.0);
    // −b/a is 2^-600 / 2^-1074 = 2^474, and c/−b gives the other root, 2^-474. The exact roots
    // differ from these powers of two by far less than a rounding step, so equality can be asked
    // for.
    EXPECT_EQ(s->x1, 0x1p474);
    EXPECT_EQ(s->x2, 0x1p-474);
}

TEST(CoefficientsFromRoots, FailOnlyWhenBOrCLeavesTheRange)
{
    const auto r = calc::coefficientsFromRoots(DBL_MAX, -0.5);
    ASSERT_TRUE(r);
    // The sum DBL_MAX − 0.5 rounds back to DBL_MAX, since doubles of that size are 2^971 apart.
    EXPECT_EQ(r->b, -DBL_MAX);
    EXPECT_EQ(r->c, -DBL_MAX / 2);
    EXPECT_FALSE(calc::coefficientsFromRoots(DBL_MAX, -DBL_MAX)); // c, though b is 0
    const auto tiny = calc::coefficientsFromRoots(1e-200, 1e-200);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->c, 0.0);                                    // the product underflows, it is no failure
    EXPECT_TRUE(calc::coefficientsFromRoots(0x1p600, 0x1p423)); // c is 2^1023
    // The product is 2^1024, the first power of two out of range; with the line above this pins
    // the limit from both sides.
    EXPECT_FALSE(calc::coefficientsFromRoots(0x1p600, 0x1p424));
}
