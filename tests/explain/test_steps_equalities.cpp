// Every "=" of the worked solution holds: each line is read back as a
// student reads it, its expressions are evaluated exactly in numbers of the
// form Σ q·√r and Σ q·i·√r (q rational, r square-free), with a, b, c, k, D,
// D₁, x₁, x₂, x₀ and y₀ standing for their values, and the two sides of each
// "=" must be the same number. Written apart from the program's own
// arithmetic: its own square roots, its own reading of the texts.

#include "calc/steps.h"
#include "support/rows.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Σ q·√r (imaginary: q·i·√r) by (r, imaginary), r square-free.
using Key = std::pair<mpz_class, bool>;
// Real terms sort before imaginary ones, then by radicand. Radicands are square-free and zero
// coefficients are not stored, so one value has exactly one map. That is what lets same() compare
// two numbers with a plain ==.
struct KeyLess {
    bool operator()(const Key &x, const Key &y) const
    {
        return x.second != y.second ? x.second < y.second : x.first < y.first;
    }
};
using Number = std::map<Key, mpq_class, KeyLess>;

Number rational(const mpq_class &q)
{
    Number n;
    // Zero is the empty map. A stored zero coefficient would make two equal numbers compare as
    // different.
    if (q != 0)
        n[{1, false}] = q;
    return n;
}

// With sign −1 this subtracts, which is how minus, negated and the lower branch of "±" are made.
Number add(const Number &x, const Number &y, int sign = 1)
{
    Number out = x;
    for (const auto &[key, q] : y) {
        out[key] += sign * q;
        // Terms that cancel are taken out: √2 − √2 must give the empty map, not 0·√2.
        if (out[key] == 0)
            out.erase(key);
    }
    return out;
}

// Multiplies term by term with √r·√s = g·√((r/g)·(s/g)), where g = gcd(r, s). For √6·√10, g is 2
// and the rest 3·5, so the result is 2√15. With r and s square-free, r/g and s/g share no factor,
// so the new radicand is square-free too.
Number multiply(const Number &x, const Number &y)
{
    Number out;
    for (const auto &[kx, qx] : x) {
        for (const auto &[ky, qy] : y) {
            mpz_class g;
            mpz_gcd(g.get_mpz_t(), kx.first.get_mpz_t(), ky.first.get_mpz_t());
            mpq_class q = qx * qy * mpq_class(g);
            if (kx.second && ky.second)
                q = -q; // i·i
            // One imaginary factor leaves the product imaginary. Two of them give a real term,
            // whose sign was turned just above.
            const Key key{kx.first / g * (ky.first / g), kx.second != ky.second};
            out[key] += q;
            if (out[key] == 0)
                out.erase(key);
        }
    }
    return out;
}

// Gives the plain rational a number equals, or nothing when a surd or an imaginary part is left.
// The parser needs this wherever it divides, takes a root or uses a negative exponent.
std::optional<mpq_class> asRational(const Number &n)
{
    if (n.empty())
        return mpq_class(0);
    if (n.size() == 1 && n.begin()->first == Key{1, false})
        return n.begin()->second;
    return std::nullopt;
}

// √ of a rational p/q = √(p·q)/q, square factors taken out by trial division;
// none when what is left might still hold a square.
std::optional<Number> squareRoot(const mpq_class &v)
{
    // The sign is dropped here and comes back as the imaginary flag of the key. For 9/4 the
    // product is 36: the loop takes out 2 and 3, outside becomes 6, and 6/4 reduces to 3/2.
    mpz_class n = abs(v.get_num()) * v.get_den();
    mpz_class outside = 1, inside = 1;
    for (unsigned long p = 2; p < 20000 && p * p <= n; ++p) {
        while (mpz_divisible_ui_p(n.get_mpz_t(), p * p)) {
            n /= p * p;
            outside *= p;
        }
        // After the squares of p are out, at most one p is left. It goes under the root, so inside
        // stays square-free.
        if (mpz_divisible_ui_p(n.get_mpz_t(), p)) {
            n /= p;
            inside *= p;
        }
    }
    // What is left may be the square of a prime the loop did not reach. Its root then goes outside
    // whole; a leftover of 1 also ends here and changes nothing.
    if (mpz_perfect_square_p(n.get_mpz_t())) {
        outside *= sqrt(n);
    } else {
        // After all the divisions no prime below 20000 divides n, so a square hidden in it would
        // be at least 20000². A smaller leftover that is no perfect square can go under the root
        // as it is.
        if (n > mpz_class(20000) * 20000) // beyond the divisions: a square of a big prime may be left
            return std::nullopt;
        inside *= n;
    }
    // For zero, outside has become 0, and storing it would break the rule that zero is the empty
    // map.
    if (v == 0)
        return Number{};
    Number out;
    out[{inside, v < 0}] = mpq_class(outside, v.get_den());
    // mpq_class does not reduce a fraction built from two parts, and GMP's comparisons and
    // arithmetic expect reduced ones.
    out.begin()->second.canonicalize();
    return out;
}

