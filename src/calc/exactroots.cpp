#include "calc/exactroots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace calc {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Exponents beyond this put the value far outside any double whatever the
// digits, so there is no point in building 10^exponent.
constexpr long exponentLimit = 1'000'000;

mpz_class tenTo(unsigned long n)
{
    mpz_class out;
    mpz_ui_pow_ui(out.get_mpz_t(), 10, n);
    return out;
}

} // namespace

const mpz_class &powerOfTen(unsigned long n)
{
    static const std::vector<mpz_class> table = [] {
        std::vector<mpz_class> powers(64);
        powers[0] = 1;
        for (std::size_t k = 1; k < powers.size(); ++k)
            powers[k] = powers[k - 1] * 10;
        return powers;
    }();
    if (n < table.size())
        return table[n];
    // One equation asks for the same large powers again and again (every
    // text of a value of 1E-99999's size, and each rounding tries the
    // exponents beside its guess): the last few are kept, and one within 63
    // of a kept power is made from it by a multiplication or an exact
    // division by a small power, a pass over its limbs instead of a 10^n.
    struct Kept {
        unsigned long n = 0; // 0: empty
        mpz_class value;
    };
    thread_local std::array<Kept, 8> kept;
    thread_local std::size_t next = 0;
    const Kept *near = nullptr;
    for (const Kept &k : kept) {
        if (k.n == n)
            return k.value;
        const unsigned long distance = k.n > n ? k.n - n : n - k.n;
        if (k.n != 0 && distance < table.size()
            && (near == nullptr || distance < (near->n > n ? near->n - n : n - near->n)))
            near = &k;
    }
    Kept &slot = kept[next];
    next = (next + 1) % kept.size();
    if (near == nullptr)
        mpz_ui_pow_ui(slot.value.get_mpz_t(), 10, n);
    else if (near->n < n)
        mpz_mul(slot.value.get_mpz_t(), near->value.get_mpz_t(), table[n - near->n].get_mpz_t());
    else
        mpz_divexact(slot.value.get_mpz_t(), near->value.get_mpz_t(), table[near->n - n].get_mpz_t());
    slot.n = n;
    return slot.value;
}

namespace {} // namespace

DecimalShape readDecimal(std::string_view text)
{
    DecimalShape shape;
    if (text.empty())
        return shape;
    shape.kind = NumberShape::Kind::NotNumber;
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    std::string digits;
    long fraction = 0;
    bool comma = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            digits.push_back(text[i]);
            if (comma)
                ++fraction;
        } else if (text[i] == ',' && !comma) {
            comma = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return shape;
    long exponent = 0;
    bool exponentHuge = false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exponentNegative = text[i++] == '-';
        std::size_t first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (exponent < exponentLimit * 10)
                exponent = exponent * 10 + (text[i] - '0');
            else
                exponentHuge = true;
        }
        if (i == first)
            return shape;
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return shape;

    shape.kind = NumberShape::Kind::Number;
    // Leading zeros are dropped: GMP reads long digit strings in blocks, and
    // zeros count for nothing.
    const std::size_t firstDigit = std::min(digits.find_first_not_of('0'), digits.size());
    if (firstDigit == digits.size()) {
        shape.m = 0;
        return shape;
    }
    shape.m.set_str(digits.c_str() + firstDigit, 10);
    if (negative)
        shape.m = -shape.m;
    shape.e = exponent - fraction;
    if (exponentHuge || shape.e > exponentLimit || shape.e < -exponentLimit
        || static_cast<long>(digits.size()) > exponentLimit)
        shape.hugeExponent = exponent > 0 ? 1 : -1;
    return shape;
}

NumberShape readExact(std::string_view text)
{
    const DecimalShape decimal = readDecimal(text);
    NumberShape shape;
    shape.kind = decimal.kind;
    if (decimal.kind != NumberShape::Kind::Number)
        return shape;
    if (decimal.m == 0) {
        shape.value = mpq_class(0);
        return shape;
    }
    if (decimal.hugeExponent != 0) {
        shape.hugeExponent = decimal.hugeExponent;
        return shape;
    }
    mpq_class value;
    if (decimal.e >= 0) {
        value = mpq_class(decimal.m * powerOfTen(static_cast<unsigned long>(decimal.e)));
    } else {
        value = mpq_class(decimal.m, powerOfTen(static_cast<unsigned long>(-decimal.e)));
        value.canonicalize();
    }
    shape.value = value;
    return shape;
}

