// Exact numbers of the worked solution: reading typed texts as rationals,
// their decimal texts, square factors and the exact roots.

#include "calc/exactroots.h"
#include "calc/numbertext.h"
#include "calc/solve.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using calc::ExactRoots;
using calc::NumberShape;

namespace {

std::string rowName(std::string text)
{
    std::string out;
    for (char ch : text)
        out += (std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    return out;
}

} // namespace

struct ReadCase {
    const char *name;
    const char *text;
    NumberShape::Kind kind;
    const char *value; // as GMP writes a rational; "" when none
    int hugeExponent;
};

class ReadExact : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadExact, GivesTheTypedValue)
{
    const ReadCase &row = GetParam();
    const NumberShape shape = calc::readExact(row.text);
    EXPECT_EQ(shape.kind, row.kind);
    if (*row.value) {
        ASSERT_TRUE(shape.value);
        EXPECT_EQ(*shape.value, mpq_class(row.value));
    } else {
        EXPECT_FALSE(shape.value);
    }
    EXPECT_EQ(shape.hugeExponent, row.hugeExponent);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadExact,
    ::testing::Values(
        ReadCase{"Whole", "12", NumberShape::Kind::Number, "12", 0},
        ReadCase{"Decimal", "-1,25", NumberShape::Kind::Number, "-5/4", 0},
        ReadCase{"TenthIsExact", "0,1", NumberShape::Kind::Number, "1/10", 0},
        ReadCase{"LeadingComma", ",5", NumberShape::Kind::Number, "1/2", 0},
        ReadCase{"TrailingComma", "5,", NumberShape::Kind::Number, "5", 0},
        ReadCase{"PlusSign", "+4", NumberShape::Kind::Number, "4", 0},
        ReadCase{"Exponent", "1,5E+20", NumberShape::Kind::Number, "150000000000000000000", 0},
        ReadCase{"SmallExponent", "25e-3", NumberShape::Kind::Number, "1/40", 0},
        ReadCase{
            "BeyondDouble", "1E+310", NumberShape::Kind::Number,
            "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "00000000000000000000000",
            0},
        ReadCase{"HugeExponent", "1E+99999999999", NumberShape::Kind::Number, "", 1},
        ReadCase{"HugeNegativeExponent", "-3E-99999999999", NumberShape::Kind::Number, "", -1},
        ReadCase{"ZeroWithHugeExponent", "0E+99999999999", NumberShape::Kind::Number, "0", 0},
        ReadCase{"Empty", "", NumberShape::Kind::Empty, "", 0},
        ReadCase{"LoneMinus", "-", NumberShape::Kind::NotNumber, "", 0},
        ReadCase{"LoneComma", ",", NumberShape::Kind::NotNumber, "", 0},
        ReadCase{"TwoCommas", "1,2,3", NumberShape::Kind::NotNumber, "", 0},
        ReadCase{"SignBehind", "5-", NumberShape::Kind::NotNumber, "", 0},
        ReadCase{"ExponentWithoutDigits", "1E+", NumberShape::Kind::NotNumber, "", 0}),
    ByContent());

struct DecimalCase {
    const char *value; // a rational as GMP reads it
    const char *text;
    bool exact;
};

class DecimalTexts : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTexts, RoundToFifteenDigits)
{
    const DecimalCase &row = GetParam();
    mpq_class v(row.value);
    v.canonicalize();
    const calc::DecimalText d = calc::decimalText(v);
    EXPECT_EQ(d.text, row.text);
    EXPECT_EQ(d.exact, row.exact);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecimalTexts,
    ::testing::Values(DecimalCase{"0", "0", true}, DecimalCase{"36", "36", true},
                      DecimalCase{"-1/4", "-0,25", true}, DecimalCase{"1/3", "0,333333333333333", false},
                      DecimalCase{"2/3", "0,666666666666667", false},
                      DecimalCase{"150000000000000000000", "1,5E+20", true},
                      DecimalCase{"999999999999999", "999999999999999", true},
                      DecimalCase{"9999999999999995", "1E+16", false}, // rounds up a digit
                      DecimalCase{"1/100000", "1E-05", true}, DecimalCase{"1/10000", "0,0001", true},
                      DecimalCase{"1000000000000000000000000000000000000000000000000000000000000000000000"
                                  "000000000000000000000000000000000000000000000000000000000000000000000"
                                  "000000000000000000000000000000000000000000000000000000000000000000000"
                                  "000000000000000000000000000000000000000000000000000000000000000000000"
                                  "000000000000000000000000000000000000000000000000000000000000000000000"
                                  "000000000000000000000000000",
                                  "1E+372", true},
                      // Half to even, like the number text of a double.
                      DecimalCase{"1000000000000005/10", "100000000000000", false},
                      DecimalCase{"1000000000000015/10", "100000000000002", false}),
    [](const auto &test) { return "Row" + std::to_string(test.index) + "_" + rowName(test.param.text); });

