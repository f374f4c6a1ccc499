// The equation as typed: school equations with decimal coefficients, the
// limits decided on exact values, and coefficients from typed roots.

#include "calc/typedsolve.h"
#include "support/rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Label7 as the main window writes it, at the rounding width approx.
std::string resultText(const calc::TypedSolution &s, std::int16_t approx)
{
    using Kind = calc::Solution::Kind;
    switch (s.kind) {
    case Kind::TwoRoots: return "x1=" + calc::cutShown(s.x1, approx) + "; x2=" + calc::cutShown(s.x2, approx);
    case Kind::OneRoot: return "x=" + calc::cutShown(s.x1, approx);
    case Kind::NoRealRoot: break;
    }
    return "Нет решений";
}

// The rounding widths of the selector's "0", "2" and "10".
constexpr std::int16_t widths[] = {0, 3, 11};

} // namespace

struct SchoolCase {
    const char *a, *b, *c;
    const char *d;        // Label11
    const char *shown[3]; // Label7 with 0, 2 and 10 decimals
};

void PrintTo(const SchoolCase &r, std::ostream *os)
{
    *os << '{' << r.a << "; " << r.b << "; " << r.c << " -> D " << r.d << ", " << r.shown[0] << " | "
        << r.shown[1] << " | " << r.shown[2] << '}';
}
std::string rowName(const SchoolCase &r)
{
    return join({"a" + namePart(r.a), "b" + namePart(r.b), "c" + namePart(r.c)});
}

class SchoolEquations : public ::testing::TestWithParam<SchoolCase> {};

TEST_P(SchoolEquations, ShowTheRootsOfTheTypedEquation)
{
    const SchoolCase &row = GetParam();
    const calc::TypedSolution s = calc::solveTyped(row.a, row.b, row.c);
    ASSERT_EQ(s.status, calc::TypedStatus::Done);
    EXPECT_EQ(s.d.text, row.d);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(resultText(s, widths[i]), row.shown[i]) << "width " << widths[i];
}

// Worked out on the exact decimals (D by hand, the roots of perfect squares
// by hand, the others to 2000 digits).
const SchoolCase schoolCases[] = {
    // Perfect squares whose doubles have no root or two.
    {"1", "0,6", "0,09", "0", {"x=-0", "x=-0,3", "x=-0,3"}},
    {"1", "-2,2", "1,21", "0", {"x=1", "x=1,1", "x=1,1"}},
    {"4", "-2,8", "0,49", "0", {"x=0", "x=0,35", "x=0,35"}},
    {"0,3", "-0,6", "0,3", "0", {"x=1", "x=1", "x=1"}},
    {"-1", "-5,5", "-7,5625", "0", {"x=-2", "x=-2,75", "x=-2,75"}},
    // The floor of -9,5 is -10: with no decimals the cut keeps "-9,".
    {"1", "19", "90,25", "0", {"x=-9,", "x=-9,5", "x=-9,5"}},
    // Rational roots and a D that the doubles miss.
    {"1", "-4,1", "4,2", "0,01", {"x1=2; x2=2", "x1=2,1; x2=2", "x1=2,1; x2=2"}},
    {"1", "-0,7", "0,1", "0,09", {"x1=0; x2=0", "x1=0,5; x2=0,2", "x1=0,5; x2=0,2"}},
    {"-2,5", "1,5", "0,4", "6,25", {"x1=-0; x2=0", "x1=-0,2; x2=0,8", "x1=-0,2; x2=0,8"}},
    {"1", "-1,8", "-0,63", "5,76", {"x1=2; x2=-0", "x1=2,1; x2=-0,3", "x1=2,1; x2=-0,3"}},
    // Close roots.
    {"1", "-2,0000002", "1,0000002", "4E-14", {"x1=1; x2=1", "x1=1,00; x2=1", "x1=1,0000002; x2=1"}},
    // Irrational roots.
    {"1", "0", "-2", "8", {"x1=1; x2=-1", "x1=1,41; x2=-1,41", "x1=1,4142135623; x2=-1,4142135623"}},
    {"0,5", "0,3", "-0,7", "1,49", {"x1=0; x2=-1", "x1=0,92; x2=-1,52", "x1=0,9206555615; x2=-1,5206555615"}},
    {"0,001",
     "-0,002",
     "0,000001",
     "3,996E-06",
     {"x1=1; x2=0", "x1=1,99; x2=0,00", "x1=1,9994998749; x2=0,0005001250"}},
    {"3",
     "-1000000000",
     "2",
     "1E+18",
     {"x1=333333333; x2=2E-09", "x1=333333333,33; x2=2E-09", "x1=333333333,333333; x2=2E-09"}},
    {"1", "1", "1E-30", "1", {"x1=-1E-30; x2=-1", "x1=-1E-30; x2=-1", "x1=-1E-30; x2=-1"}},
    // Large and tiny: the same equation times 10^±100.
    {"1E+100", "-3E+100", "2E+100", "1E+200", {"x1=2; x2=1", "x1=2; x2=1", "x1=2; x2=1"}},
    {"1E-200", "-3E-200", "2E-200", "1E-400", {"x1=2; x2=1", "x1=2; x2=1", "x1=2; x2=1"}},
    // No real root.
    {"1", "2", "5", "-16", {"Нет решений", "Нет решений", "Нет решений"}},
    {"1", "0,2", "0,0100000000000001", "-4E-16", {"Нет решений", "Нет решений", "Нет решений"}},
};

