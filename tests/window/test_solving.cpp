// Solving from the window: type a, b and c, choose the decimals, press Solve.

#include "support/formfixture.h"

// Runs whole solves through the window and reads back the two result boxes, the journal and the
// focus. Each test starts the form and chooses the decimals before solving, because the click
// works with the choice standing at that moment. One table pairs coefficients with the texts a
// solve must show. The other holds input that must leave an earlier result alone, so its test
// first makes a good solve to have something to lose. Two single tests follow Approx, which a new
// choice alone does not change.
struct SolveCase {
    const char *a, *b, *c;
    int selector;
    const char *result;       // Label7
    const char *discriminant; // Label11
};

// GoogleTest finds this overload by the type of the row and prints a failing row as it is written
// in the table.
void PrintTo(const SolveCase &s, std::ostream *os)
{
    *os << "{\"" << s.a << "\", \"" << s.b << "\", \"" << s.c << "\", " << s.selector << ", \"" << s.result
        << "\", \"" << s.discriminant << "\"}";
}

std::string rowName(const SolveCase &s)
{
    // The selector has to be in the name: 1, 0, -2 stands in the table with 2, 0 and 10, and
    // GoogleTest wants distinct names.
    return join({"a" + namePart(s.a), "b" + namePart(s.b), "c" + namePart(s.c),
                 "Selector" + std::to_string(s.selector)});
}

class SolveTable : public FormTest, public ::testing::WithParamInterface<SolveCase> {};

TEST_P(SolveTable, ShowsRootsAndDiscriminant)
{
    const SolveCase &row = GetParam();
    start();
    choose(row.selector);
    solve(QString::fromUtf8(row.a), QString::fromUtf8(row.b), QString::fromUtf8(row.c));
    EXPECT_EQ(form->Label7->text(), QString::fromUtf8(row.result));
    EXPECT_EQ(form->Label11->text(), QString::fromUtf8(row.discriminant));
    EXPECT_EQ(focused(), form->Text1);
}

// Roots are cut, not rounded: √2 = 1,41421356237 shows as 1,4142135623 at ten decimals. x1 takes
// +√D, so -1, 0, 4 with D = 16 gives 4 / -2 = -2 first, though it is the smaller root.
const SolveCase solveCases[] = {
    // a, b, c, selector index, Label7, Label11
    {"1", "-3", "2", 2, "x1=2; x2=1", "1"},
    {"2", "-6", "4", 2, "x1=2; x2=1", "4"},
    {"1", "-2", "1", 2, "x=1", "0"},
    {"1", "0", "-2", 2, "x1=1,41; x2=-1,41", "8"},
    {"1", "0", "-2", 0, "x1=1; x2=-1", "8"},
    {"1", "0", "-2", 10, "x1=1,4142135623; x2=-1,4142135623", "8"},
    {"1", "2", "5", 2, "Нет решений", "-16"},
    {"-1", "0", "4", 2, "x1=-2; x2=2", "16"},
    {"1", "0", "0", 2, "x=0", "0"}, // the root is -0, shown without its sign
    {"0,5", ",5", "-1", 3, "x1=1; x2=-2", "2,25"},
    {"+1", "-1,5", "0,5", 1, "x1=1; x2=0,5", "0,25"},
    // The root near zero does not cancel away.
    {"3", "-1000000000", "2", 2, "x1=333333333,33; x2=2E-09", "1E+18"},
    {"1", "-100000000", "1", 2, "x1=100000000; x2=1E-08", "1E+16"},
    // b² and 4ac nearly cancel: two roots, not one.
    {"94906265,625", "-189812534", "94906268,375", 10, "x1=1,0000000289; x2=1", "7,5625"},
    {"0,0000000001", "0", "-0,0000000001", 2, "x1=1; x2=-1", "4E-20"},
    // Decimal coefficients are the decimals typed, not their doubles.
    {"1", "0,6", "0,09", 10, "x=-0,3", "0"},
    {"1", "-2,2", "1,21", 10, "x=1,1", "0"},
    {"4", "-2,8", "0,49", 10, "x=0,35", "0"},
    {"1", "-4,1", "4,2", 10, "x1=2,1; x2=2", "0,01"},
    {"1", "-0,7", "0,1", 10, "x1=0,5; x2=0,2", "0,09"},
    {"1", "0,2", "0,0100000000000001", 10, "Нет решений", "-4E-16"},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, SolveTable, ::testing::ValuesIn(solveCases), ByContent());

