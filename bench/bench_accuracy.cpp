// Accuracy of the roots over random and awkward equations, measured against
// a reference in binary128, next to the textbook formula in double; then the
// time of one solve with the texts the window shows for it.

#include "calc/numbertext.h"
#include "calc/solve.h"

#include <benchmark/benchmark.h>
#include <quadmath.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using quad = __float128;
using Kind = calc::Solution::Kind;

constexpr int equationCount = 100000;
constexpr std::uint64_t seed = 20240611;
constexpr double goalUlps = 3;
constexpr std::int16_t approxTwoDecimals = 3; // the selector on "2"

// A fixed stream of random numbers, so that the figures repeat.
class Random {
public:
    explicit Random(std::uint64_t s) : gen_(s) {}
    double uniform() { return static_cast<double>(gen_() >> 11) * 0x1p-53; } // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int integer(int lo, int hi)
    {
        return lo + static_cast<int>(gen_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double sign() { return (gen_() & 1) ? 1.0 : -1.0; }
    // A random sign and a magnitude spread evenly over the decimal exponents
    // from lo to hi.
    double value(double lo, double hi) { return sign() * std::pow(10.0, uniform(lo, hi)); }
private:
    std::mt19937_64 gen_;
};

struct Equation {
    double a, b, c;
    int family;
};

const char *const familyNames[] = {
    "random",
    "roots far apart",
    "nearly equal roots",
    "b^2 ~ 4ac, a and c near b/2",
    "b^2 ~ 4ac, b next to 2sqrt(ac)",
    "tiny and huge coefficients",
    "b = 0 or c = 0",
};
constexpr int familyCount = sizeof familyNames / sizeof familyNames[0];

Equation makeEquation(Random &rnd, int family)
{
    switch (family) {
    case 0:
        return {rnd.value(-3, 3), rnd.value(-3, 3), rnd.value(-3, 3), family};
    case 1: {
        const double r1 = rnd.value(0, 10), r2 = rnd.value(-12, 0), a = rnd.value(-3, 3);
        return {a, -a * (r1 + r2), a * r1 * r2, family};
    }
    case 2: {
        const double r = rnd.value(-5, 5), r2 = r * (1 + std::pow(10.0, rnd.uniform(-15, -3)));
        const double a = rnd.value(-3, 3);
        return {a, -a * (r + r2), a * r * r2, family};
    }
    case 3: {
        // b = -n, a = n/2 - u/8, c = n/2 + v/8: b² and 4ac agree in all but
        // their last few units, D = n(u - v)/4 + uv/16.
        const double n = static_cast<double>(rnd.integer(1 << 24, (1 << 28) - 1));
        const int u = rnd.integer(0, 64), v = std::max(0, u + rnd.integer(-2, 2));
        const double s = rnd.sign();
        return {s * (n / 2 - u / 8.0), s * rnd.sign() * n, s * (n / 2 + v / 8.0), family};
    }
    case 4: {
        const double a = rnd.value(-6, 6), c = std::copysign(rnd.value(-6, 6), a);
        double b = rnd.sign() * 2 * std::sqrt(a * c);
        for (int k = rnd.integer(-4, 4); k != 0; k += k > 0 ? -1 : 1)
            b = std::nextafter(b, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return {a, b, c, family};
    }
    case 5:
        if (rnd.integer(0, 1)) {
            // The same equation scaled by a power of two: the same roots.
            const double s = std::ldexp(1.0, rnd.integer(-1000, 1000));
            return {s * rnd.value(-2, 2), s * rnd.value(-2, 2), s * rnd.value(-2, 2), family};
        }
        return {rnd.value(-150, 150), rnd.value(-150, 150), rnd.value(-150, 150), family};
    default:
        if (rnd.integer(0, 1))
            return {rnd.value(-4, 4), 0.0, rnd.value(-4, 4), family};
        return {rnd.value(-4, 4), rnd.value(-4, 4), 0.0, family};
    }
}

std::vector<Equation> makeEquations()
{
    Random rnd(seed);
    std::vector<Equation> eqs;
    eqs.reserve(equationCount);
    for (int i = 0; i < equationCount; ++i)
        eqs.push_back(makeEquation(rnd, i % familyCount));
    return eqs;
}

// The roots of the equation that the doubles a, b, c state, in binary128.
// b² and 4ac of doubles are exact there (106 bits of 113, and the exponent
// range is far wider), so D is rounded once, and the roots come from the
// form in which nothing cancels; each is within a few units of 2^-113.
struct Reference {
    Kind kind;
    quad d, q = 0, x1 = 0, x2 = 0;
};

Reference reference(const Equation &e)
{
    const quad a = e.a, b = e.b, c = e.c;
    const quad d = b * b - 4 * a * c;
    if (d < 0)
        return {Kind::NoRealRoot, d};
    if (d == 0)
        return {Kind::OneRoot, d, 0, -b / (2 * a)};
    const quad s = sqrtq(d);
    if (b == 0)
        return {Kind::TwoRoots, d, s / 2, s / (2 * a), -s / (2 * a)};
    const quad q = -(b + copysignq(s, b)) / 2;
    if (b < 0)
        return {Kind::TwoRoots, d, q, q / a, c / q};
    return {Kind::TwoRoots, d, q, c / q, q / a};
}

bool normalOrZero(quad v)
{
    v = fabsq(v);
    return v == 0 || (v >= DBL_MIN && v <= DBL_MAX);
}

// Whether every intermediate result of a solve lies in the normal range of a
// double: 4a, 2a, b², 4ac, D, √D, q and the roots. b² and 4ac must moreover
// be zero or from 2^-969 on, so that the rounding errors of the products,
// which the discriminant puts back, are held exactly.
bool allNormal(const Equation &e, const Reference &r)
{
    const quad a = e.a, b = e.b, c = e.c;
    const quad bb = b * b, fourAC = 4 * a * c;
    const quad lowest = ldexpq(1, -969);
    const auto productFits = [&](quad v) {
        v = fabsq(v);
        return v == 0 || (v >= lowest && v <= DBL_MAX);
    };
    if (!normalOrZero(4 * a) || !normalOrZero(2 * a) || !productFits(bb) || !productFits(fourAC)
        || !normalOrZero(r.d))
        return false;
    if (r.kind == Kind::NoRealRoot)
        return true;
    if (r.kind == Kind::OneRoot)
        return normalOrZero(r.x1);
    return normalOrZero(sqrtq(r.d)) && normalOrZero(r.q) && normalOrZero(r.x1)
           && normalOrZero(r.x2);
}

// A method's answer: nothing when it leaves the range of a double.
struct Answer {
    Kind kind;
    double x1 = 0, x2 = 0;
};

std::optional<Answer> ours(const Equation &e)
{
    const auto s = calc::solveQuadratic(e.a, e.b, e.c);
    if (!s)
        return std::nullopt;
    return Answer{s->kind, s->x1, s->x2};
}

// (−b ± √(b² − 4ac)) / (2a), evaluated as it reads.
std::optional<Answer> textbook(const Equation &e)
{
    const double d = e.b * e.b - (4 * e.a) * e.c;
    if (!std::isfinite(d))
        return std::nullopt;
    Answer ans{Kind::NoRealRoot};
    if (d == 0) {
        ans = {Kind::OneRoot, -e.b / (2 * e.a)};
    } else if (d > 0) {
        const double s = std::sqrt(d);
        ans = {Kind::TwoRoots, (-e.b + s) / (2 * e.a), (-e.b - s) / (2 * e.a)};
    }
    if (!std::isfinite(ans.x1) || !std::isfinite(ans.x2))
        return std::nullopt;
    return ans;
}

// |x − r| in units of the last place of a double at r.
double ulpError(double x, quad r)
{
    int exponent = ilogbq(r);
    if (r == 0 || exponent < DBL_MIN_EXP - 1)
        exponent = DBL_MIN_EXP - 1; // the spacing of the subnormals
    const quad ulp = ldexpq(1, exponent - (DBL_MANT_DIG - 1));
    return static_cast<double>(fabsq(static_cast<quad>(x) - r) / ulp);
}

struct Tally {
    std::vector<double> errors; // one per root compared
    int equations = 0;
    int wrongCount = 0; // number of roots differs from the reference
    int outOfRange = 0; // refused, or overflowed to an infinity or NaN

    void add(const std::optional<Answer> &ans, const Reference &r)
    {
        ++equations;
        if (!ans) {
            ++outOfRange;
            return;
        }
        if (ans->kind != r.kind) {
            ++wrongCount;
            return;
        }
        if (r.kind == Kind::NoRealRoot)
            return;
        errors.push_back(ulpError(ans->x1, r.x1));
        if (r.kind == Kind::TwoRoots)
            errors.push_back(ulpError(ans->x2, r.x2));
    }
    double worst() const
    {
        return errors.empty() ? 0 : *std::max_element(errors.begin(), errors.end());
    }
    double percentile(double p) const
    {
        if (errors.empty())
            return 0;
        std::vector<double> sorted = errors;
        const auto rank = static_cast<std::size_t>(std::ceil(p * sorted.size())) - 1;
        std::nth_element(sorted.begin(), sorted.begin() + rank, sorted.end());
        return sorted[rank];
    }
};

struct Side {
    Tally ours, textbook;
};

void printSide(const char *title, const Side &s)
{
    std::printf("\n%s: %d equations\n", title, s.ours.equations);
    std::printf("  %-44s %14s %14s\n", "", "ours", "textbook");
    std::printf("  %-44s %14zu %14zu\n", "roots compared", s.ours.errors.size(),
                s.textbook.errors.size());
    std::printf("  %-44s %14.4g %14.4g\n", "worst error, ulps", s.ours.worst(),
                s.textbook.worst());
    std::printf("  %-44s %14.4g %14.4g\n", "99.9th percentile, ulps", s.ours.percentile(0.999),
                s.textbook.percentile(0.999));
    std::printf("  %-44s %14d %14d\n", "number of roots differs from the reference",
                s.ours.wrongCount, s.textbook.wrongCount);
    std::printf("  %-44s %14d %14d\n", "out of the range of a double", s.ours.outOfRange,
                s.textbook.outOfRange);
}

void reportAccuracy()
{
    const std::vector<Equation> eqs = makeEquations();
    Side all, normal;
    std::vector<Side> families(familyCount);
    for (const Equation &e : eqs) {
        const Reference r = reference(e);
        const auto mine = ours(e), plain = textbook(e);
        all.ours.add(mine, r);
        all.textbook.add(plain, r);
        if (allNormal(e, r)) {
            normal.ours.add(mine, r);
            normal.textbook.add(plain, r);
            families[e.family].ours.add(mine, r);
            families[e.family].textbook.add(plain, r);
        }
    }

    std::printf("Accuracy of the roots of %d equations (seed %llu), against binary128\n",
                equationCount, static_cast<unsigned long long>(seed));
    printSide("All equations", all);
    printSide("Every intermediate result a normal double", normal);

    std::printf("\nBy family, normal range only: worst error in ulps, ours / textbook,"
                " and the number of roots wrong\n");
    for (int f = 0; f < familyCount; ++f) {
        const Side &s = families[f];
        std::printf("  %-32s %6d eq.  %10.4g / %-10.4g  wrong %d / %d\n", familyNames[f],
                    s.ours.equations, s.ours.worst(), s.textbook.worst(), s.ours.wrongCount,
                    s.textbook.wrongCount);
    }

    const bool holds = normal.ours.worst() <= goalUlps && normal.ours.wrongCount == 0;
    std::printf("\nGoal: ours within %g ulps, with the right number of roots, wherever every"
                " intermediate result is a normal double: %s\n\n",
                goalUlps, holds ? "holds" : "NOT MET");
    std::fflush(stdout);
}

// Equations for the timing: a spread of the families, all of them solvable.
const std::vector<Equation> &timingEquations()
{
    static const std::vector<Equation> eqs = [] {
        std::vector<Equation> chosen;
        for (const Equation &e : makeEquations()) {
            if (calc::solveQuadratic(e.a, e.b, e.c))
                chosen.push_back(e);
            if (chosen.size() == 1024)
                break;
        }
        return chosen;
    }();
    return eqs;
}

void BM_Solve(benchmark::State &state)
{
    const auto &eqs = timingEquations();
    std::size_t i = 0;
    for (auto _ : state) {
        const Equation &e = eqs[i++ % eqs.size()];
        benchmark::DoNotOptimize(calc::solveQuadratic(e.a, e.b, e.c));
    }
}
BENCHMARK(BM_Solve);

// One solve as the window does it: the roots cut to two decimals and the
// text of D.
void BM_SolveAndCut(benchmark::State &state)
{
    const auto &eqs = timingEquations();
    std::size_t i = 0;
    for (auto _ : state) {
        const Equation &e = eqs[i++ % eqs.size()];
        const auto s = calc::solveQuadratic(e.a, e.b, e.c);
        std::string x1, x2, d;
        if (s->kind != Kind::NoRealRoot) {
            x1 = calc::cutNumber(s->x1, approxTwoDecimals);
            if (s->kind == Kind::TwoRoots)
                x2 = calc::cutNumber(s->x2, approxTwoDecimals);
        }
        d = calc::numberText(s->d);
        benchmark::DoNotOptimize(x1);
        benchmark::DoNotOptimize(x2);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_SolveAndCut);

} // namespace

int main(int argc, char **argv)
{
    reportAccuracy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