// Every double is a rational; its decimal text is the program's number text.
TEST(DecimalTexts, AgreeWithTheNumberTextOfEveryDouble)
{
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<std::uint64_t> bits;
    int checked = 0;
    while (checked < 20000) {
        const std::uint64_t raw = bits(random);
        double v;
        std::memcpy(&v, &raw, sizeof v);
        // The largest doubles are written one digit lower, so that they read back.
        if (!std::isfinite(v) || std::fabs(v) > 1.797693134862315e308)
            continue;
        ++checked;
        ASSERT_EQ(calc::decimalText(mpq_class(v)).text, calc::numberText(v)) << std::hexfloat << v;
    }
}

TEST(NearestDouble, RoundsTiesToEven)
{
    const double one = 1, next = std::nextafter(1.0, 2.0);
    const mpq_class halfway = (mpq_class(one) + mpq_class(next)) / 2;
    EXPECT_EQ(calc::nearestDouble(halfway), one);
    EXPECT_EQ(calc::nearestDouble(mpq_class(halfway + mpq_class(1, mpz_class("1000000000000000000000000")))),
              next);
    EXPECT_EQ(calc::nearestDouble(mpq_class(-1, 3)), -1.0 / 3);
    EXPECT_EQ(calc::nearestDouble(mpq_class(mpz_class("1" + std::string(400, '0')))),
              std::numeric_limits<double>::infinity());
}

struct SplitCase {
    const char *name;
    const char *n, *f, *r;
    bool reduced;
};

class SquareFactors : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SquareFactors, ComeOutFromUnderTheRoot)
{
    const SplitCase &row = GetParam();
    const calc::SquareSplit split = calc::splitSquares(mpz_class(row.n));
    EXPECT_EQ(split.f, mpz_class(row.f));
    EXPECT_EQ(split.r, mpz_class(row.r));
    EXPECT_EQ(split.reduced, row.reduced);
    EXPECT_EQ(split.f * split.f * split.r, mpz_class(row.n)); // never a wrong simplification
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, SquareFactors,
    ::testing::Values(SplitCase{"Eight", "8", "2", "2", true}, SplitCase{"Square", "36", "6", "1", true},
                      SplitCase{"SquareFree", "30", "1", "30", true},
                      SplitCase{"Seventy_two", "72", "6", "2", true},
                      // 65537 is the first prime above the trial bound; its square is found
                      // as the square left over.
                      SplitCase{"BigPrimeSquared", "12885295107", "65537", "3", true},
                      // 65521, the last prime within the bound, squared beside 65537: only
                      // the trial finds the square.
                      SplitCase{"LastTrialPrimeSquared", "281350435438817", "65521", "65537", true},
                      SplitCase{"TwoBigPrimes", "1000036000099", "1", "1000036000099", true},
                      // 1000003²·1000033: beyond the bound cubed and not a square, so
                      // it stays under the root whole.
                      SplitCase{"BigSquareFactorUnfound", "1000039000207000297", "1", "1000039000207000297",
                                false},
                      SplitCase{"SmallSquareTimesBigPrime", "4000132", "2", "1000033", true}),
    ByContent());

struct RootsCase {
    const char *name;
    const char *a, *b, *c; // typed texts
    ExactRoots::Kind kind;
    const char *p, *q, *r, *s;
    bool x1Plus;
};

class ExactRootsTable : public ::testing::TestWithParam<RootsCase> {};

TEST_P(ExactRootsTable, AreInLowestTerms)
{
    const RootsCase &row = GetParam();
    const auto roots = calc::exactRoots(*calc::readExact(row.a).value, *calc::readExact(row.b).value,
                                        *calc::readExact(row.c).value);
    ASSERT_TRUE(roots);
    EXPECT_EQ(roots->kind, row.kind);
    EXPECT_EQ(roots->p, mpz_class(row.p));
    EXPECT_EQ(roots->q, mpz_class(row.q));
    EXPECT_EQ(roots->r, mpz_class(row.r));
    EXPECT_EQ(roots->s, mpz_class(row.s));
    EXPECT_EQ(roots->x1Plus, row.x1Plus);
}

