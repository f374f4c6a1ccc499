#include "calc/steps.h"

#include "calc/exactroots.h"
#include "calc/numbertext.h"
#include "calc/solve.h"

#include <cmath>
#include <limits>
#include <optional>

namespace calc {

namespace {

const std::string minus = "\u2212"; // −

std::string withMinusSigns(std::string text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        if (ch == '-')
            out += minus;
        else
            out.push_back(ch);
    }
    return out;
}

bool startsWithMinus(const std::string &text) { return text.rfind(minus, 0) == 0; }

// A number written after an operator: negative values, exponent forms and
// fractions go in parentheses, as in (−6)² or 4·(−2).
std::string inParens(const std::string &text)
{
    if (startsWithMinus(text) || text.find('E') != std::string::npos
        || text.find('/') != std::string::npos || text.find(' ') != std::string::npos)
        return "(" + text + ")";
    return text;
}

// A root as an operand of a sum or a product: "(1 + √2)", "(−3)", but
// "(1 + √5)/2" and "1/2" as they stand.
std::string operand(const std::string &text)
{
    const bool bracketed = text.front() == '(';
    if (startsWithMinus(text) || text.find('E') != std::string::npos
        || (!bracketed && text.find(' ') != std::string::npos))
        return "(" + text + ")";
    return text;
}

std::size_t digitCount(const mpz_class &n) { return mpz_class(abs(n)).get_str().size(); }

// An exact value as a decimal when that is exact within 15 digits, else as
// a fraction when both parts are short, else rounded (exact is false).
struct Shown {
    std::string text;
    bool exact = true;
    std::optional<mpq_class> value; // what the text says, when it is rounded
};

// The value a reader gets from the text.
mpq_class valueOf(const Shown &s, const mpq_class &v) { return s.value ? *s.value : v; }

Shown fractionText(const mpq_class &v)
{
    return {withMinusSigns(v.get_num().get_str()) + "/" + v.get_den().get_str(), true, {}};
}

bool shortFraction(const mpq_class &v)
{
    return digitCount(v.get_num()) <= 15 && digitCount(v.get_den()) <= 15;
}

Shown rounded(const DecimalText &d) { return {withMinusSigns(d.text), false, readExact(d.text).value}; }

Shown shown(const mpq_class &v)
{
    const DecimalText d = decimalText(v);
    if (d.exact)
        return {withMinusSigns(d.text), true, {}};
    if (shortFraction(v))
        return fractionText(v);
    return rounded(d);
}

// Typed coefficients and the numbers put into the root formula are written
// in full up to this many significant digits, so that what the steps say
// holds for the numbers as they stand; longer ones are rounded to 15.
constexpr int fullDigits = 40;

Shown inFull(const mpq_class &v)
{
    Shown s = shown(v);
    if (s.exact)
        return s;
    const DecimalText d = decimalText(v, fullDigits);
    if (d.exact)
        return {withMinusSigns(d.text), true, {}};
    return s;
}

// A chain of expressions for one value, as in "D = b² − 4ac = … ≈ …": two
// neighbours are joined by "=" when both are written exactly and by "≈"
// when either has a rounded number in it.
class Chain {
public:
    explicit Chain(std::string first, bool exact = true) : text_(std::move(first)), exact_(exact) {}
    Chain &then(const std::string &next, bool exact)
    {
        text_ += (exact_ && exact ? " = " : " \u2248 ") + next;
        exact_ = exact;
        return *this;
    }
    Chain &then(const Shown &next) { return then(next.text, next.exact); }
    const std::string &text() const { return text_; }

private:
    std::string text_;
    bool exact_;
};

// Roots read best as fractions: 1/2 rather than 0,5.
Shown shownRoot(const mpq_class &v)
{
    if (v.get_den() != 1 && shortFraction(v))
        return fractionText(v);
    return shown(v);
}

std::string equalsOrAbout(const Shown &s) { return (s.exact ? " = " : " \u2248 ") + s.text; }

// The terms of a·x² + b·x + c from the texts of the coefficients, leaving
// out those given as "": "2x² − 6x + 4"; "0" when all are left out.
std::string polynomialText(const std::string (&coefficients)[3])
{
    const char *const powers[] = {"x\u00b2", "x", ""};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        const std::string &text = coefficients[i];
        if (text.empty())
            continue;
        const bool negative = startsWithMinus(text);
        std::string magnitude = negative ? text.substr(minus.size()) : text;
        const bool variable = *powers[i] != '\0';
        if (variable && magnitude == "1")
            magnitude.clear();
        else if (variable && magnitude.find('E') != std::string::npos)
            magnitude += "\u00b7";
        if (out.empty())
            out = (negative ? minus : "") + magnitude + powers[i];
        else
            out += (negative ? " " + minus + " " : " + ") + magnitude + powers[i];
    }
    return out.empty() ? "0" : out;
}