RoundedDecimal roundDecimal(const mpz_class &num, const mpz_class &den, long shift, int significant)
{
    RoundedDecimal out;
    // A first guess of the exponent, within two of the true one.
    out.e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 10))
            - static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 10)) + shift;
    mpz_class lowStore, highStore; // for more digits than the table holds
    const bool inTable = significant < 63;
    if (!inTable) {
        lowStore = tenTo(static_cast<unsigned long>(significant - 1));
        highStore = tenTo(static_cast<unsigned long>(significant));
    }
    const mpz_class &low = inTable ? powerOfTen(static_cast<unsigned long>(significant - 1)) : lowStore;
    const mpz_class &high = inTable ? powerOfTen(static_cast<unsigned long>(significant)) : highStore;
    mpz_class scaledNum, scaledDen, rest;
    for (;;) {
        // m = num/den·10^(shift + significant − 1 − e), to a whole number.
        const long k = shift + significant - 1 - out.e;
        if (k >= 0) {
            mpz_mul(scaledNum.get_mpz_t(), num.get_mpz_t(),
                    powerOfTen(static_cast<unsigned long>(k)).get_mpz_t());
            mpz_set(scaledDen.get_mpz_t(), den.get_mpz_t());
        } else {
            mpz_set(scaledNum.get_mpz_t(), num.get_mpz_t());
            mpz_mul(scaledDen.get_mpz_t(), den.get_mpz_t(),
                    powerOfTen(static_cast<unsigned long>(-k)).get_mpz_t());
        }
        mpz_fdiv_qr(out.m.get_mpz_t(), rest.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());
        if (out.m >= high)
            ++out.e;
        else if (out.m < low)
            --out.e;
        else
            break;
    }
    out.exact = rest == 0;
    mpz_mul_2exp(rest.get_mpz_t(), rest.get_mpz_t(), 1);
    const int half = mpz_cmp(rest.get_mpz_t(), scaledDen.get_mpz_t());
    if (half > 0 || (half == 0 && mpz_odd_p(out.m.get_mpz_t())))
        ++out.m;
    if (out.m == high) {
        out.m = low;
        ++out.e;
    }
    return out;
}

std::string decimalForm(bool negative, const RoundedDecimal &r, int significant)
{
    std::string digits = r.m.get_str();
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const long e = r.e;
    std::string text = negative ? "-" : "";
    if (e < -4 || e >= significant) {
        text += digits[0];
        if (digits.size() > 1)
            text += "," + digits.substr(1);
        std::string exponent = std::to_string(e < 0 ? -e : e);
        if (exponent.size() < 2)
            exponent.insert(0, "0");
        text += (e < 0 ? "E-" : "E+") + exponent;
    } else if (e >= 0) {
        const auto whole = static_cast<std::size_t>(e + 1);
        if (digits.size() <= whole)
            text += digits + std::string(whole - digits.size(), '0');
        else
            text += digits.substr(0, whole) + "," + digits.substr(whole);
    } else {
        text += "0," + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    }
    return text;
}

namespace {

// A rational whose denominator is 2^x·5^y, as every typed number is, written
// m / 10^places. GMP reduces a product or a quotient by a gcd of the whole
// numbers, which for 1E-99999 beside 1E+300 has hundreds of thousands of
// digits and takes milliseconds; here the twos and fives are counted.
struct Decimal {
    mpz_class m;
    unsigned long places = 0;
};

// base^exponent. The large powers of 2 and 5 that one equation needs again
// and again are kept, the last few of them; those of 10 are powerOfTen's.
mpz_class powerOf(unsigned long base, unsigned long exponent)
{
    if (base == 10)
        return powerOfTen(exponent);
    mpz_class value;
    if (exponent < 256) {
        mpz_ui_pow_ui(value.get_mpz_t(), base, exponent);
        return value;
    }
    struct Kept {
        unsigned long base, exponent;
        mpz_class value;
    };
    static std::vector<Kept> kept;
    for (const Kept &k : kept)
        if (k.base == base && k.exponent == exponent)
            return k.value;
    if (kept.size() >= 12)
        kept.erase(kept.begin());
    mpz_ui_pow_ui(value.get_mpz_t(), base, exponent);
    kept.push_back({base, exponent, value});
    return value;
}

// k with n = 5^k, found from the size of n in base 5; none when n is no
// power of five.
std::optional<unsigned long> powerOfFive(const mpz_class &n)
{
    if (n == 1)
        return 0;
    unsigned long k = mpz_sizeinbase(n.get_mpz_t(), 5) - 1; // exact or one too many
    mpz_class p = powerOf(5, k);
    if (p > n) {
        --k;
        mpz_divexact_ui(p.get_mpz_t(), p.get_mpz_t(), 5);
    }
    if (p != n)
        return std::nullopt;
    return k;
}

std::optional<Decimal> asDecimal(const mpq_class &v)
{
    const unsigned long twos = mpz_scan1(v.get_den_mpz_t(), 0);
    const mpz_class odd = v.get_den() >> twos;
    const auto fives = powerOfFive(odd);
    if (!fives)
        return std::nullopt;
    const unsigned long places = std::max(twos, *fives);
    return Decimal{v.get_num() * powerOf(2, places - twos) * powerOf(5, places - *fives), places};
}

// The twos and fives that n and 10^places share, at most `places` each.
std::pair<unsigned long, unsigned long> commonTwosAndFives(const mpz_class &n, unsigned long places)
{
    if (n == 0)
        return {places, places};
    const unsigned long twos = std::min(places, mpz_scan1(n.get_mpz_t(), 0));
    unsigned long fives = 0;
    if (places > 0 && mpz_divisible_ui_p(n.get_mpz_t(), 5)) {
        mpz_class rest = n;
        const mpz_class five = 5;
        fives = std::min(places, mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), five.get_mpz_t()));
    }
    return {twos, fives};
}