INSTANTIATE_TEST_SUITE_P(Decimals, SchoolEquations, ::testing::ValuesIn(schoolCases), ByContent());

// The largest double written out: 2^1024 − 2^971.
const std::string largestDouble =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
    "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
    "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
    "168738177180919299881250404026184124858368";

TEST(TypedLimits, FailWhereTheExactValuesSay)
{
    using calc::TypedStatus;
    EXPECT_EQ(calc::solveTyped("0", "2", "1").status, TypedStatus::NotQuadratic);
    EXPECT_EQ(calc::solveTyped("0,000", "0", "0").status, TypedStatus::NotQuadratic);
    const calc::TypedSolution unreadable = calc::solveTyped("1", "5-", ",");
    EXPECT_EQ(unreadable.status, TypedStatus::Unreadable);
    EXPECT_EQ(unreadable.field, 1);
    EXPECT_EQ(calc::solveTyped("1", "1", "1E+309").field, 2);
    EXPECT_EQ(calc::solveTyped("1E-100000", "1", "1").status, TypedStatus::Unreadable);
    // The discriminant beyond the largest double, and just inside.
    EXPECT_EQ(calc::solveTyped("1", "1E+155", "1").status, TypedStatus::BeyondRange);
    EXPECT_EQ(calc::solveTyped("-1E+300", "1E+150", "1E+300").status, TypedStatus::BeyondRange);
    EXPECT_EQ(calc::solveTyped("1", "1E+154", "1").status, TypedStatus::Done);
    // D = −4c of exactly the largest double, and a quarter beyond it.
    const std::string quarter = "-44942328371557892703631855932926089199517641881461249149729369200789"
                                "315195007134690147389658191719542885114738378595616058580331722366045"
                                "692116886675884379246512477644137820519061372522597332236018967127113"
                                "783485576145809225805737041452139833030837068699456551036180792184544"
                                "295229824970312601006546031214592";
    const calc::TypedSolution largestD = calc::solveTyped("1", "0", quarter);
    ASSERT_EQ(largestD.status, TypedStatus::Done);
    EXPECT_EQ(largestD.d.text, "1,79769313486231E+308");
    EXPECT_EQ(calc::solveTyped("1", "0", quarter + ",25").status, TypedStatus::BeyondRange);
    // A root of exactly the largest double, and one a hair beyond it.
    const calc::TypedSolution at = calc::solveTyped("1E-200", "-" + largestDouble + "E-200", "0");
    ASSERT_EQ(at.status, TypedStatus::Done);
    EXPECT_EQ(at.x1.text, "1,79769313486231E+308"); // reads back
    EXPECT_EQ(at.x2.text, "0");
    EXPECT_EQ(calc::solveTyped("1E-200", "-" + largestDouble + "1E-201", "0").status, TypedStatus::BeyondRange);
    // The doubles of these texts have a root that fits; the typed equation's
    // root lies beyond.
    EXPECT_EQ(
        calc::solveTyped("7,120236347223044E-306", "-1279,9999999999998", "-8,326310737516512E+294").status,
        TypedStatus::BeyondRange);
}

// The exact decimal of a double, as glibc prints it, with the decimal comma.
std::string exactDecimal(double v)
{
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.1100e", v);
    std::string text = buffer;
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    text = mantissa + "E" + text.substr(e + 1);
    text[text.find('.')] = ',';
    return text;
}

// The doubles nearest to the texts above, written out exactly, are another
// equation: its larger root lies about a quarter of a unit in the last place
// below the largest double, so it solves, and its 15 digits (…232E+308,
// beyond the largest double) are written one unit lower so that they read.
TEST(TypedLimits, ARootJustBelowTheLargestDoubleSolves)
{
    const calc::TypedSolution s = calc::solveTyped(exactDecimal(7.120236347223044e-306),
                                                   exactDecimal(-1279.9999999999998),
                                                   exactDecimal(-8.326310737516512e+294));
    ASSERT_EQ(s.status, calc::TypedStatus::Done);
    ASSERT_EQ(s.kind, calc::Solution::Kind::TwoRoots);
    EXPECT_EQ(s.d.text, "1638400");
    EXPECT_EQ(s.x1.text, "1,79769313486231E+308");
    EXPECT_EQ(s.x2.text, "-6,50493026368478E+291");
    for (std::int16_t approx : widths)
        EXPECT_EQ(resultText(s, approx), "x1=1,79769313486231E+308; x2=-6,50493026368478E+291")
            << "approx " << approx;
}

