// The worked solution from the texts of the fields: the line at the top that
// says why the main window shows nothing, and the steps.

#include "calc/exactroots.h"
#include "calc/steps.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using calc::GraphMark;
using calc::StepLine;

namespace {

using tablerows::PrintTo;

// The no-break space takes two bytes in UTF-8, so code that steps over it or looks back past it
// uses nbsp.size(), not 1.
const std::string nbsp = "\u00a0";

// Turns each no-break space into an ordinary one, so that patterns typed with plain spaces can be
// found in a step. The result is shorter than the input, so a position found in one does not fit
// the other.
std::string withSpaces(std::string text)
{
    // Each pass removes one no-break space and puts none in, so searching again from the start
    // still comes to an end.
    for (std::size_t at; (at = text.find(nbsp)) != std::string::npos;)
        text.replace(at, nbsp.size(), " ");
    return text;
}

} // namespace

// A whole solution, as a school writes it: the equation, its coefficients,
// the steps, the answer, then what lies beyond the school course.
struct SolutionCase {
    const char *name;
    // Typed as in the fields of the window: a decimal comma, an ASCII minus and, where wanted, a
    // power such as "1E-5".
    const char *a, *b, *c;
    // Every line ends in "\n", the last one too. Only the row "Linear" begins with a verdict; the
    // others begin with the equation itself.
    const char *text; // the verdict, if any, then one line per step
};

// The label joins the row's name with its three fields, so a failed case can be told from its
// label without opening the table.
std::string rowName(const SolutionCase &row)
{
    return join({row.name, namePart(row.a), namePart(row.b), namePart(row.c)});
}

// GoogleTest finds this overload through the type of its argument, so it has to stay in the same
// namespace as SolutionCase. The long expected text is left out of what is printed.
void PrintTo(const SolutionCase &row, std::ostream *os) { *os << row.a << "; " << row.b << "; " << row.c; }

class Solutions : public ::testing::TestWithParam<SolutionCase> {};

// Compares the whole text at once, so a changed word, sign, digit or line order in any step fails
// the row. A deliberate change of wording therefore has to be made in each row that shows it.
TEST_P(Solutions, ReadAsASchoolWritesThem)
{
    const SolutionCase &row = GetParam();
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    EXPECT_EQ(calc::plainText(e), row.text);
}

// What the window lays out: the true minus, subscripts, powers of ten, no
// calculator words; a line breaks only where its spaces are ordinary, which
// is never inside brackets nor beside a spaced "/", and a "/" without spaces
// stands only between digits, where no line breaks; no invisible characters.
TEST_P(Solutions, BreakOnlyBetweenTerms)
{
    const SolutionCase &row = GetParam();
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    for (const StepLine &l : e.lines) {
        const std::string &t = l.text;
        // The steps write minus as U+2212. The ASCII hyphen belongs only to the typed fields, so
        // even one in a step means that typed text got through unchanged.
        EXPECT_EQ(t.find('-'), std::string::npos) << t;
        // A negative term after a plus has to stand in brackets, as in "3 + (−1/2)", or become a
        // subtraction, as in "x² − 5x".
        EXPECT_EQ(t.find("+ \u2212"), std::string::npos) << t;
        // Catches the calculator form "1E-5", which has to appear as 10⁻⁵. Cyrillic letters cannot
        // set this off, because their UTF-8 bytes are all above the ASCII range.
        EXPECT_EQ(t.find('E'), std::string::npos) << t;
        EXPECT_EQ(t.find("double"), std::string::npos) << t;
        // The index has to be a subscript, x₁ and x₂, not an ordinary digit after the letter.
        EXPECT_EQ(t.find("x1"), std::string::npos) << t;
        EXPECT_EQ(t.find("x2"), std::string::npos) << t;
        EXPECT_EQ(t.find("\u2060"), std::string::npos) << t;
        std::vector<bool> open; // per bracket: whether it holds words, which break as words do
        for (std::size_t i = 0; i < t.size(); ++i) {
            // The letters of Russian words start with the byte 0xD0 or 0xD1 in UTF-8, and masking
            // the lowest bit tests for both. So "(ветви направлены вверх)" pushes true, while "(5
            // ± 7)" and "(−b ± √D)" push false. The index i + 1 is at most t.size(), which compare
            // still accepts as a start.
            if (t[i] == '(')
                open.push_back(t.compare(i + 1, std::string("в").size(), "в") == 0
                               || (i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xfe) == 0xd0));
            // The test for an empty stack matters because pop_back on an empty vector is
            // undefined; a closing bracket without a partner is passed over.
            if (t[i] == ')' && !open.empty())
                open.pop_back();
            if (t[i] == ' ') {
                // Outside brackets the stack is empty and all_of gives true, so the space is
                // allowed. Inside nested brackets a single formula bracket at any depth is enough
                // to forbid it.
                EXPECT_TRUE(std::all_of(open.begin(), open.end(), [](bool words) { return words; }))
                    << "a break inside the brackets of a formula at " << i << ": " << t;
            }
            if (t[i] != '/')
                continue;
            // The byte after the slash decides which rule applies: a no-break space there means a
            // spaced slash, as in "c / a", and anything else means a fraction, as in "−5/3".
            const bool spaced = t.compare(i + 1, nbsp.size(), nbsp) == 0;
            // A slash at the very end fails here: t[i + 1] is then the terminating zero, which is
            // not a digit.
            const bool between = i > 0 && std::isdigit(static_cast<unsigned char>(t[i - 1]))
                                 && std::isdigit(static_cast<unsigned char>(t[i + 1]));
            // For a spaced slash the right side is already known, so only the two bytes before it
            // are compared. Otherwise both neighbours must be digits.
            EXPECT_TRUE(spaced ? t.compare(i - nbsp.size(), nbsp.size(), nbsp) == 0 : between)
                << "a break beside the slash at " << i << ": " << t;
        }
    }
}