// A failure leaves both boxes as they were and the focus returns to a.
struct FailCase {
    const char *a, *b, *c;
};

void PrintTo(const FailCase &s, std::ostream *os)
{
    *os << "{\"" << s.a << "\", \"" << s.b << "\", \"" << s.c << "\"}";
}

std::string rowName(const FailCase &s)
{
    return join({"a" + namePart(s.a), "b" + namePart(s.b), "c" + namePart(s.c)});
}

class SolveFailure : public FormTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SolveFailure, LeavesTheResultBoxesAndJournalAlone)
{
    start();
    choose(2);
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    ASSERT_EQ(form->List1->entryCount(), 1);
    const FailCase &row = GetParam();
    form->Text1->setText(QString::fromUtf8(row.a));
    form->Text2->setText(QString::fromUtf8(row.b));
    form->Text3->setText(QString::fromUtf8(row.c));
    // A text no solve produces shows whether the box was written at all; Label11 still holds D = 9
    // - 8 = 1 from the good solve.
    form->Label7->setText(QStringLiteral("earlier"));
    click(form->Command1);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("earlier"));
    EXPECT_EQ(form->Label11->text(), QStringLiteral("1"));
    EXPECT_EQ(form->List1->entryCount(), 1);
    EXPECT_EQ(focused(), form->Text1);
}

// 1E198 written out in full.
const std::string writtenOut1E198 = "1" + std::string(198, '0');

// The row keeps only the c_str() pointer, so writtenOut1E198 must be defined above this table and
// outlive it. Its square, 1E396, is past the largest double, about 1,8E308. In the last row D is
// near 1E200, yet a root is near -1E400.
const FailCase failCases[] = {
    // a, b, c
    {"0", "2", "1"}, // no square term
    {"0", "0", "0"},
    {"0", "0", "5"},
    {"1", "", "1"}, // no number
    {"-", "1", "1"},
    {"1", "+", "1"},
    {"1", ",", "1"},
    {"", "", ""},
    {"5-", "1", "1"},
    {"1", writtenOut1E198.c_str(), "1"}, // b² overflows
    {"1E300", "1", "1E300"},             // the discriminant overflows
    {"-1E300", "1E150", "1E300"},
    {"1E-300", "1E100", "1"}, // a root overflows
};

INSTANTIATE_TEST_SUITE_P(Failures, SolveFailure, ::testing::ValuesIn(failCases), ByContent());

// Runs once without a row, so GetParam() must not be called here.
TEST_F(SolveFailure, NoChosenDecimalsFailsAndKeepsTheWidth)
{
    start();
    choose(3);
    solve(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-2"));
    // After a solve Approx is one above the chosen index, here 3 + 1.
    ASSERT_EQ(form->Approx, 4);
    form->Combo1->setChosenIndex(-1);
    form->Label7->setText(QString());
    click(form->Command1);
    EXPECT_EQ(form->Approx, 4);
    EXPECT_EQ(form->Label7->text(), QString());
    EXPECT_EQ(focused(), form->Text1);
}

TEST_F(SolveFailure, ChoosingDecimalsCutsOnlyAtTheNextSolve)
{
    start();
    choose(2);
    solve(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-2"));
    choose(5);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=1,41; x2=-1,41"));
    EXPECT_EQ(form->Approx, 3);
    // The fields still hold 1, 0, -2, so a bare click solves them again with five decimals.
    click(form->Command1);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=1,41421; x2=-1,41421"));
}