// The terms with a nonzero coefficient, as the graph has them.
std::string polynomialText(double a, double b, double c)
{
    std::string texts[3];
    const double values[] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        if (values[i] != 0)
            texts[i] = withMinusSigns(numberText(values[i]));
    return polynomialText(texts);
}

// a in front of a bracket or a letter: "" for 1, "−" for −1.
std::string coefficientPrefix(const std::string &text)
{
    if (text == "1")
        return "";
    if (text == minus + "1")
        return minus;
    if (text.find('E') != std::string::npos)
        return text + "\u00b7";
    return text;
}

bool isRationalSquare(const mpq_class &v)
{
    return v >= 0 && mpz_perfect_square_p(v.get_num_mpz_t()) && mpz_perfect_square_p(v.get_den_mpz_t());
}

mpq_class rationalSqrt(const mpq_class &v) { return mpq_class(sqrt(v.get_num()), sqrt(v.get_den())); }

// The surd root forms: "(3 ± √5)/2", "1 + √2", "−√2/2", "−1 ± 2i", "(1 ± i√3)/2".
std::string surdText(const ExactRoots &roots, const std::string &op)
{
    const bool complex = roots.kind == ExactRoots::Kind::Complex;
    std::string part = roots.q == 1 ? "" : roots.q.get_str();
    if (complex)
        part += roots.r == 1 ? "i" : "i\u221a" + roots.r.get_str();
    else
        part += "\u221a" + roots.r.get_str();
    std::string inner;
    if (roots.p == 0)
        inner = (op == "+" ? "" : op) + part;
    else
        inner = withMinusSigns(roots.p.get_str()) + " " + op + " " + part;
    if (roots.s == 1)
        return inner;
    if (roots.p == 0)
        return inner + "/" + roots.s.get_str();
    return "(" + inner + ")/" + roots.s.get_str();
}

std::string surdRoot(const ExactRoots &roots, bool first)
{
    const bool plus = first == roots.x1Plus;
    return surdText(roots, plus ? "+" : minus);
}

// "−0,5 + 0,866025403784439i".
Shown complexDecimal(const ExactRoots &roots, bool first)
{
    mpq_class re(roots.p, roots.s);
    re.canonicalize();
    const DecimalText real = decimalText(re);
    DecimalText imaginary;
    if (roots.r == 1) {
        mpq_class im(roots.q, roots.s);
        im.canonicalize();
        imaginary = decimalText(im);
    } else {
        mpq_class im;
        const mpf_class v = surdValue(0, 1, roots.q, roots.r, roots.s);
        mpq_set_f(im.get_mpq_t(), v.get_mpf_t());
        imaginary = {decimalText(im).text, false};
    }
    const std::string im = imaginary.text == "1" ? "i" : withMinusSigns(imaginary.text) + "i";
    std::string text;
    if (roots.p == 0)
        text = (first ? "" : minus) + im;
    else
        text = withMinusSigns(real.text) + (first ? " + " : " " + minus + " ") + im;
    return {text, real.exact && imaginary.exact, {}};
}

// Exact forms with longer numbers than this are not written out.
constexpr std::size_t readableDigits = 40;

bool readable(const ExactRoots &roots)
{
    for (const mpz_class *n : {&roots.p, &roots.q, &roots.r, &roots.s})
        if (digitCount(*n) > readableDigits)
            return false;
    return true;
}

std::string withoutSpaces(std::string text)
{
    std::string out;
    for (char ch : text)
        if (ch != ' ')
            out.push_back(ch);
    return out;
}

std::string fieldName(int index) { return std::string(1, "abc"[index]); }

const std::string largestDouble = withMinusSigns(numberText(std::numeric_limits<double>::max()));
const char *const smallestDouble = "4,94065645841247E" "\u2212" "324";

