#include "calc/steps.h"

#include "calc/exactroots.h"
#include "calc/numbertext.h"
#include "calc/typedsolve.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace calc {

namespace {

const std::string minus = "\u2212";    // −
const std::string nbsp = "\u00a0";     // a space where a line does not break
const std::string pm = " \u00b1 ";     // ±
const std::string dot = "\u00b7";      // ·
const std::string rootSign = "\u221a"; // √
const std::string x1Name = "x\u2081", x2Name = "x\u2082", bothNames = "x\u2081,\u2082";

std::string withMinusSigns(const std::string &text)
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

std::string withoutMinus(const std::string &text)
{
    return startsWithMinus(text) ? text.substr(minus.size()) : text;
}

// "-05" → "⁻⁵", "+15" → "¹⁵".
std::string superscript(std::string_view exponent)
{
    static const char *const digits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                         "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::size_t i = 0;
    std::string out;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        if (exponent[0] == '-')
            out += "\u207b";
        ++i;
    }
    while (i + 1 < exponent.size() && exponent[i] == '0')
        ++i;
    for (; i < exponent.size(); ++i)
        out += digits[exponent[i] - '0'];
    return out;
}

// A number text in the program's form ("2,5E+15", "-1E-05") as a school
// writes it: 2,5·10¹⁵, −10⁻⁵.
std::string schoolText(const std::string &text)
{
    const std::size_t e = text.find('E');
    if (e == std::string::npos)
        return withMinusSigns(text);
    const std::string mantissa = text.substr(0, e);
    std::string power = "10" + superscript(std::string_view(text).substr(e + 1));
    if (mantissa == "1")
        return power;
    if (mantissa == "-1")
        return minus + power;
    return withMinusSigns(mantissa) + dot + power;
}

// Whether a number is written with a power of ten.
bool hasPower(const std::string &text)
{
    for (std::size_t at = text.find("10"); at != std::string::npos; at = text.find("10", at + 1)) {
        const std::string_view next = std::string_view(text).substr(at + 2, 2);
        if (next == "\u00b9" || next == "\u00b2" || next == "\u00b3"
            || (next.size() == 2 && text.compare(at + 2, 2, "\xe2\x81") == 0))
            return true;
    }
    return false;
}

// Whether |n| has at most `digits` decimal digits, without writing it out
// (a field may hold 32 767 of them).
bool atMostDigits(const mpz_class &n, std::size_t digits)
{
    const std::size_t size = mpz_sizeinbase(n.get_mpz_t(), 10); // exact or one too many
    if (size <= digits)
        return true;
    if (size > digits + 1)
        return false;
    mpz_class limit;
    mpz_ui_pow_ui(limit.get_mpz_t(), 10, digits);
    return mpz_cmpabs(n.get_mpz_t(), limit.get_mpz_t()) < 0;
}

// A number as it stands in a step: exact, or rounded (then `value` is what
// the text says).
struct Shown {
    std::string text;
    bool exact = true;
    std::optional<mpq_class> value;
};

// The value a reader gets from the text.
mpq_class valueOf(const Shown &s, const mpq_class &v) { return s.value ? *s.value : v; }

Shown fractionText(const mpq_class &v)
{
    return {withMinusSigns(v.get_num().get_str()) + "/" + v.get_den().get_str(), true, {}};
}

bool shortFraction(const mpq_class &v)
{
    return atMostDigits(v.get_num(), 15) && atMostDigits(v.get_den(), 15);
}

Shown rounded(const DecimalText &d) { return {schoolText(d.text), false, readExact(d.text).value}; }

// An exact value as a decimal when that is exact within 15 digits, else as
// a fraction when both parts are short, else rounded.
Shown shown(const mpq_class &v, const DecimalText &d)
{
    if (d.exact)
        return {schoolText(d.text), true, {}};
    if (shortFraction(v))
        return fractionText(v);
    return rounded(d);
}

Shown shown(const mpq_class &v) { return shown(v, decimalText(v)); }

// Typed coefficients and the numbers computed from them are written in full
// up to this many significant digits, so that what the steps say holds for
// the numbers as they stand; longer ones are rounded to 15.
constexpr int fullDigits = 40;

// d is the value's 15-digit text, where it is at hand already.
Shown inFull(const mpq_class &v, const DecimalText &d15)
{
    Shown s = shown(v, d15);
    if (s.exact)
        return s;
    const DecimalText d = decimalText(v, fullDigits);
    if (d.exact)
        return {schoolText(d.text), true, {}};
    return s;
}

Shown inFull(const mpq_class &v) { return inFull(v, decimalText(v)); }

// The digits of a finite decimal written out without a power of ten
// ("0,00000000000000004"), when that takes at most fullDigits digits.
std::optional<std::string> positional(const mpq_class &v)
{
    // Within fullDigits places the denominator divides 10⁴⁰ < 2¹³³.
    if (mpz_sizeinbase(v.get_den_mpz_t(), 2) > 133 || !atMostDigits(v.get_num(), fullDigits + 1))
        return std::nullopt;
    mpz_class den = v.get_den();
    unsigned long twos = mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(2).get_mpz_t());
    unsigned long fives = mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(5).get_mpz_t());
    if (den != 1 || twos > fullDigits || fives > fullDigits)
        return std::nullopt;
    const unsigned long places = std::max(twos, fives);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, places);
    const mpz_class whole = abs(v.get_num()) * scale / v.get_den();
    std::string digits = whole.get_str();
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    if (digits.size() > fullDigits)
        return std::nullopt;
    if (places > 0)
        digits.insert(digits.size() - places, ",");
    return (v < 0 ? minus : "") + digits;
}

// Roots read best as fractions, 1/2 rather than 0,5, unless the equation
// was typed with decimals: then as decimals where they end.
Shown shownRoot(const mpq_class &v, bool decimals = false)
{
    if (v.get_den() != 1 && shortFraction(v) && !(decimals && decimalText(v).exact))
        return fractionText(v);
    return shown(v);
}

// A chain of expressions for one value, as in "D = b² − 4ac = … ≈ …": two
// neighbours are joined by "=" when both are written exactly and by "≈"
// when either has a rounded number in it. A step that repeats the one before
// it is left out.
class Chain {
public:
    explicit Chain(std::string first, bool exact = true) : text_(std::move(first)), last_(text_), exact_(exact)
    {}
    Chain &then(const std::string &next, bool exact)
    {
        if (next == last_ && exact == exact_)
            return *this;
        text_ += (exact_ && exact ? " = " : " \u2248 ") + next;
        last_ = next;
        exact_ = exact;
        return *this;
    }
    Chain &then(const Shown &next) { return then(next.text, next.exact); }
    const std::string &text() const { return text_; }

private:
    std::string text_, last_;
    bool exact_;
};

