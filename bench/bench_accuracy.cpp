// Accuracy of the roots over random and awkward equations, measured against
// a reference in binary128, next to the textbook formula in double; then the
// same over the whole range of a double against exact arithmetic (MPFR),
// next to the textbook formula and GSL's gsl_poly_solve_quadratic; the texts
// and cuts of a million numbers read back; then equations typed with decimal
// coefficients, as a school book has them: how many the window shows exactly
// (the equation as typed) beside the solve of their nearest doubles and GSL
// on those, and the time of a solve of typed texts; then the time of one
// solve of doubles with the texts the window shows for it.

#include "calc/numbertext.h"
#include "calc/textplaces.h"
#include "calc/solve.h"
#include "calc/typedsolve.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_poly.h>
#include <mpfr.h>
#include <quadmath.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using quad = __float128;
using Kind = calc::Solution::Kind;

constexpr int equationCount = 100000;
constexpr std::uint64_t seed = 20240611;
constexpr double goalUlps = 3;
constexpr std::int16_t approxTwoDecimals = 3; // the selector on "2"

// A fixed stream of random numbers, so that the figures repeat.
class Random {
public:
    explicit Random(std::uint64_t s) : gen_(s) {}
    double uniform() { return static_cast<double>(gen_() >> 11) * 0x1p-53; } // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int integer(int lo, int hi)
    {
        return lo + static_cast<int>(gen_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double sign() { return (gen_() & 1) ? 1.0 : -1.0; }
    // A random sign and a magnitude spread evenly over the decimal exponents
    // from lo to hi.
    double value(double lo, double hi) { return sign() * std::pow(10.0, uniform(lo, hi)); }
private:
    std::mt19937_64 gen_;
};

struct Equation {
    double a, b, c;
    int family;
};

const char *const familyNames[] = {
    "random",
    "roots far apart",
    "nearly equal roots",
    "b^2 ~ 4ac, a and c near b/2",
    "b^2 ~ 4ac, b next to 2sqrt(ac)",
    "tiny and huge coefficients",
    "b = 0 or c = 0",
};
constexpr int familyCount = sizeof familyNames / sizeof familyNames[0];

Equation makeEquation(Random &rnd, int family)
{
    switch (family) {
    case 0: return {rnd.value(-3, 3), rnd.value(-3, 3), rnd.value(-3, 3), family};
    case 1: {
        const double r1 = rnd.value(0, 10), r2 = rnd.value(-12, 0), a = rnd.value(-3, 3);
        return {a, -a * (r1 + r2), a * r1 * r2, family};
    }
    case 2: {
        const double r = rnd.value(-5, 5), r2 = r * (1 + std::pow(10.0, rnd.uniform(-15, -3)));
        const double a = rnd.value(-3, 3);
        return {a, -a * (r + r2), a * r * r2, family};
    }
    case 3: {
        // b = -n, a = n/2 - u/8, c = n/2 + v/8: b² and 4ac agree in all but
        // their last few units, D = n(u - v)/4 + uv/16.
        const double n = static_cast<double>(rnd.integer(1 << 24, (1 << 28) - 1));
        const int u = rnd.integer(0, 64), v = std::max(0, u + rnd.integer(-2, 2));
        const double s = rnd.sign();
        return {s * (n / 2 - u / 8.0), s * rnd.sign() * n, s * (n / 2 + v / 8.0), family};
    }
    case 4: {
        const double a = rnd.value(-6, 6), c = std::copysign(rnd.value(-6, 6), a);
        double b = rnd.sign() * 2 * std::sqrt(a * c);
        for (int k = rnd.integer(-4, 4); k != 0; k += k > 0 ? -1 : 1)
            b = std::nextafter(b, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return {a, b, c, family};
    }
    case 5:
        if (rnd.integer(0, 1)) {
            // The same equation scaled by a power of two: the same roots.
            const double s = std::ldexp(1.0, rnd.integer(-1000, 1000));
            return {s * rnd.value(-2, 2), s * rnd.value(-2, 2), s * rnd.value(-2, 2), family};
        }
        return {rnd.value(-150, 150), rnd.value(-150, 150), rnd.value(-150, 150), family};
    default:
        if (rnd.integer(0, 1))
            return {rnd.value(-4, 4), 0.0, rnd.value(-4, 4), family};
        return {rnd.value(-4, 4), rnd.value(-4, 4), 0.0, family};
    }
}

std::vector<Equation> makeEquations()
{
    Random rnd(seed);
    std::vector<Equation> eqs;
    eqs.reserve(equationCount);
    for (int i = 0; i < equationCount; ++i)
        eqs.push_back(makeEquation(rnd, i % familyCount));
    return eqs;
}

// The roots of the equation that the doubles a, b, c state, in binary128.
// b² and 4ac of doubles are exact there (106 bits of 113, and the exponent
// range is far wider), so D is rounded once, and the roots come from the
// form in which nothing cancels; each is within a few units of 2^-113.
struct Reference {
    Kind kind;
    quad d, q = 0, x1 = 0, x2 = 0;
};

Reference reference(const Equation &e)
{
    const quad a = e.a, b = e.b, c = e.c;
    const quad d = b * b - 4 * a * c;
    if (d < 0)
        return {Kind::NoRealRoot, d};
    if (d == 0)
        return {Kind::OneRoot, d, 0, -b / (2 * a)};
    const quad s = sqrtq(d);
    if (b == 0)
        return {Kind::TwoRoots, d, s / 2, s / (2 * a), -s / (2 * a)};
    const quad q = -(b + copysignq(s, b)) / 2;
    if (b < 0)
        return {Kind::TwoRoots, d, q, q / a, c / q};
    return {Kind::TwoRoots, d, q, c / q, q / a};
}

bool normalOrZero(quad v)
{
    v = fabsq(v);
    return v == 0 || (v >= DBL_MIN && v <= DBL_MAX);
}

// Whether every intermediate result of a solve lies in the normal range of a
// double: 4a, 2a, b², 4ac, D, √D, q and the roots. b² and 4ac must moreover
// be zero or from 2^-969 on, so that the rounding errors of the products,
// which the discriminant puts back, are held exactly.
bool allNormal(const Equation &e, const Reference &r)
{
    const quad a = e.a, b = e.b, c = e.c;
    const quad bb = b * b, fourAC = 4 * a * c;
    const quad lowest = ldexpq(1, -969);
    const auto productFits = [&](quad v) {
        v = fabsq(v);
        return v == 0 || (v >= lowest && v <= DBL_MAX);
    };
    if (!normalOrZero(4 * a) || !normalOrZero(2 * a) || !productFits(bb) || !productFits(fourAC)
        || !normalOrZero(r.d))
        return false;
    if (r.kind == Kind::NoRealRoot)
        return true;
    if (r.kind == Kind::OneRoot)
        return normalOrZero(r.x1);
    return normalOrZero(sqrtq(r.d)) && normalOrZero(r.q) && normalOrZero(r.x1) && normalOrZero(r.x2);
}

// A method's answer: nothing when it leaves the range of a double.
struct Answer {
    Kind kind;
    double x1 = 0, x2 = 0;
};

std::optional<Answer> ours(const Equation &e)
{
    const auto s = calc::solveQuadratic(e.a, e.b, e.c);
    if (!s)
        return std::nullopt;
    return Answer{s->kind, s->x1, s->x2};
}

// (−b ± √(b² − 4ac)) / (2a), evaluated as it reads.
std::optional<Answer> textbook(const Equation &e)
{
    const double d = e.b * e.b - (4 * e.a) * e.c;
    if (!std::isfinite(d))
        return std::nullopt;
    Answer ans{Kind::NoRealRoot};
    if (d == 0) {
        ans = {Kind::OneRoot, -e.b / (2 * e.a)};
    } else if (d > 0) {
        const double s = std::sqrt(d);
        ans = {Kind::TwoRoots, (-e.b + s) / (2 * e.a), (-e.b - s) / (2 * e.a)};
    }
    if (!std::isfinite(ans.x1) || !std::isfinite(ans.x2))
        return std::nullopt;
    return ans;
}

// |x − r| in units of the last place of a double at r.
double ulpError(double x, quad r)
{
    int exponent = ilogbq(r);
    if (r == 0 || exponent < DBL_MIN_EXP - 1)
        exponent = DBL_MIN_EXP - 1; // the spacing of the subnormals
    const quad ulp = ldexpq(1, exponent - (DBL_MANT_DIG - 1));
    return static_cast<double>(fabsq(static_cast<quad>(x) - r) / ulp);
}

// The errors of the roots compared, in ulps, and what they add up to.
struct Errors {
    std::vector<double> errors;
    double worst() const { return errors.empty() ? 0 : *std::max_element(errors.begin(), errors.end()); }
    double percentile(double p) const
    {
        if (errors.empty())
            return 0;
        std::vector<double> sorted = errors;
        const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
        std::nth_element(sorted.begin(), sorted.begin() + rank, sorted.end());
        return sorted[rank];
    }
};

struct Tally : Errors {
    int equations = 0;
    int wrongCount = 0; // number of roots differs from the reference
    int outOfRange = 0; // refused, or overflowed to an infinity or NaN

    void add(const std::optional<Answer> &ans, const Reference &r)
    {
        ++equations;
        if (!ans) {
            ++outOfRange;
            return;
        }
        if (ans->kind != r.kind) {
            ++wrongCount;
            return;
        }
        if (r.kind == Kind::NoRealRoot)
            return;
        errors.push_back(ulpError(ans->x1, r.x1));
        if (r.kind == Kind::TwoRoots)
            errors.push_back(ulpError(ans->x2, r.x2));
    }
};

struct Side {
    Tally ours, textbook;
};

void printSide(const char *title, const Side &s)
{
    std::printf("\n%s: %d equations\n", title, s.ours.equations);
    std::printf("  %-44s %14s %14s\n", "", "ours", "textbook");
    std::printf("  %-44s %14zu %14zu\n", "roots compared", s.ours.errors.size(), s.textbook.errors.size());
    std::printf("  %-44s %14.4g %14.4g\n", "worst error, ulps", s.ours.worst(), s.textbook.worst());
    std::printf("  %-44s %14.4g %14.4g\n", "99.9th percentile, ulps", s.ours.percentile(0.999),
                s.textbook.percentile(0.999));
    std::printf("  %-44s %14d %14d\n", "number of roots differs from the reference", s.ours.wrongCount,
                s.textbook.wrongCount);
    std::printf("  %-44s %14d %14d\n", "out of the range of a double", s.ours.outOfRange,
                s.textbook.outOfRange);
}

void reportAccuracy()
{
    const std::vector<Equation> eqs = makeEquations();
    Side all, normal;
    std::vector<Side> families(familyCount);
    for (const Equation &e : eqs) {
        const Reference r = reference(e);
        const auto mine = ours(e), plain = textbook(e);
        all.ours.add(mine, r);
        all.textbook.add(plain, r);
        if (allNormal(e, r)) {
            normal.ours.add(mine, r);
            normal.textbook.add(plain, r);
            families[e.family].ours.add(mine, r);
            families[e.family].textbook.add(plain, r);
        }
    }

    std::printf("Accuracy of the roots of %d equations (seed %llu), against binary128\n", equationCount,
                static_cast<unsigned long long>(seed));
    printSide("All equations", all);
    printSide("Every intermediate result a normal double", normal);

    std::printf("\nBy family, normal range only: worst error in ulps, ours / textbook,"
                " and the number of roots wrong\n");
    for (int f = 0; f < familyCount; ++f) {
        const Side &s = families[f];
        std::printf("  %-32s %6d eq.  %10.4g / %-10.4g  wrong %d / %d\n", familyNames[f], s.ours.equations,
                    s.ours.worst(), s.textbook.worst(), s.ours.wrongCount, s.textbook.wrongCount);
    }

    const bool holds = normal.ours.worst() <= goalUlps && normal.ours.wrongCount == 0;
    std::printf("\nGoal: ours within %g ulps, with the right number of roots, wherever every"
                " intermediate result is a normal double: %s\n\n",
                goalUlps, holds ? "holds" : "NOT MET");
    std::fflush(stdout);
}

// --- The whole range of a double ------------------------------------------

constexpr int wholeRangeCount = 1000000;
constexpr std::uint64_t wholeRangeSeed = 20261222;

// A random sign and 53-bit mantissa at 2^exponent (a subnormal below the
// normal range).
double at(Random &rnd, int exponent)
{
    const double mantissa = 1 + rnd.uniform();
    return rnd.sign() * std::ldexp(mantissa, exponent);
}

// The same equation elsewhere in the range: times 2^s, with x = 2^t·y.
Equation scaledAnywhere(Random &rnd, Equation e)
{
    if (rnd.integer(0, 3) == 0)
        return e; // as it is, an everyday equation
    const int t = rnd.integer(-500, 500);
    const int s = rnd.integer(-1000 - 2 * std::min(t, 0), 1000 - 2 * std::max(t, 0));
    return {std::ldexp(e.a, s + 2 * t), std::ldexp(e.b, s + t), std::ldexp(e.c, s), e.family};
}

const char *const wholeFamilyNames[] = {
    "a, b, c anywhere",
    "alike magnitudes, anywhere",
    "small whole coefficients, scaled",
    "b next to 2sqrt(ac), scaled",
    "roots far apart, scaled",
    "products below the range",
    "b^2 and 4ac beyond the range",
    "roots near the largest double",
};
constexpr int wholeFamilyCount = sizeof wholeFamilyNames / sizeof wholeFamilyNames[0];

Equation makeWholeRangeEquation(Random &rnd, int family)
{
    switch (family) {
    case 0:
        return {at(rnd, rnd.integer(-1074, 1023)), at(rnd, rnd.integer(-1074, 1023)),
                at(rnd, rnd.integer(-1074, 1023)), family};
    case 1: {
        const int e = rnd.integer(-1070, 1020);
        return {at(rnd, e + rnd.integer(-3, 3)), at(rnd, e + rnd.integer(-3, 3)),
                at(rnd, e + rnd.integer(-3, 3)), family};
    }
    case 2: {
        const double p = rnd.sign() * rnd.integer(1, 40), q = rnd.sign() * rnd.integer(1, 40);
        Equation e{p * p, 2 * p * q + rnd.integer(-1, 1), q * q, family};
        if (rnd.integer(0, 3) == 0)
            e = {rnd.sign() * rnd.integer(1, 9), rnd.sign() * rnd.integer(0, 9), rnd.sign() * rnd.integer(0, 9),
                 family};
        return scaledAnywhere(rnd, e);
    }
    case 3: {
        const double a = at(rnd, rnd.integer(-20, 20));
        const double c = std::copysign(at(rnd, rnd.integer(-20, 20)), a);
        double b = rnd.sign() * 2 * std::sqrt(a * c);
        for (int k = rnd.integer(-3, 3); k != 0; k += k > 0 ? -1 : 1)
            b = std::nextafter(b, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return scaledAnywhere(rnd, {a, b, c, family});
    }
    case 4: {
        const double r1 = at(rnd, rnd.integer(0, 60)), r2 = at(rnd, rnd.integer(-60, 0));
        const double a = at(rnd, rnd.integer(-5, 5));
        return scaledAnywhere(rnd, {a, -a * (r1 + r2), a * r1 * r2, family});
    }
    case 5:
        return {at(rnd, rnd.integer(-1074, -1000)), at(rnd, rnd.integer(-1074, -500)),
                at(rnd, rnd.integer(-1074, -500)), family};
    case 6: {
        const double a = at(rnd, rnd.integer(500, 540));
        const double c = std::copysign(at(rnd, rnd.integer(500, 540)), a);
        const double b = rnd.sign() * 2 * std::sqrt(a) * std::sqrt(c)
                         * (1 + rnd.sign() * std::ldexp(1.0, -rnd.integer(1, 52)));
        return {a, b, c, family};
    }
    default:
        if (rnd.integer(0, 1))
            return {at(rnd, rnd.integer(-620, -490)), at(rnd, rnd.integer(400, 511)),
                    at(rnd, rnd.integer(-100, 300)), family};
        const double a = at(rnd, rnd.integer(-1074, -960));
        return {a, at(rnd, rnd.integer(-1074, 20)), -std::copysign(at(rnd, rnd.integer(960, 1023)), a), family};
    }
}

// An MPFR number that frees itself.
class Real {
public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(v_, precision); }
    Real(const Real &) = delete;
    Real &operator=(const Real &) = delete;
    ~Real() { mpfr_clear(v_); }
    mpfr_ptr operator*() { return v_; }

private:
    mpfr_t v_;
};

// Whether |r| rounds beyond the largest double; near the edge either answer
// counts as right.
enum class Range { Inside, Beyond, Edge };

Range rangeOf(mpfr_ptr r)
{
    if (mpfr_zero_p(r) || mpfr_get_exp(r) < 1024)
        return Range::Inside; // below 2^1023
    const double ratio = std::fabs(mpfr_get_d(r, MPFR_RNDN)) / DBL_MAX;
    if (mpfr_get_exp(r) > 1024 || ratio > 1 + 0x1p-49)
        return Range::Beyond;
    return ratio < 1 - 0x1p-49 ? Range::Inside : Range::Edge;
}

Range worse(Range a, Range b) { return std::max(a, b); }

// The exact answer: b² − 4ac without rounding (products of doubles span
// 2^-2148 to 2^2050), the roots to 256 bits from the form in which nothing
// cancels.
class ExactSolver {
public:
    struct Result {
        Kind kind;
        Range range;     // of D and the roots together
        bool dNormal;    // |D| from the smallest normal double on
        double dRounded; // D rounded once to a double
    };

    Result solve(const Equation &e)
    {
        mpfr_set_d(*bb_, e.b, MPFR_RNDN);
        mpfr_sqr(*bb_, *bb_, MPFR_RNDN);
        mpfr_set_d(*ac_, e.a, MPFR_RNDN);
        mpfr_mul_d(*ac_, *ac_, e.c, MPFR_RNDN);
        mpfr_mul_2ui(*ac_, *ac_, 2, MPFR_RNDN);
        mpfr_sub(*d_, *bb_, *ac_, MPFR_RNDN);
        Result r{Kind::NoRealRoot, rangeOf(*d_), false, mpfr_get_d(*d_, MPFR_RNDN)};
        mpfr_abs(*bb_, *d_, MPFR_RNDN);
        r.dNormal = mpfr_cmp_d(*bb_, DBL_MIN) >= 0;
        const int sign = mpfr_sgn(*d_);
        if (sign < 0)
            return r;
        if (sign == 0) {
            r.kind = Kind::OneRoot;
            mpfr_set_d(*x1_, -e.b, MPFR_RNDN);
            mpfr_div_d(*x1_, *x1_, 2 * e.a, MPFR_RNDN);
            r.range = worse(r.range, rangeOf(*x1_));
            return r;
        }
        r.kind = Kind::TwoRoots;
        mpfr_sqrt(*root_, *d_, MPFR_RNDN);
        if (e.b == 0) {
            mpfr_div_d(*x1_, *root_, 2 * e.a, MPFR_RNDN);
            mpfr_neg(*x2_, *x1_, MPFR_RNDN);
        } else {
            if (e.b < 0)
                mpfr_neg(*root_, *root_, MPFR_RNDN);
            mpfr_add_d(*q_, *root_, e.b, MPFR_RNDN);
            mpfr_div_si(*q_, *q_, -2, MPFR_RNDN);
            // For b < 0, q/a is (−b + √D)/(2a); for b > 0 it is the other.
            mpfr_div_d(e.b < 0 ? *x1_ : *x2_, *q_, e.a, MPFR_RNDN);
            mpfr_d_div(e.b < 0 ? *x2_ : *x1_, e.c, *q_, MPFR_RNDN);
        }
        r.range = worse(r.range, worse(rangeOf(*x1_), rangeOf(*x2_)));
        return r;
    }

    // |x − root| in units in the last place of a double at the root.
    double ulps(double x, int which)
    {
        mpfr_ptr r = which == 1 ? *x1_ : *x2_;
        mpfr_sub_d(*diff_, r, x, MPFR_RNDN);
        mpfr_abs(*diff_, *diff_, MPFR_RNDN);
        long exponent = mpfr_zero_p(r) ? -1021 : std::max<long>(mpfr_get_exp(r), -1021);
        mpfr_mul_2si(*diff_, *diff_, 53 - exponent, MPFR_RNDN);
        return mpfr_get_d(*diff_, MPFR_RNDU);
    }
    double dUlps(double d)
    {
        mpfr_sub_d(*diff_, *d_, d, MPFR_RNDN);
        mpfr_abs(*diff_, *diff_, MPFR_RNDN);
        const long exponent = std::max<long>(mpfr_get_exp(*d_), -1021);
        mpfr_mul_2si(*diff_, *diff_, 53 - exponent, MPFR_RNDN);
        return mpfr_get_d(*diff_, MPFR_RNDU);
    }
    bool rootsAscending() { return mpfr_cmp(*x1_, *x2_) <= 0; }

private:
    static constexpr mpfr_prec_t exactBits = 4400;
    Real bb_{exactBits}, ac_{exactBits}, d_{exactBits};
    Real root_{256}, q_{256}, x1_{256}, x2_{256}, diff_{256};
};

// One method's answer over the whole range: nothing where it refuses or
// gives an infinity or NaN.
struct RangeAnswer {
    Kind kind;
    double x1 = 0, x2 = 0;
    bool ordered = true; // x1 and x2 stand for (−b + √D)/(2a) and (−b − √D)/(2a)
};

std::optional<RangeAnswer> oursWhole(const Equation &e)
{
    const auto s = calc::solveQuadratic(e.a, e.b, e.c);
    if (!s)
        return std::nullopt;
    return RangeAnswer{s->kind, s->x1, s->x2};
}

std::optional<RangeAnswer> textbookWhole(const Equation &e)
{
    const auto t = textbook(e);
    if (!t)
        return std::nullopt;
    return RangeAnswer{t->kind, t->x1, t->x2};
}

// GSL gives 0 or 2 roots, in ascending order, equal ones for a double root.
std::optional<RangeAnswer> gslWhole(const Equation &e)
{
    double x0 = 0, x1 = 0;
    const int n = gsl_poly_solve_quadratic(e.a, e.b, e.c, &x0, &x1);
    if (n == 0)
        return RangeAnswer{Kind::NoRealRoot};
    if (!std::isfinite(x0) || !std::isfinite(x1))
        return std::nullopt;
    if (n == 2 && x0 == x1)
        return RangeAnswer{Kind::OneRoot, x0};
    return RangeAnswer{n == 2 ? Kind::TwoRoots : Kind::OneRoot, x0, x1, false};
}

struct RangeTally : Errors {
    long equations = 0, wrongCount = 0, failedSolvable = 0, solvedBeyond = 0, failedBeyond = 0;

    void add(const std::optional<RangeAnswer> &ans, const ExactSolver::Result &r, ExactSolver &exact)
    {
        ++equations;
        if (!ans) {
            if (r.range == Range::Inside)
                ++failedSolvable;
            else
                ++failedBeyond;
            return;
        }
        if (r.range == Range::Beyond) {
            ++solvedBeyond;
            return;
        }
        if (ans->kind != r.kind) {
            ++wrongCount;
            return;
        }
        if (r.kind == Kind::OneRoot) {
            errors.push_back(exact.ulps(ans->x1, 1));
        } else if (r.kind == Kind::TwoRoots) {
            // An answer in ascending order is matched to the roots in order.
            const bool swap = !ans->ordered && !exact.rootsAscending();
            errors.push_back(exact.ulps(ans->x1, swap ? 2 : 1));
            errors.push_back(exact.ulps(ans->x2, swap ? 1 : 2));
        }
    }
};

void reportWholeRange()
{
    Random rnd(wholeRangeSeed);
    ExactSolver exact;
    std::array<RangeTally, 3> all; // ours, textbook, GSL
    std::vector<std::array<RangeTally, 3>> byFamily(wholeFamilyCount);
    double worstD = 0;
    long dNormal = 0, dBelow = 0, dBelowMisrounded = 0, skipped = 0;
    for (int i = 0; i < wholeRangeCount; ++i) {
        const Equation e = makeWholeRangeEquation(rnd, i % wholeFamilyCount);
        if (e.a == 0 || !std::isfinite(e.a) || !std::isfinite(e.b) || !std::isfinite(e.c)) {
            ++skipped;
            continue;
        }
        const ExactSolver::Result r = exact.solve(e);
        const std::optional<RangeAnswer> answers[] = {oursWhole(e), textbookWhole(e), gslWhole(e)};
        for (int m = 0; m < 3; ++m) {
            all[m].add(answers[m], r, exact);
            byFamily[e.family][m].add(answers[m], r, exact);
        }
        if (const auto s = calc::solveQuadratic(e.a, e.b, e.c); s && r.range != Range::Beyond) {
            if (r.dNormal) {
                ++dNormal;
                worstD = std::max(worstD, exact.dUlps(s->d));
            } else {
                ++dBelow;
                dBelowMisrounded += s->d != r.dRounded;
            }
        }
    }

    std::printf("Whole range of a double: %d equations (seed %llu, %ld with a coefficient"
                " of 0 or beyond the range left out), against exact arithmetic (MPFR)\n",
                wholeRangeCount, static_cast<unsigned long long>(wholeRangeSeed), skipped);
    std::printf("  %-44s %14s %14s %14s\n", "", "ours", "textbook", "GSL");
    const auto row = [&](const char *name, auto value, const char *format) {
        std::printf("  %-44s", name);
        for (const RangeTally &t : all)
            std::printf(format, value(t));
        std::printf("\n");
    };
    row(
        "roots compared", [](const RangeTally &t) { return t.errors.size(); }, " %14zu");
    row(
        "worst error, ulps", [](const RangeTally &t) { return t.worst(); }, " %14.4g");
    row(
        "99.9th percentile, ulps", [](const RangeTally &t) { return t.percentile(0.999); }, " %14.4g");
    row(
        "number of roots wrong", [](const RangeTally &t) { return t.wrongCount; }, " %14ld");
    row(
        "failed where solvable", [](const RangeTally &t) { return t.failedSolvable; }, " %14ld");
    row(
        "failed, D or a root beyond the range", [](const RangeTally &t) { return t.failedBeyond; }, " %14ld");
    row(
        "answered though D or a root is beyond", [](const RangeTally &t) { return t.solvedBeyond; }, " %14ld");
    std::printf("  ours, D: worst %.4g ulps over %ld normal values; %ld of %ld below the normal"
                " range not rounded once\n",
                worstD, dNormal, dBelowMisrounded, dBelow);

    std::printf("\nBy family: worst error in ulps, ours / textbook / GSL; number of roots wrong;"
                " failed where solvable\n");
    for (int f = 0; f < wholeFamilyCount; ++f) {
        const auto &t = byFamily[f];
        std::printf("  %-36s %9.3g / %-9.3g / %-9.3g wrong %ld / %ld / %ld  failed %ld / %ld / %ld\n",
                    wholeFamilyNames[f], t[0].worst(), t[1].worst(), t[2].worst(), t[0].wrongCount,
                    t[1].wrongCount, t[2].wrongCount, t[0].failedSolvable, t[1].failedSolvable,
                    t[2].failedSolvable);
    }
    const RangeTally &mine = all[0];
    const bool holds = mine.wrongCount == 0 && mine.failedSolvable == 0 && mine.solvedBeyond == 0
                       && mine.worst() <= goalUlps && worstD <= 1 && dBelowMisrounded == 0;
    std::printf("\nGoal over the whole range: no wrong root count, no failure where solvable,"
                " roots within %g ulps, D within 1 ulp (rounded once below the normal range):"
                " %s\n\n",
                goalUlps, holds ? "holds" : "NOT MET");
    std::fflush(stdout);
}

// The texts of numbers over the whole range: every text and every cut reads
// back, the full text within its fifteen digits, a cut within one unit of
// its last kept place, and an exponent part is kept whole.
constexpr int textCount = 1000000;

double textValue(Random &rnd)
{
    switch (rnd.integer(0, 3)) {
    case 0: return at(rnd, rnd.integer(-1074, 1023));
    case 1: { // next to a power of ten, where fifteen digits carry
        double v = rnd.sign() * std::pow(10.0, rnd.integer(-6, 20));
        for (int k = rnd.integer(-6, 6); k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return v;
    }
    case 2: // not whole, from 1E+15 on
        return rnd.sign() * (std::ldexp(1.0, rnd.integer(50, 52)) + rnd.integer(0, 1000) + 0.5);
    default: return at(rnd, rnd.integer(-30, 60));
    }
}

void reportTexts()
{
    constexpr int lowestPlace = -400, highestPlace = 400;
    std::vector<std::unique_ptr<Real>> units; // 10^place
    for (int place = lowestPlace; place <= highestPlace; ++place) {
        units.push_back(std::make_unique<Real>(256));
        mpfr_ui_pow_ui(**units.back(), 10, std::abs(place), MPFR_RNDN);
        if (place < 0)
            mpfr_ui_div(**units.back(), 1, **units.back(), MPFR_RNDN);
    }
    Real diff(4400);
    const std::int16_t widths[] = {0, 2, 3, 11}; // the selector on "0", "1", "2", "10"
    Random rnd(wholeRangeSeed + 2);
    long textsNotRead = 0, textsOff = 0, cuts = 0, cutsNotRead = 0, cutsOff = 0, exponentsCut = 0;
    for (int i = 0; i < textCount; ++i) {
        const double v = textValue(rnd);
        const std::string full = calc::numberText(v);
        const auto back = calc::readNumber(full);
        if (!back) {
            ++textsNotRead;
        } else if (v != 0) {
            const int place = std::clamp(fifteenthPlace(full), lowestPlace, highestPlace);
            mpfr_set_d(*diff, *back, MPFR_RNDN);
            mpfr_sub_d(*diff, *diff, v, MPFR_RNDN);
            mpfr_abs(*diff, *diff, MPFR_RNDN);
            textsOff += mpfr_cmp(*diff, **units[place - lowestPlace]) > 0;
        }
        const std::size_t e = full.find('E');
        for (std::int16_t approx : widths) {
            ++cuts;
            const std::string cut = calc::cutNumber(v, approx);
            const auto cutBack = calc::readNumber(cut);
            if (!cutBack) {
                ++cutsNotRead;
                continue;
            }
            if (e != std::string::npos
                && (cut.find('E') == std::string::npos || cut.substr(cut.find('E')) != full.substr(e)))
                ++exponentsCut;
            const int place = std::clamp(lastKeptPlace(cut), lowestPlace, highestPlace);
            mpfr_set_d(*diff, *cutBack, MPFR_RNDN);
            mpfr_sub_d(*diff, *diff, v, MPFR_RNDN);
            mpfr_abs(*diff, *diff, MPFR_RNDN);
            cutsOff += mpfr_cmp(*diff, **units[place - lowestPlace]) >= 0;
        }
    }
    std::printf("Texts over the whole range: %d numbers, each cut at the widths 0, 2, 3 and 11"
                " (%ld cuts)\n",
                textCount, cuts);
    std::printf("  %-56s %8ld\n", "texts that do not read back", textsNotRead);
    std::printf("  %-56s %8ld\n", "texts read back beyond a unit of their 15th digit", textsOff);
    std::printf("  %-56s %8ld\n", "cuts that do not read back", cutsNotRead);
    std::printf("  %-56s %8ld\n", "cuts a unit of their last kept place or more off", cutsOff);
    std::printf("  %-56s %8ld\n", "cuts that lose part of the exponent", exponentsCut);
    const bool holds = textsNotRead + textsOff + cutsNotRead + cutsOff + exponentsCut == 0;
    std::printf("Goal: every text reads back, no cut changes the size of its number: %s\n\n",
                holds ? "holds" : "NOT MET");
    std::fflush(stdout);
}

// --- Typed decimals ----------------------------------------------------------

// A book's equation as typed: its three texts and what the window must show
// for it at 10 decimals, worked out from its decimal roots r1 ≥ r2 (in
// thousandths, so that every number is exact).
struct TypedEquation {
    std::string a, b, c;
    std::string result; // Label7
};

// n·10^-places as the program writes it (no trailing zeros, decimal comma).
std::string decimal(long long n, int places)
{
    const bool negative = n < 0;
    unsigned long long m = negative ? 0ULL - static_cast<unsigned long long>(n)
                                    : static_cast<unsigned long long>(n);
    std::string digits = std::to_string(m);
    if (static_cast<int>(digits.size()) <= places)
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(places));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(places));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (m == 0)
        return "0";
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "," + fraction);
}

// k·(x − r1)(x − r2) with r in thousandths and k whole.
TypedEquation bookEquation(long long k, long long r1, long long r2)
{
    if (r1 < r2)
        std::swap(r1, r2);
    TypedEquation e{std::to_string(k), decimal(-k * (r1 + r2), 3), decimal(k * r1 * r2, 6), {}};
    // x1 = (−b + √D)/(2a) is the larger root for a > 0, the smaller for a < 0.
    if (r1 == r2)
        e.result = "x=" + decimal(r1, 3);
    else if (k > 0)
        e.result = "x1=" + decimal(r1, 3) + "; x2=" + decimal(r2, 3);
    else
        e.result = "x1=" + decimal(r2, 3) + "; x2=" + decimal(r1, 3);
    return e;
}

// The 999 perfect squares (x − r)², r = 0,01 … 9,99.
std::vector<TypedEquation> perfectSquares()
{
    std::vector<TypedEquation> out;
    for (long long r = 1; r <= 999; ++r)
        out.push_back(bookEquation(1, 10 * r, 10 * r));
    return out;
}

// Book equations: a small whole k, roots of one to three decimal places
// below 100 in magnitude, now and then equal.
std::vector<TypedEquation> bookEquations(int count)
{
    Random rnd(seed + 7);
    std::vector<TypedEquation> out;
    auto root = [&rnd] {
        const int places = rnd.integer(1, 3);
        long long unit = 1;
        for (int i = places; i < 3; ++i)
            unit *= 10;
        return static_cast<long long>(rnd.integer(-99999, 99999) / static_cast<int>(unit)) * unit;
    };
    for (int i = 0; i < count; ++i) {
        const long long k = static_cast<long long>(rnd.sign()) * rnd.integer(1, 9);
        const long long r1 = root();
        const long long r2 = rnd.integer(0, 9) == 0 ? r1 : root();
        out.push_back(bookEquation(k, r1, r2));
    }
    return out;
}

constexpr std::int16_t approxTenDecimals = 11;

std::string typedResult(const TypedEquation &e)
{
    const calc::TypedSolution s = calc::solveTyped(e.a, e.b, e.c);
    if (s.status != calc::TypedStatus::Done)
        return "(fails)";
    switch (s.kind) {
    case Kind::TwoRoots:
        return "x1=" + calc::cutShown(s.x1, approxTenDecimals)
               + "; x2=" + calc::cutShown(s.x2, approxTenDecimals);
    case Kind::OneRoot: return "x=" + calc::cutShown(s.x1, approxTenDecimals);
    case Kind::NoRealRoot: break;
    }
    return "Нет решений";
}

// The roots shown as the window shows them, from doubles.
std::string doubleResult(int kind, double x1, double x2)
{
    if (kind == 2)
        return "x1=" + calc::cutNumber(x1, approxTenDecimals)
               + "; x2=" + calc::cutNumber(x2, approxTenDecimals);
    if (kind == 1)
        return "x=" + calc::cutNumber(x1, approxTenDecimals);
    return "Нет решений";
}

struct Doubles {
    double a, b, c;
};

Doubles nearestDoubles(const TypedEquation &e)
{
    return {*calc::readNumber(e.a), *calc::readNumber(e.b), *calc::readNumber(e.c)};
}

// The window before: the doubles nearest to the texts, solved in double.
std::string doublePathResult(const TypedEquation &e)
{
    const Doubles d = nearestDoubles(e);
    const auto s = calc::solveQuadratic(d.a, d.b, d.c);
    if (!s)
        return "(fails)";
    const int kind = s->kind == Kind::TwoRoots ? 2 : s->kind == Kind::OneRoot ? 1 : 0;
    return doubleResult(kind, s->x1, s->x2);
}

// GSL on the same doubles, its roots put in the window's order.
std::string gslResult(const TypedEquation &e)
{
    const Doubles d = nearestDoubles(e);
    double lo = 0, hi = 0;
    const int n = gsl_poly_solve_quadratic(d.a, d.b, d.c, &lo, &hi);
    if (n == 0)
        return doubleResult(0, 0, 0);
    if (n == 2 && lo == hi)
        return doubleResult(1, lo, 0);
    return d.a > 0 ? doubleResult(2, hi, lo) : doubleResult(2, lo, hi);
}

struct Shown {
    long typed = 0, doubles = 0, gsl = 0, noRoot = 0, oneRoot = 0, twoRoots = 0;
};

Shown tallyShown(const std::vector<TypedEquation> &set)
{
    Shown t;
    for (const TypedEquation &e : set) {
        t.typed += typedResult(e) == e.result;
        const std::string before = doublePathResult(e);
        t.doubles += before == e.result;
        t.noRoot += before == "Нет решений";
        t.oneRoot += before.rfind("x=", 0) == 0;
        t.twoRoots += before.rfind("x1=", 0) == 0;
        t.gsl += gslResult(e) == e.result;
    }
    return t;
}

void printShown(const char *title, const std::vector<TypedEquation> &set, bool squares)
{
    const Shown t = tallyShown(set);
    std::printf("%s (%zu equations), the exact answer at 10 decimals shown by:\n", title, set.size());
    std::printf("  %-56s %8ld\n", "the equation as typed (the window now)", t.typed);
    std::printf("  %-56s %8ld\n", "the nearest doubles, solved in double (before)", t.doubles);
    std::printf("  %-56s %8ld\n", "GSL on the nearest doubles", t.gsl);
    if (squares)
        std::printf("  the doubles gave «Нет решений» %ld times, two roots %ld, one root %ld\n", t.noRoot,
                    t.twoRoots, t.oneRoot);
    std::printf("Goal: all of them: %s\n\n",
                static_cast<std::size_t>(t.typed) == set.size() ? "holds" : "NOT MET");
}

// The texts of a field of 32 767 characters: digits with a comma among them.
std::string longestText(Random &rnd)
{
    std::string t(32767, '0');
    for (char &ch : t)
        ch = static_cast<char>('0' + rnd.integer(0, 9));
    t[0] = static_cast<char>('1' + rnd.integer(0, 8));
    t[static_cast<std::size_t>(rnd.integer(1, 32765))] = ',';
    return t;
}

// A random decimal of 15 significant digits near 1.
std::string fifteenDigits(Random &rnd)
{
    std::string digits;
    for (int i = 0; i < 15; ++i)
        digits += static_cast<char>('0' + rnd.integer(i == 0 ? 1 : 0, 9));
    const int point = rnd.integer(1, 15);
    std::string t = (rnd.sign() < 0 ? "-" : "") + digits.substr(0, static_cast<std::size_t>(point));
    if (point < 15)
        t += "," + digits.substr(static_cast<std::size_t>(point));
    return t;
}

// A solve as the window makes it: the texts of the roots cut to 2 decimals
// and the text of D.
std::size_t solveWithTexts(const std::string &a, const std::string &b, const std::string &c)
{
    const calc::TypedSolution s = calc::solveTyped(a, b, c);
    std::size_t length = s.d.text.size();
    if (s.kind != Kind::NoRealRoot)
        length += calc::cutShown(s.x1, approxTwoDecimals).size();
    if (s.kind == Kind::TwoRoots)
        length += calc::cutShown(s.x2, approxTwoDecimals).size();
    return length;
}

// The median over rounds of the time per solve of the set, in microseconds.
double microsecondsPerSolve(const std::vector<std::array<std::string, 3>> &set, int rounds)
{
    std::vector<double> each;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t sink = 0;
        for (const auto &e : set)
            sink += solveWithTexts(e[0], e[1], e[2]);
        benchmark::DoNotOptimize(sink);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        each.push_back(took.count() / static_cast<double>(set.size()));
    }
    std::sort(each.begin(), each.end());
    return each[each.size() / 2];
}