// A value, or the two that "±" gives.
using Values = std::vector<Number>;

// The letters by their values, the longest name first, so that D₁ is not
// read as D.
struct NameOrder {
    // The size is in bytes, and a subscript digit takes three. So "x₁,₂" (8 bytes) is tried before
    // "x₁" (4), and that before "x".
    bool operator()(const std::string &x, const std::string &y) const
    {
        return x.size() != y.size() ? x.size() > y.size() : x < y;
    }
};
using Names = std::map<std::string, Values, NameOrder>;

// A recursive descent reader: expression() handles sums, term() products and quotients, power()
// exponents, primary() the atoms and brackets. Each gives one value or the pair of a "±", and
// nothing when the text is no expression. After a failure the position is not put back, so a
// failed parser is of no further use. The names are held by reference and must outlive it.
struct Parser {
    std::string text;
    std::size_t at = 0;
    const Names &names;

    // Skips spaces and steps over s only when it stands there. On a mismatch nothing but spaces is
    // consumed, so callers can try one sign after another.
    bool take(const char *s)
    {
        skipSpaces();
        if (text.compare(at, std::strlen(s), s) != 0)
            return false;
        at += std::strlen(s);
        return true;
    }
    void skipSpaces()
    {
        // A no-break space is two bytes in UTF-8, hence the step of 2.
        while (at < text.size() && (text[at] == ' ' || text.compare(at, 2, "\u00a0") == 0))
            at += text[at] == ' ' ? 1 : 2;
    }
    bool done()
    {
        skipSpaces();
        return at == text.size();
    }

    // Two pairs are joined upper with upper and lower with lower, as "±" is read: (1 ± 2)·(3 ± 4)
    // gives 3·7 and (−1)·(−1), not four products. Otherwise the single value is joined with each
    // of the other side's.
    static Values combine(const Values &x, const Values &y, Number (*op)(const Number &, const Number &))
    {
        if (x.size() == 2 && y.size() == 2)
            return {op(x[0], y[0]), op(x[1], y[1])};
        Values out;
        for (const Number &a : x)
            for (const Number &b : y)
                out.push_back(op(a, b));
        return out;
    }
    static Number plus(const Number &x, const Number &y) { return add(x, y); }
    static Number minus(const Number &x, const Number &y) { return add(x, y, -1); }
    static Number negated(const Number &x) { return add(Number{}, x, -1); }

    std::optional<Values> expression()
    {
        std::optional<Values> left;
        if (take("\u00b1")) {
            auto t = term();
            if (!t || t->size() != 1)
                return std::nullopt;
            left = Values{(*t)[0], negated((*t)[0])};
        } else if (take("\u2212")) {
            // The minus applies to the whole term, after its exponents: −2² is −4.
            auto t = term();
            if (!t)
                return std::nullopt;
            for (Number &n : *t)
                n = negated(n);
            left = t;
        } else {
            left = term();
        }
        // Works from left to right. A term that can't be read empties left, which ends the loop
        // and passes the failure up.
        while (left) {
            if (take("+")) {
                auto t = term();
                left = t ? std::optional(combine(*left, *t, plus)) : std::nullopt;
            } else if (take("\u2212")) {
                auto t = term();
                left = t ? std::optional(combine(*left, *t, minus)) : std::nullopt;
            } else if (take("\u00b1")) {
                auto t = term();
                // A "±" beside a value that is already a pair would leave open which signs go
                // together, so such a text is not read.
                if (!t || t->size() != 1 || left->size() != 1)
                    return std::nullopt;
                left = Values{add((*left)[0], (*t)[0]), add((*left)[0], (*t)[0], -1)};
            } else {
                break;
            }
        }
        return left;
    }

