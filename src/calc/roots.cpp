/*
 * Multiplies out (x − x1)·(x − x2) in doubles, rounding sum and product once each.
 */
#include "calc/roots.h"

#include <cmath>

namespace calc {

std::optional<ReducedCoefficients> coefficientsFromRoots(double x1, double x2)
{
    double sum = x1 + x2;
    double product = x1 * x2;
    // Finite roots can fail too: 1E+200 twice has an infinite product.
    if (!std::isfinite(sum) || !std::isfinite(product))
        return std::nullopt;
    return ReducedCoefficients{-sum, product};
}

} // namespace calc