void reportTypedSpeed()
{
    Random rnd(seed + 8);
    std::vector<std::array<std::string, 3>> school, fifteen, longest;
    for (const TypedEquation &e : bookEquations(4096))
        school.push_back({e.a, e.b, e.c});
    for (int i = 0; i < 4096; ++i)
        fifteen.push_back({fifteenDigits(rnd), fifteenDigits(rnd), fifteenDigits(rnd)});
    for (int i = 0; i < 8; ++i)
        longest.push_back({longestText(rnd), longestText(rnd), longestText(rnd)});
    const double tSchool = microsecondsPerSolve(school, 21);
    const double tFifteen = microsecondsPerSolve(fifteen, 21);
    const double tLongest = microsecondsPerSolve(longest, 5);
    std::printf("One solve of typed texts with the texts shown (median of rounds):\n");
    std::printf("  %-56s %8.2f us  goal < 2 us: %s\n", "a book's equation", tSchool,
                tSchool < 2 ? "holds" : "NOT MET");
    std::printf("  %-56s %8.2f us  goal < 5 us: %s\n", "15 significant digits each", tFifteen,
                tFifteen < 5 ? "holds" : "NOT MET");
    std::printf("  %-56s %8.0f us  goal < 10000 us: %s\n\n", "32 767 characters each (a full field)", tLongest,
                tLongest < 10000 ? "holds" : "NOT MET");
    std::fflush(stdout);
}

