#pragma once
// An independent answer for an equation typed as decimal texts. The texts
// are read by a parser of its own into whole numbers over one power of ten;
// D is exact in GMP's integers and rounded to 15 digits on its digit
// string; the roots come from the textbook formula (−B ± √D)/2A in MPFR at a
// precision that outlasts any cancellation, rounded by MPFR's own
// conversion to 15 digits. Where a root lies next to a halfway point or a
// whole number, the substitution into the equation settles it exactly.

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace reference {

// A decimal text as m·10^e; only the grammar the program writes and reads.
struct Decimal {
    mpz_class m;
    long e = 0;
};

inline std::optional<Decimal> parse(std::string_view t)
{
    Decimal out;
    std::string digits;
    bool negative = false, comma = false;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == ','); ++i) {
        if (t[i] == ',') {
            comma = true;
            continue;
        }
        digits += t[i];
        out.e -= comma;
    }
    if (digits.empty())
        return std::nullopt;
    if (i < t.size() && t[i] == 'E') {
        ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            minus = t[i++] == '-';
        const long exponent = std::stol(std::string(t.substr(i)));
        out.e += minus ? -exponent : exponent;
        i = t.size();
    }
    if (i != t.size())
        return std::nullopt;
    out.m = mpz_class(digits, 10);
    if (negative)
        out.m = -out.m;
    return out;
}

// The program's number form for the rounded digits d1…d15 with d1 at
// 10^exponent: the exponent form below 1E-04 and from 1E+15.
inline std::string form(bool negative, std::string digits, long exponent)
{
    if (exponent == 308 && digits > "179769313486231")
        digits = "179769313486231"; // the largest double's text reads back
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "," + digits.substr(1);
        const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        return out + (exponent < 0 ? "E-" : "E+") + (e.size() < 2 ? "0" : "") + e;
    }
    if (exponent < 0)
        return out + "0," + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole)
        return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "," + digits.substr(whole);
}

// The text of the whole number n·10^shift, rounded half to even on its digits.
inline std::string integerText(const mpz_class &n, long shift)
{
    if (n == 0)
        return "0";
    std::string s = mpz_class(abs(n)).get_str();
    long exponent = static_cast<long>(s.size()) - 1 + shift;
    if (s.size() > 15) {
        const std::string rest = s.substr(15);
        s.resize(15);
        const bool above = rest[0] > '5'
                           || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool tie = rest[0] == '5' && !above;
        if (above || (tie && (s.back() - '0') % 2 == 1)) {
            std::uint64_t v = std::stoull(s) + 1;
            s = std::to_string(v);
            if (s.size() > 15) {
                s.resize(15);
                ++exponent;
            }
        }
    }
    return form(n < 0, s, exponent);
}

inline std::size_t floorLength(const mpz_class &f) { return integerText(f, 0).size(); }

struct Shown {
    std::string text;
    std::size_t floorLength = 0;
};

struct Answer {
    enum class Outcome { Unreadable, NotQuadratic, BeyondRange, NoRealRoot, OneRoot, TwoRoots };
    Outcome outcome = Outcome::Unreadable;
    std::string d;
    Shown x1, x2;
};

