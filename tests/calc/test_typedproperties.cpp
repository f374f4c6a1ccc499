// The equation as typed over many generated cases (fixed seeds), against the
// independent answer of typedreference.h: random decimal coefficients, roots
// through the coefficients and back, perfect squares, and the equations of
// the whole range of a double written as their exact decimals.

#include "families.h"
#include "typedreference.h"

#include "calc/numbertext.h"
#include "calc/typedsolve.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using wholerange::Random;
using Outcome = reference::Answer::Outcome;

// Every digit of m·10^e: "-0,0025", "120", or "123E-40" far from 1.
std::string exactText(const mpz_class &m, long e)
{
    // The digits are taken without the sign, so that zeros can be put in front of them below and
    // the sign still comes first.
    std::string digits = mpz_class(abs(m)).get_str();
    std::string sign = m < 0 ? "-" : "";
    // Zero leaves early, since the branches below would write it as "0,000" for e = -3 or "0E30"
    // for e = 30.
    if (m == 0)
        return "0";
    if (e > 20 || e < -40)
        return sign + digits + "E" + std::to_string(e);
    if (e >= 0)
        return sign + digits + std::string(static_cast<std::size_t>(e), '0');
    const auto places = static_cast<std::size_t>(-e);
    // Padding leaves one digit before the comma. For m = -25 and e = -4, "25" has 2 digits for 4
    // places, gets 3 zeros and becomes "00025", which is cut into "-0,0025". Zeros at the end of m
    // are kept, so 120 at e = -2 is "1,20".
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    return sign + digits.substr(0, digits.size() - places) + "," + digits.substr(digits.size() - places);
}

// A random decimal: 1 to `digits` significant digits at a power of ten
// from lowest to highest.
reference::Decimal randomDecimal(Random &rnd, int digits, int lowest, int highest)
{
    reference::Decimal d;
    const int count = rnd.integer(1, digits);
    std::string s;
    // The first digit is never 0, so the number has exactly count digits and is never zero; a test
    // that needs a zero coefficient has to set it itself.
    for (int i = 0; i < count; ++i)
        s += static_cast<char>('0' + rnd.integer(i == 0 ? 1 : 0, 9));
    d.m = mpz_class(s, 10) * static_cast<long>(rnd.sign());
    // The power belongs to the last digit, not the first: 15 digits at 10^300 reach almost 1E+315,
    // beyond the largest double. The digits, the sign and the power are drawn in this order, and
    // another order would change the cases that a seed gives.
    d.e = rnd.integer(lowest, highest);
    return d;
}

std::string randomText(Random &rnd, int digits, int lowest, int highest)
{
    const reference::Decimal d = randomDecimal(rnd, digits, lowest, highest);
    return exactText(d.m, d.e);
}

// A width counts the comma with the decimals, so 3 stands for 2 decimals and 11 for 10, while 0
// stands for none. The list covers 0 to 10 decimals.
constexpr std::int16_t allWidths[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Compares every text the window would show with the reference's.
::testing::AssertionResult showsTheReference(const std::string &a, const std::string &b, const std::string &c)
{
    const auto want = reference::solve(a, b, c);
    const calc::TypedSolution got = calc::solveTyped(a, b, c);
    const std::string where = a + "; " + b + "; " + c;
    // An empty answer means that the reference's parser refused a text. That is an error in the
    // generated case, unlike Outcome::Unreadable, which the reference gives for a coefficient
    // beyond the largest double.
    if (!want)
        return ::testing::AssertionFailure() << "the reference does not read " << where;
    const bool failed = got.status != calc::TypedStatus::Done;
    // These outcomes have no roots to compare, so the matching status settles the case.
    // BeyondRange covers both a discriminant and a root larger than the largest double.
    if (want->outcome == Outcome::Unreadable || want->outcome == Outcome::NotQuadratic
        || want->outcome == Outcome::BeyondRange) {
        const auto status = want->outcome == Outcome::Unreadable     ? calc::TypedStatus::Unreadable
                            : want->outcome == Outcome::NotQuadratic ? calc::TypedStatus::NotQuadratic
                                                                     : calc::TypedStatus::BeyondRange;
        if (got.status != status)
            return ::testing::AssertionFailure() << "status " << int(got.status) << " for " << where;
        return ::testing::AssertionSuccess();
    }
    if (failed)
        return ::testing::AssertionFailure() << "fails with status " << int(got.status) << ": " << where;
    // D is compared before the root count, so its text is also checked for equations without a
    // real root.
    if (got.d.text != want->d)
        return ::testing::AssertionFailure() << "D " << got.d.text << ", not " << want->d << ": " << where;
    // Indexed by the numeric value of got.kind, so the entries must stand in the order of the
    // enumerators of calc::Solution::Kind.
    const Outcome kinds[] = {Outcome::TwoRoots, Outcome::OneRoot, Outcome::NoRealRoot};
    if (kinds[static_cast<int>(got.kind)] != want->outcome)
        return ::testing::AssertionFailure() << "root count wrong: " << where;
    // The order of the roots is checked too. The reference puts −B + √D over 2A first, so x1 is
    // the smaller root when a is negative: -2,5; 1,5; 0,4 has x1 = -0,2 and x2 = 0,8.
    const std::pair<const calc::ShownNumber *, const reference::Shown *> roots[] = {{&got.x1, &want->x1},
                                                                                    {&got.x2, &want->x2}};
    const int count = want->outcome == Outcome::TwoRoots ? 2 : want->outcome == Outcome::OneRoot ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const auto [shown, expected] = roots[i];
        if (shown->text != expected->text)
            return ::testing::AssertionFailure()
                   << "x" << i + 1 << " " << shown->text << ", not " << expected->text << ": " << where;
        // The reference's text is cut with the length of the root's floor, because the cut counts
        // from there and not from the comma. For -9,5 the floor -10 has 3 characters, so width 0
        // keeps "-9,".
        for (std::int16_t w : allWidths)
            if (calc::cutShown(*shown, w) != calc::cutText(expected->text, expected->floorLength, w))
                return ::testing::AssertionFailure() << "x" << i + 1 << " cut to " << w << " gives "
                                                     << calc::cutShown(*shown, w) << ": " << where;
    }
    return ::testing::AssertionSuccess();
}