// A number after an operator or under a square: negative values, powers of
// ten, fractions and sums go in brackets, as in (−6)² or 4·(−2).
std::string inParens(const std::string &text)
{
    if (startsWithMinus(text) || hasPower(text) || text.find('/') != std::string::npos
        || text.find(' ') != std::string::npos)
        return "(" + text + ")";
    return text;
}

// A root as a term of a sum: "(1 + √2)", "(−3)", but 1/2 as it stands.
std::string inSum(const std::string &text)
{
    if (startsWithMinus(text) || text.find(' ') != std::string::npos)
        return "(" + text + ")";
    return text;
}

// The terms of a polynomial from the texts of its coefficients, leaving out
// those given as "": "2x² − 6x + 4"; "0" when all are left out.
template <std::size_t N>
std::string polynomialText(const std::string (&coefficients)[N], const char *const (&powers)[N])
{
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        const std::string &text = coefficients[i];
        if (text.empty())
            continue;
        const bool negative = startsWithMinus(text);
        std::string magnitude = withoutMinus(text);
        const bool variable = *powers[i] != '\0';
        if (variable && magnitude == "1")
            magnitude.clear();
        if (out.empty())
            out = (negative ? minus : "") + magnitude + powers[i];
        else {
            out += negative ? " " + minus + " " : " + ";
            out += magnitude;
            out += powers[i];
        }
    }
    return out.empty() ? "0" : out;
}

std::string quadraticText(const std::string &a, const std::string &b, const std::string &c)
{
    const std::string texts[] = {a, b, c};
    return polynomialText(texts, {"x\u00b2", "x", ""});
}

std::string linearText(const std::string &a, const std::string &b)
{
    const std::string texts[] = {a, b};
    return polynomialText(texts, {"x", ""});
}

// a in front of a bracket or a letter: "" for 1, "−" for −1.
std::string coefficientPrefix(const std::string &text)
{
    if (text == "1")
        return "";
    if (text == minus + "1")
        return minus;
    return text;
}

// The spaces where the line must not break become no-break spaces: inside
// the brackets of a formula, and either side of a spaced "/". Brackets of
// words, «(ветви направлены вверх)», break as words do.
std::string keptTogether(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + 16);
    std::vector<bool> open; // per open bracket: whether it holds words
    int formulaDepth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '(') {
            // Cyrillic letters begin with the byte 0xD0 or 0xD1 in UTF-8.
            const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            open.push_back(next == 0xd0 || next == 0xd1);
            formulaDepth += open.back() ? 0 : 1;
        } else if (ch == ')' && !open.empty()) {
            formulaDepth -= open.back() ? 0 : 1;
            open.pop_back();
        }
        const bool nearSlash = (i > 0 && text[i - 1] == '/') || (i + 1 < text.size() && text[i + 1] == '/');
        if (ch == ' ' && (formulaDepth > 0 || nearSlash))
            out += nbsp;
        else
            out.push_back(ch);
    }
    return out;
}

bool isRationalSquare(const mpq_class &v)
{
    return v >= 0 && mpz_perfect_square_p(v.get_num_mpz_t()) && mpz_perfect_square_p(v.get_den_mpz_t());
}

mpq_class rationalSqrt(const mpq_class &v) { return mpq_class(sqrt(v.get_num()), sqrt(v.get_den())); }

// q√r, or q·i√r for complex roots: "√5", "2√2", "2i", "i√3".
std::string rootPart(const ExactRoots &roots)
{
    std::string part = roots.q == 1 ? "" : roots.q.get_str();
    if (roots.kind == ExactRoots::Kind::Complex)
        return part + (roots.r == 1 ? "i" : "i" + rootSign + roots.r.get_str());
    return part + rootSign + roots.r.get_str();
}

// The surd root forms: "(3 ± √5) / 2", "1 + √2", "−√2/2", "−1 ± 2i".
std::string surdText(const ExactRoots &roots, const std::string &op)
{
    const std::string part = rootPart(roots);
    if (roots.p == 0) {
        const std::string sign = op == "+" ? "" : op;
        if (roots.s == 1)
            return sign + part;
        const bool digitBefore = part.back() >= '0' && part.back() <= '9';
        return sign + part + (digitBefore ? "/" : " / ") + roots.s.get_str();
    }
    std::string inner = withMinusSigns(roots.p.get_str()) + " " + op + " " + part;
    if (roots.s == 1)
        return inner;
    return "(" + inner + ") / " + roots.s.get_str();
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
    std::string im = imaginary.text == "1" ? "i" : schoolText(imaginary.text) + "i";
    if (hasPower(im))
        im = "(" + im.substr(0, im.size() - 1) + ")i";
    std::string text;
    if (roots.p == 0)
        text = (first ? "" : minus) + im;
    else
        text = schoolText(real.text) + (first ? " + " : " " + minus + " ") + im;
    return {text, real.exact && imaginary.exact, {}};
}

// Exact forms with longer numbers than this are not written out.
constexpr std::size_t readableDigits = 40;

bool readable(const ExactRoots &roots)
{
    for (const mpz_class *n : {&roots.p, &roots.q, &roots.r, &roots.s})
        if (!atMostDigits(*n, readableDigits))
            return false;
    return true;
}

std::string fieldName(int index) { return std::string(1, "abc"[index]); }

const std::string largestNumber = schoolText(numberText(std::numeric_limits<double>::max()));
// The nearest to zero that a typed number may be, but for 0 itself.
const std::string smallestNumber = "10\u207b\u2079\u2079\u2079\u2079\u2079";

// " = " and the text of an exact value, or " ≈ " and its rounded text.
std::string valueText(const mpq_class &v)
{
    const DecimalText d = decimalText(v);
    return (d.exact ? " = " : " \u2248 ") + schoolText(d.text);
}

bool beyondRange(const mpq_class &v)
{
    static const mpq_class largest(std::numeric_limits<double>::max());
    return abs(v) > largest;
}

// A root's label on the graph: its name and the text of its exact value
// (15 digits, the main window's notation), joined by "=" where that text is
// the value itself, else by "≈".
std::string rootLabel(const std::string &name, const mpq_class &x)
{
    const DecimalText d = decimalText(x);
    return name + (d.exact ? " = " : " \u2248 ") + withMinusSigns(d.text);
}

