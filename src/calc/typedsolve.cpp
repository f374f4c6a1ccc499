#include "calc/typedsolve.h"

#include "calc/exactroots.h"
#include "calc/numbertext.h"

#include <algorithm>
#include <cfloat>
#include <optional>

// The coefficients m·10^e are brought to whole numbers A, B, C by one common
// power of ten, which keeps the roots: the discriminant is B² − 4AC times
// 10^(2e), and the roots (−B ± √(B² − 4AC)) / 2A. A root that is no
// fraction is written from bounds on it: √ of the whole discriminant is
// bracketed by GMP's integer square root at a chosen number of bits, the
// root by the form in which nothing cancels, and the bits are doubled until
// both bounds round to the same 15 digits and have the same floor. Such a
// root is never a tie nor a whole number, so the doubling ends.

namespace calc {

namespace {

// Nonzero texts nearer to zero than this do not read: the work grows with
// the distance between the coefficients' powers of ten.
constexpr long smallestExponent = -99999;

const mpz_class &largestDouble()
{
    static const mpz_class largest = [] {
        mpz_class v;
        mpz_set_d(v.get_mpz_t(), DBL_MAX);
        return v;
    }();
    return largest;
}

const mpz_class &tenTo(long n) { return powerOfTen(static_cast<unsigned long>(n)); }

// Whether num/den·10^shift (num ≥ 0, den > 0) lies beyond the largest double.
bool beyondLargest(const mpz_class &num, const mpz_class &den, long shift)
{
    if (num == 0)
        return false;
    // 10^(e−2) < value < 10^(e+2), and the largest double lies in [10^308, 10^309).
    const long e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 10))
                   - static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 10)) + shift;
    if (e + 2 <= 308)
        return false;
    if (e - 2 >= 309)
        return true;
    mpz_class left = num, right = largestDouble() * den;
    if (shift >= 0)
        left *= tenTo(shift);
    else
        right *= tenTo(-shift);
    return left > right;
}

// The length of the text of a whole number.
std::size_t wholeTextLength(const mpz_class &f)
{
    if (f == 0)
        return 1;
    if (mpz_cmpabs(f.get_mpz_t(), tenTo(15).get_mpz_t()) < 0) {
        // The digits themselves, with the sign.
        long v = f.get_si();
        std::size_t length = v < 0 ? 2 : 1;
        for (v = v < 0 ? -v : v; v >= 10; v /= 10)
            ++length;
        return length;
    }
    const RoundedDecimal r = roundDecimal(abs(f), 1);
    return decimalForm(f < 0, r).size();
}

// The text of a value, never one that reads beyond the largest double.
std::string textOf(bool negative, RoundedDecimal &r)
{
    static const mpz_class largestDigits("179769313486231");
    if (r.e == 308 && r.m > largestDigits) {
        r.m = largestDigits;
        r.exact = false;
    }
    return decimalForm(negative, r);
}

bool plainForm(const RoundedDecimal &r) { return r.e < 15; }

struct Shown {
    ShownNumber number;
    bool beyond = false;
};