// Why the main window says nothing when a field does not read as a double.
std::string readingVerdict(int index, const std::string &text)
{
    const NumberShape shape = readExact(text);
    const std::string name = fieldName(index);
    switch (shape.kind) {
    case NumberShape::Kind::Empty:
        return "Поле " + name + " пустое: введите коэффициент " + name + ".";
    case NumberShape::Kind::NotNumber:
        return "В поле " + name + " не число: «" + text + "».";
    case NumberShape::Kind::Number:
        break;
    }
    bool huge = shape.hugeExponent > 0;
    std::string value;
    if (shape.value) {
        huge = abs(*shape.value) > 1;
        value = " = " + withMinusSigns(decimalText(*shape.value).text);
    }
    if (huge)
        return "Коэффициент " + name + value + " вне диапазона double: по модулю он больше "
               + largestDouble + ".";
    return "Коэффициент " + name + value + " слишком мал для double: наименьшее по модулю число — "
           + smallestDouble + ".";
}

bool beyondDouble(const mpq_class &v)
{
    static const mpq_class largest(std::numeric_limits<double>::max());
    return abs(v) > largest;
}

std::string rootLabel(const char *name, double x) { return std::string(name) + " = " + mathNumber(x); }

} // namespace

std::string mathNumber(double v) { return withMinusSigns(numberText(v)); }