// In each row with two roots x₁ takes the plus sign before √D, so it is not always the larger: for
// −x² + 2 = 0 it is √8 / (−2) = −√2. An even b goes through k and D₁ = D / 4, while b = 0 or c = 0
// is solved without the formula and only checked by D. "DiscriminantInFullDigits" needs exact
// arithmetic: a double would round c to 1 and make D zero instead of 4·10⁻¹⁷. A literal without
// "\n" at its end runs on into the next one.
const SolutionCase solutions[] = {
    {"FullEquationWithAFractionRoot", "2", "-5", "-3",
     "2x² − 5x − 3 = 0\n"
     "a = 2; b = −5; c = −3\n"
     "D = b² − 4ac = (−5)² − 4·2·(−3) = 25 + 24 = 49\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−b ± √D) / (2a) = (5 ± 7) / 4\n"
     "x₁ = (5 + 7) / 4 = 3; x₂ = (5 − 7) / 4 = −1/2\n"
     "В десятичной записи: x₁ = 3; x₂ = −0,5\n"
     "Проверка по теореме Виета: x₁ + x₂ = 3 + (−1/2) = 2,5 = −b / a; x₁·x₂ = 3·(−1/2) = −1,5 = c / a\n"
     "Ответ: x₁ = 3; x₂ = −0,5.\n"
     "Разложение на множители: 2x² − 5x − 3 = 2(x − 3)(x + 1/2) = (x − 3)(2x + 1)\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 1,25; y₀ = −D / (4a) = −6,125\n"},
    {"SurdTakenOutOfTheRoot", "1", "-3", "-9",
     "x² − 3x − 9 = 0\n"
     "a = 1; b = −3; c = −9\n"
     "D = b² − 4ac = (−3)² − 4·1·(−9) = 9 + 36 = 45\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "√D = √45 = √(9·5) = 3√5\n"
     "x₁,₂ = (−b ± √D) / (2a) = (3 ± √45) / 2 = (3 ± 3√5) / 2\n"
     "x₁ = (3 + 3√5) / 2; x₂ = (3 − 3√5) / 2\n"
     "В десятичной записи: x₁ ≈ 4,85410196624968; x₂ ≈ −1,85410196624968\n"
     "Проверка по теореме Виета: x₁ + x₂ = ((3 + 3√5) / 2) + ((3 − 3√5) / 2) = 3 = −b / a; x₁·x₂ = ((3 + "
     "3√5) / 2)·((3 − 3√5) / 2) = −9 = c / a\n"
     "Ответ: x₁ = (3 + 3√5) / 2; x₂ = (3 − 3√5) / 2.\n"
     "Разложение на множители: x² − 3x − 9 = (x − ((3 + 3√5) / 2))(x − ((3 − 3√5) / 2))\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 1,5; y₀ = −D / (4a) = −11,25\n"},
    {"EvenBThroughD1", "1", "-6", "4",
     "x² − 6x + 4 = 0\n"
     "a = 1; b = −6; c = 4\n"
     "b = −6 — чётное, k = b / 2 = −3\n"
     "D₁ = k² − ac = (−3)² − 1·4 = 9 − 4 = 5; D = 4D₁ = 20\n"
     "D₁ > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−k ± √D₁) / a = 3 ± √5\n"
     "x₁ = 3 + √5; x₂ = 3 − √5\n"
     "В десятичной записи: x₁ ≈ 5,23606797749979; x₂ ≈ 0,76393202250021\n"
     "Проверка по теореме Виета: x₁ + x₂ = (3 + √5) + (3 − √5) = 6 = −b / a; x₁·x₂ = (3 + √5)·(3 − √5) = 4 = c / a\n"
     "Ответ: x₁ = 3 + √5; x₂ = 3 − √5.\n"
     "Разложение на множители: x² − 6x + 4 = (x − (3 + √5))(x − (3 − √5))\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 3; y₀ = −D / (4a) = −5\n"},
    {"WholeRootsByVietaAsASecondWay", "1", "-5", "6",
     "x² − 5x + 6 = 0\n"
     "a = 1; b = −5; c = 6\n"
     "D = b² − 4ac = (−5)² − 4·1·6 = 25 − 24 = 1\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−b ± √D) / (2a) = (5 ± 1) / 2\n"
     "x₁ = (5 + 1) / 2 = 3; x₂ = (5 − 1) / 2 = 2\n"
     "Второй способ — по теореме, обратной теореме Виета: x₁ + x₂ = 5; x₁·x₂ = 6, значит, x₁ = 3; x₂ = 2 (подбором).\n"
     "Ответ: x₁ = 3; x₂ = 2.\n"
     "Разложение на множители: x² − 5x + 6 = (x − 3)(x − 2)\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 2,5; y₀ = −D / (4a) = −0,25\n"},
    {"WithoutB", "1", "0", "-9",
     "x² − 9 = 0\n"
     "a = 1; b = 0; c = −9\n"
     "x² = 9\n"
     "x = ±√9 = ±3\n"
     "x₁ = 3; x₂ = −3\n"
     "Проверка через дискриминант: D = b² − 4ac = 0² − 4·1·(−9) = 36; D > 0 — два корня, верно.\n"
     "Ответ: x₁ = 3; x₂ = −3.\n"
     "Разложение на множители: x² − 9 = (x − 3)(x + 3)\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 0; y₀ = −D / (4a) = −9\n"},
    {"WithoutBNoRealRoots", "3", "0", "12",
     "3x² + 12 = 0\n"
     "a = 3; b = 0; c = 12\n"
     "3x² = −12\n"
     "x² = (−12) / 3 = −4 < 0\n"
     "Квадрат числа не бывает отрицательным, значит, действительных корней нет.\n"
     "Проверка через дискриминант: D = b² − 4ac = 0² − 4·3·12 = −144; D < 0 — действительных корней нет, верно.\n"
     "Ответ: корней нет.\n"
     "В комплексных числах (вне школьного курса): x₁,₂ = (−b ± i√|D|) / (2a) = (±12i) / 6 = ±2i\n"
     "x₁ = 2i; x₂ = −2i\n"
     "Разложение на множители (в комплексных числах): 3x² + 12 = 3(x − 2i)(x + 2i)\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 0; y₀ = −D / (4a) = 12\n"},
    {"WithoutBSurd", "1", "0", "-8",
     "x² − 8 = 0\n"
     "a = 1; b = 0; c = −8\n"
     "x² = 8\n"
     "√8 = √(4·2) = 2√2\n"
     "x = ±√8 = ±2√2\n"
     "x₁ = 2√2; x₂ = −2√2\n"
     "В десятичной записи: x₁ ≈ 2,82842712474619; x₂ ≈ −2,82842712474619\n"
     "Проверка через дискриминант: D = b² − 4ac = 0² − 4·1·(−8) = 32; D > 0 — два корня, верно.\n"
     "Ответ: x₁ = 2√2; x₂ = −2√2.\n"
     "Разложение на множители: x² − 8 = (x − 2√2)(x + 2√2)\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 0; y₀ = −D / (4a) = −8\n"},
    {"WithoutBNegativeA", "-1", "0", "2",
     "−x² + 2 = 0\n"
     "a = −1; b = 0; c = 2\n"
     "−x² = −2\n"
     "x² = (−2) / (−1) = 2\n"
     "x = ±√2\n"
     "x₁ = −√2; x₂ = √2\n"
     "В десятичной записи: x₁ ≈ −1,4142135623731; x₂ ≈ 1,4142135623731\n"
     "Проверка через дискриминант: D = b² − 4ac = 0² − 4·(−1)·2 = 8; D > 0 — два корня, верно.\n"
     "Ответ: x₁ = −√2; x₂ = √2.\n"
     "Разложение на множители: −x² + 2 = −(x + √2)(x − √2)\n"
     "Вершина параболы (ветви направлены вниз): x₀ = −b / (2a) = 0; y₀ = −D / (4a) = 2\n"},
    {"WithoutC", "1", "-6", "0",
     "x² − 6x = 0\n"
     "a = 1; b = −6; c = 0\n"
     "x(x − 6) = 0\n"
     "x = 0 или x − 6 = 0\n"
     "x₁ = 6; x₂ = 0\n"
     "Проверка через дискриминант: D = b² − 4ac = (−6)² − 4·1·0 = 36; D > 0 — два корня, верно.\n"
     "Ответ: x₁ = 6; x₂ = 0.\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 3; y₀ = −D / (4a) = −9\n"},
    {"WithoutCFractionRoot", "3", "5", "0",
     "3x² + 5x = 0\n"
     "a = 3; b = 5; c = 0\n"
     "x(3x + 5) = 0\n"
     "x = 0 или 3x + 5 = 0, откуда x = −5/3\n"
     "x₁ = 0; x₂ = −5/3\n"
     "В десятичной записи: x₁ = 0; x₂ ≈ −1,66666666666667\n"
     "Проверка через дискриминант: D = b² − 4ac = 5² − 4·3·0 = 25; D > 0 — два корня, верно.\n"
     "Ответ: x₁ = 0; x₂ = −5/3 ≈ −1,66666666666667.\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = −5/6; y₀ = −D / (4a) = −25/12\n"},
    {"WithoutBAndC", "5", "0", "0",
     "5x² = 0\n"
     "a = 5; b = 0; c = 0\n"
     "x² = 0\n"
     "x = 0\n"
     "Проверка через дискриминант: D = b² − 4ac = 0² − 4·5·0 = 0; D = 0 — один корень, верно.\n"
     "Ответ: x = 0.\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 0; y₀ = −D / (4a) = 0\n"},
    {"OneRootWithTheDenominatorTakenIn", "4", "-4", "1",
     "4x² − 4x + 1 = 0\n"
     "a = 4; b = −4; c = 1\n"
     "b = −4 — чётное, k = b / 2 = −2\n"
     "D₁ = k² − ac = (−2)² − 4·1 = 4 − 4 = 0; D = 4D₁ = 0\n"
     "D₁ = 0, значит, уравнение имеет один корень (два равных корня).\n"
     "x = −k / a = 2 / 4 = 1/2\n"
     "В десятичной записи: x = 0,5\n"
     "Проверка по теореме Виета: x₁ + x₂ = 1/2 + 1/2 = 1 = −b / a; x₁·x₂ = (1/2)·(1/2) = 0,25 = c / a\n"
     "Ответ: x = 0,5.\n"
     "Разложение на множители: 4x² − 4x + 1 = 4(x − 1/2)² = (2x − 1)²\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 0,5; y₀ = −D / (4a) = 0\n"},
    {"NegativeLeadingCoefficient", "-2", "1", "3",
     "−2x² + x + 3 = 0\n"
     "a = −2; b = 1; c = 3\n"
     "D = b² − 4ac = 1² − 4·(−2)·3 = 1 + 24 = 25\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−b ± √D) / (2a) = (−1 ± 5) / (−4)\n"
     "x₁ = (−1 + 5) / (−4) = −1; x₂ = (−1 − 5) / (−4) = 3/2\n"
     "В десятичной записи: x₁ = −1; x₂ = 1,5\n"
     "Проверка по теореме Виета: x₁ + x₂ = (−1) + 3/2 = 0,5 = −b / a; x₁·x₂ = (−1)·(3/2) = −1,5 = c / a\n"
     "Ответ: x₁ = −1; x₂ = 1,5.\n"
     "Разложение на множители: −2x² + x + 3 = −2(x + 1)(x − 3/2) = −(x + 1)(2x − 3)\n"
     "Вершина параболы (ветви направлены вниз): x₀ = −b / (2a) = 0,25; y₀ = −D / (4a) = 3,125\n"},
    {"ComplexRoots", "1", "1", "1",
     "x² + x + 1 = 0\n"
     "a = 1; b = 1; c = 1\n"
     "D = b² − 4ac = 1² − 4·1·1 = 1 − 4 = −3\n"
     "D < 0, значит, действительных корней нет.\n"
     "Ответ: корней нет.\n"
     "В комплексных числах (вне школьного курса): x₁,₂ = (−b ± i√|D|) / (2a) = (−1 ± i√3) / 2\n"
     "x₁ = (−1 + i√3) / 2; x₂ = (−1 − i√3) / 2\n"
     "В десятичной записи: x₁ ≈ −0,5 + 0,866025403784439i; x₂ ≈ −0,5 − 0,866025403784439i\n"
     "Проверка по теореме Виета: x₁ + x₂ = ((−1 + i√3) / 2) + ((−1 − i√3) / 2) = −1 = −b / a; x₁·x₂ = ((−1 + "
     "i√3) / 2)·((−1 − i√3) / 2) = 1 = c / a\n"
     "Разложение на множители (в комплексных числах): x² + x + 1 = (x − ((−1 + i√3) / 2))(x − ((−1 − i√3) / 2))\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = −0,5; y₀ = −D / (4a) = 0,75\n"},
    {"TypedDecimals", "1", "-4,1", "4,2",
     "x² − 4,1x + 4,2 = 0\n"
     "a = 1; b = −4,1; c = 4,2\n"
     "D = b² − 4ac = (−4,1)² − 4·1·4,2 = 16,81 − 16,8 = 0,01\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−b ± √D) / (2a) = (4,1 ± 0,1) / 2\n"
     "x₁ = (4,1 + 0,1) / 2 = 2,1; x₂ = (4,1 − 0,1) / 2 = 2\n"
     "Проверка по теореме Виета: x₁ + x₂ = 2,1 + 2 = 4,1 = −b / a; x₁·x₂ = 2,1·2 = 4,2 = c / a\n"
     "Ответ: x₁ = 2,1; x₂ = 2.\n"
     "Разложение на множители: x² − 4,1x + 4,2 = (x − 2,1)(x − 2)\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 2,05; y₀ = −D / (4a) = −0,0025\n"},
    {"DiscriminantInFullDigits", "1", "-2", "0,99999999999999999",
     "x² − 2x + 0,99999999999999999 = 0\n"
     "a = 1; b = −2; c = 0,99999999999999999\n"
     "b = −2 — чётное, k = b / 2 = −1\n"
     "D₁ = k² − ac = (−1)² − 1·0,99999999999999999 = 1 − 0,99999999999999999 = 0,00000000000000001; D = 4D₁ "
     "= 4·10⁻¹⁷\n"
     "D₁ > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−k ± √D₁) / a = 1 ± √(10⁻¹⁷) = (1000000000 ± √10) / 1000000000\n"
     "x₁ = (1000000000 + √10) / 1000000000; x₂ = (1000000000 − √10) / 1000000000\n"
     "В десятичной записи: x₁ ≈ 1,00000000316228; x₂ ≈ 0,999999996837722\n"
     "Проверка по теореме Виета: x₁ + x₂ = ((1000000000 + √10) / 1000000000) + ((1000000000 − √10) / "
     "1000000000) = 2 = −b / a; x₁·x₂ = ((1000000000 + √10) / 1000000000)·((1000000000 − √10) / 1000000000) "
     "= 0,99999999999999999 = c / a\n"
     "Ответ: x₁ = (1000000000 + √10) / 1000000000; x₂ = (1000000000 − √10) / 1000000000.\n"
     "Разложение на множители: x² − 2x + 0,99999999999999999 = (x − ((1000000000 + √10) / 1000000000))(x − "
     "((1000000000 − √10) / 1000000000))\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 1; y₀ = −D / (4a) = −10⁻¹⁷\n"},
    {"PowersOfTen", "1E-5", "1", "0",
     "10⁻⁵x² + x = 0\n"
     "a = 10⁻⁵; b = 1; c = 0\n"
     "x(10⁻⁵x + 1) = 0\n"
     "x = 0 или 10⁻⁵x + 1 = 0, откуда x = (−1) / (10⁻⁵) = −100000\n"
     "x₁ = 0; x₂ = −100000\n"
     "Проверка через дискриминант: D = b² − 4ac = 1² − 4·(10⁻⁵)·0 = 1; D > 0 — два корня, верно.\n"
     "Ответ: x₁ = 0; x₂ = −100000.\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = −50000; y₀ = −D / (4a) = −25000\n"},
    {"SmallRootFromVieta", "1", "-1000000000000,000000000001", "2",
     "x² − 1000000000000,000000000001x + 2 = 0\n"
     "a = 1; b = −1000000000000,000000000001; c = 2\n"
     "D = b² − 4ac = (−1000000000000,000000000001)² − 4·1·2 ≈ 10²⁴ − 8 ≈ 10²⁴\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−b ± √D) / (2a) ≈ (1000000000000,000000000001 ± √(10²⁴)) / 2\n"
     "−b и √D почти равны по модулю, и в записи выше x₂ теряет цифры; по теореме Виета x₂ = c / (a·x₁) ≈ 2 / "
     "(1·1000000000000) ≈ 2·10⁻¹²\n"
     "Точная запись корней слишком длинная: в ней есть числа длиннее 40 цифр.\n"
     "В десятичной записи: x₁ ≈ 1000000000000; x₂ ≈ 2·10⁻¹²\n"
     "По теореме Виета: x₁ + x₂ = −b / a = 1000000000000,000000000001; x₁·x₂ = c / a = 2\n"
     "Ответ: x₁ ≈ 1000000000000; x₂ ≈ 2·10⁻¹².\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) = 500000000000,0000000000005; y₀ = −D / (4a) "
     "≈ −2,5·10²³\n"},
    {"RootsLostToARoundedA", "1,234567890123456789012345678901234567890123", "-7", "2",
     "1,23456789012346x² − 7x + 2 = 0\n"
     "a ≈ 1,23456789012346; b = −7; c = 2\n"
     "Коэффициент a здесь округлён до 15 значащих цифр: в нём их больше 40.\n"
     "D = b² − 4ac ≈ (−7)² − 4·1,23456789012346·2 ≈ 49 − 9,87654312098765 ≈ 39,1234568790123\n"
     "D > 0, значит, уравнение имеет два корня.\n"
     "x₁,₂ = (−b ± √D) / (2a) ≈ (7 ± √39,1234568790123) / 2,46913578024691\n"
     "Числа √D и 2a в записи выше округлены, и x₂ по ней неточен в последних цифрах; по точным коэффициентам "
     "x₂ ≈ 0,301775769731464\n"
     "Точная запись корней слишком длинная: в ней есть числа длиннее 40 цифр.\n"
     "В десятичной записи: x₁ ≈ 5,36822428129854; x₂ ≈ 0,301775769731464\n"
     "По теореме Виета: x₁ + x₂ = −b / a ≈ 5,67000005103; x₁·x₂ = c / a ≈ 1,62000001458\n"
     "Ответ: x₁ ≈ 5,36822428129854; x₂ ≈ 0,301775769731464.\n"
     "Вершина параболы (ветви направлены вверх): x₀ = −b / (2a) ≈ 2,835000025515; y₀ = −D / (4a) ≈ "
     "−7,9225000893025\n"},
    {"Linear", "0", "-6", "4",
     "Уравнение не квадратное: bx + c = 0, x = −c / b = 2/3\n"
     "−6x + 4 = 0\n"
     "x = −c / b = (−4) / (−6) = 2/3\n"
     "Ответ: x = 2/3 ≈ 0,666666666666667.\n"},
};

