// The Clear fields button: what enables it, and what the clearing empties
// and leaves alone.

#include "journal/logfile.h"
#include "support/formfixture.h"

#include <QFile>

namespace {

// Drives the main window by keys, clicks and direct setText calls, and checks when Command2
// becomes enabled and what a click on it empties. The parameterized cases run once for each field
// from Text1 to Text5; the others combine the button with a solve, the one-root lock, coefficients
// computed from roots, and the journal. Together they hold that a change of a field's text enables
// the button, while a result that only appears in Label7 does not. The helpers reach the controls
// through form, so the window has to exist before they are called.
class Clearing : public FormTest {
protected:
    // n counts from 1 as the object names do, so field(1) is all[0], Text1; it must lie in 1 to 5,
    // as nothing checks it.
    ui::TextBox *field(int n) const
    {
        ui::TextBox *const all[] = {form->Text1, form->Text2, form->Text3, form->Text4, form->Text5};
        return all[n - 1];
    }
    void expectFieldsEmpty()
    {
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(field(n)->text(), QString()) << "Text" << n;
    }
};

// Each of the five fields enables the button by a change, typed or deleted.
class ClearingEachField : public Clearing, public ::testing::WithParamInterface<int> {};

// The button follows changes, not contents: after "4" is typed and deleted the field is as empty
// as at the start, yet the button stays enabled.
TEST_P(ClearingEachField, OneTypedDigitEnablesItAndDeletingItKeepsItEnabled)
{
    start();
    ui::TextBox *f = field(GetParam());
    ASSERT_FALSE(form->Command2->isEnabled());
    ASSERT_TRUE(ui::moveFocus(f));
    type(f, QStringLiteral("4"));
    EXPECT_TRUE(form->Command2->isEnabled());
    press(f, Qt::Key_Backspace);
    EXPECT_EQ(f->text(), QString());
    EXPECT_TRUE(form->Command2->isEnabled());
}

// Key presses alone must not count: the field stays empty throughout, so there is no change of
// text to react to.
TEST_P(ClearingEachField, DroppedCharactersLeaveItDisabled)
{
    start();
    ui::TextBox *f = field(GetParam());
    ASSERT_TRUE(ui::moveFocus(f));
    type(f, QStringLiteral("x я;"));
    press(f, Qt::Key_V, Qt::ControlModifier);
    press(f, Qt::Key_Backspace); // accepted, but an empty field does not change
    EXPECT_EQ(f->text(), QString());
    EXPECT_FALSE(form->Command2->isEnabled());
}

// setText passes by the key handling, so this holds only if the enabling hangs on the text itself.
TEST_P(ClearingEachField, ProgramWritingTheFieldEnablesIt)
{
    start();
    field(GetParam())->setText(QStringLiteral("7"));
    EXPECT_TRUE(form->Command2->isEnabled());
}

// The end of Range is exclusive: 1 to 5, the numbers field() takes.
INSTANTIATE_TEST_SUITE_P(Fields, ClearingEachField, ::testing::Range(1, 6),
                         [](const auto &test) { return "Text" + std::to_string(test.param); });

TEST_F(Clearing, AfterASolveEmptiesFieldsAndResultsAndEndsDisabledInTheAField)
{
    start();
    // The discriminant is 9 - 8 = 1, so the roots are (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1.
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    type(form->Text4, QStringLiteral("2"));
    type(form->Text5, QStringLiteral("-1,5"));
    ASSERT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    ASSERT_FALSE(form->Label11->text().isEmpty());
    ASSERT_TRUE(form->Command2->isEnabled());

    // Emptying a field is itself a change of its text, which elsewhere enables the button; after
    // this click it must still end disabled.
    click(form->Command2);
    expectFieldsEmpty();
    EXPECT_EQ(form->Label7->text(), QString());
    EXPECT_EQ(form->Label11->text(), QString());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_EQ(focused(), form->Text1);
}

TEST_F(Clearing, UnderTheOneRootLockEmptiesBothRootsAndKeepsTheLock)
{
    start();
    click(form->Check1);
    ASSERT_EQ(form->Check1->value(), 1);
    // Only Text4 is typed into; under the lock Text5 is disabled and takes over the same text.
    type(form->Text4, QStringLiteral("1,5"));
    ASSERT_EQ(form->Text5->text(), QStringLiteral("1,5"));

    click(form->Command2);
    EXPECT_EQ(form->Text4->text(), QString());
    EXPECT_EQ(form->Text5->text(), QString());
    EXPECT_EQ(form->Check1->value(), 1);
    EXPECT_FALSE(form->Text5->isEnabled());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_EQ(focused(), form->Text1);

    // The lock still works afterwards.
    type(form->Text4, QStringLiteral("3"));
    EXPECT_EQ(form->Text5->text(), QStringLiteral("3"));
}

TEST_F(Clearing, CoefficientsFromRootsEnableItWithNothingTyped)
{
    start();
    form->Text4->setText(QStringLiteral("2"));
    form->Text5->setText(QStringLiteral("1"));
    // Writing the roots has already enabled the button; switched off here, it can only be enabled
    // again by the coefficients that Command5 writes. For roots 2 and 1, b is -(2 + 1) = -3.
    form->Command2->setEnabled(false); // as if the roots had come before a clearing
    click(form->Command5);
    ASSERT_EQ(form->Text2->text(), QStringLiteral("-3"));
    EXPECT_TRUE(form->Command2->isEnabled());
}

TEST_F(Clearing, SelectingAJournalEntryShowsItsResultButEnablesNothing)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    click(form->Command2);
    ASSERT_FALSE(form->Command2->isEnabled());
    ASSERT_EQ(form->List1->entryCount(), 1);
    const QRect entry = form->List1->entryRect(0);
    // The clearing emptied Label7, so the result seen there next can only come from the clicked
    // entry.
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_FALSE(form->Command2->isEnabled());
}