INSTANTIATE_TEST_SUITE_P(
    Equations, ExactRootsTable,
    ::testing::Values(
        RootsCase{"Rational", "2", "-6", "4", ExactRoots::Kind::TwoRational, "3", "1", "1", "2", true},
        RootsCase{"RationalFromDecimals", "0,5", "-1,25", "0,5", ExactRoots::Kind::TwoRational, "5", "3", "1",
                  "4", true},
        RootsCase{"OneRoot", "1", "-2", "1", ExactRoots::Kind::OneRational, "1", "0", "1", "1", true},
        RootsCase{"SquareFactorOut", "1", "-2", "-1", ExactRoots::Kind::TwoIrrational, "1", "1", "2", "1",
                  true},
        RootsCase{"GoldenRatio", "1", "-1", "-1", ExactRoots::Kind::TwoIrrational, "1", "1", "5", "2", true},
        RootsCase{"TwoRootTwo", "2", "0", "-16", ExactRoots::Kind::TwoIrrational, "0", "2", "2", "1", true},
        RootsCase{"NegativeA", "-1", "2", "1", ExactRoots::Kind::TwoIrrational, "1", "1", "2", "1", false},
        RootsCase{"Complex", "1", "2", "5", ExactRoots::Kind::Complex, "-1", "2", "1", "1", true},
        RootsCase{"ComplexRadical", "1", "1", "1", ExactRoots::Kind::Complex, "-1", "1", "3", "2", true},
        RootsCase{"Huge", "1E+200", "3E+200", "2E+200", ExactRoots::Kind::TwoRational, "-3", "1", "1", "2",
                  true},
        RootsCase{"Tiny", "1E-300", "-2E-300", "-1E-300", ExactRoots::Kind::TwoIrrational, "1", "1", "2", "1",
                  true},
        RootsCase{"FarApart", "1", "-100000000,00000001", "1", ExactRoots::Kind::TwoRational,
                  "10000000000000001", "9999999999999999", "1", "200000000", true}),
    ByContent());

TEST(ExactRoots, NeedASecondDegree) { EXPECT_FALSE(calc::exactRoots(0, 1, 1)); }

// A number text that is exactly the double m·2^e.
std::string exactText(std::int64_t m, int e)
{
    mpz_class digits(static_cast<long>(m < 0 ? -m : m));
    std::string text;
    if (e >= 0) {
        digits <<= static_cast<unsigned>(e);
        text = digits.get_str();
    } else {
        mpz_class five;
        mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-e));
        text = mpz_class(digits * five).get_str();
        const auto point = static_cast<std::size_t>(-e);
        if (text.size() <= point)
            text.insert(0, point - text.size() + 1, '0');
        text.insert(text.size() - point, ",");
    }
    return (m < 0 ? "-" : "") + text;
}

double ulpAt(double v) { return std::max(std::ldexp(1.0, std::ilogb(v) - 52), 0x1p-1074); }