    // Tells whether a factor follows with no sign before it, as in 2√2 or 4ac, which term() then
    // multiplies. It moves past spaces only.
    bool startsFactor()
    {
        skipSpaces();
        if (at >= text.size())
            return false;
        const char ch = text[at];
        if ((ch >= '0' && ch <= '9') || ch == '(' || ch == '|' || ch == 'i'
            || text.compare(at, 3, "\u221a") == 0)
            return true;
        return std::any_of(names.begin(), names.end(),
                           [&](const auto &n) { return text.compare(at, n.first.size(), n.first) == 0; });
    }

    // Products, quotients and unsigned products bind equally, from left to right: 1/2√2 is read as
    // (1/2)·√2.
    std::optional<Values> term()
    {
        auto left = power();
        while (left) {
            if (take("\u00b7")) {
                auto f = power();
                left = f ? std::optional(combine(*left, *f, multiply)) : std::nullopt;
            } else if (take("/")) {
                auto f = power();
                if (!f || f->size() != 1)
                    return std::nullopt;
                // Only a single nonzero rational may divide. Other divisors make the text
                // unreadable, which also keeps 1 / *q below from dividing by zero.
                const auto q = asRational((*f)[0]);
                if (!q || *q == 0)
                    return std::nullopt;
                for (Number &n : *left)
                    n = multiply(n, rational(1 / *q));
            } else if (startsFactor()) {
                auto f = power();
                left = f ? std::optional(combine(*left, *f, multiply)) : std::nullopt;
            } else {
                break;
            }
        }
        return left;
    }

    // A superscript exponent: ², ⁻¹⁷.
    std::optional<long> exponent()
    {
        // The index is the digit's value. The encodings differ in length, two bytes for ¹, ² and ³
        // and three for the others, so the step is measured for each digit.
        static const char *const digits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                             "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
        const std::size_t start = at;
        const bool negative = text.compare(at, 3, "\u207b") == 0;
        if (negative)
            at += 3;
        long e = 0;
        bool any = false;
        // Passes repeat until one finds no digit. For ²¹ the first pass reads 2 and the second 1,
        // making 21.
        for (bool more = true; more;) {
            more = false;
            for (int d = 0; d < 10; ++d) {
                if (text.compare(at, std::strlen(digits[d]), digits[d]) == 0) {
                    e = e * 10 + d;
                    at += std::strlen(digits[d]);
                    more = any = true;
                }
            }
        }
        // A raised minus with no digits after it is no exponent, so the position goes back to
        // before it.
        if (!any) {
            at = start;
            return std::nullopt;
        }
        return negative ? -e : e;
    }

    std::optional<Values> power()
    {
        auto base = primary();
        if (!base)
            return std::nullopt;
        if (const auto e = exponent()) {
            for (Number &n : *base) {
                // Starting from 1 makes the exponent 0 give 1. Each value of a pair is raised on
                // its own.
                Number p = rational(1);
                for (long k = 0; k < std::labs(*e); ++k)
                    p = multiply(p, n);
                if (*e < 0) {
                    // A negative exponent inverts the finished power: 2⁻² makes 4, then 1/4. The
                    // power has to be a nonzero rational, while the base may be a surd, as in
                    // (√2)⁻².
                    const auto q = asRational(p);
                    if (!q || *q == 0)
                        return std::nullopt;
                    p = rational(1 / *q);
                }
                n = p;
            }
        }
        return base;
    }

    std::optional<Values> primary()
    {
        skipSpaces();
        if (take("(")) {
            auto inner = expression();
            return inner && take(")") ? inner : std::nullopt;
        }
        if (take("|")) {
            auto inner = expression();
            if (!inner || !take("|") || inner->size() != 1)
                return std::nullopt;
            const auto q = asRational((*inner)[0]);
            return q ? std::optional(Values{rational(abs(*q))}) : std::nullopt;
        }
        if (take("\u221a")) {
            // The root covers one power and no more: √3² is √9 = 3, while √4·2 is 2·2 = 4.
            auto under = power();
            if (!under || under->size() != 1)
                return std::nullopt;
            const auto q = asRational((*under)[0]);
            const auto root = q ? squareRoot(*q) : std::nullopt;
            return root ? std::optional(Values{*root}) : std::nullopt;
        }
        if (take("i"))
            return Values{Number{{{1, true}, 1}}};
        for (const auto &[name, value] : names) // the longest names come first
            if (take(name.c_str()))
                return value;
        std::string digits;
        std::size_t places = 0;
        bool comma = false;
        while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || (text[at] == ',' && !comma))) {
            if (text[at] == ',') {
                // A comma belongs to the number only when a digit follows; otherwise it is
                // punctuation and the number ends before it.
                if (at + 1 >= text.size() || text[at + 1] < '0' || text[at + 1] > '9')
                    break;
                comma = true;
            } else {
                digits += text[at];
                places += comma ? 1 : 0;
            }
            ++at;
        }
        if (digits.empty())
            return std::nullopt;
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, places);
        // The digits are read without the comma and divided by a power of ten: "4,1" is 41/10. The
        // base is given as 10 so that the leading zero of "05", from "0,5", does not mean octal.
        mpq_class v(mpz_class(digits, 10), scale);
        v.canonicalize();
        return Values{rational(v)};
    }
};

