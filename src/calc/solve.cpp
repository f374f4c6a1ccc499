#include "calc/solve.h"

#include <cfloat>
#include <climits>
#include <cmath>

// The equation is solved over the whole range of a double. Its coefficients
// are first brought near 1 by powers of two, which is exact: the equation is
// multiplied by 2^s and x is written as 2^t·y, so that
//     a' = a·2^(s+2t),  b' = b·2^(s+t),  c' = c·2^s
// has the roots y = x·2^-t and the discriminant D' = D·2^(2s+2t). With a' and
// c' in [1, 4), b'² − 4a'c' is computed exactly enough to round it once, its
// sign is the sign of the exact D, and the roots come from the form in which
// nothing cancels: q = −(b' + sign(b')·√D')/2, y = q/a' and y = c'/q.

namespace calc {

namespace {

bool finite(double v) { return std::isfinite(v); }

// s + e == a + b exactly.
void twoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// A value as hi + lo, hi its double nearest (or next to it), |lo| below half
// a unit in the last place of hi; only the sign of lo matters where hi is
// rounded further.
struct Wide {
    double hi, lo;
};

// b² − 4ac for coefficients whose products and their rounding errors are
// normal doubles: the four exact parts b², its error, 4ac and its error,
// summed so that hi is the rounded difference also when b² and 4ac cancel.
Wide exactDiscriminant(double a, double b, double c)
{
    const double bb = b * b;
    const double bbError = std::fma(b, b, -bb);
    const double fourA = 4 * a; // exact
    const double fourAC = fourA * c;
    const double fourACError = std::fma(fourA, c, -fourAC);
    double h1, l1, h2, l2, h, e;
    twoSum(bb, -fourAC, h1, l1);
    twoSum(bbError, -fourACError, h2, l2);
    twoSum(h1, h2, h, e);
    Wide d;
    twoSum(h, e + (l1 + l2), d.hi, d.lo);
    return d;
}

// The double nearest to (hi + lo)·2^k; infinite beyond the range. Below the
// normal range the value is rounded once, to the spacing of the subnormals.
double scaledBack(Wide v, int k)
{
    const double r = std::ldexp(v.hi, k);
    if (!finite(r) || std::fabs(r) >= DBL_MIN)
        return r;
    // In units of the smallest subnormal: below 2^52, so hi·2^(k+1074) and
    // its distance from the nearest whole number are exact.
    const double units = std::ldexp(v.hi, k + 1074);
    double n = std::nearbyint(units); // halfway cases to even
    const double fraction = units - n;
    if (fraction == 0.5 && v.lo > 0)
        n += 1;
    else if (fraction == -0.5 && v.lo < 0)
        n -= 1;
    return std::ldexp(n, -1074);
}

// √(hi + lo), with the remainder of the rounded root put back.
double wideSqrt(Wide v)
{
    const double s = std::sqrt(v.hi);
    if (s == 0)
        return s;
    return s + (std::fma(-s, s, v.hi) + v.lo) / (2 * s);
}

int floorHalf(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

// The answer before the roots are checked against the range of a double.
struct Work {
    Solution::Kind kind;
    double d, x1 = 0, x2 = 0;
};

// x1 is (−b + √D)/(2a): for b < 0 the root from q, otherwise the other one.
void orderRoots(Work &w, double fromQ, double other, bool bNegative)
{
    w.x1 = bNegative ? fromQ : other;
    w.x2 = bNegative ? other : fromQ;
}

// c = 0: the roots are −b/a and 0, D is b².
Work withZeroRoot(double a, double b, double c)
{
    const double d = b * b;
    if (b == 0)
        return {Solution::Kind::OneRoot, d, -b / (2 * a)};
    Work w{Solution::Kind::TwoRoots, d};
    orderRoots(w, -b / a, c / -b, std::signbit(b));
    return w;
}

// b² exceeds 4|ac| by more than 2^790: D is b² to far better than a unit in
// its last place, and the roots are −b/a and −c/b as closely. Neither b² nor
// its rounding to a subnormal can lie that near a halfway point, so the
// rounded b² is also the rounded D.
Work dominatedByB(double a, double b, double c)
{
    Work w{Solution::Kind::TwoRoots, b * b};
    orderRoots(w, -b / a, -c / b, std::signbit(b));
    return w;
}

Work solveWork(double a, double b, double c)
{
    if (c == 0)
        return withZeroRoot(a, b, c);

    const int ea = std::ilogb(a);
    const int t = floorHalf(std::ilogb(c) - ea);
    const int s = -ea - 2 * t;
    const double as = std::ldexp(a, -ea);  // [1, 2) in magnitude
    const double cs = std::ldexp(c, s);    // [1, 4)
    const int eb = b == 0 ? INT_MIN / 4 : std::ilogb(b) + s + t; // exponent of b'
    if (eb > 400)
        return dominatedByB(a, b, c);

    const double bs = std::ldexp(b, s + t);
    Wide d;
    if (eb >= -400) {
        d = exactDiscriminant(as, bs, cs);
    } else {
        // b'² lies below every bit of 4a'c' and its rounding error; it only
        // decides a halfway case, always upwards.
        d.hi = -4 * as * cs;
        d.lo = std::fma(-4 * as, cs, -d.hi);
        if (d.lo == 0 && b != 0)
            d.lo = DBL_TRUE_MIN;
    }

    Work w{Solution::Kind::NoRealRoot, scaledBack(d, 2 * ea + 2 * t)};
    if (d.hi < 0)
        return w;
    if (d.hi == 0) {
        w.kind = Solution::Kind::OneRoot;
        w.x1 = std::ldexp(-bs / (2 * as), t);
        return w;
    }
    w.kind = Solution::Kind::TwoRoots;
    const double root = wideSqrt(d);
    if (b == 0) {
        const double y = root / (2 * as);
        w.x1 = std::ldexp(y, t);
        w.x2 = std::ldexp(-y, t);
        return w;
    }
    // −b' and ±√D' of the same sign: nothing cancels in q.
    const double q = -(bs + std::copysign(root, b)) / 2;
    orderRoots(w, std::ldexp(q / as, t), std::ldexp(cs / q, t), std::signbit(b));
    return w;
}

} // namespace

std::optional<double> discriminant(double a, double b, double c)
{
    if (!finite(a) || !finite(b) || !finite(c))
        return std::nullopt;
    if (a == 0) {
        const double d = b * b;
        return finite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const double d = solveWork(a, b, c).d;
    if (!finite(d))
        return std::nullopt;
    return d;
}

std::optional<Solution> solveQuadratic(double a, double b, double c)
{
    if (a == 0 || !finite(a) || !finite(b) || !finite(c))
        return std::nullopt; // the divisor 2a is zero
    const Work w = solveWork(a, b, c);
    if (!finite(w.d) || !finite(w.x1) || !finite(w.x2))
        return std::nullopt;
    return Solution{w.kind, w.d, w.x1, w.x2};
}

} // namespace calc