// num / (den·10^places) in lowest terms, for den > 0 with no common factor
// with num.
mpq_class overPowerOfTen(const mpz_class &num, const mpz_class &den, unsigned long places)
{
    const auto [twos, fives] = commonTwosAndFives(num, places);
    mpq_class out;
    if (num == 0)
        return out;
    mpz_class n = num, d = den * powerOf(2, places - twos) * powerOf(5, places - fives);
    mpz_divexact(n.get_mpz_t(), n.get_mpz_t(), mpz_class(powerOf(2, twos) * powerOf(5, fives)).get_mpz_t());
    // What is left of den shares no factor with n; 10's powers were taken out.
    mpq_set_num(out.get_mpq_t(), n.get_mpz_t());
    mpq_set_den(out.get_mpq_t(), d.get_mpz_t());
    return out;
}

mpq_class decimalValue(const mpz_class &m, unsigned long places) { return overPowerOfTen(m, 1, places); }

} // namespace

DecimalText decimalText(const mpq_class &v, int significant)
{
    if (v == 0)
        return {"0", true};
    const RoundedDecimal r = roundDecimal(abs(v.get_num()), v.get_den(), 0, significant);
    return {decimalForm(v < 0, r, significant), r.exact};
}

mpf_class surdValue(const mpz_class &p, int sign, const mpz_class &q, const mpz_class &r, const mpz_class &s,
                    unsigned bits)
{
    mpf_class root(0, bits);
    mpf_class rr(r, bits);
    mpf_sqrt(root.get_mpf_t(), rr.get_mpf_t());
    mpf_class part(q, bits);
    part *= root;
    if (sign < 0)
        part = -part;
    mpf_class out(0, bits);
    if (p == 0 || q == 0 || (p > 0) == (part > 0)) {
        out = mpf_class(p, bits) + part;
    } else {
        // p + part = (p² − q²r) / (p − part), and p − part does not cancel.
        mpf_class numerator(mpz_class(p * p - q * q * r), bits);
        out = numerator / (mpf_class(p, bits) - part);
    }
    out /= mpf_class(s, bits);
    return out;
}

namespace {

const std::vector<unsigned long> &smallPrimes()
{
    static const std::vector<unsigned long> primes = [] {
        std::vector<bool> composite(squareFactorBound + 1, false);
        std::vector<unsigned long> out;
        for (unsigned long n = 2; n <= squareFactorBound; ++n) {
            if (composite[n])
                continue;
            out.push_back(n);
            for (unsigned long k = n * n; k <= squareFactorBound; k += n)
                composite[k] = true;
        }
        return out;
    }();
    return primes;
}

// The product of those primes: one gcd with it finds every one of them that
// divides a number, however long the number is.
const mpz_class &smallPrimesProduct()
{
    // GMP's primorial multiplies them in balanced halves: a tenth of the time
    // of one prime after another, which grows with the square of the count.
    static const mpz_class product = [] {
        mpz_class p;
        mpz_primorial_ui(p.get_mpz_t(), squareFactorBound);
        return p;
    }();
    return product;
}

} // namespace

