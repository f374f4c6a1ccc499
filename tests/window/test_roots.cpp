// Coefficients from roots and the one-root lock of x2 to x1.

#include "support/formfixture.h"

// One row of the table: the text typed for each root, the index chosen in the selector, and the
// exact text expected in Text2 and Text3. Numbers stay strings because decimal comma, rounding and
// sign are all compared as shown.
struct RootsCase {
    const char *x1, *x2;
    int selector;
    const char *b, *c;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row through it; without
// it the struct would appear as raw bytes.
void PrintTo(const RootsCase &r, std::ostream *os)
{
    *os << "{\"" << r.x1 << "\", \"" << r.x2 << "\", " << r.selector << ", \"" << r.b << "\", \"" << r.c
        << "\"}";
}

// Built from the inputs alone, so two rows with the same x1, x2 and selector get the same name.
std::string rowName(const RootsCase &r)
{
    return join({"x1" + namePart(r.x1), "x2" + namePart(r.x2), "Selector" + std::to_string(r.selector)});
}

// The TEST_F cases share this fixture but run without a parameter, so they must not call
// GetParam().
class RootsTable : public FormTest, public ::testing::WithParamInterface<RootsCase> {};

TEST_P(RootsTable, WritesTheReducedEquation)
{
    const auto &row = GetParam();
    start();
    // Chosen before the click because it decides the rounding: 0,1 and 0,2 give -0,3 and 0,02 at
    // index 2, but -0 and 0 at index 0.
    choose(row.selector);
    type(form->Text4, QString::fromUtf8(row.x1));
    type(form->Text5, QString::fromUtf8(row.x2));
    click(form->Command5);
    EXPECT_EQ(form->Text1->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Text2->text(), QString::fromUtf8(row.b));
    EXPECT_EQ(form->Text3->text(), QString::fromUtf8(row.c));
    EXPECT_EQ(form->List1->entryCount(), 0); // "Запись в журнал" is off
    EXPECT_EQ(focused(), form->Text4);
}

// b is the negated sum and c the product: -2 and -3 give 5 and 6. A negative b that rounds to zero
// keeps its sign ("-0"), while two zero roots give a plain "0".
const RootsCase rootsCases[] = {
    // x1, x2, selector index, Text2 (b), Text3 (c)
    {"2", "1", 2, "-3", "2"},         {"0,1", "0,2", 2, "-0,3", "0,02"}, {"0,1", "0,2", 0, "-0", "0"},
    {"1,2345", "0", 2, "-1,23", "0"}, {"-2", "-3", 2, "5", "6"},         {"0", "0", 2, "0", "0"},
};

INSTANTIATE_TEST_SUITE_P(Roots, RootsTable, ::testing::ValuesIn(rootsCases), ByContent());

// The one root 0,7 gives 1; -1,4; 0,49, which solves back to it, and the
// journal keeps both entries in their form.
TEST_F(RootsTable, ADecimalDoubleRootSolvesBack)
{
    start();
    choose(10);
    click(form->Check1);
    click(form->Check2);
    type(form->Text4, QStringLiteral("0,7"));
    click(form->Command5);
    // b²-4ac is 1,96-1,96=0 on paper, but in doubles 1,4*1,4 falls just below 1,96; taken as it
    // stands, that negative difference would lose the root expected below.
    EXPECT_EQ(form->Text2->text(), QStringLiteral("-1,4"));
    EXPECT_EQ(form->Text3->text(), QStringLiteral("0,49"));
    click(form->Command1);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=0,7"));
    EXPECT_EQ(form->Label11->text(), QStringLiteral("0"));
    // Asserted, so that the entries below are not read unless both exist.
    ASSERT_EQ(form->List1->entryCount(), 2);
    EXPECT_EQ(form->List1->entryText(0), QStringLiteral("1) a=1; b=-1,4; c=0,49"));
    EXPECT_EQ(form->List1->entryText(1), QStringLiteral("2) x=0,7"));
}

TEST_F(RootsTable, ResultSolvesBackToTheRoots)
{
    start();
    choose(2);
    type(form->Text4, QStringLiteral("2"));
    type(form->Text5, QStringLiteral("1"));
    click(form->Command5);
    click(form->Command1);
    // The larger root comes first: (3+1)/2=2, then (3-1)/2=1.
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
}

TEST_F(RootsTable, RecordedCoefficientsEmptyTheResultBox)
{
    start();
    choose(2);
    ASSERT_TRUE(form->Check2->setValue(1));
    ASSERT_TRUE(form->Check3->setValue(1)); // governs only the solve's recording
    // A leftover result put there beforehand, so that the empty label below proves it was cleared.
    form->Label7->setText(QStringLiteral("x=5"));
    type(form->Text4, QStringLiteral("2"));
    type(form->Text5, QStringLiteral("1"));
    click(form->Command5);
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) a=1; b=-3; c=2")});
    EXPECT_EQ(form->List1->selectedIndex(), 0);
    EXPECT_EQ(form->Label7->text(), QString());
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true}));
    EXPECT_EQ(focused(), form->Text4);
}