struct Property {
    // Also selects the sizes of the coefficients in the test body, where a name that matches no
    // branch gets the widest range.
    const char *name;
    std::uint64_t seed;
    int cases;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Property; without it a failure would show the parameter as raw bytes.
void PrintTo(const Property &p, std::ostream *os) { *os << p.name << " seed " << p.seed; }
std::string rowName(const Property &p) { return join({p.name, "Seed" + std::to_string(p.seed)}); }

class RandomCoefficients : public ::testing::TestWithParam<Property> {};

TEST_P(RandomCoefficients, ShowTheReferenceTexts)
{
    Random rnd(GetParam().seed);
    const std::string name = GetParam().name;
    int failures = 0;
    // EXPECT_TRUE lets the loop go on after a mismatch, and the count ends it at ten, so a broken
    // solver does not print thousands of messages.
    for (int i = 0; i < GetParam().cases && failures < 10; ++i) {
        std::string t[3];
        for (std::string &text : t) {
            // Four digits at 10^-3 to 10^1 span 0,001 to 99990. The last branch goes past both
            // ends of a double, so it also reaches the outcomes without roots.
            if (name == "SchoolSizes")
                text = randomText(rnd, 4, -3, 1);
            else if (name == "FifteenDigits")
                text = randomText(rnd, 15, -20, 0);
            else
                text = randomText(rnd, 15, -340, 300);
        }
        // About one case in ten loses its b or c. The coefficient a is left alone, as a zero there
        // would only test NotQuadratic.
        if (rnd.integer(0, 9) == 0)
            t[rnd.integer(1, 2)] = "0";
        const auto check = showsTheReference(t[0], t[1], t[2]);
        EXPECT_TRUE(check);
        failures += !check;
    }
}

INSTANTIATE_TEST_SUITE_P(Decimals, RandomCoefficients,
                         ::testing::Values(Property{"SchoolSizes", 21, 3000},
                                           Property{"FifteenDigits", 22, 3000},
                                           Property{"AnyMagnitude", 23, 1000}),
                         ByContent());

// Roots with up to 7 significant digits through «Вычисление коэффициентов по
// корням» at 10 decimals, then «Решить»: the same roots at every width.
TEST(TypedRoundTrip, RootsComeBackAtEveryWidth)
{
    Random rnd(24);
    int exactCases = 0;
    for (int i = 0; i < 3000; ++i) {
        // Two 7-digit roots have a product of at most 9999999² = 99999980000001, which is 14
        // digits and fits into the 15 of a text; its decimals are at most 5 + 5 = 10, as many as
        // width 11 keeps.
        const reference::Decimal p = randomDecimal(rnd, 7, -5, 2);
        const reference::Decimal q = rnd.integer(0, 4) == 0 ? p : randomDecimal(rnd, 7, -5, 2);
        const std::string x1 = exactText(p.m, p.e), x2 = exactText(q.m, q.e);
        const calc::TypedCoefficients k = calc::coefficientsTyped(x1, x2);
        ASSERT_EQ(k.status, calc::TypedStatus::Done) << x1 << "; " << x2;
        const reference::Coefficients want = reference::coefficients(x1, x2);
        ASSERT_EQ(k.b.text, want.b) << x1 << "; " << x2;
        ASSERT_EQ(k.c.text, want.c) << x1 << "; " << x2;
        const std::string b = calc::cutShown(k.b, 11), c = calc::cutShown(k.c, 11);
        if (!k.b.exact || !k.c.exact || b != k.b.text || c != k.c.text)
            continue; // the window's fields would not hold the exact coefficients
        ++exactCases;
        const calc::TypedSolution s = calc::solveTyped("1", b, c);
        ASSERT_EQ(s.status, calc::TypedStatus::Done) << x1 << "; " << x2;
        // Only the floor lengths come from here. The expected digits are taken from p and q
        // themselves.
        const auto r1 = reference::solve("1", b, c); // for the floors of the typed roots
        ASSERT_EQ(s.kind, x1 == x2 ? calc::Solution::Kind::OneRoot : calc::Solution::Kind::TwoRoots)
            << x1 << "; " << x2;
        // x1 is the larger root, a being 1.
        const bool pFirst = p.m * (p.e >= q.e ? mpz_class(reference::tenTo(p.e - q.e)) : mpz_class(1))
                            >= q.m * (q.e >= p.e ? mpz_class(reference::tenTo(q.e - p.e)) : mpz_class(1));
        // The typed text cannot serve as the expected one: 25·10^-6 is typed as "0,000025", but
        // the program shows "2,5E-05".
        const std::string larger = reference::integerText(pFirst ? p.m : q.m, pFirst ? p.e : q.e);
        const std::string smaller = reference::integerText(pFirst ? q.m : p.m, pFirst ? q.e : p.e);
        for (std::int16_t w : allWidths) {
            ASSERT_EQ(calc::cutShown(s.x1, w), calc::cutText(larger, r1->x1.floorLength, w))
                << x1 << "; " << x2;
            if (s.kind == calc::Solution::Kind::TwoRoots) {
                ASSERT_EQ(calc::cutShown(s.x2, w), calc::cutText(smaller, r1->x2.floorLength, w))
                    << x1 << "; " << x2;
            }
        }
    }
    // Cases skipped above prove nothing, so more than two thirds must have made the whole way
    // round.
    EXPECT_GT(exactCases, 2000);
}

// k·(x − r)² typed with its exact coefficients: one root, r.
TEST(TypedPerfectSquares, HaveTheOneRootR)
{
    Random rnd(25);
    for (int i = 0; i < 3000; ++i) {
        const reference::Decimal k = randomDecimal(rnd, 4, -3, 2);
        const reference::Decimal r = randomDecimal(rnd, 5, -3, 0);
        const std::string a = exactText(k.m, k.e);
        // The powers of ten add up as the factors multiply, so nothing is rounded. With k = 0,3
        // and r = 0,5, b is -30·10^-2 = "-0,30" and c is 75·10^-3 = "0,075", which gives D = 0,09
        // − 0,09 = 0.
        const std::string b = exactText(-2 * k.m * r.m, k.e + r.e);
        const std::string c = exactText(k.m * r.m * r.m, k.e + 2 * r.e);
        const calc::TypedSolution s = calc::solveTyped(a, b, c);
        ASSERT_EQ(s.status, calc::TypedStatus::Done) << a << "; " << b << "; " << c;
        ASSERT_EQ(s.kind, calc::Solution::Kind::OneRoot) << a << "; " << b << "; " << c;
        EXPECT_EQ(s.d.text, "0");
        EXPECT_EQ(s.x1.text, reference::integerText(r.m, r.e)) << a << "; " << b << "; " << c;
        EXPECT_TRUE(s.x1.exact);
    }
}

// The exact decimal of a double: M·2^E is M·5^-E·10^E.
std::string exactText(double v)
{
    int exponent = 0;
    const double mantissa = std::frexp(v, &exponent);
    // frexp gives a mantissa from 0.5 up to 1, and 53 more binary places make it whole, so the
    // power of two drops by 53. This holds for subnormal doubles as well.
    const long e = exponent - 53;
    mpz_class m;
    mpz_set_d(m.get_mpz_t(), std::ldexp(mantissa, 53));
    if (e >= 0) {
        m <<= static_cast<unsigned long>(e);
        return exactText(m, 0);
    }
    mpz_class five;
    // As 2^-n is 5^n·10^-n, the product is a whole number over a power of ten. For 0.75, n is 53
    // and the text is 75 followed by 51 zeros and "E-53".
    mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-e));
    return exactText(m * five, e);
}

class TypedWholeRange : public ::testing::TestWithParam<wholerange::Family> {};

// Today's equations over the whole range of a double, typed as the exact
// decimals of their doubles.
TEST_P(TypedWholeRange, ShowTheReferenceTexts)
{
    Random rnd(GetParam().seed);
    int failures = 0;
    for (int i = 0; i < 600 && failures < 10; ++i) {
        const wholerange::Equation e = GetParam().make(rnd);
        // An infinity or NaN has no decimal to type. Skipped equations still count towards the
        // 600.
        if (e.a == 0 || !std::isfinite(e.a) || !std::isfinite(e.b) || !std::isfinite(e.c))
            continue;
        const auto check = showsTheReference(exactText(e.a), exactText(e.b), exactText(e.c));
        EXPECT_TRUE(check);
        failures += !check;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, TypedWholeRange, ::testing::ValuesIn(wholerange::families), ByContent());

} // namespace
