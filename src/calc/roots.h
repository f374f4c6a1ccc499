#pragma once
// The reduced equation x² + b·x + c = 0 that has the given roots.

#include <optional>

namespace calc {

struct ReducedCoefficients {
    double b; // −(x1 + x2)
    double c; // x1·x2
};

// Fails when the sum or the product leaves the range of a double.
std::optional<ReducedCoefficients> coefficientsFromRoots(double x1, double x2);

} // namespace calc