// The vertex's label: "(1,5; −0,5)", after "≈ " where a coordinate is rounded.
std::string vertexLabel(const DecimalText &dx, const DecimalText &dy)
{
    return std::string(dx.exact && dy.exact ? "" : "\u2248 ") + "(" + withMinusSigns(dx.text) + "; "
           + withMinusSigns(dy.text) + ")";
}

// Why the main window shows nothing when a field does not read as a number
// it works with.
std::string readingVerdict(int index, const std::string &text)
{
    const NumberShape shape = readExact(text);
    const std::string name = fieldName(index);
    switch (shape.kind) {
    case NumberShape::Kind::Empty: return "Поле " + name + " пустое: введите коэффициент " + name + ".";
    case NumberShape::Kind::NotNumber: return "В поле " + name + " не число: «" + text + "».";
    case NumberShape::Kind::Number: break;
    }
    bool huge = shape.hugeExponent > 0;
    std::string value;
    if (shape.value) {
        huge = abs(*shape.value) > 1;
        value = valueText(*shape.value);
    } else {
        value = " («" + text + "»)";
    }
    if (huge)
        return "Коэффициент " + name + value + " слишком велик: программа решает уравнения с числами не больше "
               + largestNumber + " по модулю.";
    return "Коэффициент " + name + value + " слишком мал: программа решает уравнения с числами не меньше "
           + smallestNumber + " по модулю (кроме нуля).";
}

// The exact roots as values, x₁ first: exact for rational roots, to about
// 100 digits for the others.
struct RootValues {
    mpq_class x1, x2;
};

RootValues rootValues(const ExactRoots &roots)
{
    if (roots.kind == ExactRoots::Kind::Complex)
        return {};
    if (roots.kind != ExactRoots::Kind::TwoIrrational)
        return {roots.x1, roots.x2};
    RootValues out;
    for (bool first : {true, false}) {
        mpq_class q;
        const mpf_class v = surdValue(roots.p, first == roots.x1Plus ? 1 : -1, roots.q, roots.r, roots.s);
        mpq_set_f(q.get_mpq_t(), v.get_mpf_t());
        (first ? out.x1 : out.x2) = q;
    }
    return out;
}

// A decimal line's item: "x₁ = 0,5" or "x₁ ≈ 2,4142135623731".
std::string decimalItem(const std::string &name, const mpq_class &v) { return name + valueText(v); }

// A root in the answer: a decimal where it ends, else its exact form with
// its decimals after "≈".
std::string answerItem(const std::string &name, const std::string &exactForm, const mpq_class &value)
{
    const DecimalText d = decimalText(value);
    if (d.exact)
        return name + " = " + schoolText(d.text);
    if (exactForm.empty())
        return name + " \u2248 " + schoolText(d.text);
    return name + " = " + exactForm + " \u2248 " + schoolText(d.text);
}

// The worked solution of one equation, built line by line.
class WorkedSolution {
public:
    explicit WorkedSolution(const EquationTexts &texts) : texts_(texts) {}
    Explanation build();

private:
    using K = StepLine::Kind;
    void line(K kind, const std::string &text) { out_.lines.push_back({kind, keptTogether(text)}); }

    bool readFields();
    void mainWindowVerdict();
    void typedEquation();
    void linear();
    void quadratic();

    // The school solution: without D where b or c is 0, else through D, or
    // through D₁ where b is even.
    // Each returns what it found, for the check by D.
    std::string withoutB();
    std::string withoutC();
    std::string onlySquare();
    void discriminantCheck(const std::string &found);
    void throughD();
    void throughD1();
    std::string discriminantLine(const std::string &name, const std::string &formula, const mpq_class &value,
                                 const Shown (&pieces)[3], bool reduced);
    void conclusion(const std::string &name);
    void twoRootsLines(const std::string &head, const Shown &m, const Shown &n, bool reduced);
    void surdStep(const std::string &name, const mpq_class &under);
    // The numbers of the root formula (M ± √D) / N as written.
    struct Formula {
        Shown m, n;
        mpq_class mExact, nExact;
        bool rootExact = true;
        mpf_class rootValue{0, 320};     // of √D as written
        std::string mName, dName, nName; // "−b", "D", "2a"
    };
    void lostDigits(const Formula &f);
    void rootsLine(const Shown &r1, const Shown &r2);
    void decimals();
    void secondWayByVieta();
    void vietaCheck();
    void answer();
    void complexRoots(bool full);
    void factored();
    void vertex();
    void graph();

    const EquationTexts &texts_;
    Explanation out_;
    mpq_class exact_[3];         // what was typed
    bool decimalsTyped_ = false; // a coefficient is no whole number
    Shown typed_[3];
    bool typedExact_ = true;
    std::string equation_;
    bool beyondRange_ = false; // the main window finds D or a root too large

    ExactRoots roots_;
    RootValues values_;
    bool exactForms_ = true;    // the exact roots are short enough to write
    std::string root1_, root2_; // their exact texts
    bool rootsExact_ = true;    // false when rational roots had to be rounded
    mpq_class vertex_[2];       // (−b/2a; −D/4a), for the steps and the graph
    DecimalText vertexText_[2]; // their 15-digit texts
};

Explanation WorkedSolution::build()
{
    if (!readFields())
        return out_;
    typedEquation();
    if (exact_[0] == 0)
        linear();
    else
        quadratic();
    return out_;
}

bool WorkedSolution::readFields()
{
    if (!approxForSelector(texts_.selector)) {
        out_.verdict = "Не выбрано, до скольких знаков округлять («Округлять до»).";
        return false;
    }
    // The main window's reading, so that both windows take the same fields.
    const std::string *fields[] = {&texts_.a, &texts_.b, &texts_.c};
    const TypedSolution shown = solveTyped(texts_.a, texts_.b, texts_.c);
    if (shown.status == TypedStatus::Unreadable) {
        out_.verdict = readingVerdict(shown.field, *fields[shown.field]);
        return false;
    }
    beyondRange_ = shown.status == TypedStatus::BeyondRange;
    for (int i = 0; i < 3; ++i) {
        const NumberShape shape = readExact(*fields[i]);
        exact_[i] = shape.value ? *shape.value : mpq_class(0);
        decimalsTyped_ = decimalsTyped_ || exact_[i].get_den() != 1;
    }
    out_.a = nearestDouble(exact_[0]);
    out_.b = nearestDouble(exact_[1]);
    out_.c = nearestDouble(exact_[2]);
    return true;
}

