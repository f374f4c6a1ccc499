#pragma once
// Real roots of a·x² + b·x + c = 0.

#include <optional>

namespace calc {

// b² − 4ac of the exact coefficients, rounded once: within a unit in the
// last place where it is a normal double, the nearest double below that, and
// with the sign of the exact value whatever the sizes of b² and 4ac. Fails
// only when D itself lies beyond the range of a double.
std::optional<double> discriminant(double a, double b, double c);

struct Solution {
    enum class Kind { TwoRoots, OneRoot, NoRealRoot };
    Kind kind;
    double d;      // the discriminant
    double x1 = 0; // (−b + √D) / (2a) for two roots; the root for one root
    double x2 = 0; // (−b − √D) / (2a)
};

// The number of roots follows the sign of the exact discriminant, and each
// root lies within 3 units in the last place of the exact root of a, b, c.
// Fails on a = 0 (a division by zero) and when D or a root lies beyond the
// range of a double; products that would leave the range on the way do not
// make it fail. A D too small for any double is shown as 0, also next to
// two roots.
std::optional<Solution> solveQuadratic(double a, double b, double c);

} // namespace calc