// The shown roots of the main window (solveQuadratic on the doubles typed)
// lie within 3 ulp of the exact roots. The coefficients are doubles written
// out exactly, m·2^e with e in [eMin, eMax], so both sides solve the same
// equation. Returns how many roots were compared.
int compareRoots(int equations, int eMin, int eMax, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> mantissa(-(std::int64_t{1} << 53), std::int64_t{1} << 53);
    std::uniform_int_distribution<int> exponent(eMin, eMax);
    std::uniform_int_distribution<int> digits(1, 53);
    int compared = 0;
    for (int n = 0; n < equations; ++n) {
        // Short and long mantissas, so that small whole equations come up too.
        auto coefficient = [&] {
            const std::int64_t m = mantissa(random) >> (53 - digits(random));
            return exactText(m, exponent(random));
        };
        const std::string ta = coefficient(), tb = coefficient(), tc = coefficient();
        const double a = *calc::readNumber(ta), b = *calc::readNumber(tb), c = *calc::readNumber(tc);
        EXPECT_EQ(mpq_class(a), *calc::readExact(ta).value) << ta;
        if (a == 0)
            continue;
        const std::string equation = "a=" + ta.substr(0, 40) + " b=" + tb.substr(0, 40)
                                     + " c=" + tc.substr(0, 40);
        const auto exact = calc::exactRoots(mpq_class(a), mpq_class(b), mpq_class(c));
        const auto shown = calc::solveQuadratic(a, b, c);
        static const mpq_class largest(std::numeric_limits<double>::max());
        if (abs(exact->d) > largest) {
            EXPECT_FALSE(shown) << equation;
            continue;
        }
        if (exact->kind == ExactRoots::Kind::Complex) {
            EXPECT_TRUE(shown && shown->kind == calc::Solution::Kind::NoRealRoot) << equation;
            continue;
        }
        const bool one = exact->kind == ExactRoots::Kind::OneRational;
        mpf_class x[2];
        bool inRange = true;
        for (int k = 0; k < 2; ++k) {
            const bool plus = (k == 0) == exact->x1Plus;
            x[k] = calc::surdValue(exact->p, plus ? 1 : -1, exact->q, exact->r, exact->s);
            inRange = inRange && std::isfinite(calc::nearestDouble(x[k]));
        }
        if (!inRange) {
            EXPECT_FALSE(shown) << equation;
            continue;
        }
        if (!shown) {
            ADD_FAILURE() << "no solve: " << equation;
            continue;
        }
        EXPECT_EQ(shown->kind, one ? calc::Solution::Kind::OneRoot : calc::Solution::Kind::TwoRoots)
            << equation;
        if (shown->kind == calc::Solution::Kind::NoRealRoot)
            continue;
        for (int k = 0; k < (one ? 1 : 2); ++k) {
            const double nearest = calc::nearestDouble(x[k]);
            const double shownRoot = k == 0 ? shown->x1 : shown->x2;
            const mpf_class error = mpf_class(shownRoot, 320) - x[k];
            const double ulps = std::fabs(calc::nearestDouble(error))
                                / ulpAt(nearest == 0 ? 0x1p-1074 : nearest);
            EXPECT_LE(ulps, 3.0) << equation << " root " << k + 1;
            ++compared;
        }
    }
    return compared;
}

// Coefficients of ordinary size, 2^-40 to 2^93.
TEST(ExactRoots, AgreeWithTheShownDoubleRoots) { EXPECT_GT(compareRoots(4000, -40, 40, 13), 3000); }

// Coefficients from the subnormals to near the largest double; equations
// whose D or roots leave the range must fail in the main window.
TEST(ExactRoots, AgreeWithTheShownDoubleRootsOverTheWholeRange)
{
    EXPECT_GT(compareRoots(300, -1074, 970, 14), 20);
}

// The exact reading follows the program's number reading on every text: the
// same texts are numbers, and each reads as the double nearest to its exact
// value.
TEST(ReadExact, AgreesWithTheNumberReadingOfTheMainWindow)
{
    std::mt19937 random(1302);
    const std::string alphabet = "0123456789,,+-Ee";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 14);
    int numbers = 0;
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text.push_back(alphabet[letter(random)]);
        // Half of them shaped like numbers, so that both sides get tried.
        if (n % 2 == 0 && !text.empty())
            text = std::to_string(random() % 100000) + "," + std::to_string(random() % 1000) + "E"
                   + std::to_string(static_cast<int>(random() % 700) - 350);
        const auto reading = calc::readNumber(text);
        const NumberShape shape = calc::readExact(text);
        if (!reading) {
            if (shape.kind == NumberShape::Kind::Number) {
                ASSERT_TRUE(!shape.value || abs(*shape.value) > mpq_class(std::numeric_limits<double>::max()))
                    << text;
            }
            continue;
        }
        ++numbers;
        ASSERT_EQ(shape.kind, NumberShape::Kind::Number) << text;
        if (!shape.value) { // an exponent far below the range: the main window reads 0
            EXPECT_EQ(shape.hugeExponent, -1) << text;
            EXPECT_EQ(*reading, 0) << text;
            continue;
        }
        if (std::fabs(*reading) >= std::numeric_limits<double>::min() || *reading == 0) {
            const double nearest = calc::nearestDouble(*shape.value);
            if (*reading == 0) {
                ASSERT_LT(std::fabs(nearest), std::numeric_limits<double>::min()) << text;
            } else {
                ASSERT_EQ(nearest, *reading) << text;
            }
        }
    }
    EXPECT_GT(numbers, 50000);
}

// The full texts of the steps: more digits, the same style.
TEST(DecimalTexts, KeepMoreDigitsWhenAsked)
{
    struct Row {
        const char *value, *text;
        bool exact;
    };
    for (
        const Row &row :
        {Row{"10000000000000001/100000000", "100000000,00000001", true},
         Row{"100000000000000000001", "100000000000000000001", true},
         Row{"-9999999999999994000000000000000100000000000000000000000/1000000000000000000000000000000000000000",
             "-9999999999999994,0000000000000001", true},
         Row{"10000000000000000000000000000000000000001", "1E+40", false},
         Row{"1/3", "0,3333333333333333333333333333333333333333", false},
         Row{"1/100000000000000000000", "1E-20", true}}) {
        mpq_class v(row.value);
        v.canonicalize();
        const calc::DecimalText d = calc::decimalText(v, 40);
        EXPECT_EQ(d.text, row.text) << row.value;
        EXPECT_EQ(d.exact, row.exact) << row.value;
    }
}