class Real {
public:
    explicit Real(mpfr_prec_t bits) { mpfr_init2(v_, bits); }
    Real(const Real &) = delete;
    Real &operator=(const Real &) = delete;
    ~Real() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

inline mpz_class tenTo(long k)
{
    mpz_class out;
    mpz_ui_pow_ui(out.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return out;
}

// Whether T/10^k is a root of A·x² + B·x + C (k ≥ 0), or T·10^-k for k < 0.
inline bool isRoot(const mpz_class &A, const mpz_class &B, const mpz_class &C, const mpz_class &T, long k)
{
    if (k >= 0) {
        const mpz_class p = tenTo(k);
        return A * T * T + B * T * p + C * p * p == 0;
    }
    const mpz_class t = T * tenTo(-k);
    return A * t * t + B * t + C == 0;
}

// |n|·10^shift > the largest double, exactly.
inline bool beyond(const mpz_class &n, long shift)
{
    mpq_class v(abs(n));
    if (shift >= 0)
        v *= tenTo(shift);
    else
        v /= tenTo(-shift);
    return v > mpq_class(DBL_MAX);
}

// The shown text of the root x (to `bits`) of A, B, C.
inline Shown rootText(mpfr_ptr x, const mpz_class &A, const mpz_class &B, const mpz_class &C)
{
    Shown out;
    if (mpfr_zero_p(x))
        return {"0", 1};
    // 70 digits: the first 15 and enough behind them to see a halfway point.
    mpfr_exp_t point = 0;
    char *raw = mpfr_get_str(nullptr, &point, 10, 70, x, MPFR_RNDN);
    std::string all = raw;
    mpfr_free_str(raw);
    const bool negative = all[0] == '-';
    if (negative)
        all.erase(0, 1);
    long exponent = static_cast<long>(point) - 1;
    std::string digits = all.substr(0, 15), tail = all.substr(15);
    const mpz_class head(digits, 10);
    const bool nearHalf = tail.compare(0, 40, std::string("4") + std::string(39, '9')) == 0
                          || tail.compare(0, 40, std::string("5") + std::string(39, '0')) == 0;
    bool up = tail[0] >= '5';
    if (nearHalf) {
        // head·10 + 5 at 10^(exponent − 15): a root there is an exact tie, to even.
        const mpz_class T = (negative ? -1 : 1) * (head * 10 + 5);
        if (isRoot(A, B, C, T, 15 - exponent))
            up = mpz_odd_p(head.get_mpz_t());
    }
    mpz_class rounded = head + (up ? 1 : 0);
    std::string r = rounded.get_str();
    if (r.size() > 15) {
        r.resize(15);
        ++exponent;
    }
    out.text = form(negative, r, exponent);
    // The floor, settled by substitution where x is next to a whole number.
    Real f(mpfr_get_prec(x));
    mpfr_floor(f.get(), x);
    mpz_class floor;
    mpfr_get_z(floor.get_mpz_t(), f.get(), MPFR_RNDN);
    for (const mpz_class &n : {mpz_class(floor + 1), floor})
        if (isRoot(A, B, C, n, 0)) {
            // x is exactly n or within far less than a unit of it
            Real d(mpfr_get_prec(x));
            mpfr_sub_z(d.get(), x, n.get_mpz_t(), MPFR_RNDN);
            mpfr_abs(d.get(), d.get(), MPFR_RNDN);
            if (mpfr_cmp_d(d.get(), 1e-30 * (1 + std::fabs(mpfr_get_d(x, MPFR_RNDN)))) < 0)
                floor = n;
        }
    out.floorLength = floorLength(floor);
    return out;
}

inline std::optional<Answer> solve(std::string_view a, std::string_view b, std::string_view c)
{
    const auto pa = parse(a), pb = parse(b), pc = parse(c);
    if (!pa || !pb || !pc)
        return std::nullopt;
    Answer out;
    out.outcome = Answer::Outcome::Unreadable; // a coefficient beyond the largest double
    for (const Decimal *v : {&*pa, &*pb, &*pc})
        if (beyond(v->m, v->e))
            return out;
    out.outcome = Answer::Outcome::NotQuadratic;
    if (pa->m == 0)
        return out;
    long e = LONG_MAX;
    for (const Decimal *v : {&*pa, &*pb, &*pc})
        if (v->m != 0)
            e = std::min(e, v->e);
    auto whole = [e](const Decimal &v) { return v.m == 0 ? mpz_class(0) : mpz_class(v.m * tenTo(v.e - e)); };
    const mpz_class A = whole(*pa), B = whole(*pb), C = whole(*pc);
    const mpz_class D = B * B - 4 * A * C;
    out.outcome = Answer::Outcome::BeyondRange;
    if (beyond(D, 2 * e))
        return out;
    out.d = integerText(D, 2 * e);
    if (D < 0) {
        out.outcome = Answer::Outcome::NoRealRoot;
        return out;
    }
    const mpfr_prec_t bits = static_cast<mpfr_prec_t>(2 * mpz_sizeinbase(B.get_mpz_t(), 2)
                                                      + mpz_sizeinbase(D.get_mpz_t(), 2)
                                                      + mpz_sizeinbase(A.get_mpz_t(), 2) + 256);
    Real root(bits), x(bits), twoA(bits);
    mpfr_set_z(root.get(), D.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(root.get(), root.get(), MPFR_RNDN);
    mpfr_set_z(twoA.get(), A.get_mpz_t(), MPFR_RNDN);
    mpfr_mul_2ui(twoA.get(), twoA.get(), 1, MPFR_RNDN);
    Shown *targets[] = {&out.x1, &out.x2};
    Real largest(64);
    mpfr_set_d(largest.get(), DBL_MAX, MPFR_RNDN);
    for (int k = 0; k < (D == 0 ? 1 : 2); ++k) {
        if (k == 0) {
            mpfr_sub_z(x.get(), root.get(), B.get_mpz_t(), MPFR_RNDN); // −B + √D
        } else {
            mpfr_add_z(x.get(), root.get(), B.get_mpz_t(), MPFR_RNDN); // −B − √D, negated
            mpfr_neg(x.get(), x.get(), MPFR_RNDN);
        }
        mpfr_div(x.get(), x.get(), twoA.get(), MPFR_RNDN);
        if (mpfr_cmpabs(x.get(), largest.get()) > 0)
            return out;
        *targets[k] = rootText(x.get(), A, B, C);
    }
    out.outcome = D == 0 ? Answer::Outcome::OneRoot : Answer::Outcome::TwoRoots;
    return out;
}

// −(x1 + x2) and x1·x2 of two typed roots.
struct Coefficients {
    bool beyond = false;
    std::string b, c;
};

inline Coefficients coefficients(std::string_view x1, std::string_view x2)
{
    const Decimal p = *parse(x1), q = *parse(x2);
    const long e = std::min(p.m == 0 ? q.e : p.e, q.m == 0 ? p.e : q.e);
    const mpz_class sum = p.m * tenTo(p.e - e) + q.m * tenTo(q.e - e);
    const mpz_class product = p.m * q.m;
    Coefficients out;
    out.beyond = beyond(sum, e) || beyond(product, p.e + q.e);
    out.b = integerText(-sum, e);
    out.c = integerText(product, p.e + q.e);
    return out;
}

} // namespace reference