// The equation as typed, its coefficients named, and the notes on what the
// steps could not write in full.
void WorkedSolution::typedEquation()
{
    std::string terms[3];
    for (int i = 0; i < 3; ++i) {
        typed_[i] = inFull(exact_[i]);
        if (exact_[i] != 0)
            terms[i] = typed_[i].text;
        typedExact_ = typedExact_ && typed_[i].exact;
    }
    equation_ = quadraticText(terms[0], terms[1], terms[2]);
    out_.curveText = "y = " + equation_;
    line(K::Equation, equation_ + " = 0");
    if (exact_[0] == 0)
        return;
    std::string names;
    for (int i = 0; i < 3; ++i)
        names += (i ? "; " : "") + fieldName(i) + (typed_[i].exact ? " = " : " \u2248 ") + typed_[i].text;
    line(K::Coefficients, names);
    for (int i = 0; i < 3; ++i) {
        if (!typed_[i].exact)
            line(K::Conclusion, "Коэффициент " + fieldName(i)
                                    + " здесь округлён до 15 значащих цифр: в нём их больше "
                                    + std::to_string(fullDigits) + ".");
    }
}

// a = 0: a line, not a parabola.
void WorkedSolution::linear()
{
    const mpq_class &B = exact_[1], &C = exact_[2];
    for (int i = 1; i < 3; ++i)
        if (exact_[i] != 0 && !typed_[i].exact)
            line(K::Conclusion, "Коэффициент " + fieldName(i)
                                    + " здесь округлён до 15 значащих цифр: в нём их больше "
                                    + std::to_string(fullDigits) + ".");
    std::string verdict = "Уравнение не квадратное: bx + c = 0";
    if (B == 0) {
        out_.verdict = verdict
                       + (C != 0 ? "; здесь " + typed_[2].text + " = 0 — решений нет"
                                 : "; здесь 0 = 0 — любое x");
        out_.drawable = true;
        return;
    }
    const mpq_class root = exactQuotient(-C, B);
    const Shown rootText = shownRoot(root, decimalsTyped_);
    out_.verdict = Chain(verdict + ", x = " + minus + "c / b").then(rootText).text();
    const Shown minusC = inFull(mpq_class(-C));
    line(K::Roots,
         Chain("x = " + minus + "c / b")
             .then(inParens(minusC.text) + " / " + inParens(typed_[1].text), minusC.exact && typed_[1].exact)
             .then(rootText)
             .text());
    line(K::Answer, "Ответ: " + answerItem("x", rootText.exact ? rootText.text : "", root) + ".");
    const double x = nearestDouble(root);
    out_.drawable = std::isfinite(x);
    out_.marks.push_back({GraphMark::Kind::Root, x, 0, rootLabel("x", root)});
}

// Why the main window shows nothing for a quadratic equation it reads.
void WorkedSolution::mainWindowVerdict()
{
    if (!beyondRange_)
        return;
    std::string what = "Промежуточное значение";
    if (beyondRange(roots_.d)) {
        what = "D" + valueText(roots_.d);
    } else if (roots_.kind != ExactRoots::Kind::Complex) {
        for (bool first : {true, false}) {
            const mpq_class &x = first ? values_.x1 : values_.x2;
            if (beyondRange(x)) {
                what = (first ? x1Name : x2Name) + valueText(x);
                break;
            }
        }
    }
    out_.verdict = what + " по модулю больше " + largestNumber + ": главное окно такое уравнение не решает.";
}

void WorkedSolution::quadratic()
{
    const mpq_class &A = exact_[0], &B = exact_[1], &C = exact_[2];
    roots_ = *exactRoots(A, B, C);
    values_ = rootValues(roots_);
    vertex_[0] = exactQuotient(-B, 2 * A);
    vertex_[1] = exactQuotient(-roots_.d, 4 * A);
    vertexText_[0] = decimalText(vertex_[0]);
    vertexText_[1] = decimalText(vertex_[1]);
    exactForms_ = roots_.kind == ExactRoots::Kind::TwoRational || roots_.kind == ExactRoots::Kind::OneRational
                  || readable(roots_);
    mainWindowVerdict();

    const bool evenB = B.get_den() == 1 && mpz_even_p(B.get_num_mpz_t());
    const bool full = B != 0 && C != 0;
    std::string found;
    if (B == 0 && C == 0)
        found = onlySquare();
    else if (B == 0)
        found = withoutB();
    else if (C == 0)
        found = withoutC();
    else if (evenB)
        throughD1();
    else
        throughD();
    if (!exactForms_)
        line(K::Roots, "Точная запись корней слишком длинная: в ней есть числа длиннее "
                           + std::to_string(readableDigits) + " цифр.");
    if (roots_.kind != ExactRoots::Kind::Complex)
        decimals();
    if (!full)
        discriminantCheck(found);
    if (roots_.kind != ExactRoots::Kind::Complex) {
        if (full && A == 1 && roots_.kind != ExactRoots::Kind::TwoIrrational && values_.x1.get_den() == 1
            && values_.x2.get_den() == 1)
            secondWayByVieta();
        else if (full)
            vietaCheck();
    }
    answer();
    if (roots_.kind == ExactRoots::Kind::Complex)
        complexRoots(full);
    factored();
    vertex();
    graph();
}

// ax² + c = 0: x² = −c/a, x = ±√(−c/a).
std::string WorkedSolution::withoutB()
{
    const mpq_class &A = exact_[0], &C = exact_[2];
    const mpq_class square = exactQuotient(-C, A);
    const Shown minusC = inFull(mpq_class(-C)), x2 = inFull(square);
    std::string squareLine = "x\u00b2";
    if (A != 1) {
        line(K::Step, coefficientPrefix(typed_[0].text) + "x\u00b2 = " + minusC.text);
        squareLine = Chain("x\u00b2")
                         .then(inParens(minusC.text) + " / " + inParens(typed_[0].text),
                               minusC.exact && typed_[0].exact)
                         .then(x2)
                         .text();
    } else {
        squareLine = Chain("x\u00b2").then(x2).text();
    }
    if (square < 0) {
        line(K::Step, squareLine + " < 0");
        line(K::Conclusion, "Квадрат числа не бывает отрицательным, значит, действительных корней нет.");
        return "действительных корней нет";
    }
    line(K::Step, squareLine);
    if (isRationalSquare(square)) {
        const Shown r = shownRoot(rationalSqrt(square), decimalsTyped_);
        line(K::Step, Chain("x")
                          .then("\u00b1" + rootSign + inParens(x2.text), x2.exact)
                          .then("\u00b1" + r.text, r.exact)
                          .text());
        root1_ = values_.x1 > 0 ? r.text : minus + r.text;
        root2_ = values_.x1 > 0 ? minus + r.text : r.text;
        rootsExact_ = r.exact;
    } else {
        if (square.get_den() == 1)
            surdStep("", square);
        Chain chain("x");
        chain.then("\u00b1" + rootSign + inParens(x2.text), x2.exact);
        if (exactForms_) {
            chain.then(surdText(roots_, "\u00b1"), true);
            root1_ = surdRoot(roots_, true);
            root2_ = surdRoot(roots_, false);
        }
        line(K::Step, chain.text());
    }
    if (exactForms_)
        line(K::Roots, x1Name + " = " + root1_ + "; " + x2Name + " = " + root2_);
    return "два корня";
}