std::optional<Values> evaluate(const std::string &text, const Names &names)
{
    Parser p{text, 0, names};
    auto v = p.expression();
    // Text left over after a readable beginning counts as no expression, so half a side is not
    // compared by mistake.
    if (!v || !p.done())
        return std::nullopt;
    return v;
}

// A single value does not equal a pair, even a pair of two equal values. The arguments are copies
// because they are sorted here.
bool same(Values x, Values y)
{
    if (x.size() != y.size())
        return false;
    // "±" gives the two values as a pair; either order names the same two.
    auto key = [](const Number &n) {
        // The text serves only to put both sides in the same order; the comparison itself is made
        // on the exact numbers.
        std::string s;
        for (const auto &[k, q] : n)
            s += k.first.get_str() + (k.second ? "i" : "") + ":" + q.get_str() + ";";
        return s;
    };
    std::sort(x.begin(), x.end(), [&](const Number &a, const Number &b) { return key(a) < key(b); });
    std::sort(y.begin(), y.end(), [&](const Number &a, const Number &b) { return key(a) < key(b); });
    return x == y;
}

// Finds the first byte of a two-byte Cyrillic letter in UTF-8. Bytes inside other characters lie
// between 0x80 and 0xBF, so "√" or "₁" can't be taken for one. The cast is needed where char is
// signed.
bool cyrillicAt(const std::string &t, std::size_t i)
{
    const auto ch = static_cast<unsigned char>(t[i]);
    return ch == 0xd0 || ch == 0xd1;
}

// The expression at the end of a text that has words before it.
std::string afterWords(const std::string &t)
{
    // Ends up just past the last Cyrillic letter, two bytes on from where it begins. With no such
    // letter the whole text is kept.
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (cyrillicAt(t, i))
            start = i + 2;
    std::string out = t.substr(start);
    while (!out.empty() && (out[0] == ' ' || out[0] == ':' || out[0] == ',' || out[0] == ')'))
        out.erase(0, 1);
    return out;
}

// The expression at the start of a text that has words after it.
std::string beforeWords(const std::string &t)
{
    std::size_t end = t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (cyrillicAt(t, i)) {
            end = i;
            break;
        }
    }
    std::string out = t.substr(0, end);
    // Each cut is applied to what the one before it left. The comma is looked for with a space
    // after it, so "4,1" and "x₁,₂" stay whole.
    for (const char *cut : {" <", " >", " \u2014", ", ", " ("})
        out = out.substr(0, out.find(cut));
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

// Separators inside round brackets don't split. There is at least one piece, the whole text when
// no separator is found.
std::vector<std::string> splitTopLevel(const std::string &t, const std::string &by)
{
    std::vector<std::string> out;
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        depth += t[i] == '(' ? 1 : t[i] == ')' ? -1 : 0;
        if (depth == 0 && t.compare(i, by.size(), by) == 0) {
            out.push_back(t.substr(from, i - from));
            from = i + by.size();
        }
    }
    out.push_back(t.substr(from));
    return out;
}

