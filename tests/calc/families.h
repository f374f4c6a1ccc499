#pragma once
// Generated equations over the whole range of a double (fixed seeds), for
// the checks of solving against exact arithmetic.

#include "support/rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>

namespace wholerange {

using tablerows::PrintTo;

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
    std::uint64_t bits() { return gen_(); }

private:
    std::mt19937_64 gen_;
};

struct Equation {
    double a, b, c;
};

// The same equation at another place in the range: multiplied by 2^s with
// x written as 2^t·y, which keeps the roots' digits.
inline Equation scaled(Equation e, int s, int t)
{
    return {std::ldexp(e.a, s + 2 * t), std::ldexp(e.b, s + t), std::ldexp(e.c, s)};
}

inline Equation scaledAnywhere(Random &rnd, Equation e)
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

inline const Family families[] = {
    // a, b and c independently anywhere: mostly one of b² and 4ac is far
    // beyond the other, and either may leave the range.
    {"MixedMagnitudes", 1,
     [](Random &r) -> Equation {
         return {r.anywhere(), r.anywhere(), r.anywhere()};
     }},
    // Coefficients within a few powers of two of each other, anywhere.
    {"AlikeMagnitudes", 2,
     [](Random &r) -> Equation {
         const int e = r.integer(-1070, 1020);
         return {r.at(e + r.integer(-3, 3)), r.at(e + r.integer(-3, 3)), r.at(e + r.integer(-3, 3))};
     }},
    // Small whole coefficients, moved anywhere: exact double roots (D = 0),
    // whole roots and ties of every kind.
    {"WholeCoefficientsScaled", 3,
     [](Random &r) -> Equation {
         const double p = r.small(40), q = r.small(40);
         Equation e{p * p, 2 * p * q + r.integer(-1, 1), q * q};
         if (r.integer(0, 3) == 0)
             e = {r.small(9), r.small(9), r.small(9)};
         return scaledAnywhere(r, e);
     }},
    // b next to ±2√(ac): b² and 4ac cancel in all but their last bits.
    {"NearlyEqualRoots", 4,
     [](Random &r) -> Equation {
         const double a = r.at(r.integer(-20, 20));
         const double c = std::copysign(r.at(r.integer(-20, 20)), a);
         double b = r.sign() * 2 * std::sqrt(a * c);
         for (int k = r.integer(-3, 3); k != 0; k += k > 0 ? -1 : 1)
             b = std::nextafter(b, k > 0 ? HUGE_VAL : -HUGE_VAL);
         return scaledAnywhere(r, {a, b, c});
     }},
    // Roots of very different sizes, from a·(x − r1)(x − r2).
    {"RootsFarApart", 5,
     [](Random &r) -> Equation {
         const double r1 = r.at(r.integer(0, 60)), r2 = r.at(r.integer(-60, 0));
         const double a = r.at(r.integer(-5, 5));
         return scaledAnywhere(r, {a, -a * (r1 + r2), a * r1 * r2});
     }},
    // Products far below the normal range: D and the roots subnormal.
    {"TinyEquations", 6,
     [](Random &r) -> Equation {
         return {r.at(r.integer(-1074, -1000)), r.at(r.integer(-1074, -500)), r.at(r.integer(-1074, -500))};
     }},
    // b² and 4ac beyond the range, their difference D often within it.
    {"HugeProducts", 7,
     [](Random &r) -> Equation {
         const double a = r.at(r.integer(500, 540));
         const double c = std::copysign(r.at(r.integer(500, 540)), a);
         const double b = r.sign() * 2 * std::sqrt(a) * std::sqrt(c)
                          * (1 + r.sign() * std::ldexp(1.0, -r.integer(1, 52)));
         return {a, b, c};
     }},
    // Roots near the largest double: −b/a, or ±√(−c/a) with b small.
    {"HugeRoots", 11,
     [](Random &r) -> Equation {
         if (r.integer(0, 1))
             return {r.at(r.integer(-620, -490)), r.at(r.integer(400, 511)), r.at(r.integer(-100, 300))};
         const double a = r.at(r.integer(-1074, -960));
         return {a, r.at(r.integer(-1074, 20)), -std::copysign(r.at(r.integer(960, 1023)), a)};
     }},
};

} // namespace wholerange
