// The journal list: recording, selecting, deleting, clearing, its buttons.

#include "journal/journal.h"
#include "support/formfixture.h"

struct ShownCase {
    const char *entry;
    const char *shown;
};

void PrintTo(const ShownCase &c, std::ostream *os) { *os << "{\"" << c.entry << "\", \"" << c.shown << "\"}"; }
std::string rowName(const ShownCase &c) { return namePart(c.entry); }

class ResultShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ResultShown, ForTheSelectedEntry)
{
    EXPECT_EQ(journal::resultShownFor(QString::fromUtf8(GetParam().entry)),
              QString::fromUtf8(GetParam().shown));
}

const ShownCase shownCases[] = {
    // entry, what Label7 shows
    {"1) x1=2; x2=1", "x1=2; x2=1"},
    {"2) x=1", "x=1"},
    {"3) Нет решений", "Нет решений"},
    {"4) a=1; b=-3; c=2", ""},
    {"5) x1=2; x2=1 ", "x1=2; x2=1 "}, // read from a file
    {"6) X=1", "Нет решений"},         // capital X is no x
    {"7) х=1", "Нет решений"},         // Cyrillic х is no x
    {"8) А=1", "Нет решений"},         // Cyrillic А is no a
    {"", "Нет решений"},
    {"9) xa", "xa"},
    {"10) ax", "x"},
};

INSTANTIATE_TEST_SUITE_P(Entries, ResultShown, ::testing::ValuesIn(shownCases), ByContent());

class JournalList : public FormTest {
protected:
};

TEST_F(JournalList, ButtonsFollowTheirStateTable)
{
    start();
    EXPECT_EQ(journalButtons(), (JournalButtons{false, false, false})); // start

    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=2; x2=1")});
    EXPECT_EQ(form->List1->selectedIndex(), 0);
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true})); // add

    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    form->Command7->setEnabled(false); // as after a save
    click(form->Command6);
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=2; x2=1")});
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true})); // delete, list not empty

    click(form->Command6);
    EXPECT_TRUE(journalEntries().isEmpty());
    EXPECT_EQ(form->List1->selectedIndex(), -1);
    EXPECT_EQ(journalButtons(), (JournalButtons{false, false, true})); // delete, list emptied: Save stays

    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    solveAgain(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-4"));
    form->List1->setSelectedIndex(-1);
    form->Command7->setEnabled(false);
    ASSERT_TRUE(ui::moveFocus(form->Command6));
    click(form->Command6); // nothing selected: nothing at all happens
    EXPECT_EQ(journalEntries().size(), 2);
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, false}));
    EXPECT_EQ(focused(), form->Command6);

    form->Label7->setText(QStringLiteral("kept"));
    click(form->Command4);
    EXPECT_TRUE(journalEntries().isEmpty());
    EXPECT_EQ(journalButtons(), (JournalButtons{false, false, false})); // clear
    EXPECT_EQ(form->Label7->text(), QStringLiteral("kept"));
    EXPECT_EQ(focused(), form->Text1);

    solveAgain(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=2; x2=1")}); // numbered 1 again
}

TEST_F(JournalList, NumbersRepeatAfterADeletion)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    form->List1->setSelectedIndex(1);
    click(form->Command6);
    EXPECT_EQ(form->List1->selectedIndex(), 1); // the last entry, not a neighbour
    EXPECT_EQ(form->Label7->text(), QStringLiteral("Нет решений"));
    solveAgain(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-4"));
    EXPECT_EQ(journalEntries(), (QStringList{QStringLiteral("1) x1=2; x2=1"), QStringLiteral("3) Нет решений"),
                                             QStringLiteral("3) x1=2; x2=-2")}));
    EXPECT_EQ(focused(), form->Text1);
}

TEST_F(JournalList, SelectingAnEntryShowsItsResult)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));

    const QRect first = form->List1->entryRect(0);
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));

    QTest::keyClick(form->List1, Qt::Key_Down);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=1"));

    // A click on the entry already selected shows it again.
    form->Label7->setText(QString());
    const QRect second = form->List1->entryRect(1);
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=1"));
    // The discriminant box belongs to the solve.
    EXPECT_EQ(form->Label11->text(), QStringLiteral("-16"));
}

TEST_F(JournalList, NotRecordedOnlyWhileTheBoxIsTicked)
{
    start();
    ASSERT_TRUE(form->Check3->setValue(1));
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(form->List1->entryCount(), 0);
    EXPECT_FALSE(form->Command7->isEnabled());

    ASSERT_TRUE(form->Check3->setValue(2)); // greyed, as a settings file may give it
    click(form->Command1);
    EXPECT_EQ(form->List1->entryCount(), 1);
}

TEST_F(JournalList, AFullJournalRefusesTheNextRecord)
{
    start();
    for (int i = 0; i < journal::capacity; ++i)
        ASSERT_TRUE(form->addtojournal(QStringLiteral("x=1")));
    EXPECT_EQ(form->List1->entryText(journal::capacity - 1), QStringLiteral("32767) x=1"));
    form->Command7->setEnabled(false);
    form->Command6->setEnabled(false);

    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(form->List1->entryCount(), journal::capacity);
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_FALSE(form->Command6->isEnabled());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1")); // written before recording
    EXPECT_EQ(focused(), form->Text1);

    ASSERT_TRUE(form->Check2->setValue(1));
    type(form->Text4, QStringLiteral("5"));
    type(form->Text5, QStringLiteral("6"));
    click(form->Command5);
    EXPECT_EQ(form->List1->entryCount(), journal::capacity);
    EXPECT_EQ(form->Text2->text(), QStringLiteral("-11")); // fields written before recording
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_EQ(focused(), form->Text4);
}