// Each row runs through both tests of Solutions, the comparison of the text and the check of the
// line breaks, so a new row gets both.
INSTANTIATE_TEST_SUITE_P(Equations, Solutions, ::testing::ValuesIn(solutions), ByContent());

// The two-root formula line, "x₁,₂ = (−b ± √D) / (2a) = (M ± R) / N …" or
// "x₁,₂ = (−k ± √D₁) / a = …" (N = 1 is left out), read as a student reads it.
struct PrintedFormula {
    bool reduced = false; // through D₁
    bool exact = false;   // joined by "=", not "≈"
    // m is the number before "±" and n the one below the fraction bar. In "(5 ± 7) / 4" they are 5
    // and 4, with 7 in rootOrUnder. In "3 ± √5" n keeps its 1 and rootOrUnder is 5.
    mpq_class m, rootOrUnder, n = 1;
    bool underRoot = false; // R is √X; rootOrUnder is then X
};

// A number of the steps back in the program's form: "−2,5·10⁻¹²" → "-2,5E-12".
std::optional<mpq_class> readSchoolNumber(const std::string &text)
{
    // The index is the digit. The entries differ in length, since ¹, ² and ³ take two bytes in
    // UTF-8 and the others three, so the code measures each with strlen.
    static const char *const superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        // Tests whether s starts at the current byte. It captures i by reference, so its answer
        // changes as soon as i moves on.
        auto at = [&](const char *s) { return text.compare(i, std::strlen(s), s) == 0; };
        // The minus is tested before the plain bytes, because the last branch would copy its three
        // bytes one at a time and leave text that is no number.
        if (at("−")) {
            plain += '-';
            i += std::strlen("−");
        } else if (at("·10")
                   || (at("10") && i + 2 < text.size() && !std::isdigit(static_cast<unsigned char>(text[i + 2]))
                       && text[i + 2] != ',')) {
            // A power with no factor in front needs a 1 before the E: "10⁻⁵" becomes "1E-5". The
            // branch takes a bare "10" only if something other than a digit or a comma follows, so
            // "100000" and "10,5" are copied as they stand.
            if (!at("·"))
                plain += '1';
            plain += "E";
            // i still points at the dot or at the 1 here, so at("·") gives the same answer as
            // above. The step over "10" has to come before the exponent is read.
            i += at("·") ? std::strlen("·10") : 2;
            if (text.compare(i, std::strlen("⁻"), "⁻") == 0) {
                plain += '-';
                i += std::strlen("⁻");
            }
            // One pass tries the digits from 0 to 9 and can take several if they rise, so another
            // pass is made until one finds nothing. For "³¹⁰" the passes take 3, then 1, then 0,
            // and the fourth ends the loop.
            for (bool more = true; more;) {
                more = false;
                for (int d = 0; d < 10; ++d) {
                    if (text.compare(i, std::strlen(superscripts[d]), superscripts[d]) == 0) {
                        plain += static_cast<char>('0' + d);
                        i += std::strlen(superscripts[d]);
                        more = true;
                    }
                }
            }
        } else {
            // Brackets only set a negative number or a power apart, so they are dropped: "(−4)"
            // becomes "-4" and "(10⁻¹⁷)" becomes "1E-17". The decimal comma stays, as in the typed
            // fields.
            if (text[i] != '(' && text[i] != ')')
                plain += text[i];
            ++i;
        }
    }
    // The text goes through the same reader as the coefficients, so printed and typed numbers are
    // compared as exact fractions. The result is empty if the text is not a number.
    return calc::readExact(plain).value;
}