void reportTyped()
{
    printShown("Perfect squares (x - r)^2, r = 0,01 ... 9,99, typed exactly", perfectSquares(), true);
    printShown("Book equations k(x - r1)(x - r2), roots of 1 to 3 decimal places", bookEquations(10000), false);
    std::fflush(stdout);
    reportTypedSpeed();
}

// Equations over the whole range for the timing, all of them solvable.
const std::vector<Equation> &wholeRangeTimingEquations()
{
    static const std::vector<Equation> eqs = [] {
        std::vector<Equation> chosen;
        Random rnd(wholeRangeSeed + 1);
        for (int i = 0; chosen.size() < 1024; ++i) {
            const Equation e = makeWholeRangeEquation(rnd, i % wholeFamilyCount);
            if (e.a != 0 && calc::solveQuadratic(e.a, e.b, e.c))
                chosen.push_back(e);
        }
        return chosen;
    }();
    return eqs;
}

// Equations for the timing: a spread of the families, all of them solvable.
const std::vector<Equation> &timingEquations()
{
    static const std::vector<Equation> eqs = [] {
        std::vector<Equation> chosen;
        for (const Equation &e : makeEquations()) {
            if (calc::solveQuadratic(e.a, e.b, e.c))
                chosen.push_back(e);
            if (chosen.size() == 1024)
                break;
        }
        return chosen;
    }();
    return eqs;
}