// ax² + bx = 0: x(ax + b) = 0, x = 0 or x = −b/a.
std::string WorkedSolution::withoutC()
{
    const mpq_class &A = exact_[0], &B = exact_[1];
    const std::string inner = linearText(typed_[0].text, typed_[1].text);
    line(K::Step, "x(" + inner + ") = 0");
    const mpq_class other = exactQuotient(-B, A);
    const Shown r = shownRoot(other, decimalsTyped_);
    std::string alternatives = "x = 0 или " + inner + " = 0";
    if (A != 1) {
        const Shown minusB = inFull(mpq_class(-B));
        Chain chain("x", true);
        if (A.get_den() != 1 || B.get_den() != 1)
            chain.then(inParens(minusB.text) + " / " + inParens(typed_[0].text),
                       minusB.exact && typed_[0].exact);
        alternatives += ", откуда " + chain.then(r).text();
    }
    line(K::Step, alternatives);
    const bool zeroFirst = roots_.x1 == 0;
    root1_ = zeroFirst ? "0" : r.text;
    root2_ = zeroFirst ? r.text : "0";
    rootsExact_ = r.exact;
    line(K::Roots, x1Name + (zeroFirst || r.exact ? " = " : " \u2248 ") + root1_ + "; " + x2Name
                       + (!zeroFirst || r.exact ? " = " : " \u2248 ") + root2_);
    return "два корня";
}

// ax² = 0: x = 0.
std::string WorkedSolution::onlySquare()
{
    if (exact_[0] != 1)
        line(K::Step, "x\u00b2 = 0");
    line(K::Roots, "x = 0");
    root1_ = root2_ = "0";
    return "один корень";
}

// D after an equation solved without it, as a check and as the number the
// main window shows.
void WorkedSolution::discriminantCheck(const std::string &found)
{
    const Shown pieces[] = {typed_[0], typed_[1], typed_[2]};
    const std::string d = discriminantLine("D", "b\u00b2 " + minus + " 4ac", roots_.d, pieces, false);
    const int sign = sgn(roots_.d);
    const std::string relation = sign > 0 ? "D > 0" : sign == 0 ? "D = 0" : "D < 0";
    line(K::Discriminant, "Проверка через дискриминант: " + d + "; " + relation + " — " + found + ", верно.");
}

// "D = b² − 4ac = (−5)² − 4·2·(−3) = 25 + 24 = 49", or with k and ac for D₁.
std::string WorkedSolution::discriminantLine(const std::string &name, const std::string &formula,
                                             const mpq_class &value, const Shown (&pieces)[3], bool reduced)
{
    const Shown &a = pieces[0], &b = pieces[1], &c = pieces[2];
    const mpq_class square = reduced ? mpq_class(exact_[1] * exact_[1] / 4) : mpq_class(exact_[1] * exact_[1]);
    const mpq_class ac = exactProduct(exact_[0], exact_[2]);
    const mpq_class product = reduced ? ac : mpq_class(4 * ac);
    Shown ss = inFull(square), sp = inFull(mpq_class(abs(product))), sd = inFull(value);
    // A difference reads best digit by digit, where all three numbers fit.
    const auto ps = positional(square), pp = positional(abs(product)), pd = positional(value);
    if (ps && pp && pd) {
        ss = {*ps, true, {}};
        sp = {*pp, true, {}};
        sd = {*pd, true, {}};
    }
    const std::string substituted = inParens(b.text) + "\u00b2 " + minus + " " + (reduced ? "" : "4" + dot)
                                    + inParens(a.text) + dot + inParens(c.text);
    Chain chain(name + " = " + formula);
    chain.then(substituted, a.exact && b.exact && c.exact);
    if (square != 0 && product != 0)
        chain.then(ss.text + (product >= 0 ? " " + minus + " " : " + ") + sp.text, ss.exact && sp.exact);
    chain.then(sd);
    return chain.text();
}

void WorkedSolution::conclusion(const std::string &name)
{
    const int sign = sgn(roots_.d);
    if (sign > 0)
        line(K::Conclusion, name + " > 0, значит, уравнение имеет два корня.");
    else if (sign == 0)
        line(K::Conclusion, name + " = 0, значит, уравнение имеет один корень (два равных корня).");
    else
        line(K::Conclusion, name + " < 0, значит, действительных корней нет.");
}

// The full equation through D = b² − 4ac.
void WorkedSolution::throughD()
{
    const Shown pieces[] = {typed_[0], typed_[1], typed_[2]};
    line(K::Discriminant, discriminantLine("D", "b\u00b2 " + minus + " 4ac", roots_.d, pieces, false));
    conclusion("D");
    if (roots_.kind == ExactRoots::Kind::Complex)
        return;
    const Shown m = inFull(mpq_class(-exact_[1])), n = inFull(mpq_class(2 * exact_[0]));
    twoRootsLines("(" + minus + "b \u00b1 " + rootSign + "D) / (2a)", m, n, false);
}

// An even whole b: k = b/2, D₁ = k² − ac = D/4, x = (−k ± √D₁)/a.
void WorkedSolution::throughD1()
{
    const mpq_class k = exact_[1] / 2;
    const Shown sk = inFull(k);
    line(K::Discriminant, "b = " + typed_[1].text + " — чётное, k = b / 2 = " + sk.text);
    const Shown pieces[] = {typed_[0], sk, typed_[2]};
    const Shown d = inFull(roots_.d);
    line(K::Discriminant, discriminantLine("D\u2081", "k\u00b2 " + minus + " ac", roots_.d / 4, pieces, true)
                              + "; " + Chain("D = 4D\u2081").then(d).text());
    conclusion("D\u2081");
    if (roots_.kind == ExactRoots::Kind::Complex)
        return;
    const Shown m = inFull(mpq_class(-k));
    twoRootsLines("(" + minus + "k \u00b1 " + rootSign + "D\u2081) / a", m, typed_[0], true);
}

