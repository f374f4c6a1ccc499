// The worked solution from the texts of the fields: the line at the top that
// says why the main window shows nothing, and the steps.

#include "calc/exactroots.h"
#include "calc/solve.h"
#include "calc/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using calc::GraphMark;
using calc::StepLine;

struct StepsCase {
    const char *name;
    const char *a, *b, *c;
    const char *verdict;
    std::vector<std::string> lines; // each must be one of the steps, in this order
};

void PrintTo(const StepsCase &row, std::ostream *os) { *os << row.name; }

class Steps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(Steps, AreWrittenAsASchoolWritesThem)
{
    const StepsCase &row = GetParam();
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    EXPECT_EQ(e.verdict, row.verdict);
    std::vector<std::string> texts;
    for (const StepLine &l : e.lines)
        texts.push_back(l.text);
    auto from = texts.begin();
    for (const std::string &expected : row.lines) {
        auto found = std::find(from, texts.end(), expected);
        ASSERT_NE(found, texts.end()) << "missing or out of order: " << expected << "\nsteps:\n"
                                      << calc::plainText(e);
        from = found + 1;
    }
    // No "+ −", no hyphen for a minus sign in the steps.
    for (const std::string &t : texts) {
        EXPECT_EQ(t.find("+ \u2212"), std::string::npos) << t;
        EXPECT_EQ(t.find('-'), std::string::npos) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Equations, Steps,
    ::testing::Values(
        StepsCase{"TwoRationalRoots", "2", "-6", "4", "",
                  {"2x² − 6x + 4 = 0", "D = b² − 4ac = (−6)² − 4·2·4 = 36 − 32 = 4",
                   "D > 0, поэтому уравнение имеет два корня", "x₁,₂ = (−b ± √D) / 2a = (6 ± 2) / 4",
                   "x₁ = 2, x₂ = 1", "По теореме Виета: x₁ + x₂ = −b/a = 3, x₁·x₂ = c/a = 2",
                   "Проверка: 2 + 1 = 3, 2·1 = 2", "Разложение на множители: 2x² − 6x + 4 = 2(x − 2)(x − 1)",
                   "Вершина параболы (ветви направлены вверх): (−b/2a; −D/4a) = (1,5; −0,5)"}},
        StepsCase{"DecimalsGiveAFraction", "0,5", "-1,25", "0,5", "",
                  {"0,5x² − 1,25x + 0,5 = 0", "D = b² − 4ac = (−1,25)² − 4·0,5·0,5 = 1,5625 − 1 = 0,5625",
                   "x₁,₂ = (−b ± √D) / 2a = (1,25 ± 0,75) / 1", "x₁ = 2, x₂ = 1/2",
                   "В десятичной записи: x₁ = 2, x₂ = 0,5"}},
        StepsCase{"SquareFactorComesOut", "1", "-2", "-1", "",
                  {"x² − 2x − 1 = 0", "D = b² − 4ac = (−2)² − 4·1·(−1) = 4 + 4 = 8",
                   "x₁,₂ = (−b ± √D) / 2a = (2 ± √8) / 2 = 1 ± √2", "x₁ = 1 + √2, x₂ = 1 − √2",
                   "В десятичной записи: x₁ ≈ 2,41421356237309, x₂ ≈ −0,414213562373095",
                   "Проверка: (1 + √2) + (1 − √2) = 2, (1 + √2)·(1 − √2) = −1",
                   "Разложение на множители: x² − 2x − 1 = (x − (1 + √2))(x − (1 − √2))"}},
        StepsCase{"TwoRootTwo", "2", "0", "-16", "",
                  {"2x² − 16 = 0", "x₁,₂ = (−b ± √D) / 2a = (0 ± √128) / 4 = ±2√2", "x₁ = 2√2, x₂ = −2√2"}},
        StepsCase{"NegativeLeadingCoefficient", "-1", "3", "-2", "",
                  {"−x² + 3x − 2 = 0", "D = b² − 4ac = 3² − 4·(−1)·(−2) = 9 − 8 = 1",
                   "x₁,₂ = (−b ± √D) / 2a = (−3 ± 1) / (−2)", "x₁ = 1, x₂ = 2",
                   "Разложение на множители: −x² + 3x − 2 = −(x − 1)(x − 2)",
                   "Вершина параболы (ветви направлены вниз): (−b/2a; −D/4a) = (1,5; 0,25)"}},
        StepsCase{"OneRoot", "1", "-2", "1", "",
                  {"D = 0, поэтому уравнение имеет один корень", "x = −b / 2a = 2 / 2", "x = 1",
                   "Разложение на множители: x² − 2x + 1 = (x − 1)²"}},
        StepsCase{"ComplexRoots", "1", "2", "5", "",
                  {"D = b² − 4ac = 2² − 4·1·5 = 4 − 20 = −16",
                   "D < 0, поэтому действительных корней нет; корни комплексные",
                   "x₁,₂ = (−b ± i√|D|) / 2a = (−2 ± 4i) / 2 = −1 ± 2i", "x₁ = −1 + 2i, x₂ = −1 − 2i",
                   "Проверка: (−1 + 2i) + (−1 − 2i) = −2, (−1 + 2i)·(−1 − 2i) = 5"}},
        StepsCase{"ComplexRadical", "1", "1", "1", "",
                  {"x₁ = (−1 + i√3)/2, x₂ = (−1 − i√3)/2",
                   "В десятичной записи: x₁ ≈ −0,5 + 0,866025403784439i, x₂ ≈ −0,5 − 0,866025403784439i"}},
        StepsCase{"TypedTenthsCancelExactly", "0,1", "0,2", "0,1", "",
                  {"D = b² − 4ac = 0,2² − 4·0,1·0,1 = 0,04 − 0,04 = 0", "x = −1"}},
        // Typed coefficients and the numbers of the root formula are written in
        // full, so that −b ± √D gives both roots as they stand.
        StepsCase{"RootsFarApart", "1", "-100000000,00000001", "1", "",
                  {"x² − 100000000,00000001x + 1 = 0",
                   "D = b² − 4ac = (−100000000,00000001)² − 4·1·1 ≈ 1E+16 − 4 ≈ 1E+16",
                   "x₁,₂ = (−b ± √D) / 2a = (100000000,00000001 ± 99999999,99999999) / 2",
                   "x₁ = 100000000, x₂ = 1/100000000", "В десятичной записи: x₁ = 100000000, x₂ = 1E−08",
                   "Разложение на множители: x² − 100000000,00000001x + 1 = (x − 100000000)(x − 1/100000000)"}},
        StepsCase{"RootOfAFullDiscriminant", "1", "-1E+8", "1", "",
                  {"D = b² − 4ac = (−100000000)² − 4·1·1 = 1E+16 − 4 ≈ 1E+16",
                   "x₁,₂ = (−b ± √D) / 2a = (100000000 ± √9999999999999996) / 2 = 50000000 ± √2499999999999999"}},
        // D has more than 40 digits: the formula is rounded, and the small
        // root, lost there to cancellation, comes from Vieta's formulas.
        StepsCase{"SmallRootFromVieta", "1", "-1000000000000,000000000001", "2", "",
                  {"x² − 1000000000000,000000000001x + 2 = 0",
                   "x₁,₂ = (−b ± √D) / 2a ≈ (1000000000000,000000000001 ± √(1E+24)) / 2",
                   "−b и √D почти равны по модулю, и в записи выше x₂ теряет цифры; по теореме Виета "
                   "x₂ = c / (a·x₁) ≈ 2 / (1·1000000000000) ≈ 2E−12",
                   "В десятичной записи: x₁ ≈ 1000000000000, x₂ ≈ 2E−12"}},
        StepsCase{"SmallFirstRootFromVieta", "1E-30", "1", "1E-30", "",
                  {"x₁,₂ = (−b ± √D) / 2a ≈ (−1 ± √1) / (2E−30)",
                   "−b и √D почти равны по модулю, и в записи выше x₁ теряет цифры; по теореме Виета "
                   "x₁ = c / (a·x₂) ≈ 1E−30 / ((1E−30)·(−1E+30)) ≈ −1E−30"}},
        StepsCase{"CoefficientLongerThanFortyDigits", "1", "-100000000000000000000,000000000000000000001", "1", "",
                  {"x² − 1E+20·x + 1 = 0", "Коэффициент b здесь округлён до 15 значащих цифр: в нём их больше 40.",
                   "D = b² − 4ac ≈ (−1E+20)² − 4·1·1 ≈ 1E+40 − 4 ≈ 1E+40",
                   "x₁,₂ = (−b ± √D) / 2a ≈ (1E+20 ± √(1E+40)) / 2",
                   "−b и √D почти равны по модулю, и в записи выше x₂ теряет цифры; по теореме Виета "
                   "x₂ = c / (a·x₁) ≈ 1 / (1·(1E+20)) ≈ 1E−20"}},
        StepsCase{"TinyImaginaryPart", "1", "2", "1,0000000000000002", "",
                  {"D = b² − 4ac = 2² − 4·1·1,0000000000000002 ≈ 4 − 4 ≈ −8E−16",
                   "В десятичной записи: x₁ ≈ −1 + 1,4142135623731E−08i, x₂ ≈ −1 − 1,4142135623731E−08i"}},
        StepsCase{"TinyCoefficients", "1E-300", "1", "1E-300", "",
                  {"1E−300·x² + x + 1E−300 = 0", "В десятичной записи: x₁ ≈ −1E−300, x₂ ≈ −1E+300"}},
        StepsCase{"HugeSquareOfB", "1", "1E+200", "1",
                  "D = 1E+400 вне диапазона double: главное окно это уравнение не решает.",
                  {"x² + 1E+200·x + 1 = 0", "D = b² − 4ac = (1E+200)² − 4·1·1 = 1E+400 − 4 ≈ 1E+400",
                   "В десятичной записи: x₁ ≈ −1E−200, x₂ ≈ −1E+200"}},
        StepsCase{"HugeRootOnly", "1E-300", "-1E+10", "1", "x₁ = 1E+310 вне диапазона double: главное окно это уравнение не решает.",
                  {"В десятичной записи: x₁ ≈ 1E+310, x₂ ≈ 1E−10"}},
        // b² and 4ac are beyond a double, their difference is not.
        StepsCase{"HugeButSolvable", "2E+300", "6E+154", "4,4E+8", "",
                  {"D = b² − 4ac = (6E+154)² − 4·(2E+300)·440000000 = 3,6E+309 − 3,52E+309 = 8E+307",
                   "D > 0, поэтому уравнение имеет два корня"}},
        StepsCase{"LinearWithRoot", "0", "-6", "4", "Уравнение не квадратное: bx + c = 0, x = −c/b = 2/3",
                  {"−6x + 4 = 0", "x = −c/b = (−4) / (−6) = 2/3", "x ≈ 0,666666666666667"}},
        StepsCase{"LinearWithALongCoefficient", "0", "-6,0000000000000000001", "4",
                  "Уравнение не квадратное: bx + c = 0, x = −c/b ≈ 0,666666666666667",
                  {"−6,0000000000000000001x + 4 = 0", "x = −c/b = (−4) / (−6,0000000000000000001) ≈ 0,666666666666667"}},
        StepsCase{"LinearWithoutRoot", "0", "0", "4", "Уравнение не квадратное: bx + c = 0; здесь 4 = 0 — нет решений", {}},
        StepsCase{"LinearAnyX", "0,0", "0", "-0", "Уравнение не квадратное: bx + c = 0; здесь 0 = 0 — любое x", {}},
        StepsCase{"EmptyField", "1", "", "2", "Поле b пустое: введите коэффициент b.", {}},
        StepsCase{"NotANumber", "1", "2", "1,2,3", "В поле c не число: «1,2,3».", {}},
        StepsCase{"FirstBadFieldWins", "-", "", "x", "В поле a не число: «-».", {}},
        StepsCase{"BeyondTheLargestDouble", "1E+400", "1", "1",
                  "Коэффициент a = 1E+400 вне диапазона double: по модулю он больше 1,79769313486231E+308.", {}},
        StepsCase{"BelowTheSmallestDouble", "1", "2", "-1E-400", "",
                  {"x² + 2x = 0",
                   "Коэффициент c = −1E−400 меньше наименьшего по модулю double (4,94065645841247E−324): "
                   "главное окно считает его нулём."}},
        StepsCase{"LeadingCoefficientBelowTheSmallestDouble", "1E-400", "2", "-1",
                  "Коэффициент a меньше наименьшего по модулю double, и главное окно считает его нулём. "
                  "Уравнение не квадратное: bx + c = 0, x = −c/b = 1/2",
                  {"2x − 1 = 0"}},
        StepsCase{"FarBelowTheSmallestDouble", "1", "2", "1E-99999999999", "",
                  {"x² + 2x = 0",
                   "Коэффициент c = «1E−99999999999» меньше наименьшего по модулю double (4,94065645841247E−324): "
                   "главное окно считает его нулём.",
                   "x₁ = 0, x₂ = −2"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The two-root formula line, "x₁,₂ = (−b ± √D) / 2a = (M ± R) / N …", read
// as a student reads it.
struct PrintedFormula {
    bool exact = false; // joined by "=", not "≈"
    mpq_class m, rootOrUnder, n;
    bool underRoot = false; // R is √X; rootOrUnder is then X
};

mpq_class readPrinted(std::string text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "\u2212") == 0) {
            plain += '-';
            i += 3;
        } else {
            if (text[i] != '(' && text[i] != ')')
                plain += text[i];
            ++i;
        }
    }
    const calc::NumberShape shape = calc::readExact(plain);
    EXPECT_TRUE(shape.value) << text;
    return shape.value ? *shape.value : mpq_class(0);
}

std::optional<PrintedFormula> printedFormula(const calc::Explanation &e)
{
    const std::string head = "x₁,₂ = (−b ± √D) / 2a";
    for (const StepLine &l : e.lines) {
        if (l.kind != StepLine::Kind::Formula || l.text.rfind(head, 0) != 0)
            continue;
        PrintedFormula f;
        std::string rest = l.text.substr(head.size());
        f.exact = rest.rfind(" = ", 0) == 0;
        rest = rest.substr(f.exact ? 3 : std::string(" ≈ ").size());
        for (const char *sign : {" = ", " ≈ "})
            rest = rest.substr(0, rest.find(sign));
        const std::size_t pm = rest.find(" ± "), over = rest.rfind(") / ");
        EXPECT_NE(pm, std::string::npos) << l.text;
        EXPECT_NE(over, std::string::npos) << l.text;
        if (pm == std::string::npos || over == std::string::npos)
            return std::nullopt;
        f.m = readPrinted(rest.substr(1, pm - 1));
        std::string root = rest.substr(pm + std::string(" ± ").size(), over - pm - std::string(" ± ").size());
        f.underRoot = root.rfind("√", 0) == 0;
        f.rootOrUnder = readPrinted(f.underRoot ? root.substr(std::string("√").size()) : root);
        f.n = readPrinted(rest.substr(over + 4));
        return f;
    }
    return std::nullopt;
}

struct CoefficientsRow {
    const char *name;
    const char *a, *b, *c;
};

void PrintTo(const CoefficientsRow &row, std::ostream *os) { *os << row.name; }

class RootFormula : public ::testing::TestWithParam<CoefficientsRow> {};

// Where the formula line says "=", its numbers are −b, √D (or D) and 2a
// exactly; where it says "≈", one of them is rounded, and the root of the
// smaller size either still comes out right at 15 digits or is given again
// by Vieta's formulas.
TEST_P(RootFormula, HoldsForTheNumbersAsPrinted)
{
    const CoefficientsRow &row = GetParam();
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    const std::optional<PrintedFormula> f = printedFormula(e);
    ASSERT_TRUE(f) << calc::plainText(e);
    const mpq_class A = *calc::readExact(row.a).value, B = *calc::readExact(row.b).value,
                    C = *calc::readExact(row.c).value;
    const calc::ExactRoots roots = *calc::exactRoots(A, B, C);
    const mpq_class rootSquared = f->underRoot ? f->rootOrUnder : f->rootOrUnder * f->rootOrUnder;
    const bool allExact = f->m == -B && rootSquared == roots.d && f->n == 2 * A;
    EXPECT_EQ(f->exact, allExact) << calc::plainText(e);

    // The smaller root worked out from the printed numbers.
    mpf_class root(f->underRoot ? mpf_class(f->rootOrUnder, 400) : mpf_class(f->rootOrUnder, 400), 400);
    if (f->underRoot)
        mpf_sqrt(root.get_mpf_t(), root.get_mpf_t());
    mpf_class small = (mpf_class(f->m, 400) - (f->m > 0 ? root : mpf_class(-root))) / mpf_class(f->n, 400);
    mpq_class fromText;
    mpq_set_f(fromText.get_mpq_t(), small.get_mpf_t());
    const mpf_class s1 = calc::surdValue(roots.p, 1, roots.q, roots.r, roots.s, 400),
                    s2 = calc::surdValue(roots.p, -1, roots.q, roots.r, roots.s, 400);
    mpq_class trueSmall;
    mpq_set_f(trueSmall.get_mpq_t(), (abs(s1) < abs(s2) ? s1 : s2).get_mpf_t());
    const std::string want = calc::decimalText(trueSmall).text;
    if (calc::decimalText(fromText).text == want)
        return;
    EXPECT_FALSE(f->exact);
    std::string wantShown;
    for (char ch : want)
        wantShown += ch == '-' ? std::string("−") : std::string(1, ch);
    const std::string ending = " ≈ " + wantShown;
    const bool vieta = std::any_of(e.lines.begin(), e.lines.end(), [&](const StepLine &l) {
        return l.text.find("по теореме Виета x") != std::string::npos && l.text.size() > ending.size()
               && l.text.compare(l.text.size() - ending.size(), ending.size(), ending) == 0;
    });
    EXPECT_TRUE(vieta) << "the small root " << want << " is lost and not given again:\n" << calc::plainText(e);
}

INSTANTIATE_TEST_SUITE_P(
    Equations, RootFormula,
    ::testing::Values(CoefficientsRow{"Ordinary", "2", "-6", "4"}, CoefficientsRow{"Radical", "1", "-2", "-1"},
                      CoefficientsRow{"FarApartRational", "1", "-100000000,00000001", "1"},
                      CoefficientsRow{"FarApartRadical", "1", "-100000000,00000001", "2"},
                      CoefficientsRow{"FarApartNegativeA", "-3", "300000000000,00000000001", "1"},
                      CoefficientsRow{"FarApartTwentyDigits", "1", "-10000000000000000000,00000000000000000001", "1"},
                      CoefficientsRow{"FortyDigitD", "1", "-1000000000000,000000000001", "2"},
                      CoefficientsRow{"TinyOuterCoefficients", "1E-30", "1", "1E-30"},
                      CoefficientsRow{"LongB", "1", "-100000000000000000000,000000000000000000001", "1"},
                      CoefficientsRow{"LongBNegativeSmallRoot", "1", "100000000000000000000,000000000000000000007", "3"},
                      CoefficientsRow{"TypedTenths", "0,1", "-0,3", "0,2"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Steps, SayWhenTheRoundingSelectorHasNothing)
{
    calc::EquationTexts texts{"1", "-3", "2", ""};
    EXPECT_EQ(calc::explainEquation(texts).verdict, "Не выбрано, до скольких знаков округлять («Округлять до»).");
}

TEST(Steps, PlainTextHasTheVerdictFirstAndOneLinePerStep)
{
    const calc::Explanation e = calc::explainEquation({"0", "2", "-1"});
    const std::string text = calc::plainText(e);
    EXPECT_EQ(text.rfind(e.verdict + "\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(e.lines.size()) + 1);
}

// The points the graph marks: the shown roots, then the vertex.
TEST(Steps, MarkTheRootsAndTheVertexForTheGraph)
{
    const calc::Explanation e = calc::explainEquation({"1", "-2", "-1"});
    ASSERT_TRUE(e.drawable);
    ASSERT_EQ(e.marks.size(), 3u);
    EXPECT_EQ(e.marks[0].kind, GraphMark::Kind::Root);
    const auto shown = calc::solveQuadratic(1, -2, -1);
    EXPECT_EQ(e.marks[0].x, shown->x1);
    EXPECT_EQ(e.marks[1].x, shown->x2);
    EXPECT_EQ(e.marks[2].kind, GraphMark::Kind::Vertex);
    EXPECT_EQ(e.marks[2].x, 1);
    EXPECT_EQ(e.marks[2].y, -2);
    EXPECT_EQ(e.marks[2].label, "(1; −2)");
    EXPECT_EQ(e.curveText, "y = x² − 2x − 1");

    const calc::Explanation complex = calc::explainEquation({"1", "2", "5"});
    ASSERT_EQ(complex.marks.size(), 1u);
    EXPECT_EQ(complex.marks[0].kind, GraphMark::Kind::Vertex);

    EXPECT_FALSE(calc::explainEquation({"1", "1E+200", "1"}).drawable); // the vertex is beyond a double
    EXPECT_FALSE(calc::explainEquation({"", "1", "1"}).drawable);
}
