// Numbers far from 1 through the window: typed coefficients and roots of any
// size give the right number of roots and cut texts of the right size; a
// value below the smallest double is shown as itself.

#include "support/formfixture.h"

#include <string>

namespace {

using tablerows::PrintTo;

const std::string zeros400(400, '0');

struct RangeSolveCase {
    const char *name;
    std::string a, b, c;
    int selector;
    const char *result;       // Label7
    const char *discriminant; // Label11
};

class WholeRangeSolve : public FormTest, public ::testing::WithParamInterface<RangeSolveCase> {};

TEST_P(WholeRangeSolve, ShowsTheRightRootsAndDiscriminant)
{
    const RangeSolveCase &row = GetParam();
    start();
    choose(row.selector);
    // Set, not typed: texts in exponent form come into the fields only from
    // the program itself.
    solveAgain(QString::fromStdString(row.a), QString::fromStdString(row.b), QString::fromStdString(row.c));
    EXPECT_EQ(form->Label7->text(), QString::fromUtf8(row.result));
    EXPECT_EQ(form->Label11->text(), QString::fromUtf8(row.discriminant));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WholeRangeSolve,
    ::testing::Values(
        // b² and 4ac below the smallest double: D < 0 all the same, shown.
        RangeSolveCase{"ProductsUnderflowNoRoot", "-5,6550996930632804E-248", "1,1531377116263571E-286",
                       "-8,909869763708953E-135", 2, "Нет решений", "-2,01544807063937E-381"},
        RangeSolveCase{"TinyAAndBNoRoot", "1E-300", "1E-300", "1E-140", 2, "Нет решений", "-4E-440"},
        // b² and 4ac beyond the range, D and the roots ordinary.
        RangeSolveCase{"ProductsOverflowTwoRoots", "1E+155", "-2,0000000001E+155", "1E+155", 2,
                       "x1=1,00; x2=0,99", "4,0000000001E+300"},
        // D below the smallest double beside two roots.
        RangeSolveCase{"DUnderflowsTwoRoots", "4,94065645841247E-324", "-1E-180", "4,94065645841247E-324", 2,
                       "x1=2,0240225330731E+143; x2=4,94E-144", "1E-360"},
        RangeSolveCase{"CBelowTheRangeIsItself", "1", "0", "-0," + zeros400 + "1", 2,
                       "x1=3,16E-201; x2=-3,16E-201", "4E-401"},
        // Fifteen digits carry into the integer part; the cut keeps it.
        RangeSolveCase{"CarryToTenWithNoDecimals", "1", "-10", "0,00000000000002", 0, "x1=10; x2=2E-15",
                       "99,9999999999999"},
        RangeSolveCase{"CarryToTenWithTwoDecimals", "1", "-10", "0,00000000000002", 2, "x1=10; x2=2E-15",
                       "99,9999999999999"},
        RangeSolveCase{"CarryToAThousand", "1", "-999,9999999999998", "0", 0, "x1=1000; x2=0", "1000000"},
        RangeSolveCase{"CarryToAMillion", "1", "-999999,9999999999", "0", 0, "x1=1000000; x2=0",
                       "1000000000000"},
        // From 1E+15 on the text of a root is kept whole.
        RangeSolveCase{"RootFrom1E15WithTwoDecimals", "1", "-1000000000000005,5", "0", 2,
                       "x1=1,00000000000001E+15; x2=0", "1,00000000000001E+30"},
        RangeSolveCase{"RootFrom1E15WithNoDecimals", "1", "-1000000000000005,5", "0", 0,
                       "x1=1,00000000000001E+15; x2=0", "1,00000000000001E+30"},
        RangeSolveCase{"NegativeRootFrom1E15", "1", "1000000000000094,5", "0", 2,
                       "x1=0; x2=-1,00000000000009E+15", "1,00000000000019E+30"}),
    ByContent());

// Typed key by key: a value below the range is a number like any other.
TEST_F(WholeRangeSolve, ATypedValueBelowTheRangeIsItself)
{
    start();
    choose(2);
    solve(QStringLiteral("1"), QStringLiteral("-2"), QString::fromStdString("0," + zeros400 + "1"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=5E-402"));
    EXPECT_EQ(form->Label11->text(), QStringLiteral("4"));
}

struct RangeRootsCase {
    const char *name;
    const char *x1, *x2;
    int selector;
    const char *b, *c; // Text2, Text3
};

class WholeRangeCoefficients : public FormTest, public ::testing::WithParamInterface<RangeRootsCase> {};

TEST_P(WholeRangeCoefficients, WritesCoefficientsThatReadBack)
{
    const RangeRootsCase &row = GetParam();
    start();
    choose(row.selector);
    form->Text4->setText(QString::fromUtf8(row.x1));
    form->Text5->setText(QString::fromUtf8(row.x2));
    click(form->Command5);
    EXPECT_EQ(form->Text2->text(), QString::fromUtf8(row.b));
    EXPECT_EQ(form->Text3->text(), QString::fromUtf8(row.c));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WholeRangeCoefficients,
    ::testing::Values(RangeRootsCase{"LargestDouble", "1,79769313486231E+308", "0", 2, "-1,79769313486231E+308",
                                     "0"},
                      RangeRootsCase{"CarryInTheProduct", "999,9999999999998", "1", 0, "-1001", "1000"},
                      RangeRootsCase{"ProductBelowTheRange", "1E-200", "1E-200", 2, "-2E-200", "1E-400"}),
    ByContent());

// A written coefficient reads back: b typed in again as a root.
TEST_F(WholeRangeCoefficients, TheLargestCoefficientReadsBack)
{
    start();
    choose(2);
    form->Text4->setText(QStringLiteral("1,79769313486231E+308"));
    form->Text5->setText(QStringLiteral("0"));
    click(form->Command5);
    ASSERT_EQ(form->Text2->text(), QStringLiteral("-1,79769313486231E+308"));
    form->Text4->setText(form->Text2->text());
    click(form->Command5);
    EXPECT_EQ(form->Text2->text(), QStringLiteral("1,79769313486231E+308"));
}

} // namespace