TEST_F(RootsTable, OneRootLockAtEveryStep)
{
    start();
    choose(2);
    // Gives the tick something to overwrite; an untouched box would be empty anyway.
    type(form->Text5, QStringLiteral("9"));
    click(form->Check1); // tick: x2 takes x1 (empty) and is locked
    EXPECT_EQ(form->Check1->value(), 1);
    EXPECT_EQ(form->Text5->text(), QString());
    EXPECT_FALSE(form->Text5->isEnabled());
    EXPECT_EQ(focused(), form->Text4);

    type(form->Text4, QStringLiteral("1,5"));
    EXPECT_EQ(form->Text5->text(), QStringLiteral("1,5"));
    click(form->Command5);
    EXPECT_EQ(form->Text2->text(), QStringLiteral("-3"));
    EXPECT_EQ(form->Text3->text(), QStringLiteral("2,25"));

    click(form->Check1); // untick: x2 free again, its text kept
    EXPECT_EQ(form->Check1->value(), 0);
    EXPECT_TRUE(form->Text5->isEnabled());
    EXPECT_EQ(form->Text5->text(), QStringLiteral("1,5"));
    EXPECT_EQ(focused(), form->Text4);

    // Typing appends to the kept 1,5. That x2 stays at 1,5 shows it no longer follows x1.
    type(form->Text4, QStringLiteral("7"));
    EXPECT_EQ(form->Text4->text(), QStringLiteral("1,57"));
    EXPECT_EQ(form->Text5->text(), QStringLiteral("1,5"));
}

TEST_F(RootsTable, AGreyedOneRootOptionDoesNotLock)
{
    create();
    // Set before start(), so the form starts with the box already greyed; only value 1 locks x2.
    ASSERT_TRUE(form->Check1->setValue(2));
    start();
    EXPECT_TRUE(form->Text5->isEnabled());
    type(form->Text4, QStringLiteral("3"));
    EXPECT_EQ(form->Text5->text(), QString());
    // A click on the greyed box ticks it.
    click(form->Check1);
    EXPECT_EQ(form->Check1->value(), 1);
    EXPECT_EQ(form->Text5->text(), QStringLiteral("3"));
    EXPECT_FALSE(form->Text5->isEnabled());
}

TEST_F(RootsTable, AnUnreadableRootChangesNoField)
{
    start();
    type(form->Text4, QStringLiteral("2"));
    click(form->Command5); // x2 empty, lock off
    // Even the constant 1 is held back until both roots can be read.
    EXPECT_EQ(form->Text1->text(), QString());
    EXPECT_EQ(form->Text2->text(), QString());
    EXPECT_EQ(form->Text3->text(), QString());
    EXPECT_EQ(form->List1->entryCount(), 0);
    EXPECT_EQ(focused(), form->Text4);
}

TEST_F(RootsTable, OverflowingRootsChangeNoField)
{
    start();
    // Recording is on, so the empty journal below shows that the failure itself adds no entry.
    ASSERT_TRUE(form->Check2->setValue(1));
    form->Text4->setText(QStringLiteral("1E300"));
    form->Text5->setText(QStringLiteral("1E300"));
    click(form->Command5); // the product is beyond the range of a double
    EXPECT_EQ(form->Text1->text(), QString());
    // The sum, 2E300, still fits a double, so b alone could be shown; it stays empty because c,
    // 1E600, does not fit.
    EXPECT_EQ(form->Text2->text(), QString());
    EXPECT_EQ(form->List1->entryCount(), 0);
    EXPECT_EQ(focused(), form->Text4);
}