SquareSplit splitSquares(const mpz_class &n)
{
    SquareSplit out{1, 1, true};
    if (n == 0) {
        out.f = 0;
        return out;
    }
    mpz_class rest = n;
    mpz_class divisors; // the product of the small primes that divide n
    mpz_gcd(divisors.get_mpz_t(), rest.get_mpz_t(), smallPrimesProduct().get_mpz_t());
    for (unsigned long prime : smallPrimes()) {
        if (divisors == 1)
            break;
        if (!mpz_divisible_ui_p(divisors.get_mpz_t(), prime))
            continue;
        mpz_divexact_ui(divisors.get_mpz_t(), divisors.get_mpz_t(), prime);
        // All of the prime's factors at once: a typed 1E-99999 brings
        // hundreds of thousands of twos and fives, and one division each
        // would take seconds.
        const mpz_class p = prime;
        const unsigned long count = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), p.get_mpz_t());
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), prime, count / 2);
        out.f *= power;
        if (count % 2)
            out.r *= prime;
    }
    if (rest != 1) {
        if (mpz_perfect_square_p(rest.get_mpz_t())) {
            out.f *= sqrt(rest);
        } else {
            // What is left has no prime factor up to the bound. Below bound³
            // it has at most two, and they differ, as it is no square; a
            // prime is square-free as well (tested only up to 300 bits, as
            // the test grows with the cube of the length). Otherwise it may
            // hold the square of a big prime, and stays under the root as it is.
            const mpz_class bound = squareFactorBound;
            out.reduced = rest < bound * bound * bound
                          || (mpz_sizeinbase(rest.get_mpz_t(), 2) <= 300
                              && mpz_probab_prime_p(rest.get_mpz_t(), 25) > 0);
            out.r *= rest;
        }
    }
    return out;
}

mpq_class exactProduct(const mpq_class &x, const mpq_class &y)
{
    const auto dx = asDecimal(x), dy = asDecimal(y);
    if (!dx || !dy)
        return x * y;
    return decimalValue(dx->m * dy->m, dx->places + dy->places);
}

mpq_class exactQuotient(const mpq_class &x, const mpq_class &y)
{
    const auto dx = asDecimal(x), dy = asDecimal(y);
    if (!dx || !dy || y == 0)
        return x / y;
    // (mx / 10^px) / (my / 10^py) = mx·10^py / (my·10^px).
    mpz_class g, mx = dx->m, my = dy->m;
    mpz_gcd(g.get_mpz_t(), mx.get_mpz_t(), my.get_mpz_t());
    mpz_divexact(mx.get_mpz_t(), mx.get_mpz_t(), g.get_mpz_t());
    mpz_divexact(my.get_mpz_t(), my.get_mpz_t(), g.get_mpz_t());
    if (my < 0) {
        mx = -mx;
        my = -my;
    }
    if (dy->places >= dx->places) {
        // mx·10^k / my: my's twos and fives may cancel against 10^k.
        const unsigned long k = dy->places - dx->places;
        const auto [twos, fives] = commonTwosAndFives(my, k);
        mpz_class num = mx * powerOf(2, k - twos) * powerOf(5, k - fives), den = my;
        mpz_divexact(den.get_mpz_t(), den.get_mpz_t(),
                     mpz_class(powerOf(2, twos) * powerOf(5, fives)).get_mpz_t());
        mpq_class out;
        mpq_set_num(out.get_mpq_t(), num.get_mpz_t());
        mpq_set_den(out.get_mpq_t(), den.get_mpz_t());
        return out;
    }
    return overPowerOfTen(mx, my, dx->places - dy->places);
}

mpq_class exactDiscriminant(const mpq_class &a, const mpq_class &b, const mpq_class &c)
{
    const auto da = asDecimal(a), db = asDecimal(b), dc = asDecimal(c);
    if (!da || !db || !dc)
        return b * b - 4 * a * c;
    // b² = mb² / 10^(2pb), 4ac = 4·ma·mc / 10^(pa + pc), over the larger power.
    const unsigned long squarePlaces = 2 * db->places, productPlaces = da->places + dc->places;
    const unsigned long places = std::max(squarePlaces, productPlaces);
    const mpz_class n = db->m * db->m * powerOf(10, places - squarePlaces)
                        - 4 * da->m * dc->m * powerOf(10, places - productPlaces);
    return decimalValue(n, places);
}