// √180 = √(36·5) = 6√5, for a whole number under the root with a square
// factor.
void WorkedSolution::surdStep(const std::string &name, const mpq_class &under)
{
    if (under.get_den() != 1 || !atMostDigits(under.get_num(), readableDigits))
        return;
    const SquareSplit split = splitSquares(under.get_num());
    if (split.f == 1 || split.r == 1)
        return;
    const mpz_class square = split.f * split.f;
    line(K::Formula, (name.empty() ? "" : rootSign + name + " = ") + rootSign + under.get_num().get_str()
                         + " = " + rootSign + "(" + square.get_str() + dot + split.r.get_str()
                         + ") = " + split.f.get_str() + rootSign + split.r.get_str());
}

// The root formula for D > 0 or D = 0 with M = −b (or −k) and N = 2a (or
// a): x₁,₂ = (M ± √D) / N, then each root.
void WorkedSolution::twoRootsLines(const std::string &head, const Shown &m, const Shown &n, bool reduced)
{
    Formula f;
    f.m = m;
    f.n = n;
    f.mExact = reduced ? mpq_class(-exact_[1] / 2) : mpq_class(-exact_[1]);
    f.nExact = reduced ? exact_[0] : mpq_class(2 * exact_[0]);
    f.mName = minus + (reduced ? "k" : "b");
    f.dName = reduced ? "D₁" : "D";
    f.nName = reduced ? "a" : "2a";
    const mpq_class d = reduced ? mpq_class(roots_.d / 4) : roots_.d;
    auto over = [&](const std::string &numerator) {
        return n.text == "1" ? numerator : "(" + numerator + ") / " + inParens(n.text);
    };
    if (roots_.kind == ExactRoots::Kind::OneRational) {
        const Shown r = shownRoot(roots_.x1, decimalsTyped_);
        root1_ = root2_ = r.text;
        rootsExact_ = r.exact;
        const std::string quotient = n.text == "1" ? m.text : inParens(m.text) + " / " + inParens(n.text);
        line(K::Roots, Chain("x = " + f.mName + " / " + (reduced ? "a" : "(2a)"))
                           .then(quotient, m.exact && n.exact)
                           .then(r)
                           .text());
        return;
    }
    const Shown sd = inFull(d);
    std::string rootD = rootSign + inParens(sd.text);
    f.rootExact = sd.exact;
    if (isRationalSquare(d)) {
        const mpq_class exactRoot = rationalSqrt(d);
        const Shown rootOf = inFull(exactRoot);
        rootD = rootOf.text;
        f.rootExact = rootOf.exact;
        f.rootValue = mpf_class(valueOf(rootOf, exactRoot), 320);
    } else {
        const mpf_class under(valueOf(sd, d), 320);
        mpf_sqrt(f.rootValue.get_mpf_t(), under.get_mpf_t());
        surdStep(f.dName, d);
    }
    const bool formulaExact = m.exact && f.rootExact && n.exact;
    Chain formula(bothNames + " = " + head);
    formula.then(over(m.text + pm + rootD), formulaExact);
    if (roots_.kind == ExactRoots::Kind::TwoIrrational) {
        if (d.get_den() == 1 && exactForms_) {
            const SquareSplit split = splitSquares(d.get_num());
            if (split.f != 1 && split.r != 1)
                formula.then(over(m.text + pm + split.f.get_str() + rootSign + split.r.get_str()),
                             formulaExact);
        }
        if (exactForms_) {
            formula.then(surdText(roots_, "\u00b1"), true);
            root1_ = surdRoot(roots_, true);
            root2_ = surdRoot(roots_, false);
        }
        line(K::Formula, formula.text());
        lostDigits(f);
        if (exactForms_)
            rootsLine({root1_, true, {}}, {root2_, true, {}});
        return;
    }
    line(K::Formula, formula.text());
    const Shown r1 = shownRoot(roots_.x1, decimalsTyped_), r2 = shownRoot(roots_.x2, decimalsTyped_);
    root1_ = r1.text;
    root2_ = r2.text;
    rootsExact_ = r1.exact && r2.exact;
    line(K::Roots,
         Chain(x1Name + " = " + over(m.text + " + " + rootD), formulaExact).then(r1).text() + "; "
             + Chain(x2Name + " = " + over(m.text + " " + minus + " " + rootD), formulaExact).then(r2).text());
    lostDigits(f);
}

void WorkedSolution::rootsLine(const Shown &r1, const Shown &r2)
{
    line(K::Roots, Chain(x1Name).then(r1).text() + "; " + Chain(x2Name).then(r2).text());
    if (!roots_.reduced)
        line(K::Roots, "Простые множители под корнем больше " + std::to_string(squareFactorBound)
                           + " не проверялись: из-под корня, может быть, выносится ещё квадрат.");
}

