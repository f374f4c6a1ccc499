// Solving from the window: type a, b and c, choose the decimals, press Solve.

#include "support/formfixture.h"

struct SolveCase {
    const char *a, *b, *c;
    int selector;
    const char *result;       // Label7
    const char *discriminant; // Label11
};

void PrintTo(const SolveCase &s, std::ostream *os)
{
    *os << "a=" << s.a << " b=" << s.b << " c=" << s.c << " selector=" << s.selector;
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

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SolveTable,
    ::testing::Values(
        SolveCase{"1", "-3", "2", 2, "x1=2; x2=1", "1"},
        SolveCase{"2", "-6", "4", 2, "x1=2; x2=1", "4"},
        SolveCase{"1", "-2", "1", 2, "x=1", "0"},
        SolveCase{"1", "0", "-2", 2, "x1=1,41; x2=-1,41", "8"},
        SolveCase{"1", "0", "-2", 0, "x1=1; x2=-1", "8"},
        SolveCase{"1", "0", "-2", 10, "x1=1,4142135623; x2=-1,4142135623", "8"},
        SolveCase{"1", "2", "5", 2, "Нет решений", "-16"},
        SolveCase{"-1", "0", "4", 2, "x1=-2; x2=2", "16"},
        SolveCase{"1", "0", "0", 2, "x=0", "0"},
        SolveCase{"0,5", ",5", "-1", 3, "x1=1; x2=-2", "2,25"},
        SolveCase{"+1", "-1,5", "0,5", 1, "x1=1; x2=0,5", "0,25"},
        // The root near zero does not cancel away.
        SolveCase{"3", "-1000000000", "2", 2, "x1=333333333,33; x2=2E-09", "1E+18"},
        SolveCase{"1", "-100000000", "1", 2, "x1=100000000; x2=1E-08", "1E+16"},
        // b² and 4ac nearly cancel: two roots, not one.
        SolveCase{"94906265,625", "-189812534", "94906268,375", 10,
                  "x1=1,0000000289; x2=1", "7,5625"},
        SolveCase{"0,0000000001", "0", "-0,0000000001", 2, "x1=1; x2=-1", "4E-20"}));

// A failure leaves both boxes as they were and the focus returns to a.
struct FailCase {
    const char *a, *b, *c;
};

void PrintTo(const FailCase &s, std::ostream *os)
{
    auto shortened = [](std::string t) { return t.size() > 12 ? t.substr(0, 12) + "..." : t; };
    *os << "a=" << shortened(s.a) << " b=" << shortened(s.b) << " c=" << shortened(s.c);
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
    form->Label7->setText(QStringLiteral("earlier"));
    click(form->Command1);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("earlier"));
    EXPECT_EQ(form->Label11->text(), QStringLiteral("1"));
    EXPECT_EQ(form->List1->entryCount(), 1);
    EXPECT_EQ(focused(), form->Text1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SolveFailure,
    ::testing::Values(FailCase{"0", "2", "1"}, FailCase{"0", "0", "0"}, FailCase{"0", "0", "5"},
                      FailCase{"1", "", "1"}, FailCase{"-", "1", "1"}, FailCase{"1", "+", "1"},
                      FailCase{"1", ",", "1"}, FailCase{"", "", ""},
                      FailCase{"1", "1" "0000000000000000000000000000000000000000000000000"
                                     "0000000000000000000000000000000000000000000000000000000"
                                     "0000000000000000000000000000000000000000000000000000000"
                                     "000000000000000000000000000000000000000",
                               "1"},
                      FailCase{"1E300", "1", "1E300"}, FailCase{"-1E300", "1E150", "1E300"},
                      FailCase{"1E-300", "1E100", "1"}, FailCase{"5-", "1", "1"}));

TEST_F(SolveFailure, NoChosenDecimalsFailsAndKeepsTheWidth)
{
    start();
    choose(3);
    solve(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-2"));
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
    click(form->Command1);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=1,41421; x2=-1,41421"));
}
