#pragma once
// The equation as typed: every number text is the exact decimal it writes
// (1,21 is 121/100, never the double nearest to it), and every number the
// main window shows is the text of an exact value.
//
// A shown text is the exact value rounded half to even to 15 significant
// digits, written as numberText writes a double (decimal comma, no trailing
// zeros, exponent form below 1E-04 and from 1E+15 in magnitude); a value that
// rounds beyond the largest double (to 1,79769313486232E+308) is written one
// unit lower in the 15th digit, so that every text reads back. It is cut by
// cutText with the length of the text of the exact value's floor (cutShown).
// A value below the smallest double is shown as itself ("1E-400"), never 0.

#include "calc/solve.h"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

struct ShownNumber {
    std::string text;  // rounded to 15 significant digits, never cut
    bool exact = true; // whether text is the value itself
    // The length of the text of the exact value's floor; 0 from 1E+15 on,
    // where the cut keeps the whole text.
    std::size_t floorLength = 0;
};

// The text cut to the rounding width approx (Form1's Approx).
std::string cutShown(const ShownNumber &number, std::int16_t approx);

enum class TypedStatus {
    Done,
    Unreadable,   // a field is no number text, or its value is beyond the
                  // largest double, or nearer to zero than 1E-99999 (not 0)
    NotQuadratic, // a = 0: the division by 2a
    BeyondRange,  // the discriminant or a root (b or c from roots) is beyond
                  // the largest double, decided on the exact value
};

struct TypedSolution {
    TypedStatus status = TypedStatus::Unreadable;
    int field = 0; // Unreadable: the first field that does not read (0 a, 1 b, 2 c)
    // Done: the number of real roots by the exact sign of D.
    Solution::Kind kind = Solution::Kind::NoRealRoot;
    ShownNumber d;      // b² − 4ac, for every kind (Done and BeyondRange of a root)
    ShownNumber x1, x2; // (−b + √D)/(2a) and (−b − √D)/(2a); x1 alone for one root
};

// Reads the three field texts and solves a·x² + b·x + c = 0 exactly. The
// fields are read a, b, c in that order; then a = 0 fails, then a D beyond
// the largest double, then a root beyond it.
TypedSolution solveTyped(std::string_view a, std::string_view b, std::string_view c);

struct TypedCoefficients {
    TypedStatus status = TypedStatus::Unreadable;
    int field = 0;    // Unreadable: 0 for x1, 1 for x2
    ShownNumber b, c; // −(x1 + x2) and x1·x2, exact before they are rounded
};

// Coefficients of the reduced equation x² + b·x + c = 0 with the roots typed.
// Fails when a root does not read, or when the exact b or c is beyond the
// largest double. Whenever both texts are exact (at most 15 significant
// digits) and left whole by the cut, solving 1, b, c gives the typed roots.
TypedCoefficients coefficientsTyped(std::string_view x1, std::string_view x2);

// The shown text of a rational value.
ShownNumber shownNumber(const mpq_class &v);

// The shown text of (p + sign·√n) / s for whole p, n ≥ 0, s ≠ 0 and sign ±1,
// computed to as many digits as the rounding needs, without cancellation.
ShownNumber shownSurd(const mpz_class &p, int sign, const mpz_class &n, const mpz_class &s);

} // namespace calc