// Reports a number that cannot be read and goes on with 0. GoogleTest's ASSERT macros work only in
// functions that return void, so the failure is recorded with EXPECT.
mpq_class readPrinted(const std::string &text)
{
    const auto value = readSchoolNumber(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : mpq_class(0);
}

// Takes the first formula line that begins with one of the two heads and splits what follows into
// M, R and N. The result is empty if there is no such line, as in the rows above with b = 0 or c =
// 0, or if the line has no "±".
std::optional<PrintedFormula> printedFormula(const calc::Explanation &e)
{
    // The order matters: the flag reduced serves as the index, false for the full formula and true
    // for the one through D₁.
    const std::string heads[] = {"x₁,₂ = (−b ± √D) / (2a)", "x₁,₂ = (−k ± √D₁) / a"};
    for (const StepLine &l : e.lines) {
        // The heads and separators below are typed with ordinary spaces and would not match the
        // no-break ones of the step.
        const std::string text = withSpaces(l.text);
        for (bool reduced : {false, true}) {
            const std::string &head = heads[reduced];
            // rfind with position 0 looks only at the start of the text, so a head quoted later in
            // a line does not count.
            if (l.kind != StepLine::Kind::Formula || text.rfind(head, 0) != 0)
                continue;
            PrintedFormula f;
            f.reduced = reduced;
            std::string rest = text.substr(head.size());
            f.exact = rest.rfind(" = ", 0) == 0;
            // The two separators differ in bytes: " = " takes 3, while " ≈ " takes 5 because of
            // its three-byte sign.
            rest = rest.substr(f.exact ? 3 : std::string(" ≈ ").size());
            // Only the first form after the head is kept: "(3 ± √45) / 2 = (3 ± 3√5) / 2" is cut
            // to "(3 ± √45) / 2". The later form has the factor taken out of the root, and its
            // "3√5" is neither a plain number nor a bare root.
            for (const char *sign : {" = ", " ≈ "})
                rest = rest.substr(0, rest.find(sign));
            // The last ") / " is wanted, because R may have brackets of its own, as in √(10²⁴).
            const std::size_t over = rest.rfind(") / ");
            std::string numerator = rest;
            // In "(−1 ± 5) / (−4)" the numerator becomes "−1 ± 5", without its outer brackets, and
            // the four bytes of ") / " are skipped to reach "(−4)". A line such as "3 ± √5" does
            // not begin with a bracket and keeps n = 1.
            if (rest.front() == '(' && over != std::string::npos) {
                numerator = rest.substr(1, over - 1);
                f.n = readPrinted(rest.substr(over + 4));
            }
            const std::size_t pm = numerator.find(" ± ");
            EXPECT_NE(pm, std::string::npos) << text;
            // EXPECT_NE records the failure but does not stop the function, so it has to return
            // here before pm is used as a length.
            if (pm == std::string::npos)
                return std::nullopt;
            f.m = readPrinted(numerator.substr(0, pm));
            const std::string root = numerator.substr(pm + std::string(" ± ").size());
            // A leading "√" means that the number after it is the one under the root; it is read
            // as it stands, and no root is taken here.
            f.underRoot = root.rfind("√", 0) == 0;
            f.rootOrUnder = readPrinted(f.underRoot ? root.substr(std::string("√").size()) : root);
            return f;
        }
    }
    return std::nullopt;
}

struct CoefficientsRow {
    const char *name;
    const char *a, *b, *c;
};

// A row here needs b and c other than zero and D above zero. Otherwise the steps have no two-root
// formula line, and the test stops at its first assertion.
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
    // The coefficients are read again from the typed fields, not from the steps, so a rounded
    // number in the text is compared with the exact one. Each field has to hold a number, since
    // the results are used without a test.
    const mpq_class A = *calc::readExact(row.a).value, B = *calc::readExact(row.b).value,
                    C = *calc::readExact(row.c).value;
    const calc::ExactRoots roots = *calc::exactRoots(A, B, C);
    // Both forms of R are brought to a square, because D is a fraction while √D often is not: 7
    // gives 49, and √45 gives 45.
    const mpq_class rootSquared = f->underRoot ? f->rootOrUnder : f->rootOrUnder * f->rootOrUnder;
    // Through D₁ the three numbers are −b / 2, D / 4 and a; otherwise they are −b, D and 2a. For
    // x² − 6x + 4 = 0 the short form has 3, 5 and 1, where D is 20.
    const bool allExact = f->reduced ? f->m == -B / 2 && rootSquared == roots.d / 4 && f->n == A
                                     : f->m == -B && rootSquared == roots.d && f->n == 2 * A;
    // This works both ways: "=" beside a rounded number fails, and so does "≈" where nothing was
    // rounded.
    EXPECT_EQ(f->exact, allExact) << calc::plainText(e);

    // The smaller root worked out from the printed numbers.
    mpf_class root(f->underRoot ? mpf_class(f->rootOrUnder, 400) : mpf_class(f->rootOrUnder, 400), 400);
    if (f->underRoot)
        mpf_sqrt(root.get_mpf_t(), root.get_mpf_t());
    // Taking R away from a positive M, or adding it to a negative one, gives the root nearer zero:
    // (5 − 7) / 4 = −1/2 beside 3. This is the root that loses digits when M and R are nearly
    // equal. At 400 bits, about 120 decimal digits, a loss comes from the printed numbers and not
    // from this arithmetic. The cast gives both branches of the conditional the same type, since
    // −root alone is an expression object in GMP's C++ classes.
    mpf_class small = (mpf_class(f->m, 400) - (f->m > 0 ? root : mpf_class(-root))) / mpf_class(f->n, 400);
    mpq_class fromText;
    // mpq_set_f converts without rounding, so the only rounding before the comparison is the one
    // in decimalText.
    mpq_set_f(fromText.get_mpq_t(), small.get_mpf_t());
    // The same root again, this time from the exact coefficients. Both signs are worked out and
    // the one smaller in absolute value is taken, since which sign that is depends on the sign of
    // b.
    const mpf_class s1 = calc::surdValue(roots.p, 1, roots.q, roots.r, roots.s, 400),
                    s2 = calc::surdValue(roots.p, -1, roots.q, roots.r, roots.s, 400);
    mpq_class trueSmall;
    mpq_set_f(trueSmall.get_mpq_t(), (abs(s1) < abs(s2) ? s1 : s2).get_mpf_t());
    const std::string want = calc::decimalText(trueSmall).text;
    // If both agree as decimal text, the printed formula gives the small root well enough and no
    // second way of finding it is required.
    if (calc::decimalText(fromText).text == want)
        return;
    // From here on the printed numbers have lost digits of the small root. Exact numbers could not
    // do that, so the line must have said "≈".
    EXPECT_FALSE(f->exact);
    // Given again, by Vieta's formula or from the exact coefficients.
    const bool vieta = std::any_of(e.lines.begin(), e.lines.end(), [&](const StepLine &l) {
        const std::string text = withSpaces(l.text);
        // Two wordings count as giving the root again: x₂ from Vieta's formula, and x₂ from the
        // exact coefficients. Changing either phrase in the steps means changing it here too.
        if (text.find("по теореме Виета x") == std::string::npos
            && text.find("по точным коэффициентам") == std::string::npos)
            return false;
        // A line may have several "≈", as in "x₂ = c / (a·x₁) ≈ 2 / (1·1000000000000) ≈ 2·10⁻¹²",
        // so the number after each is tried. One that cannot be read, or that differs, is passed
        // over.
        for (std::size_t at = text.find(" ≈ "); at != std::string::npos; at = text.find(" ≈ ", at + 1)) {
            const std::string item = text.substr(at + std::string(" ≈ ").size());
            const auto value = readSchoolNumber(item.substr(0, item.find(';')));
            if (value && calc::decimalText(*value).text == want)
                return true;
        }
        return false;
    });
    EXPECT_TRUE(vieta) << "the small root " << want << " is lost and not given again:\n" << calc::plainText(e);
}

