#pragma once
// Exact arithmetic on the typed numbers: every number text is a finite
// decimal, so it is an exact rational, and the roots of a·x² + b·x + c = 0
// are then (p ± q·√r) / s with whole p, q, r and s.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// What the number grammar makes of a text (the same grammar readNumber uses:
// an optional sign, digits with at most one comma, an optional exponent).
struct NumberShape {
    enum class Kind { Empty, NotNumber, Number };
    Kind kind = Kind::Empty;
    // For a number: the exact value when its magnitude is of a sensible size;
    // empty when the exponent is so large that the value is far beyond any
    // double (then hugeExponent tells which way).
    std::optional<mpq_class> value;
    int hugeExponent = 0; // +1 far too large, −1 far too small in magnitude
};
NumberShape readExact(std::string_view text);

// The same grammar read as a power-of-ten fraction m·10^e, without
// building 10^e: what the main window's solve works on.
struct DecimalShape {
    NumberShape::Kind kind = NumberShape::Kind::Empty;
    mpz_class m;          // the digits with the sign, for a number
    long e = 0;           // the power of ten; meaningful unless hugeExponent
    int hugeExponent = 0; // as in NumberShape: |e| or the digits beyond a million
};
DecimalShape readDecimal(std::string_view text);

// The text of an exact value in the style of the program's number texts:
// rounded half to even to 15 significant digits (or `significant`), no
// trailing zeros, the decimal comma, exponent form below 1E-04 and from
// 1E+15 (1E+significant) in magnitude, "-" in front of negative values. `exact` is false when the
// rounding changed the value. For a value that is a double, the 15-digit
// text is that of numberText.
struct DecimalText {
    std::string text;
    bool exact = true;
};
DecimalText decimalText(const mpq_class &v, int significant = 15);

// num/den·10^shift (num, den > 0) rounded half to even to `significant`
// digits: m·10^(e − significant + 1) with 10^(significant−1) ≤ m < 10^significant.
// `exact` tells whether nothing was rounded away.
struct RoundedDecimal {
    mpz_class m;
    long e = 0; // 10^e ≤ the rounded value < 10^(e+1)
    bool exact = true;
};
RoundedDecimal roundDecimal(const mpz_class &num, const mpz_class &den, long shift = 0, int significant = 15);

// 10^n. Below 64 from a table made once; from 64 on the reference is to a
// value of the calling thread that a later such call may replace (the last
// eight are kept).
const mpz_class &powerOfTen(unsigned long n);

// The text of ±m·10^(e − significant + 1) in the form decimalText gives.
std::string decimalForm(bool negative, const RoundedDecimal &r, int significant = 15);

// The number (p + sign·q·√r) / s to about `bits` bits, computed without
// cancellation (when p and the root part nearly cancel, through
// (p² − q²r) / (s·(p − sign·q·√r))).
mpf_class surdValue(const mpz_class &p, int sign, const mpz_class &q, const mpz_class &r, const mpz_class &s,
                    unsigned bits = 320);

// n = f²·r. Square factors are taken out by division by the primes up to
// squareFactorBound (those that divide n come from one gcd with their
// product) and by testing what is left for a square; a factor
// that neither finds stays under the root. `reduced` tells whether r is known
// to be free of square factors (what is left is below the bound cubed, or a
// prime); when it is false r may still hold the square of a large prime, but
// f²·r is always n.
struct SquareSplit {
    mpz_class f, r;
    bool reduced = true;
};
inline constexpr unsigned long squareFactorBound = 65536;
SquareSplit splitSquares(const mpz_class &n); // n ≥ 0

// The exact roots of a·x² + b·x + c = 0 for a ≠ 0, with the discriminant.
// x = (p ± q·√r) / s, or (p ± q·i·√r) / s when D < 0; s > 0, q ≥ 0, r ≥ 1,
// gcd(p, q, s) = 1. x1 is (−b + √D) / (2a), as the main window has it, so
// x1 takes the "+" exactly when a > 0 (x1Plus); for complex roots x1 is the
// one with the positive imaginary part. Square factors are taken out of a
// whole discriminant of up to splitBitsLimit bits (about 3 000 digits); a
// longer one, which no step writes out, stays whole under the root unless
// it is a square (reduced is then false), so that typed numbers as far apart
// as 1E-99999 and 1E+300 take milliseconds, not seconds.
inline constexpr unsigned long splitBitsLimit = 10000;
struct ExactRoots {
    enum class Kind { TwoRational, OneRational, TwoIrrational, Complex };
    Kind kind = Kind::TwoRational;
    mpq_class d;          // b² − 4ac
    mpz_class p, q, r, s; // the surd form
    bool x1Plus = true;
    bool reduced = true; // r is known to be free of square factors
    mpq_class x1, x2;    // the roots, for the rational kinds
};
std::optional<ExactRoots> exactRoots(const mpq_class &a, const mpq_class &b, const mpq_class &c);

// x·y, x / y (y ≠ 0) and b² − 4ac, in lowest terms. For typed numbers,
// whose denominators are made of twos and fives, the common factors are
// counted instead of found by GMP's gcd of the whole numbers, which for
// 1E-99999 beside 1E+300 take milliseconds each; other rationals take
// GMP's way.
mpq_class exactProduct(const mpq_class &x, const mpq_class &y);
mpq_class exactQuotient(const mpq_class &x, const mpq_class &y);
mpq_class exactDiscriminant(const mpq_class &a, const mpq_class &b, const mpq_class &c);

// A value to the nearest double (ties to even); ±infinity beyond the range.
double nearestDouble(const mpq_class &v);
double nearestDouble(const mpf_class &v);

} // namespace calc