// num/den·10^shift for den > 0.
Shown shownFraction(const mpz_class &num, const mpz_class &den, long shift)
{
    Shown out;
    if (num == 0) {
        out.number = {"0", true, 1};
        return out;
    }
    const mpz_class magnitude = abs(num);
    if (beyondLargest(magnitude, den, shift)) {
        out.beyond = true;
        return out;
    }
    RoundedDecimal r = roundDecimal(magnitude, den, shift);
    out.number.text = textOf(num < 0, r);
    out.number.exact = r.exact;
    std::size_t floorLength = 0;
    if (plainForm(r)) {
        mpz_class f;
        if (shift == 0)
            mpz_fdiv_q(f.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        else if (shift > 0)
            mpz_fdiv_q(f.get_mpz_t(), mpz_class(num * tenTo(shift)).get_mpz_t(), den.get_mpz_t());
        else
            mpz_fdiv_q(f.get_mpz_t(), num.get_mpz_t(), mpz_class(den * tenTo(-shift)).get_mpz_t());
        floorLength = wholeTextLength(f);
    }
    out.number.floorLength = floorLength;
    return out;
}

// lo < |x| < hi, as fractions.
struct Interval {
    mpz_class loNum, loDen, hiNum, hiDen;
};

// Bounds on |x| for x = (p + sign·√n) / s with n not a square, at a chosen
// number of bits of √n.
class SurdBounds {
public:
    SurdBounds(const mpz_class &p, int sign, const mpz_class &n, const mpz_class &s)
        : n_(n), absP_(abs(p)), absS_(abs(s)),
          rootBits_(static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2)) / 2)
    {
        const int signP = sgn(p), signS = sgn(s);
        // Where p and the root have opposite signs they cancel: then
        // x = (p² − n) / (s·(p − sign·√n)), whose divisor does not.
        direct_ = signP == 0 || signP == sign;
        if (direct_) {
            negative_ = sign * signS < 0;
        } else {
            cancelled_ = p * p - n;
            negative_ = sgn(cancelled_) * signP * signS < 0;
            cancelled_ = abs(cancelled_);
        }
    }

    bool negative() const { return negative_; }

    void at(long precision, Interval &out)
    {
        // root = ⌊√n·2^g⌋, so √n lies strictly between root·2^-g and
        // (root + 1)·2^-g, and |p| + √n strictly between tlo/tden and thi/tden.
        const long g = precision - rootBits_;
        if (g >= 0) {
            mpz_mul_2exp(scaled_.get_mpz_t(), n_.get_mpz_t(), static_cast<unsigned long>(2 * g));
            mpz_sqrt(root_.get_mpz_t(), scaled_.get_mpz_t());
            tden_ = 1;
            mpz_mul_2exp(tden_.get_mpz_t(), tden_.get_mpz_t(), static_cast<unsigned long>(g));
            mpz_mul_2exp(tlo_.get_mpz_t(), absP_.get_mpz_t(), static_cast<unsigned long>(g));
            tlo_ += root_;
            thi_ = tlo_ + 1;
        } else {
            mpz_tdiv_q_2exp(scaled_.get_mpz_t(), n_.get_mpz_t(), static_cast<unsigned long>(-2 * g));
            mpz_sqrt(root_.get_mpz_t(), scaled_.get_mpz_t());
            tden_ = 1;
            mpz_mul_2exp(tlo_.get_mpz_t(), root_.get_mpz_t(), static_cast<unsigned long>(-g));
            ++root_;
            mpz_mul_2exp(thi_.get_mpz_t(), root_.get_mpz_t(), static_cast<unsigned long>(-g));
            tlo_ += absP_;
            thi_ += absP_;
        }
        if (direct_) {
            out.loNum = tlo_;
            out.hiNum = thi_;
            out.loDen = out.hiDen = absS_ * tden_;
        } else {
            out.loNum = out.hiNum = cancelled_ * tden_;
            out.loDen = absS_ * thi_;
            out.hiDen = absS_ * tlo_;
        }
    }

private:
    const mpz_class &n_;
    mpz_class absP_, absS_, cancelled_;
    long rootBits_;
    bool direct_ = true, negative_ = false;
    mpz_class scaled_, root_, tden_, tlo_, thi_;
};

// The length of the text of the floor of x, when both bounds have the same
// floor: that of |x| for x > 0, minus the ceiling of |x| for x < 0.
std::optional<std::size_t> agreedFloorLength(const Interval &b, bool negative)
{
    mpz_class lo, hi;
    if (negative) {
        mpz_cdiv_q(lo.get_mpz_t(), b.loNum.get_mpz_t(), b.loDen.get_mpz_t());
        mpz_cdiv_q(hi.get_mpz_t(), b.hiNum.get_mpz_t(), b.hiDen.get_mpz_t());
    } else {
        mpz_fdiv_q(lo.get_mpz_t(), b.loNum.get_mpz_t(), b.loDen.get_mpz_t());
        mpz_fdiv_q(hi.get_mpz_t(), b.hiNum.get_mpz_t(), b.hiDen.get_mpz_t());
    }
    if (lo != hi)
        return std::nullopt;
    return wholeTextLength(negative ? mpz_class(-lo) : lo);
}

// (p + sign·√n) / s for n not a square: the bounds are refined until they
// agree on everything shown.
Shown shownIrrational(const mpz_class &p, int sign, const mpz_class &n, const mpz_class &s)
{
    SurdBounds bounds(p, sign, n, s);
    Interval b;
    Shown out;
    for (long precision = 64;; precision *= 2) {
        bounds.at(precision, b);
        if (beyondLargest(b.loNum, b.loDen, 0)) {
            out.beyond = true;
            return out;
        }
        if (beyondLargest(b.hiNum, b.hiDen, 0))
            continue;
        RoundedDecimal low = roundDecimal(b.loNum, b.loDen);
        const RoundedDecimal high = roundDecimal(b.hiNum, b.hiDen);
        if (low.e != high.e || low.m != high.m)
            continue;
        std::optional<std::size_t> floorLength = 0;
        if (plainForm(low) && !(floorLength = agreedFloorLength(b, bounds.negative())))
            continue;
        out.number.text = textOf(bounds.negative(), low);
        out.number.exact = false;
        out.number.floorLength = *floorLength;
        return out;
    }
}

Shown shownRoot(const mpz_class &p, int sign, const mpz_class &n, const mpz_class &s)
{
    // GMP's test for a square turns most non-squares away by residues, far
    // sooner than a square root of a discriminant of 200 000 digits.
    if (!mpz_perfect_square_p(n.get_mpz_t()))
        return shownIrrational(p, sign, n, s);
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), n.get_mpz_t());
    mpz_class num = sign > 0 ? mpz_class(p + root) : mpz_class(p - root), den = s;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return shownFraction(num, den, 0);
}