// Most rows put the roots far apart, where the formula loses digits. In "FarApartRational" they
// are 10⁸ and 10⁻⁸: their sum is 100000000,00000001 and their product is 1, so √D is rational.
// With c = 2, as in "FarApartRadical", it is not.
INSTANTIATE_TEST_SUITE_P(
    Equations, RootFormula,
    ::testing::Values(
        CoefficientsRow{"Ordinary", "2", "-6", "4"}, CoefficientsRow{"Radical", "1", "-2", "-1"},
        CoefficientsRow{"FarApartRational", "1", "-100000000,00000001", "1"},
        CoefficientsRow{"FarApartRadical", "1", "-100000000,00000001", "2"},
        CoefficientsRow{"FarApartNegativeA", "-3", "300000000000,00000000001", "1"},
        CoefficientsRow{"FarApartTwentyDigits", "1", "-10000000000000000000,00000000000000000001", "1"},
        CoefficientsRow{"FortyDigitD", "1", "-1000000000000,000000000001", "2"},
        CoefficientsRow{"TinyOuterCoefficients", "1E-30", "1", "1E-30"},
        CoefficientsRow{"LongB", "1", "-100000000000000000000,000000000000000000001", "1"},
        CoefficientsRow{"LongBNegativeSmallRoot", "1", "100000000000000000000,000000000000000000007", "3"},
        CoefficientsRow{"TypedTenths", "0,1", "-0,3", "0,2"},
        CoefficientsRow{"FortyThreeDigitA", "1,234567890123456789012345678901234567890123", "-7", "2"},
        CoefficientsRow{"EvenBFarApart", "1", "-1E+8", "1"}),
    ByContent());