TEST(TypedLimits, ValuesBelowTheSmallestDoubleAreThemselves)
{
    const calc::TypedSolution s = calc::solveTyped("1", "0", "-1E-401");
    ASSERT_EQ(s.kind, calc::Solution::Kind::TwoRoots);
    EXPECT_EQ(s.d.text, "4E-401");
    EXPECT_EQ(s.x1.text, "3,16227766016838E-201");
    EXPECT_EQ(calc::cutShown(s.x2, 3), "-3,16E-201");
    const calc::TypedCoefficients c = calc::coefficientsTyped("1E-200", "1E-200");
    ASSERT_EQ(c.status, calc::TypedStatus::Done);
    EXPECT_EQ(c.b.text, "-2E-200");
    EXPECT_EQ(c.c.text, "1E-400");
}

// A root of 16 digits ending in 5 is a tie: it goes to the even 15th digit.
TEST(TypedTexts, TiesGoToTheEvenDigit)
{
    const calc::TypedSolution s = calc::solveTyped("1", "-0,246913578024689",
                                                   "0,01524157875323854566377338668025");
    ASSERT_EQ(s.kind, calc::Solution::Kind::OneRoot);
    EXPECT_EQ(s.x1.text, "0,123456789012344");
    EXPECT_FALSE(s.x1.exact);
    const calc::TypedCoefficients k = calc::coefficientsTyped("0,123456789012345", "1");
    EXPECT_EQ(k.b.text, "-1,12345678901234"); // -1,123456789012345
    EXPECT_FALSE(k.b.exact);
    EXPECT_EQ(k.c.text, "0,123456789012345");
    EXPECT_TRUE(k.c.exact);
}

struct RootsCase {
    const char *x1, *x2;
    const char *b, *c; // whole
};

void PrintTo(const RootsCase &r, std::ostream *os)
{
    *os << '{' << r.x1 << "; " << r.x2 << " -> " << r.b << "; " << r.c << '}';
}
std::string rowName(const RootsCase &r) { return join({"x1" + namePart(r.x1), "x2" + namePart(r.x2)}); }

class TypedRoots : public ::testing::TestWithParam<RootsCase> {};

// The coefficients are exact, and solving them gives the roots back.
TEST_P(TypedRoots, GiveExactCoefficientsThatSolveBack)
{
    const RootsCase &row = GetParam();
    const calc::TypedCoefficients k = calc::coefficientsTyped(row.x1, row.x2);
    ASSERT_EQ(k.status, calc::TypedStatus::Done);
    EXPECT_EQ(k.b.text, row.b);
    EXPECT_EQ(k.c.text, row.c);
    const calc::TypedSolution s = calc::solveTyped("1", k.b.text, k.c.text);
    ASSERT_EQ(s.status, calc::TypedStatus::Done);
    const std::string x1 = row.x1, x2 = row.x2;
    if (x1 == x2) {
        EXPECT_EQ(s.kind, calc::Solution::Kind::OneRoot);
        EXPECT_EQ(s.x1.text, x1);
    } else {
        EXPECT_EQ(s.kind, calc::Solution::Kind::TwoRoots);
        EXPECT_TRUE((s.x1.text == x1 && s.x2.text == x2) || (s.x1.text == x2 && s.x2.text == x1))
            << s.x1.text << "; " << s.x2.text;
    }
}

const RootsCase rootsCases[] = {
    {"0,7", "0,7", "-1,4", "0,49"},
    {"0,1", "0,2", "-0,3", "0,02"},
    {"2,1", "2", "-4,1", "4,2"},
    {"-0,35", "0,35", "0", "-0,1225"},
    {"1234,567", "0,001", "-1234,568", "1,234567"},
};

INSTANTIATE_TEST_SUITE_P(Decimals, TypedRoots, ::testing::ValuesIn(rootsCases), ByContent());

TEST(TypedRootsLimits, FailOnlyWhereTheExactCoefficientsDo)
{
    EXPECT_EQ(calc::coefficientsTyped("2", "").field, 1);
    EXPECT_EQ(calc::coefficientsTyped("1E+300", "1E+10").status, calc::TypedStatus::BeyondRange);
    EXPECT_EQ(calc::coefficientsTyped(largestDouble, "1").status, calc::TypedStatus::BeyondRange);
    const calc::TypedCoefficients k = calc::coefficientsTyped(largestDouble, "0");
    ASSERT_EQ(k.status, calc::TypedStatus::Done);
    EXPECT_EQ(k.b.text, "-1,79769313486231E+308");
}
