#include "calc/solve.h"

#include <algorithm>
#include <cmath>

namespace calc {

namespace {
bool finite(double v) { return std::isfinite(v); }
} // namespace

std::optional<double> discriminant(double a, double b, double c)
{
    double bb = b * b;
    double fourA = 4 * a;
    double fourAC = fourA * c;
    if (!finite(bb) || !finite(fourA) || !finite(fourAC))
        return std::nullopt;
    // The exact errors of the two products; their difference corrects the
    // cancellation in bb − fourAC.
    double bbError = std::fma(b, b, -bb);
    double fourACError = std::fma(fourA, c, -fourAC);
    double d = (bb - fourAC) + (bbError - fourACError);
    if (!finite(d))
        return std::nullopt;
    return d;
}

namespace {

// When every coefficient is tiny, b² and 4ac underflow and take the
// discriminant with them. Multiplying a, b and c by one power of two changes
// no root and loses no digit; the discriminant is scaled back for showing.
int tinyEquationScale(double a, double b, double c)
{
    const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (largest == 0 || largest >= 0x1p-500)
        return 0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return -exponent;
}

} // namespace

std::optional<Solution> solveQuadratic(double a, double b, double c)
{
    if (const int scale = tinyEquationScale(a, b, c)) {
        auto scaled = solveQuadratic(std::ldexp(a, scale), std::ldexp(b, scale), std::ldexp(c, scale));
        if (scaled)
            scaled->d = std::ldexp(scaled->d, -2 * scale);
        return scaled;
    }
    auto d = discriminant(a, b, c);
    if (!d)
        return std::nullopt;
    if (*d < 0)
        return Solution{Solution::Kind::NoRealRoot, *d};
    if (a == 0)
        return std::nullopt; // the divisor 2a is zero

    if (*d == 0) {
        double x = -b / (2 * a);
        if (!finite(x))
            return std::nullopt;
        return Solution{Solution::Kind::OneRoot, *d, x};
    }

    double s = std::sqrt(*d);
    double x1, x2;
    if (b == 0) {
        x1 = s / (2 * a);
        x2 = -s / (2 * a);
    } else {
        // −b and ±√D of the same sign: nothing cancels in q. The other root
        // follows from x1·x2 = c/a.
        double q = -(b + std::copysign(s, b)) / 2;
        double near = q / a;
        double far = c / q;
        if (b < 0) {
            x1 = near;
            x2 = far;
        } else {
            x1 = far;
            x2 = near;
        }
    }
    if (!finite(x1) || !finite(x2))
        return std::nullopt;
    return Solution{Solution::Kind::TwoRoots, *d, x1, x2};
}

} // namespace calc
