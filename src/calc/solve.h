#pragma once
// Real roots of a·x² + b·x + c = 0.

#include <optional>

namespace calc {

// b² − 4ac, with the rounding errors of both products put back through fused
// multiply-adds (Kahan), so that its sign is right when the two nearly cancel.
// Fails when b², 4a, (4a)c or the difference leave the range of a double.
std::optional<double> discriminant(double a, double b, double c);

struct Solution {
    enum class Kind { TwoRoots, OneRoot, NoRealRoot };
    Kind kind;
    double d;      // the discriminant
    double x1 = 0; // (−b + √D) / (2a) for two roots; the root for one root
    double x2 = 0; // (−b − √D) / (2a)
};

// Fails on a = 0 (a division by zero) and on any result beyond the range of
// a double. D is compared exactly with zero.
std::optional<Solution> solveQuadratic(double a, double b, double c);

} // namespace calc