// A discriminant of more than splitBitsLimit bits, from numbers typed far
// apart, keeps its square factors under the root, and says so; a square
// still gives rational roots.
TEST(ExactRoots, KeepAVeryLongDiscriminantWhole)
{
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 3000);
    const mpq_class tiny(1, big);
    const auto whole = calc::exactRoots(tiny, 1, tiny); // D = 1 − 4·10⁻⁶⁰⁰⁰
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->kind, ExactRoots::Kind::TwoIrrational);
    EXPECT_FALSE(whole->reduced);
    // (q√r / s)² is D / (2a)², so the surd form still names the roots.
    mpq_class squared(whole->q * whole->q * whole->r, whole->s * whole->s);
    squared.canonicalize();
    EXPECT_EQ(squared, whole->d / (4 * tiny * tiny));

    const auto square = calc::exactRoots(1, -(tiny + mpq_class(big)), 1); // roots 10⁻³⁰⁰⁰ and 10³⁰⁰⁰
    ASSERT_TRUE(square);
    EXPECT_EQ(square->kind, ExactRoots::Kind::TwoRational);
    EXPECT_EQ(square->x1, mpq_class(big));
    EXPECT_EQ(square->x2, tiny);
}

// Products, quotients and discriminants of typed numbers, reduced by
// counting twos and fives, are GMP's own, in lowest terms; other rationals
// too.
TEST(ExactArithmetic, AgreesWithGmpOnDecimals)
{
    std::mt19937_64 random(1918);
    std::uniform_int_distribution<int> digits(1, 40), places(0, 60), pick(0, 9);
    auto number = [&]() -> mpq_class {
        if (pick(random) == 0)
            return 0;
        if (pick(random) == 1)
            return mpq_class(3 * pick(random) + 1, 3); // no decimal
        std::string text;
        for (int n = digits(random); n > 0; --n)
            text += static_cast<char>('0' + pick(random));
        // Trailing fives and zeros, which the counting must cancel.
        text += std::string(static_cast<std::size_t>(pick(random)), pick(random) < 5 ? '5' : '0');
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places(random)));
        mpq_class v(mpz_class(text, 10), scale);
        v.canonicalize();
        return pick(random) < 5 ? mpq_class(-v) : v;
    };
    auto lowest = [](const mpq_class &v) {
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), v.get_num_mpz_t(), v.get_den_mpz_t());
        return v.get_den() > 0 && (v == 0 ? v.get_den() == 1 : g == 1);
    };
    for (int n = 0; n < 3000; ++n) {
        const mpq_class x = number(), y = number(), z = number();
        const mpq_class product = calc::exactProduct(x, y), discriminant = calc::exactDiscriminant(x, y, z);
        ASSERT_TRUE(lowest(product) && product == x * y) << x << " · " << y;
        ASSERT_TRUE(lowest(discriminant) && discriminant == y * y - 4 * x * z) << x << "; " << y << "; " << z;
        if (y != 0) {
            const mpq_class quotient = calc::exactQuotient(x, y);
            ASSERT_TRUE(lowest(quotient) && quotient == x / y) << x << " / " << y;
        }
    }
}

// The powers of ten kept between calls, and those made from a kept one by a
// small factor up or down, are 10^n, asked in the random order of one
// equation's texts: repeats, neighbours on both sides, and far ones that
// push the oldest out.
TEST(ExactArithmetic, KeptPowersOfTenAreTenToTheN)
{
    std::mt19937_64 random(2412);
    std::uniform_int_distribution<unsigned long> start(64, 5000), step(0, 70), pick(0, 3);
    unsigned long n = start(random);
    for (int k = 0; k < 2000; ++k) {
        switch (pick(random)) {
        case 0: n = start(random); break;
        case 1: n += step(random); break;
        case 2: n = std::max(64ul, n - std::min(n, step(random))); break;
        default: break; // the same again
        }
        mpz_class expected;
        mpz_ui_pow_ui(expected.get_mpz_t(), 10, n);
        ASSERT_EQ(calc::powerOfTen(n), expected) << "10^" << n << " at call " << k;
    }
}