// Times one solve over a set of equations, taken round by round.
template <typename Solve>
void timeEach(benchmark::State &state, const std::vector<Equation> &eqs, Solve solve)
{
    std::size_t i = 0;
    for (auto _ : state)
        solve(eqs[i++ % eqs.size()]);
}

void solveOurs(const Equation &e) { benchmark::DoNotOptimize(calc::solveQuadratic(e.a, e.b, e.c)); }

void BM_Solve(benchmark::State &state) { timeEach(state, timingEquations(), solveOurs); }
BENCHMARK(BM_Solve);

void BM_SolveWholeRange(benchmark::State &state) { timeEach(state, wholeRangeTimingEquations(), solveOurs); }
BENCHMARK(BM_SolveWholeRange);

void BM_SolveGslWholeRange(benchmark::State &state)
{
    timeEach(state, wholeRangeTimingEquations(), [](const Equation &e) {
        double x0, x1;
        benchmark::DoNotOptimize(gsl_poly_solve_quadratic(e.a, e.b, e.c, &x0, &x1));
        benchmark::DoNotOptimize(x0);
        benchmark::DoNotOptimize(x1);
    });
}
BENCHMARK(BM_SolveGslWholeRange);

// One solve as the window does it: the roots cut to two decimals and the
// text of D.
void BM_SolveAndCut(benchmark::State &state)
{
    timeEach(state, timingEquations(), [](const Equation &e) {
        const auto s = calc::solveQuadratic(e.a, e.b, e.c);
        std::string x1, x2, d;
        if (s->kind != Kind::NoRealRoot) {
            x1 = calc::cutNumber(s->x1, approxTwoDecimals);
            if (s->kind == Kind::TwoRoots)
                x2 = calc::cutNumber(s->x2, approxTwoDecimals);
        }
        d = calc::numberText(s->d);
        benchmark::DoNotOptimize(x1);
        benchmark::DoNotOptimize(x2);
        benchmark::DoNotOptimize(d);
    });
}
BENCHMARK(BM_SolveAndCut);

} // namespace

int main(int argc, char **argv)
{
    reportAccuracy();
    reportWholeRange();
    reportTexts();
    reportTyped();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