// With rounded numbers in the formula a root may come out wrong in its
// last digits. Where −b and √D nearly cancel, the smaller root loses them,
// and a school takes it from Vieta's x₁·x₂ = c/a; where nothing cancels, the
// rounding itself is the reason, and the root is given from the exact
// coefficients.
void WorkedSolution::lostDigits(const Formula &f)
{
    if (f.m.exact && f.rootExact && f.n.exact)
        return;
    const mpf_class m(valueOf(f.m, f.mExact), 320), n(valueOf(f.n, f.nExact), 320);
    const mpf_class fromText[] = {mpf_class((m + f.rootValue) / n), mpf_class((m - f.rootValue) / n)};
    const mpq_class *truth[] = {&values_.x1, &values_.x2};
    bool wrong[2];
    for (int i = 0; i < 2; ++i) {
        mpq_class v;
        mpq_set_f(v.get_mpq_t(), fromText[i].get_mpf_t());
        wrong[i] = decimalText(v).text != decimalText(*truth[i]).text;
    }
    const bool firstSmall = abs(values_.x1) < abs(values_.x2);
    const int small = firstSmall ? 0 : 1;
    // −b ∓ √D cancels where the small root is far below the big one; Vieta's
    // formula gives it back from the typed a and c, if they stand in full.
    const bool cancels = f.mExact != 0 && (!f.m.exact || !f.rootExact)
                         && abs(*truth[small]) * 10 < abs(*truth[1 - small]);
    const std::string names[] = {x1Name, x2Name};
    if (cancels && typedExact_ && wrong[small] && !wrong[1 - small]) {
        const bool rational = roots_.kind == ExactRoots::Kind::TwoRational;
        const mpq_class &bigValue = *truth[1 - small];
        const Shown big = rational ? shownRoot(bigValue) : rounded(decimalText(bigValue));
        const Shown result = rational ? shownRoot(*truth[small]) : rounded(decimalText(*truth[small]));
        line(K::Formula, f.mName + " и " + rootSign + f.dName + " почти равны по модулю, и в записи выше "
                             + names[small] + " теряет цифры; по теореме Виета "
                             + Chain(names[small] + " = c / (a" + dot + names[1 - small] + ")")
                                   .then(typed_[2].text + " / (" + inParens(typed_[0].text) + dot
                                             + inParens(big.text) + ")",
                                         typedExact_ && big.exact)
                                   .then(result)
                                   .text());
        return;
    }
    std::string items;
    for (int i = 0; i < 2; ++i)
        if (wrong[i])
            items += (items.empty() ? "" : "; ") + decimalItem(names[i], *truth[i]);
    if (items.empty())
        return;
    std::vector<std::string> rounded;
    if (!f.m.exact)
        rounded.push_back(f.mName);
    if (!f.rootExact)
        rounded.push_back(rootSign + f.dName);
    if (!f.n.exact)
        rounded.push_back(f.nName);
    std::string list;
    for (std::size_t i = 0; i < rounded.size(); ++i)
        list += (i == 0 ? "" : i + 1 == rounded.size() ? " и " : ", ") + rounded[i];
    const bool both = wrong[0] && wrong[1];
    line(K::Formula,
         std::string(rounded.size() > 1 ? "Числа " : "Число ") + list + " в записи выше округлен"
             + (rounded.size() > 1 ? "ы" : "о") + ", и "
             + (both ? std::string("корни по ней неточны") : names[wrong[0] ? 0 : 1] + " по ней неточен")
             + " в последних цифрах; по точным коэффициентам " + items);
}

// The roots in decimals, where the exact form is not one.
void WorkedSolution::decimals()
{
    const bool one = roots_.kind == ExactRoots::Kind::OneRational;
    const DecimalText d1 = decimalText(values_.x1), d2 = decimalText(values_.x2);
    const bool differs = schoolText(d1.text) != root1_ || !d1.exact || schoolText(d2.text) != root2_
                         || !d2.exact;
    if (!differs)
        return;
    if (one)
        line(K::Decimals, "В десятичной записи: " + decimalItem("x", values_.x1));
    else
        line(K::Decimals, "В десятичной записи: " + decimalItem(x1Name, values_.x1) + "; "
                              + decimalItem(x2Name, values_.x2));
}

// a = 1 with whole roots: x₁ + x₂ = −b, x₁·x₂ = c, and the roots found by trying.
void WorkedSolution::secondWayByVieta()
{
    const std::string found = roots_.kind == ExactRoots::Kind::OneRational
                                  ? x1Name + " = " + x2Name + " = " + root1_
                                  : x1Name + " = " + root1_ + "; " + x2Name + " = " + root2_;
    line(K::Vieta, "Второй способ — по теореме, обратной теореме Виета: " + x1Name + " + " + x2Name + " = "
                       + inFull(mpq_class(-exact_[1])).text + "; " + x1Name + dot + x2Name + " = "
                       + typed_[2].text + ", значит, " + found + " (подбором).");
}

// The check by Vieta's formulas: x₁ + x₂ = −b/a, x₁·x₂ = c/a.
void WorkedSolution::vietaCheck()
{
    const mpq_class &A = exact_[0], &B = exact_[1], &C = exact_[2];
    const Shown sum = inFull(exactQuotient(-B, A)), product = inFull(exactQuotient(C, A));
    if (!exactForms_) {
        line(K::Vieta,
             "По теореме Виета: " + Chain(x1Name + " + " + x2Name + " = " + minus + "b / a").then(sum).text()
                 + "; " + Chain(x1Name + dot + x2Name + " = c / a").then(product).text());
        return;
    }
    auto factor = [](const std::string &root) {
        return startsWithMinus(root) || root.find(' ') != std::string::npos
                       || root.find('/') != std::string::npos || hasPower(root)
                   ? "(" + root + ")"
                   : root;
    };
    line(K::Vieta, "Проверка по теореме Виета: "
                       + Chain(x1Name + " + " + x2Name)
                             .then(inSum(root1_) + " + " + inSum(root2_), rootsExact_)
                             .then(sum)
                             .then(minus + "b / a", true)
                             .text()
                       + "; "
                       + Chain(x1Name + dot + x2Name)
                             .then(factor(root1_) + dot + factor(root2_), rootsExact_)
                             .then(product)
                             .then("c / a", true)
                             .text());
}

void WorkedSolution::answer()
{
    if (roots_.kind == ExactRoots::Kind::Complex) {
        line(K::Answer, "Ответ: корней нет.");
        return;
    }
    const bool surds = roots_.kind == ExactRoots::Kind::TwoIrrational;
    if (surds && exactForms_) {
        line(K::Answer, "Ответ: " + x1Name + " = " + root1_ + "; " + x2Name + " = " + root2_ + ".");
        return;
    }
    const std::string form1 = exactForms_ && rootsExact_ && !surds ? root1_ : "";
    const std::string form2 = exactForms_ && rootsExact_ && !surds ? root2_ : "";
    if (roots_.kind == ExactRoots::Kind::OneRational)
        line(K::Answer, "Ответ: " + answerItem("x", form1, values_.x1) + ".");
    else
        line(K::Answer, "Ответ: " + answerItem(x1Name, form1, values_.x1) + "; "
                            + answerItem(x2Name, form2, values_.x2) + ".");
}