// A field's text as m·10^e; none when it does not read.
struct Decimal {
    mpz_class m;
    long e = 0;
};

std::optional<Decimal> readField(std::string_view text)
{
    DecimalShape shape = readDecimal(text);
    if (shape.kind != NumberShape::Kind::Number)
        return std::nullopt;
    if (shape.m == 0)
        return Decimal{0, 0};
    if (shape.hugeExponent != 0)
        return std::nullopt;
    const mpz_class magnitude = abs(shape.m);
    // 10^(digits − 1 + e) ≤ |value| < 10^(digits + e); sizeinbase gives the
    // digits or one more.
    long digits = static_cast<long>(mpz_sizeinbase(magnitude.get_mpz_t(), 10));
    if (digits + shape.e <= smallestExponent + 1) {
        if (digits > 1 && magnitude < tenTo(digits - 1))
            --digits;
        if (digits + shape.e <= smallestExponent)
            return std::nullopt;
    }
    if (beyondLargest(magnitude, 1, shape.e))
        return std::nullopt;
    return Decimal{std::move(shape.m), shape.e};
}

// The least power of ten of the nonzero values.
long commonExponent(const Decimal *values, int count)
{
    long e = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (values[i].m == 0)
            continue;
        e = any ? std::min(e, values[i].e) : values[i].e;
        any = true;
    }
    return e;
}

mpz_class wholeAt(const Decimal &v, long e)
{
    if (v.m == 0 || v.e == e)
        return v.m;
    return v.m * tenTo(v.e - e);
}

} // namespace

ShownNumber shownNumber(const mpq_class &v) { return shownFraction(v.get_num(), v.get_den(), 0).number; }

ShownNumber shownSurd(const mpz_class &p, int sign, const mpz_class &n, const mpz_class &s)
{
    return shownRoot(p, sign, n, s).number;
}

TypedSolution solveTyped(std::string_view a, std::string_view b, std::string_view c)
{
    TypedSolution out;
    const std::string_view texts[] = {a, b, c};
    Decimal values[3];
    for (int i = 0; i < 3; ++i) {
        auto value = readField(texts[i]);
        if (!value) {
            out.field = i;
            return out;
        }
        values[i] = std::move(*value);
    }
    if (values[0].m == 0) {
        out.status = TypedStatus::NotQuadratic;
        return out;
    }
    const long e = commonExponent(values, 3);
    const mpz_class A = wholeAt(values[0], e), B = wholeAt(values[1], e), C = wholeAt(values[2], e);
    const mpz_class D = B * B - 4 * A * C;

    out.status = TypedStatus::BeyondRange;
    const Shown d = shownFraction(D, 1, 2 * e);
    if (d.beyond)
        return out;
    out.d = d.number;

    using Kind = Solution::Kind;
    if (D < 0) {
        out.status = TypedStatus::Done;
        out.kind = Kind::NoRealRoot;
        return out;
    }
    const mpz_class P = -B, S = 2 * A;
    const Shown x1 = shownRoot(P, 1, D, S);
    if (x1.beyond)
        return out;
    out.x1 = x1.number;
    if (D == 0) {
        out.status = TypedStatus::Done;
        out.kind = Kind::OneRoot;
        return out;
    }
    const Shown x2 = shownRoot(P, -1, D, S);
    if (x2.beyond)
        return out;
    out.x2 = x2.number;
    out.status = TypedStatus::Done;
    out.kind = Kind::TwoRoots;
    return out;
}

TypedCoefficients coefficientsTyped(std::string_view x1, std::string_view x2)
{
    TypedCoefficients out;
    const std::string_view texts[] = {x1, x2};
    Decimal roots[2];
    for (int i = 0; i < 2; ++i) {
        auto value = readField(texts[i]);
        if (!value) {
            out.field = i;
            return out;
        }
        roots[i] = std::move(*value);
    }
    const long e = commonExponent(roots, 2);
    const mpz_class minusSum = -(wholeAt(roots[0], e) + wholeAt(roots[1], e));
    const mpz_class product = roots[0].m * roots[1].m;
    const Shown b = shownFraction(minusSum, 1, e);
    const Shown c = shownFraction(product, 1, roots[0].e + roots[1].e);
    if (b.beyond || c.beyond) {
        out.status = TypedStatus::BeyondRange;
        return out;
    }
    out.status = TypedStatus::Done;
    out.b = b.number;
    out.c = c.number;
    return out;
}

std::string cutShown(const ShownNumber &number, std::int16_t approx)
{
    return cutText(number.text, number.floorLength, approx);
}

} // namespace calc
