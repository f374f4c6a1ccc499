#pragma once
// The exact answers for the equation that three doubles state, with MPFR:
// b² − 4ac held without any rounding (the range of MPFR's exponents is far
// wider than a double's), the roots to 256 bits, and checks of a solve
// against them in units in the last place of a double.

#include "calc/solve.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace exact {

// An MPFR number that frees itself.
class Real {
public:
    explicit Real(mpfr_prec_t precision = 256) { mpfr_init2(v_, precision); }
    Real(const Real &) = delete;
    Real &operator=(const Real &) = delete;
    ~Real() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

// Enough bits for b² − 4ac of any three doubles without rounding: the
// products span 2^-2148 to 2^2050.
constexpr mpfr_prec_t exactBits = 4400;

// Units in the last place of a double at r between x and r.
inline double ulps(double x, const Real &r)
{
    Real diff(exactBits);
    mpfr_sub_d(diff.get(), r.get(), x, MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    long exponent = mpfr_zero_p(r.get()) ? -1021 : mpfr_get_exp(r.get()); // r = m·2^e, m in [1/2, 1)
    if (exponent < -1021)
        exponent = -1021; // the subnormals' spacing
    mpfr_mul_2si(diff.get(), diff.get(), 53 - exponent, MPFR_RNDN);
    return mpfr_get_d(diff.get(), MPFR_RNDU);
}

// Whether |r| rounds beyond the largest double; near the edge, within a few
// units, either answer is taken.
enum class Range { Inside, Beyond, Edge };

inline Range rangeOf(const Real &r)
{
    Real m(64);
    mpfr_abs(m.get(), r.get(), MPFR_RNDN);
    mpfr_div_d(m.get(), m.get(), DBL_MAX, MPFR_RNDN);
    const double ratio = mpfr_get_d(m.get(), MPFR_RNDN);
    if (ratio < 1 - 0x1p-49)
        return Range::Inside;
    if (ratio > 1 + 0x1p-49)
        return Range::Beyond;
    return Range::Edge;
}

struct Answer {
    calc::Solution::Kind kind;
    Real d{exactBits};
    Real x1, x2;                 // (−b + √D)/(2a) and (−b − √D)/(2a); x1 alone for one root
    Range range = Range::Inside; // of D and the roots together
};

inline Range worse(Range a, Range b)
{
    if (a == Range::Beyond || b == Range::Beyond)
        return Range::Beyond;
    if (a == Range::Edge || b == Range::Edge)
        return Range::Edge;
    return Range::Inside;
}

inline void solve(double a, double b, double c, Answer &out)
{
    using Kind = calc::Solution::Kind;
    Real bb(exactBits), fourAC(exactBits);
    mpfr_set_d(bb.get(), b, MPFR_RNDN);
    mpfr_sqr(bb.get(), bb.get(), MPFR_RNDN);
    mpfr_set_d(fourAC.get(), a, MPFR_RNDN);
    mpfr_mul_d(fourAC.get(), fourAC.get(), c, MPFR_RNDN);
    mpfr_mul_2ui(fourAC.get(), fourAC.get(), 2, MPFR_RNDN);
    mpfr_sub(out.d.get(), bb.get(), fourAC.get(), MPFR_RNDN); // exact
    out.range = rangeOf(out.d);
    const int sign = mpfr_sgn(out.d.get());
    if (sign < 0) {
        out.kind = Kind::NoRealRoot;
        return;
    }
    if (sign == 0) {
        out.kind = Kind::OneRoot;
        mpfr_set_d(out.x1.get(), -b, MPFR_RNDN);
        mpfr_div_d(out.x1.get(), out.x1.get(), 2 * a, MPFR_RNDN);
        out.range = worse(out.range, rangeOf(out.x1));
        return;
    }
    out.kind = Kind::TwoRoots;
    // The form in which nothing cancels, q = −(b + sign(b)·√D)/2; for b < 0
    // q/a is (−b + √D)/(2a), for b > 0 it is (−b − √D)/(2a).
    Real root, q, near, far;
    mpfr_sqrt(root.get(), out.d.get(), MPFR_RNDN);
    if (b == 0) {
        mpfr_div_d(out.x1.get(), root.get(), 2 * a, MPFR_RNDN);
        mpfr_neg(out.x2.get(), out.x1.get(), MPFR_RNDN);
    } else {
        if (b < 0)
            mpfr_neg(root.get(), root.get(), MPFR_RNDN);
        mpfr_add_d(q.get(), root.get(), b, MPFR_RNDN);
        mpfr_div_si(q.get(), q.get(), -2, MPFR_RNDN);
        mpfr_div_d(near.get(), q.get(), a, MPFR_RNDN);
        mpfr_d_div(far.get(), c, q.get(), MPFR_RNDN);
        mpfr_set(out.x1.get(), b < 0 ? near.get() : far.get(), MPFR_RNDN);
        mpfr_set(out.x2.get(), b < 0 ? far.get() : near.get(), MPFR_RNDN);
    }
    out.range = worse(out.range, worse(rangeOf(out.x1), rangeOf(out.x2)));
}

inline std::string show(double a, double b, double c)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "a=%a b=%a c=%a", a, b, c);
    return buf;
}

constexpr double rootUlps = 3;

// Checks one solve against the exact answer: it fails only beyond the range,
// the number of roots is that of the exact discriminant, the roots are within
// 3 units in the last place, and D within one (or rounded once below the
// normal range).
inline ::testing::AssertionResult solvesExactly(double a, double b, double c)
{
    Answer want;
    solve(a, b, c, want);
    const auto got = calc::solveQuadratic(a, b, c);
    const std::string where = show(a, b, c);
    if (!got) {
        if (want.range == Range::Inside)
            return ::testing::AssertionFailure() << "fails although solvable: " << where;
        return ::testing::AssertionSuccess();
    }
    if (want.range == Range::Beyond)
        return ::testing::AssertionFailure() << "solved beyond the range: " << where;
    if (got->kind != want.kind)
        return ::testing::AssertionFailure() << "number of roots wrong: kind " << int(got->kind) << ", exact "
                                             << int(want.kind) << " for " << where;

    Real dAbs(exactBits);
    mpfr_abs(dAbs.get(), want.d.get(), MPFR_RNDN);
    if (mpfr_cmp_d(dAbs.get(), DBL_MIN) >= 0) {
        const double e = ulps(got->d, want.d);
        if (!(e <= 1))
            return ::testing::AssertionFailure() << "D off by " << e << " ulps: " << where;
    } else {
        const double rounded = mpfr_get_d(want.d.get(), MPFR_RNDN);
        if (got->d != rounded)
            return ::testing::AssertionFailure()
                   << "D " << got->d << " not the rounded " << rounded << ": " << where;
    }
    if (want.kind == calc::Solution::Kind::NoRealRoot)
        return ::testing::AssertionSuccess();
    // (−b + √D)/(2a) is the larger root for a > 0, the smaller for a < 0.
    if (want.kind == calc::Solution::Kind::TwoRoots && (mpfr_cmp(want.x1.get(), want.x2.get()) > 0) != (a > 0))
        return ::testing::AssertionFailure() << "x1 is not (-b + sqrt(D))/(2a): " << where;
    const double e1 = ulps(got->x1, want.x1);
    const double e2 = want.kind == calc::Solution::Kind::TwoRoots ? ulps(got->x2, want.x2) : 0;
    if (!(e1 <= rootUlps) || !(e2 <= rootUlps))
        return ::testing::AssertionFailure() << "roots off by " << e1 << " and " << e2 << " ulps: " << where;
    return ::testing::AssertionSuccess();
}

} // namespace exact