// The values the letters of the steps stand for.
Names namesFor(const mpq_class &a, const mpq_class &b, const mpq_class &c)
{
    // The caller must see that a is not zero, since x₀, y₀ and the roots divide by it. For 1, −6,
    // 4: D = 20, k = −3 and D₁ = 20/4 = 5.
    Names n;
    const mpq_class d = b * b - 4 * a * c;
    n["a"] = {rational(a)};
    n["b"] = {rational(b)};
    n["c"] = {rational(c)};
    n["k"] = {rational(b / 2)};
    n["D"] = {rational(d)};
    n["D\u2081"] = {rational(d / 4)};
    n["x\u2080"] = {rational(-b / (2 * a))};
    n["y\u2080"] = {rational(-d / (4 * a))};
    // When the root of D can't be settled, x₁ and x₂ get no value, and sides that use them are
    // passed over.
    if (const auto root = squareRoot(d)) {
        const Number over = rational(1 / (2 * a));
        Number x1 = multiply(add(rational(-b), *root), over), x2 = multiply(add(rational(-b), *root, -1), over);
        // Complex roots: x₁ is the one with the positive imaginary part.
        if (d < 0) {
            const auto imaginary = std::find_if(x1.begin(), x1.end(),
                                                [](const auto &t) { return t.first.second; });
            // A negative a turns the signs round. For −1, 2, −5, D is −16 and (−2 + 4i)/(−2) = 1 −
            // 2i, so the two are exchanged.
            if (imaginary != x1.end() && imaginary->second < 0)
                std::swap(x1, x2);
        }
        n["x\u2081"] = {x1};
        n["x\u2082"] = {x2};
        n["x\u2081,\u2082"] = {x1, x2};
    }
    return n;
}

// Counts the comparisons made and keeps the false ones as text. One tally may gather over many
// equations.
struct Tally {
    int checked = 0;
    std::vector<std::string> false_;
};

// Checks each "=" of the lines; a side that is no expression (words, an
// unknown x) is passed over.
void checkLines(const calc::Explanation &e, const mpq_class &a, const mpq_class &b, const mpq_class &c,
                Tally &tally)
{
    const Names letters = namesFor(a, b, c);
    for (const calc::StepLine &l : e.lines) {
        if (l.kind == calc::StepLine::Kind::Equation)
            continue;
        // A copy for this line alone, so that a value given to x does not reach the lines after
        // it.
        Names names = letters;
        // A factored form is an identity in x: tried at an x of no meaning.
        if (l.text.find("Разложение") != std::string::npos)
            names["x"] = {rational(mpq_class(1234567, 1000))};
        for (const std::string &clause : splitTopLevel(l.text, "; ")) {
            // Sides and the signs between them.
            std::vector<std::string> sides;
            std::vector<bool> equal;
            // Cuts a chain into sides: n signs give n + 1 sides, and equal[i] belongs to the sign
            // between sides i and i + 1. The signs count only with a space on both sides.
            std::size_t from = 0;
            for (std::size_t i = 0; i < clause.size(); ++i) {
                for (const char *sign : {" = ", " \u2248 "}) {
                    if (clause.compare(i, std::strlen(sign), sign) == 0) {
                        sides.push_back(clause.substr(from, i - from));
                        // The byte after the space tells the signs apart. "≈" parts two sides as
                        // "=" does, but they are not compared.
                        equal.push_back(sign[1] == '=');
                        from = i + std::strlen(sign);
                    }
                }
            }
            sides.push_back(clause.substr(from));
            for (std::size_t i = 0; i < equal.size(); ++i) {
                if (!equal[i])
                    continue;
                // A side in the middle of a chain is read twice: as a right side up to its first
                // words, then as a left side from after its last ones.
                const auto left = evaluate(afterWords(sides[i]), names);
                const auto right = evaluate(beforeWords(sides[i + 1]), names);
                if (!left || !right)
                    continue;
                ++tally.checked;
                if (!same(*left, *right))
                    tally.false_.push_back(afterWords(sides[i]) + " = " + beforeWords(sides[i + 1])
                                           + "\n  in: " + l.text);
            }
        }
    }
}

// Reads a coefficient exactly as typed, with no double in between: "-4,1" becomes −41/10. A
// leading ASCII minus stays among the digits and is read with them.
mpq_class exactOf(const char *text)
{
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    // Decimal texts only here, without exponents: digits with one point.
    const std::size_t point = t.find('.');
    std::string digits = t;
    std::size_t places = 0;
    if (point != std::string::npos) {
        digits.erase(point, 1);
        places = t.size() - point - 1;
    }
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, places);
    mpq_class v(mpz_class(digits, 10), scale);
    v.canonicalize();
    return v;
}

struct EqualityCase {
    const char *a, *b, *c;
};

std::string rowName(const EqualityCase &row)
{
    return join({namePart(row.a), namePart(row.b), namePart(row.c)});
}

