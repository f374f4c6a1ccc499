#include "calc/solve.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

// The equation is solved over the whole range of a double. Its coefficients
// are first brought near 1 by powers of two, which is exact: the equation is
// multiplied by 2^s and x is written as 2^t·y, so that
//     a' = a·2^(s+2t),  b' = b·2^(s+t),  c' = c·2^s
// has the roots y = x·2^-t and the discriminant D' = D·2^(2s+2t). With a' and
// c' in [1, 4), b'² − 4a'c' is computed exactly enough to round it once, its
// sign is the sign of the exact D, and the roots come from the form in which
// nothing cancels: q = −(b' + sign(b')·√D')/2, y = q/a' and y = c'/q.
// Coefficients of everyday sizes skip the scaling.

namespace calc {

namespace {

bool finite(double v) { return std::isfinite(v); }

double powerOfTwo(int k) // for k from -1022 to 1023
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

constexpr std::uint64_t mantissaBits = (std::uint64_t{1} << 52) - 1;

int exponentField(double x) { return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff); }

// The exponent of a subnormal x: that of its highest bit.
int subnormalExponent(double x)
{
    const std::uint64_t m = std::bit_cast<std::uint64_t>(x) & mantissaBits;
    return 63 - std::countl_zero(m) - 1074;
}

// The exponent of a finite, non-zero x, as std::ilogb gives it.
int exponentOf(double x)
{
    const int field = exponentField(x);
    return field != 0 ? field - 1023 : subnormalExponent(x);
}

// x·2^k, rounded once like std::ldexp, by multiplications with powers of two
// that are normal doubles, which is much quicker than the library call. Two
// steps are exact up to the last: upwards nothing rounds before an overflow,
// and downwards the first step stays above the result, which is normal. A
// subnormal x that becomes normal is put together from its bits, which spares
// the processor's slow path for subnormal operands.
double scale(double x, int k)
{
    if (exponentField(x) == 0 && x != 0) {
        const int e = subnormalExponent(x);
        if (e + k >= DBL_MIN_EXP - 1 && e + k <= DBL_MAX_EXP - 1) {
            // The highest bit of the mantissa, at e + 1074 (below 52), moves
            // to the implicit place 52.
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
            const std::uint64_t fraction = ((bits & mantissaBits) << (52 - (e + 1074))) & mantissaBits;
            return std::bit_cast<double>((bits & ~(~std::uint64_t{0} >> 1))
                                         | (static_cast<std::uint64_t>(e + k + 1023) << 52) | fraction);
        }
    }
    if (k >= DBL_MIN_EXP - 1 && k <= DBL_MAX_EXP - 1)
        return x * powerOfTwo(k);
    if (x == 0 || !finite(x))
        return x;
    if (k > 0 && k <= 2 * (DBL_MAX_EXP - 1))
        return x * powerOfTwo(DBL_MAX_EXP - 1) * powerOfTwo(k - (DBL_MAX_EXP - 1));
    if (k < 0 && k >= 2 * (DBL_MIN_EXP - 1) && exponentOf(x) + k >= DBL_MIN_EXP - 1)
        return x * powerOfTwo(DBL_MIN_EXP - 1) * powerOfTwo(k - (DBL_MIN_EXP - 1));
    return std::ldexp(x, k);
}

// s + e == a + b exactly.
void twoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// A value as hi + lo: hi its nearest double, |lo| at most half a unit in the
// last place of hi; lo decides the halfway cases when hi is rounded further.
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

// The same rounded once where D is certainly a normal double: when b² and
// 4ac do not cancel, D is at least a third of b² + |4ac|, and the errors of
// the products, far below its last bit, need no further care.
double moderateDiscriminant(double a, double b, double c)
{
    const double bb = b * b;
    const double fourA = 4 * a;
    const double fourAC = fourA * c;
    double h1, l1;
    twoSum(bb, -fourAC, h1, l1);
    if (3 * std::fabs(h1) >= bb + std::fabs(fourAC))
        return h1 + (l1 + (std::fma(b, b, -bb) - std::fma(fourA, c, -fourAC)));
    return exactDiscriminant(a, b, c).hi;
}

// The double nearest to (hi + lo)·2^k; infinite beyond the range. Below the
// normal range the value is rounded once, to the spacing of the subnormals.
double scaledBack(Wide v, int k)
{
    if (v.hi == 0)
        return v.hi;
    const int exponent = exponentOf(v.hi) + k;
    if (exponent >= DBL_MIN_EXP - 1)
        return scale(v.hi, k); // normal, or beyond the range
    if (exponent < -1075)
        return std::copysign(0.0, v.hi); // below half the smallest subnormal
    // In units of the smallest subnormal: below 2^52, so hi·2^(k+1074) and
    // its distance from the nearest whole number are exact.
    const double units = scale(v.hi, k + 1074);
    double n = std::nearbyint(units); // halfway cases to even
    const double fraction = units - n;
    if (fraction == 0.5 && v.lo > 0)
        n += 1;
    else if (fraction == -0.5 && v.lo < 0)
        n -= 1;
    return n * 0x1p-1022 * 0x1p-52; // n whole and below 2^52: exact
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

// The roots of a'y² + b'y + c' = 0 from its discriminant, as roots x = 2^t·y
// of the equation in a, b, c.
void rootsFrom(Work &w, double d, double as, double bs, double cs, int t, double b)
{
    if (d < 0)
        return;
    if (d == 0) {
        w.kind = Solution::Kind::OneRoot;
        w.x1 = scale(-bs / (2 * as), t);
        return;
    }
    w.kind = Solution::Kind::TwoRoots;
    const double root = std::sqrt(d);
    if (b == 0) {
        const double y = root / (2 * as);
        w.x1 = scale(y, t);
        w.x2 = scale(-y, t);
        return;
    }
    // −b' and ±√D' of the same sign: nothing cancels in q.
    const double q = -(bs + std::copysign(root, b)) / 2;
    orderRoots(w, scale(q / as, t), scale(cs / q, t), std::signbit(b));
}

// With exponents from -450 to 450, b² and 4ac lie below 2^902, their
// rounding errors are multiples of 2^-1004 or more (normal doubles, held
// exactly), and q/a and c/q within 2^±901: nothing needs scaling.
bool moderate(int exponent) { return exponent >= -450 && exponent <= 450; }

Work solveWork(double a, double b, double c)
{
    if (c == 0)
        return withZeroRoot(a, b, c);

    const int ea = exponentOf(a), ec = exponentOf(c);
    const int eb = b == 0 ? 0 : exponentOf(b);
    if (moderate(ea) && moderate(eb) && moderate(ec)) {
        const double d = moderateDiscriminant(a, b, c);
        Work w{Solution::Kind::NoRealRoot, d};
        rootsFrom(w, d, a, b, c, 0, b);
        return w;
    }

    const int t = floorHalf(ec - ea);
    const int s = -ea - 2 * t;
    const double as = scale(a, -ea);                   // [1, 2) in magnitude
    const double cs = scale(c, s);                     // [1, 4)
    const int ebs = b == 0 ? INT_MIN / 4 : eb + s + t; // exponent of b'
    if (ebs > 400)
        return dominatedByB(a, b, c);

    const double bs = scale(b, s + t);
    Wide d;
    if (ebs >= -400) {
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
    rootsFrom(w, d.hi, as, bs, cs, t, b);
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