std::optional<ExactRoots> exactRoots(const mpq_class &a, const mpq_class &b, const mpq_class &c)
{
    if (a == 0)
        return std::nullopt;
    ExactRoots out;
    out.d = exactDiscriminant(a, b, c);

    // The same equation with whole coefficients A, B, C (times the least
    // common multiple of the denominators), with the same roots; made by
    // exact division, without the gcd that a product of rationals takes.
    // Typed decimals m / 10^k take 10^(largest k), without a gcd.
    mpz_class A, B, C;
    const auto da = asDecimal(a), db = asDecimal(b), dc = asDecimal(c);
    if (da && db && dc) {
        const unsigned long places = std::max({da->places, db->places, dc->places});
        A = da->m * powerOf(10, places - da->places);
        B = db->m * powerOf(10, places - db->places);
        C = dc->m * powerOf(10, places - dc->places);
    } else {
        mpz_class l;
        mpz_lcm(l.get_mpz_t(), a.get_den_mpz_t(), b.get_den_mpz_t());
        mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), c.get_den_mpz_t());
        auto scaled = [&l](const mpq_class &v) {
            mpz_class factor;
            mpz_divexact(factor.get_mpz_t(), l.get_mpz_t(), v.get_den_mpz_t());
            return mpz_class(factor * v.get_num());
        };
        A = scaled(a);
        B = scaled(b);
        C = scaled(c);
    }
    const mpz_class D = B * B - 4 * A * C;

    const bool complex = D < 0;
    const mpz_class magnitude = complex ? mpz_class(-D) : D;
    SquareSplit split{1, magnitude, false};
    if (mpz_sizeinbase(magnitude.get_mpz_t(), 2) <= splitBitsLimit)
        split = splitSquares(magnitude);
    else if (mpz_perfect_square_p(magnitude.get_mpz_t()))
        split = {sqrt(magnitude), 1, true};
    out.reduced = split.reduced;
    mpz_class p = -B, q = split.f, s = 2 * A;
    out.r = split.r;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
    mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), s.get_mpz_t());
    p /= g;
    q /= g;
    s /= g;
    out.x1Plus = s > 0;
    if (s < 0) {
        p = -p;
        s = -s;
    }
    out.p = p;
    out.q = q;
    out.s = s;
    if (complex) {
        out.kind = ExactRoots::Kind::Complex;
        out.x1Plus = true;
    } else if (q == 0) {
        out.kind = ExactRoots::Kind::OneRational;
        out.x1 = out.x2 = mpq_class(p, s);
        out.x1.canonicalize();
        out.x2 = out.x1;
    } else if (out.r == 1) {
        out.kind = ExactRoots::Kind::TwoRational;
        mpq_class plus(p + q, s), minus(p - q, s);
        plus.canonicalize();
        minus.canonicalize();
        out.x1 = out.x1Plus ? plus : minus;
        out.x2 = out.x1Plus ? minus : plus;
    } else {
        out.kind = ExactRoots::Kind::TwoIrrational;
    }
    return out;
}

namespace {

// |v| = n / d > 0 to the nearest double: 66 bits of the quotient, the rest
// folded into the last bit (round to odd), then one rounding to 53 bits.
double nearestPositive(const mpz_class &n, const mpz_class &d)
{
    const long e = static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2))
                   - static_cast<long>(mpz_sizeinbase(d.get_mpz_t(), 2));
    if (e > 1100)
        return std::numeric_limits<double>::infinity();
    if (e < -1200)
        return 0;
    const long k = 66 - e; // n·2^k / d has 65 to 67 bits
    mpz_class scaledN = n, scaledD = d;
    if (k >= 0)
        mpz_mul_2exp(scaledN.get_mpz_t(), scaledN.get_mpz_t(), static_cast<unsigned long>(k));
    else
        mpz_mul_2exp(scaledD.get_mpz_t(), scaledD.get_mpz_t(), static_cast<unsigned long>(-k));
    mpz_class t, rest;
    mpz_fdiv_qr(t.get_mpz_t(), rest.get_mpz_t(), scaledN.get_mpz_t(), scaledD.get_mpz_t());
    bool sticky = rest != 0;
    const long extra = static_cast<long>(mpz_sizeinbase(t.get_mpz_t(), 2)) - 64;
    if (extra > 0) {
        mpz_class low;
        mpz_tdiv_r_2exp(low.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(extra));
        sticky = sticky || low != 0;
        mpz_tdiv_q_2exp(t.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(extra));
    }
    std::uint64_t u = 0;
    mpz_export(&u, nullptr, -1, sizeof u, 0, 0, t.get_mpz_t());
    if (sticky)
        u |= 1;
    return std::ldexp(static_cast<double>(u), static_cast<int>(-k + (extra > 0 ? extra : 0)));
}

} // namespace

double nearestDouble(const mpq_class &v)
{
    if (v == 0)
        return 0;
    const double magnitude = nearestPositive(abs(v.get_num()), v.get_den());
    return v < 0 ? -magnitude : magnitude;
}

double nearestDouble(const mpf_class &v)
{
    mpq_class q;
    mpq_set_f(q.get_mpq_t(), v.get_mpf_t());
    return nearestDouble(q);
}

} // namespace calc