// The line at the top: why the main window shows nothing for these fields.
struct VerdictCase {
    const char *name;
    const char *a, *b, *c;
    // An empty string means that the window can solve the equation and nothing has to be
    // explained.
    const char *verdict;
};

std::string rowName(const VerdictCase &row)
{
    return join({row.name, namePart(row.a), namePart(row.b), namePart(row.c)});
}

void PrintTo(const VerdictCase &row, std::ostream *os) { *os << row.a << "; " << row.b << "; " << row.c; }

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

// Only the verdict is compared here; the steps that may follow it are left to the table of
// solutions.
TEST_P(Verdicts, SayWhyTheMainWindowShowsNothing)
{
    const VerdictCase &row = GetParam();
    EXPECT_EQ(calc::explainEquation({row.a, row.b, row.c}).verdict, row.verdict);
}

// The fields are judged in the order a, b, c, so "-" in a is reported before the empty b and the
// "x" in c. The limit is the largest double cut to 15 digits, not rounded up, so a root of
// 1,79769313486232·10³⁰⁸ still reads as larger. The size can be exceeded by a coefficient, by D (b
// = 10²⁰⁰ gives 10⁴⁰⁰) or by a root alone (10¹⁰ / 10⁻³⁰⁰ = 10³¹⁰). "0,0" and "-0" count as zero.
const VerdictCase verdicts[] = {
    {"Solved", "1", "-3", "2", ""},
    {"EmptyField", "1", "", "2", "Поле b пустое: введите коэффициент b."},
    {"NotANumber", "1", "2", "1,2,3", "В поле c не число: «1,2,3»."},
    {"FirstBadFieldWins", "-", "", "x", "В поле a не число: «-»."},
    {"BeyondTheLargestNumber", "1E+400", "1", "1",
     "Коэффициент a = 10⁴⁰⁰ слишком велик: программа решает уравнения с числами не больше "
     "1,79769313486231·10³⁰⁸ по модулю."},
    {"DiscriminantBeyondTheLargestNumber", "1", "1E+200", "1",
     "D ≈ 10⁴⁰⁰ по модулю больше 1,79769313486231·10³⁰⁸: главное окно такое уравнение не решает."},
    {"RootBeyondTheLargestNumber", "1E-300", "-1E+10", "1",
     "x₁ ≈ 10³¹⁰ по модулю больше 1,79769313486231·10³⁰⁸: главное окно такое уравнение не решает."},
    {"RoundedCoefficientBeyondTheLargestNumber", "1,0000000000000000001E+400", "1", "1",
     "Коэффициент a ≈ 10⁴⁰⁰ слишком велик: программа решает уравнения с числами не больше "
     "1,79769313486231·10³⁰⁸ по модулю."},
    {"RootNextToTheLargestNumber", "7,120236347223044E-306", "-1279,9999999999998", "-8,326310737516512E+294",
     "x₁ ≈ 1,79769313486232·10³⁰⁸ по модулю больше 1,79769313486231·10³⁰⁸: главное окно такое уравнение не "
     "решает."},
    {"LinearWithRoot", "0", "-6", "4", "Уравнение не квадратное: bx + c = 0, x = −c / b = 2/3"},
    {"LinearWithALongCoefficient", "0", "-6,0000000000000000001", "4",
     "Уравнение не квадратное: bx + c = 0, x = −c / b ≈ 0,666666666666667"},
    {"LinearWithoutRoot", "0", "0", "4", "Уравнение не квадратное: bx + c = 0; здесь 4 = 0 — решений нет"},
    {"LinearAnyX", "0,0", "0", "-0", "Уравнение не квадратное: bx + c = 0; здесь 0 = 0 — любое x"},
};