Explanation explainEquation(const EquationTexts &texts)
{
    Explanation out;
    using K = StepLine::Kind;
    auto line = [&out](K kind, std::string text) { out.lines.push_back({kind, std::move(text)}); };

    if (!approxForSelector(texts.selector)) {
        out.verdict = "Не выбрано, до скольких знаков округлять («Округлять до»).";
        return out;
    }
    const std::string *fields[] = {&texts.a, &texts.b, &texts.c};
    double coefficient[3];
    mpq_class exact[3];
    bool farBelowRange[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        auto value = readNumber(*fields[i]);
        if (!value) {
            out.verdict = readingVerdict(i, *fields[i]);
            return out;
        }
        coefficient[i] = *value;
        // Read exactly from the typed digits. A text with an exponent far
        // below the range (1E-99999999999) reads as 0 in the main window;
        // here it is taken as that 0, and said so below.
        const NumberShape shape = readExact(*fields[i]);
        exact[i] = shape.value ? *shape.value : mpq_class(coefficient[i]);
        farBelowRange[i] = !shape.value && coefficient[i] == 0;
    }
    const double a = coefficient[0], b = coefficient[1], c = coefficient[2];
    const mpq_class &A = exact[0], &B = exact[1], &C = exact[2];
    out.a = a;
    out.b = b;
    out.c = c;
    out.curveText = "y = " + polynomialText(a, b, c);
    const std::optional<Solution> solution = solveQuadratic(a, b, c);

    // The coefficients as typed; a term the main window reads as 0 is left
    // out of the equation.
    const Shown typed[] = {inFull(A), inFull(B), inFull(C)};
    std::string terms[3];
    bool typedExact = true;
    for (int i = 0; i < 3; ++i) {
        if (coefficient[i] != 0)
            terms[i] = typed[i].text;
        typedExact = typedExact && typed[i].exact;
    }
    const std::string equation = polynomialText(terms);
    auto noteRounded = [&](int i) {
        line(K::Conclusion, "Коэффициент " + fieldName(i) + " здесь округлён до 15 значащих цифр: в нём их больше "
                                + std::to_string(fullDigits) + ".");
    };

    // a = 0: a line, not a parabola.
    if (a == 0) {
        line(K::Equation, equation + " = 0");
        for (int i = 1; i < 3; ++i)
            if (coefficient[i] != 0 && !typed[i].exact)
                noteRounded(i);
        std::string verdict = "Уравнение не квадратное: bx + c = 0";
        if (A != 0 || farBelowRange[0])
            verdict = "Коэффициент a меньше наименьшего по модулю double, и главное окно считает его нулём. "
                      + verdict;
        if (B != 0) {
            const mpq_class root = -C / B;
            const Shown rootText = shownRoot(root);
            const double x = nearestDouble(root);
            verdict += ", x = " + minus + "c/b" + equalsOrAbout(rootText);
            const Shown minusC = inFull(mpq_class(-C));
            line(K::Formula, Chain("x = " + minus + "c/b")
                                 .then(inParens(minusC.text) + " / " + inParens(typed[1].text),
                                       minusC.exact && typed[1].exact)
                                 .then(rootText)
                                 .text());
            const DecimalText decimal = decimalText(root);
            if (decimal.text != rootText.text || !decimal.exact)
                line(K::Decimals, "x" + equalsOrAbout({withMinusSigns(decimal.text), decimal.exact, {}}));
            out.drawable = std::isfinite(x);
            out.marks.push_back({GraphMark::Kind::Root, x, 0, rootLabel("x", x)});
        } else {
            verdict += C != 0 ? "; здесь " + typed[2].text + " = 0 — нет решений"
                              : "; здесь 0 = 0 — любое x";
            out.drawable = true;
        }
        out.verdict = verdict;
        return out;
    }

    const ExactRoots roots = *exactRoots(A, B, C);
    const mpq_class &D = roots.d;
    const std::string &ta = typed[0].text, &tb = typed[1].text, &tc = typed[2].text;

    if (!solution) {
        // The main window fails only on values beyond a double: D, or a root.
        std::string what = "Промежуточное значение";
        if (beyondDouble(D)) {
            what = "D = " + withMinusSigns(decimalText(D).text);
        } else if (roots.kind != ExactRoots::Kind::Complex) {
            for (int sign : {1, -1}) {
                mpq_class x;
                mpq_set_f(x.get_mpq_t(), surdValue(roots.p, sign, roots.q, roots.r, roots.s).get_mpf_t());
                if (beyondDouble(x)) {
                    what = std::string((sign > 0) == roots.x1Plus ? "x\u2081" : "x\u2082") + " = "
                           + withMinusSigns(decimalText(x).text);
                    break;
                }
            }
        }
        out.verdict = what + " вне диапазона double: главное окно это уравнение не решает.";
    }

    // The equation and the discriminant.
    line(K::Equation, equation + " = 0");
    for (int i = 0; i < 3; ++i) {
        if ((coefficient[i] == 0 && exact[i] != 0) || farBelowRange[i])
            line(K::Conclusion, "Коэффициент " + fieldName(i) + " = "
                                    + (farBelowRange[i] ? "«" + withMinusSigns(*fields[i]) + "»"
                                                        : withMinusSigns(decimalText(exact[i]).text))
                                    + " меньше наименьшего по модулю double (" + smallestDouble
                                    + "): главное окно считает его нулём.");
        else if (!typed[i].exact)
            noteRounded(i);
    }
    {
        const mpq_class bb = B * B, fourAC = 4 * A * C;
        const Shown sbb = shown(bb), sac = shown(fourAC >= 0 ? mpq_class(fourAC) : mpq_class(-fourAC));
        const std::string difference =
            sbb.text + (fourAC >= 0 ? " " + minus + " " : " + ") + sac.text;
        line(K::Discriminant, Chain("D = b\u00b2 " + minus + " 4ac")
                                  .then(inParens(tb) + "\u00b2 " + minus + " 4\u00b7" + inParens(ta) + "\u00b7"
                                            + inParens(tc),
                                        typedExact)
                                  .then(difference, sbb.exact && sac.exact)
                                  .then(shown(D))
                                  .text());
    }
    const int dSign = sgn(D);
    if (dSign > 0)
        line(K::Conclusion, "D > 0, поэтому уравнение имеет два корня");
    else if (dSign == 0)
        line(K::Conclusion, "D = 0, поэтому уравнение имеет один корень");
    else
        line(K::Conclusion, "D < 0, поэтому действительных корней нет; корни комплексные");

    const Shown minusB = inFull(mpq_class(-B)), twoA = inFull(mpq_class(2 * A));
    const std::string denominator = inParens(twoA.text);
    const std::string x1 = "x\u2081", x2 = "x\u2082";

    // The real roots to about 100 digits, x1 first.
    auto exactValue = [&](bool first) -> mpq_class {
        if (roots.kind != ExactRoots::Kind::TwoIrrational)
            return first ? roots.x1 : roots.x2;
        mpq_class q;
        mpf_class v = surdValue(roots.p, first == roots.x1Plus ? 1 : -1, roots.q, roots.r, roots.s);
        mpq_set_f(q.get_mpq_t(), v.get_mpf_t());
        return q;
    };
    const bool real = roots.kind != ExactRoots::Kind::Complex;
    const mpq_class e1 = real ? exactValue(true) : mpq_class(0), e2 = real ? exactValue(false) : mpq_class(0);

    // The roots, exactly.
    std::string root1, root2; // exact texts; empty when too long to write
    bool rootsExact = true;   // false when rational roots had to be rounded
    const bool exactForms = roots.kind == ExactRoots::Kind::TwoRational
                            || roots.kind == ExactRoots::Kind::OneRational || readable(roots);
    if (!exactForms)
        line(K::Roots, "Точная запись корней слишком длинная (в ней числа больше чем из "
                           + std::to_string(readableDigits) + " цифр); ниже корни в десятичной записи.");
    // Roots with a square root in them: the formula line ends in their
    // simplified form where that differs from what it shows, and the roots
    // are written one by one.
    auto takeSurdForms = [&](Chain &formula, const std::string &shownForm) {
        const std::string simplified = surdText(roots, "\u00b1");
        if (withoutSpaces(simplified) != withoutSpaces(shownForm))
            formula.then(simplified, true);
        root1 = surdRoot(roots, true);
        root2 = surdRoot(roots, false);
    };
    auto rootsLine = [&](const std::string &name1, const Shown &r1, const std::string &name2, const Shown &r2) {
        line(K::Roots, Chain(name1).then(r1).text() + ", " + Chain(name2).then(r2).text());
    };
    if (roots.kind == ExactRoots::Kind::OneRational) {
        const Shown r = shownRoot(roots.x1);
        root1 = root2 = r.text;
        rootsExact = r.exact;
        line(K::Formula, Chain("x = " + minus + "b / 2a")
                             .then(minusB.text + " / " + denominator, minusB.exact && twoA.exact)
                             .text());
        line(K::Roots, Chain("x").then(r).text());
    } else if (roots.kind == ExactRoots::Kind::Complex) {
        const mpq_class minusD = -D;
        const Shown sd = inFull(minusD);
        std::string underRoot = "i\u221a" + inParens(sd.text);
        bool underExact = sd.exact;
        if (isRationalSquare(minusD)) {
            const Shown rootOf = inFull(rationalSqrt(minusD));
            underRoot = rootOf.text == "1" ? "i" : rootOf.text + "i";
            underExact = rootOf.exact;
        }
        const std::string shownForm = "(" + minusB.text + " \u00b1 " + underRoot + ") / " + denominator;
        Chain formula(x1 + ",\u2082 = (" + minus + "b \u00b1 i\u221a|D|) / 2a");
        formula.then(shownForm, minusB.exact && underExact && twoA.exact);
        if (exactForms)
            takeSurdForms(formula, shownForm);
        line(K::Formula, formula.text());
        if (exactForms)
            line(K::Roots, x1 + " = " + root1 + ", " + x2 + " = " + root2);
    } else {
        const Shown sd = inFull(D);
        std::string rootD = "\u221a" + inParens(sd.text);
        bool rootExact = sd.exact;
        mpf_class rootValue(0, 320); // of the root as written
        if (isRationalSquare(D)) {
            const mpq_class exactRoot = rationalSqrt(D);
            const Shown rootOf = inFull(exactRoot);
            rootD = rootOf.text;
            rootExact = rootOf.exact;
            rootValue = mpf_class(valueOf(rootOf, exactRoot), 320);
        } else {
            mpf_class under(valueOf(sd, D), 320);
            mpf_sqrt(rootValue.get_mpf_t(), under.get_mpf_t());
        }
        const std::string shownForm = "(" + minusB.text + " \u00b1 " + rootD + ") / " + denominator;
        const bool formulaExact = minusB.exact && rootExact && twoA.exact;
        Chain formula(x1 + ",\u2082 = (" + minus + "b \u00b1 \u221aD) / 2a");
        formula.then(shownForm, formulaExact);
        Shown r1, r2;
        if (roots.kind == ExactRoots::Kind::TwoIrrational) {
            if (exactForms)
                takeSurdForms(formula, shownForm);
            r1 = {root1, true, {}};
            r2 = {root2, true, {}};
        } else {
            r1 = shownRoot(roots.x1);
            r2 = shownRoot(roots.x2);
            root1 = r1.text;
            root2 = r2.text;
            rootsExact = r1.exact && r2.exact;
        }
        line(K::Formula, formula.text());

        // With rounded numbers in it, −b ± √D may lose the root of the
        // smaller size to cancellation; a school then takes it from
        // Vieta's x₁·x₂ = c/a.
        const mpq_class mb = valueOf(minusB, mpq_class(-B));
        if (!formulaExact && mb != 0) {
            const bool firstSmall = abs(e1) < abs(e2);
            mpf_class fromText(mpf_class(mb, 320) - (mb > 0 ? rootValue : mpf_class(-rootValue)));
            fromText /= mpf_class(valueOf(twoA, mpq_class(2 * A)), 320);
            mpq_class small;
            mpq_set_f(small.get_mpq_t(), fromText.get_mpf_t());
            const mpq_class &trueSmall = firstSmall ? e1 : e2;
            if (decimalText(small).text != decimalText(trueSmall).text) {
                const Shown big = roots.kind == ExactRoots::Kind::TwoRational ? (firstSmall ? r2 : r1)
                                                                               : rounded(decimalText(firstSmall ? e2 : e1));
                const Shown result = roots.kind == ExactRoots::Kind::TwoRational ? (firstSmall ? r1 : r2)
                                                                                  : rounded(decimalText(trueSmall));
                const std::string &smallName = firstSmall ? x1 : x2, &bigName = firstSmall ? x2 : x1;
                line(K::Formula, minus + "b и \u221aD почти равны по модулю, и в записи выше " + smallName
                                     + " теряет цифры; по теореме Виета "
                                     + Chain(smallName + " = c / (a\u00b7" + bigName + ")")
                                           .then(tc + " / (" + inParens(ta) + "\u00b7" + inParens(big.text) + ")",
                                                 typedExact && big.exact)
                                           .then(result)
                                           .text());
            }
        }
        if (exactForms) {
            rootsLine(x1, r1, x2, r2);
            if (!roots.reduced)
                line(K::Roots, "Простые множители под корнем больше " + std::to_string(squareFactorBound)
                                   + " не проверялись: из-под корня, может быть, выносится ещё квадрат.");
        }
    }

    // The decimals: those of the main window where it solves, else from the
    // exact roots.
    double g1 = 0, g2 = 0; // the roots for the graph
    if (roots.kind == ExactRoots::Kind::Complex) {
        const Shown d1 = complexDecimal(roots, true), d2 = complexDecimal(roots, false);
        if (d1.text != root1 || d2.text != root2)
            line(K::Decimals, "В десятичной записи: " + x1 + equalsOrAbout(d1) + ", " + x2 + equalsOrAbout(d2));
    } else {
        const bool one = roots.kind == ExactRoots::Kind::OneRational;
        g1 = nearestDouble(e1);
        g2 = nearestDouble(e2);
        auto decimalOf = [&](double shownRoot, const mpq_class &exactRoot) -> Shown {
            const DecimalText d = decimalText(exactRoot);
            const std::string text = mathNumber(shownRoot);
            const bool same = roots.kind != ExactRoots::Kind::TwoIrrational && d.exact
                              && withMinusSigns(d.text) == text;
            return {text, same, {}};
        };
        const bool agrees =
            solution
            && ((one && solution->kind == Solution::Kind::OneRoot)
                || (!one && solution->kind == Solution::Kind::TwoRoots));
        if (agrees) {
            g1 = solution->x1;
            g2 = one ? solution->x1 : solution->x2;
            const Shown d1 = decimalOf(solution->x1, e1);
            if (one) {
                if (d1.text != root1)
                    line(K::Decimals, "В десятичной записи: x" + equalsOrAbout(d1));
            } else {
                const Shown d2 = decimalOf(solution->x2, e2);
                if (d1.text != root1 || d2.text != root2)
                    line(K::Decimals, "В десятичной записи: " + x1 + equalsOrAbout(d1) + ", " + x2
                                          + equalsOrAbout(d2));
            }
        } else if (!solution) {
            const DecimalText d1 = decimalText(e1), d2 = decimalText(e2);
            line(K::Decimals, "В десятичной записи: " + (one ? std::string("x") : x1)
                                  + equalsOrAbout({withMinusSigns(d1.text), d1.exact, {}})
                                  + (one ? std::string() : ", " + x2 + equalsOrAbout({withMinusSigns(d2.text), d2.exact, {}})));
        }
    }
    if (solution) {
        // The main window compares its D, a double, with zero; for typed
        // numbers that are not doubles it may see another case.
        const bool sameCase = (dSign > 0 && solution->kind == Solution::Kind::TwoRoots)
                              || (dSign == 0 && solution->kind == Solution::Kind::OneRoot)
                              || (dSign < 0 && solution->kind == Solution::Kind::NoRealRoot);
        if (!sameCase) {
            std::string shows;
            if (solution->kind == Solution::Kind::TwoRoots)
                shows = "два корня: x1 = " + mathNumber(solution->x1) + ", x2 = " + mathNumber(solution->x2);
            else if (solution->kind == Solution::Kind::OneRoot)
                shows = "один корень: x = " + mathNumber(solution->x1);
            else
                shows = "«Нет решений»";
            line(K::Decimals, "Главное окно считает в double, где D = " + mathNumber(solution->d)
                                  + ", и показывает " + shows);
        }
    }

    // Vieta's formulas and their check.
    {
        const mpq_class sum = -B / A, product = C / A;
        line(K::Vieta, "По теореме Виета: " + x1 + " + " + x2 + " = " + minus + "b/a"
                           + equalsOrAbout(shown(sum)) + ", " + x1 + "\u00b7" + x2 + " = c/a"
                           + equalsOrAbout(shown(product)));
        mpq_class checkSum, checkProduct;
        if (roots.kind == ExactRoots::Kind::TwoRational || roots.kind == ExactRoots::Kind::OneRational) {
            checkSum = roots.x1 + roots.x2;
            checkProduct = roots.x1 * roots.x2;
        } else {
            const mpz_class s2 = roots.s * roots.s;
            checkSum = mpq_class(2 * roots.p, roots.s);
            const mpz_class qq = roots.q * roots.q * roots.r;
            checkProduct = roots.kind == ExactRoots::Kind::Complex ? mpq_class(roots.p * roots.p + qq, s2)
                                                                   : mpq_class(roots.p * roots.p - qq, s2);
            checkSum.canonicalize();
            checkProduct.canonicalize();
        }
        if (exactForms)
            line(K::Vieta, "Проверка: "
                               + Chain(operand(root1) + " + " + operand(root2), rootsExact).then(shown(checkSum)).text()
                               + ", "
                               + Chain(operand(root1) + "\u00b7" + operand(root2), rootsExact)
                                     .then(shown(checkProduct))
                                     .text());
    }

    // The factored form.
    if (exactForms) {
        auto factor = [&](const std::string &root) {
            if (root == "0")
                return std::string("x");
            if (startsWithMinus(root) && root.find(' ') == std::string::npos)
                return "(x + " + root.substr(minus.size()) + ")";
            return "(x " + minus + " " + operand(root) + ")";
        };
        std::string factored = coefficientPrefix(ta);
        if (roots.kind == ExactRoots::Kind::OneRational) {
            const std::string f = factor(root1);
            factored += f == "x" ? "x\u00b2" : f + "\u00b2";
        } else {
            factored += factor(root1) + factor(root2);
        }
        if (factored != equation)
            line(K::Factored, Chain(std::string(real ? "Разложение на множители: "
                                                     : "Разложение на множители (в комплексных числах): ")
                                        + equation,
                                    typedExact)
                                  .then(factored, typedExact && rootsExact)
                                  .text());
    }

    // The vertex.
    const mpq_class vx = -B / (2 * A), vy = -D / (4 * A);
    {
        const Shown sx = shown(vx), sy = shown(vy);
        line(K::Vertex, std::string("Вершина параболы (ветви направлены ") + (a > 0 ? "вверх" : "вниз")
                            + "): (" + minus + "b/2a; " + minus + "D/4a)" + ((sx.exact && sy.exact) ? " = (" : " \u2248 (")
                            + sx.text + "; " + sy.text + ")");
    }

    // The graph: the real roots, then the vertex.
    const double gx = nearestDouble(vx), gy = nearestDouble(vy);
    if (real) {
        out.marks.push_back({GraphMark::Kind::Root, g1, 0, rootLabel(roots.kind == ExactRoots::Kind::OneRational ? "x" : "x\u2081", g1)});
        if (roots.kind != ExactRoots::Kind::OneRational)
            out.marks.push_back({GraphMark::Kind::Root, g2, 0, rootLabel("x\u2082", g2)});
    }
    out.marks.push_back({GraphMark::Kind::Vertex, gx, gy, "(" + mathNumber(gx) + "; " + mathNumber(gy) + ")"});
    out.drawable = true;
    for (const GraphMark &m : out.marks)
        out.drawable = out.drawable && std::isfinite(m.x) && std::isfinite(m.y);
    return out;
}

std::string plainText(const Explanation &explanation)
{
    std::string out;
    if (!explanation.verdict.empty())
        out += explanation.verdict + "\n";
    for (const StepLine &l : explanation.lines)
        out += l.text + "\n";
    return out;
}

} // namespace calc