void PrintTo(const EqualityCase &row, std::ostream *os) { *os << row.a << "; " << row.b << "; " << row.c; }

class EveryEquality : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(EveryEquality, Holds)
{
    const EqualityCase &row = GetParam();
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    Tally tally;
    checkLines(e, exactOf(row.a), exactOf(row.b), exactOf(row.c), tally);
    // Unreadable sides are passed over in silence, so without a least count this test would pass
    // even if nothing were compared.
    EXPECT_GE(tally.checked, 6) << calc::plainText(e);
    for (const std::string &f : tally.false_)
        ADD_FAILURE() << "false: " << f;
}

// One of each kind: the incomplete ones, even b, whole roots, surds,
// complex roots, decimals, a < 0, long digits.
const EqualityCase equalities[] = {
    {"2", "-5", "-3"},
    {"1", "-3", "-9"},
    {"1", "-6", "4"},
    {"1", "-5", "6"},
    {"1", "0", "-9"},
    {"3", "0", "12"},
    {"1", "0", "-8"},
    {"2", "0", "-3"},
    {"1", "-6", "0"},
    {"3", "5", "0"},
    {"5", "0", "0"},
    {"4", "-4", "1"},
    {"-2", "1", "3"},
    {"1", "1", "1"},
    {"-1", "2", "-5"},
    {"2", "3", "5"},
    {"1", "-4,1", "4,2"},
    {"0,5", "-1,25", "0,5"},
    {"1", "-2", "0,99999999999999999"},
    {"1", "-100000000,00000001", "1"},
    {"-3", "7", "2"},
    {"6", "-5", "1"},
    {"1", "2", "-1"},
};

INSTANTIATE_TEST_SUITE_P(Equations, EveryEquality, ::testing::ValuesIn(equalities), ByContent());

// Random school equations: whole coefficients from −12 to 12 and decimals
// with one or two places, each of its "=" against the exact values.
TEST(EveryEquality, HoldsOverRandomEquations)
{
    // The fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> whole(-12, 12), hundredths(-1200, 1200), kind(0, 3);
    Tally tally;
    int equations = 0;
    for (int n = 0; n < 400; ++n) {
        auto coefficient = [&]() -> std::string {
            // One coefficient in four, on average, is a decimal.
            if (kind(random) != 0)
                return std::to_string(whole(random));
            const int v = hundredths(random);
            // The sign is written apart because whole division loses it: −5 gives 0 before the
            // comma, and the text must be "-0,05".
            const std::string digits = std::to_string(std::abs(v) / 100) + ","
                                       + std::to_string(std::abs(v) % 100 / 10)
                                       + std::to_string(std::abs(v) % 10);
            return (v < 0 ? "-" : "") + digits;
        };
        const std::string a = coefficient(), b = coefficient(), c = coefficient();
        // With a = 0 the values in namesFor would divide by zero.
        if (exactOf(a.c_str()) == 0)
            continue;
        ++equations;
        const calc::Explanation e = calc::explainEquation({a, b, c});
        // The tally runs over all the equations, so the earlier count shows whether this one added
        // a false "=".
        const std::size_t before = tally.false_.size();
        checkLines(e, exactOf(a.c_str()), exactOf(b.c_str()), exactOf(c.c_str()), tally);
        if (tally.false_.size() > before)
            ADD_FAILURE() << a << "; " << b << "; " << c << ":\n" << calc::plainText(e);
    }
    EXPECT_GT(tally.checked, equations * 6);
    for (const std::string &f : tally.false_)
        ADD_FAILURE() << "false: " << f;
}

// The reading itself: a false "=" is found.
TEST(EveryEquality, FindsAFalseOne)
{
    calc::Explanation e;
    e.lines.push_back({calc::StepLine::Kind::Formula, "√8 = √(4·2) = 2√2; x₁,₂ = (5 ± 7) / 4 = 3 ± 1"});
    Tally tally;
    // With 2, −5, −3 the roots are 3 and −1/2, which (5 ± 7) / 4 gives too. 3 ± 1 is 4 and 2, so
    // only the last of the four "=" is false.
    checkLines(e, 2, -5, -3, tally);
    EXPECT_EQ(tally.checked, 4);
    ASSERT_EQ(tally.false_.size(), 1u);
    EXPECT_EQ(tally.false_[0].substr(0, tally.false_[0].find('\n')), "(5 ± 7) / 4 = 3 ± 1");
}

} // namespace