INSTANTIATE_TEST_SUITE_P(Fields, Verdicts, ::testing::ValuesIn(verdicts), ByContent());

TEST(Steps, SayWhenTheRoundingSelectorHasNothing)
{
    // The fourth text is given as empty. With it left out, the same equation gets an empty verdict
    // in the row "Solved", so the message comes from this text alone.
    calc::EquationTexts texts{"1", "-3", "2", ""};
    EXPECT_EQ(calc::explainEquation(texts).verdict,
              "Не выбрано, до скольких знаков округлять («Округлять до»).");
}

TEST(Steps, PlainTextHasTheVerdictFirstAndOneLinePerStep)
{
    // With a = 0 the equation is linear, so there is a verdict to come first.
    const calc::Explanation e = calc::explainEquation({"0", "2", "-1"});
    const std::string text = calc::plainText(e);
    EXPECT_EQ(text.rfind(e.verdict + "\n", 0), 0u);
    // One line break for each step and one for the verdict; this also shows that no step holds a
    // line break of its own. The cast matches the signed result of std::count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(e.lines.size()) + 1);
}

// The points the graph marks: the roots (the doubles nearest to them), then
// the vertex.
TEST(Steps, MarkTheRootsAndTheVertexForTheGraph)
{
    // The roots are 1 + √2 and 1 − √2, and the vertex is at x = 1, where y = 1 − 2 − 1 = −2.
    const calc::Explanation e = calc::explainEquation({"1", "-2", "-1"});
    ASSERT_TRUE(e.drawable);
    // An ASSERT, because the lines below index the marks and would read past the end of a shorter
    // list.
    ASSERT_EQ(e.marks.size(), 3u);
    EXPECT_EQ(e.marks[0].kind, GraphMark::Kind::Root);
    // Both sides are rounded to the nearest double, so they are compared for equality without a
    // tolerance. The root with the plus sign comes first, as x₁ does in the steps.
    EXPECT_EQ(e.marks[0].x, calc::nearestDouble(calc::surdValue(1, 1, 1, 2, 1)));
    EXPECT_EQ(e.marks[1].x, calc::nearestDouble(calc::surdValue(1, -1, 1, 2, 1)));
    EXPECT_EQ(e.marks[2].kind, GraphMark::Kind::Vertex);
    EXPECT_EQ(e.marks[2].x, 1);
    EXPECT_EQ(e.marks[2].y, -2);
    // The label follows the steps in its signs: the true minus, and a semicolon between the
    // numbers, since the comma is the decimal sign.
    EXPECT_EQ(e.marks[2].label, "(1; −2)");
    EXPECT_EQ(e.curveText, "y = x² − 2x − 1");
    // The curve's caption has every typed digit.
    EXPECT_EQ(calc::explainEquation({"1", "-100000000,00000001", "1"}).curveText,
              "y = x² − 100000000,00000001x + 1");

    // D = 4 − 20 = −16, so there are no real roots to mark and the vertex is the only point.
    const calc::Explanation complex = calc::explainEquation({"1", "2", "5"});
    ASSERT_EQ(complex.marks.size(), 1u);
    EXPECT_EQ(complex.marks[0].kind, GraphMark::Kind::Vertex);

    // The vertex has y = c − b² / (4a), here about −10⁴⁰⁰ / 4, though each coefficient alone fits
    // a double.
    EXPECT_FALSE(calc::explainEquation({"1", "1E+200", "1"}).drawable); // the vertex is beyond a double
    // Without a there is no equation, so there is no curve to draw either.
    EXPECT_FALSE(calc::explainEquation({"", "1", "1"}).drawable);
}
