// The worked solution from the texts of the fields: the line at the top that
// says why the main window shows nothing, and the steps.

#include "calc/solve.h"
#include "calc/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        StepsCase{"RootsFarApart", "1", "-100000000,00000001", "1", "",
                  {"x₁ = 100000000, x₂ = 1/100000000", "В десятичной записи: x₁ = 100000000, x₂ = 1E−08"}},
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