// Beyond the school course: the complex roots.
void WorkedSolution::complexRoots(bool full)
{
    const mpq_class minusD = -roots_.d;
    const bool reduced = exact_[1] != 0 && exact_[2] != 0 && exact_[1].get_den() == 1
                         && mpz_even_p(exact_[1].get_num_mpz_t());
    const mpq_class under = reduced ? mpq_class(minusD / 4) : minusD;
    const Shown m = inFull(mpq_class(reduced ? mpq_class(-exact_[1] / 2) : mpq_class(-exact_[1])));
    const Shown n = reduced ? typed_[0] : inFull(mpq_class(2 * exact_[0]));
    const Shown su = inFull(under);
    std::string imaginary = "i" + rootSign + inParens(su.text);
    bool exact = su.exact;
    if (isRationalSquare(under)) {
        const Shown rootOf = inFull(rationalSqrt(under));
        imaginary = rootOf.text == "1" ? "i" : inParens(rootOf.text) + "i";
        exact = rootOf.exact;
    }
    const std::string numerator = exact_[1] == 0 ? "\u00b1" + imaginary : m.text + pm + imaginary;
    const std::string substituted = n.text == "1" ? numerator : "(" + numerator + ") / " + inParens(n.text);
    const std::string head = reduced ? "(" + minus + "k \u00b1 i" + rootSign + "|D\u2081|) / a"
                                     : "(" + minus + "b \u00b1 i" + rootSign + "|D|) / (2a)";
    Chain formula("В комплексных числах (вне школьного курса): " + bothNames + " = " + head);
    formula.then(substituted, m.exact && exact && n.exact);
    if (exactForms_) {
        formula.then(surdText(roots_, "\u00b1"), true);
        root1_ = surdRoot(roots_, true);
        root2_ = surdRoot(roots_, false);
    }
    line(K::Formula, formula.text());
    if (!exactForms_)
        return;
    line(K::Roots, x1Name + " = " + root1_ + "; " + x2Name + " = " + root2_);
    const Shown d1 = complexDecimal(roots_, true), d2 = complexDecimal(roots_, false);
    if (d1.text != root1_ || d2.text != root2_)
        line(K::Decimals, "В десятичной записи: " + x1Name + (d1.exact ? " = " : " \u2248 ") + d1.text + "; "
                              + x2Name + (d2.exact ? " = " : " \u2248 ") + d2.text);
    if (full)
        vietaCheck();
}

// The factored form a(x − x₁)(x − x₂), with a taken into a factor whose
// root is a fraction where it divides: 2(x − 3)(x + 1/2) = (x − 3)(2x + 1).
void WorkedSolution::factored()
{
    if (!exactForms_ || (exact_[2] == 0 && exact_[1] != 0))
        return;
    auto factor = [](const std::string &root) {
        if (root == "0")
            return std::string("x");
        if (startsWithMinus(root) && root.find(' ') == std::string::npos)
            return "(x + " + root.substr(minus.size()) + ")";
        return "(x " + minus + " " + inSum(root) + ")";
    };
    const bool one = roots_.kind == ExactRoots::Kind::OneRational;
    std::string first = factor(root1_), second = factor(root2_);
    if (first == "x" && !one)
        std::swap(first, second);
    const std::string prefix = coefficientPrefix(typed_[0].text);
    const std::string factors = one             ? (first == "x" ? "x\u00b2" : first + "\u00b2")
                                : second == "x" ? "x" + first
                                                : first + second;
    const bool real = roots_.kind != ExactRoots::Kind::Complex;
    Chain chain(
        std::string(real ? "Разложение на множители: " : "Разложение на множители (в комплексных числах): ")
            + equation_,
        typedExact_);
    chain.then(prefix + factors, typedExact_ && rootsExact_);

    // Whole a: the denominators of rational roots go into their factors.
    const bool rational = roots_.kind == ExactRoots::Kind::TwoRational || one;
    if (rational && exact_[0].get_den() == 1 && typedExact_) {
        mpz_class rest = exact_[0].get_num();
        std::string absorbed[2];
        bool any = false;
        for (int i = 0; i < (one ? 1 : 2); ++i) {
            const mpq_class &r = i == 0 ? roots_.x1 : roots_.x2;
            const mpz_class q = r.get_den(), needed = one ? mpz_class(q * q) : q;
            if (q == 1 || !mpz_divisible_p(rest.get_mpz_t(), needed.get_mpz_t())) {
                absorbed[i] = factor(i == 0 ? root1_ : root2_);
                continue;
            }
            rest /= needed;
            const mpz_class p = r.get_num();
            absorbed[i] = "(" + q.get_str() + "x "
                          + (p < 0 ? "+ " + mpz_class(-p).get_str() : minus + " " + p.get_str()) + ")";
            any = true;
        }
        if (any) {
            const std::string restText = coefficientPrefix(withMinusSigns(rest.get_str()));
            chain.then(restText + (one ? absorbed[0] + "\u00b2" : absorbed[0] + absorbed[1]), true);
        }
    }
    if (prefix + factors != equation_)
        line(K::Factored, chain.text());
}

void WorkedSolution::vertex()
{
    line(K::Vertex,
         std::string("Вершина параболы (ветви направлены ") + (exact_[0] > 0 ? "вверх" : "вниз")
             + "): " + Chain("x\u2080 = " + minus + "b / (2a)").then(inFull(vertex_[0], vertexText_[0])).text()
             + "; " + Chain("y\u2080 = " + minus + "D / (4a)").then(inFull(vertex_[1], vertexText_[1])).text());
}

// The graph: the real roots, then the vertex.
void WorkedSolution::graph()
{
    const bool real = roots_.kind != ExactRoots::Kind::Complex;
    const bool one = roots_.kind == ExactRoots::Kind::OneRational;
    if (real) {
        const double g1 = nearestDouble(values_.x1), g2 = nearestDouble(values_.x2);
        out_.marks.push_back({GraphMark::Kind::Root, g1, 0, rootLabel(one ? "x" : x1Name, values_.x1)});
        if (!one)
            out_.marks.push_back({GraphMark::Kind::Root, g2, 0, rootLabel(x2Name, values_.x2)});
    }
    const mpq_class &vx = vertex_[0], &vy = vertex_[1];
    out_.marks.push_back({GraphMark::Kind::Vertex, nearestDouble(vx), nearestDouble(vy),
                          vertexLabel(vertexText_[0], vertexText_[1])});
    out_.drawable = std::isfinite(out_.a) && std::isfinite(out_.b) && std::isfinite(out_.c);
    for (const GraphMark &m : out_.marks)
        out_.drawable = out_.drawable && std::isfinite(m.x) && std::isfinite(m.y);
}

} // namespace

std::string mathNumber(double v) { return withMinusSigns(numberText(v)); }

Explanation explainEquation(const EquationTexts &texts) { return WorkedSolution(texts).build(); }

std::string plainText(const Explanation &explanation)
{
    std::string out;
    auto add = [&out](const std::string &text) {
        for (std::size_t at = 0;;) {
            const std::size_t next = text.find(nbsp, at);
            out.append(text, at, next == std::string::npos ? std::string::npos : next - at);
            if (next == std::string::npos)
                break;
            out += ' ';
            at = next + nbsp.size();
        }
        out += '\n';
    };
    if (!explanation.verdict.empty())
        add(explanation.verdict);
    for (const StepLine &l : explanation.lines)
        add(l.text);
    return out;
}

} // namespace calc