TEST_F(Clearing, ALoadedJournalEntryShowsItsResultButEnablesNothing)
{
    // A fixed date and time keep the file's content the same on every run.
    const journal::LineClock clock{[] { return QStringLiteral("01.02.2026"); },
                                   [] { return QStringLiteral("10:00:00"); }};
    QFile file(pathOf(QString::fromLatin1(journal::logFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(journal::encodeJournal({QStringLiteral("1) x1=2; x2=1"), QStringLiteral("2) x=3")}, clock));
    file.close();

    create();
    QStringList messages;
    // Set between create() and start(), so that a message from either the start or the load is
    // caught; the list must end empty.
    form->showMessage = [&messages](const QString &text) { messages << text; };
    start();
    click(form->Command8);
    ASSERT_EQ(form->List1->entryCount(), 2);
    // After a load Label7 shows the last entry without its number, so the click on the first one
    // makes a visible difference.
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=3"));
    const QRect first = form->List1->entryRect(0);
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Clearing, LeavesTheChoicesAndTheJournalAsTheyWere)
{
    start();
    choose(4);
    ASSERT_TRUE(form->Check2->setValue(1));
    ASSERT_TRUE(form->Check3->setValue(2));
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    form->Text1->setText(QStringLiteral("1"));
    form->Text2->setText(QStringLiteral("0"));
    form->Text3->setText(QStringLiteral("-4"));
    click(form->Command1);
    ASSERT_EQ(form->List1->entryCount(), 2);
    // The first of two entries, so a selection that jumped to the newest or was dropped would
    // show.
    form->List1->setSelectedIndex(0);
    const std::int16_t approx = form->Approx;
    const JournalButtons buttons = journalButtons();

    click(form->Command2);
    expectFieldsEmpty();
    EXPECT_EQ(form->Combo1->currentIndex(), 4);
    EXPECT_EQ(form->Approx, approx);
    EXPECT_EQ(form->Check1->value(), 0);
    EXPECT_EQ(form->Check2->value(), 1);
    EXPECT_EQ(form->Check3->value(), 2);
    EXPECT_EQ(journalEntries(),
              QStringList({QStringLiteral("1) x1=2; x2=1"), QStringLiteral("2) x1=2; x2=-2")}));
    EXPECT_EQ(form->List1->selectedIndex(), 0);
    EXPECT_EQ(journalButtons(), buttons);
    EXPECT_TRUE(form->Text5->isEnabled());
}

} // namespace
