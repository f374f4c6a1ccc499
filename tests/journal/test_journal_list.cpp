// The journal list: recording, selecting, deleting, clearing, its buttons.

#include "journal/journal.h"
#include "support/formfixture.h"

#include <QFontInfo>
#include <QScrollBar>

#include <functional>

// Checks the journal list from three sides. A table fixes the text shown for a selected entry;
// tests on the form then solve equations and click the buttons, comparing entries, button states,
// labels and focus after each action. The last test works on the list box directly and compares
// its scroll bars with a fresh layout after every step. Within a test each action builds on the
// state the previous one left, so the order of the calls matters.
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

// The rows fit one rule: the text from the first small Latin x to the end is shown; without an x,
// an entry with a small Latin a shows nothing; with neither, it is "Нет решений". So "10) ax"
// gives "x", while "9) xa" is kept whole.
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
    // A new entry becomes the selected one, which is why Command6 below can delete without a
    // selection being made first.
    EXPECT_EQ(form->List1->selectedIndex(), 0);
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true})); // add

    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    // Switched off by hand so that the check after the deletion proves that deleting turns Save on
    // again.
    form->Command7->setEnabled(false); // as after a save
    click(form->Command6);
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=2; x2=1")});
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true})); // delete, list not empty

    click(form->Command6);
    // An emptied list is still a change that can be saved, so only the first two buttons go off.
    EXPECT_TRUE(journalEntries().isEmpty());
    EXPECT_EQ(form->List1->selectedIndex(), -1);
    EXPECT_EQ(journalButtons(), (JournalButtons{false, false, true})); // delete, list emptied: Save stays

    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    solveAgain(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-4"));
    form->List1->setSelectedIndex(-1);
    // With Save off and the focus on the button itself, a deletion that did anything would show in
    // the button states or in the focus.
    form->Command7->setEnabled(false);
    ASSERT_TRUE(ui::moveFocus(form->Command6));
    click(form->Command6); // nothing selected: nothing at all happens
    EXPECT_EQ(journalEntries().size(), 2);
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, false}));
    EXPECT_EQ(focused(), form->Command6);

    // A marker text: clearing the list must not touch the label.
    form->Label7->setText(QStringLiteral("kept"));
    click(form->Command4);
    EXPECT_TRUE(journalEntries().isEmpty());
    EXPECT_EQ(journalButtons(), (JournalButtons{false, false, false})); // clear
    EXPECT_EQ(form->Label7->text(), QStringLiteral("kept"));
    EXPECT_EQ(focused(), form->Text1);

    solveAgain(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=2; x2=1")}); // numbered 1 again
}

// The next number is the count of entries plus one. Three entries less the second leave 1) and 3);
// the count is 2, so the next entry is 3) again.
TEST_F(JournalList, NumbersRepeatAfterADeletion)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    // Selects "2) x=1", so the deletion takes an entry from the middle.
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

    // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list itself.
    const QRect first = form->List1->entryRect(0);
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));

    QTest::keyClick(form->List1, Qt::Key_Down);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=1"));

    // A click on the entry already selected shows it again.
    form->Label7->setText(QString());
    // The label was emptied first, so the text checked below can only come from this click.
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
    // The box affects only the recording; the result is shown all the same.
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(form->List1->entryCount(), 0);
    EXPECT_FALSE(form->Command7->isEnabled());

    // Only the value 1 holds back the recording. With 2 the same equation, solved again, is
    // recorded.
    ASSERT_TRUE(form->Check3->setValue(2)); // greyed, as a settings file may give it
    click(form->Command1);
    EXPECT_EQ(form->List1->entryCount(), 1);
}

TEST_F(JournalList, AFullJournalRefusesTheNextRecord)
{
    start();
    // Entries are added directly, without solving an equation each time, and every one up to the
    // capacity must be accepted.
    for (int i = 0; i < journal::capacity; ++i)
        ASSERT_TRUE(form->addtojournal(QStringLiteral("x=1")));
    EXPECT_EQ(form->List1->entryText(journal::capacity - 1), QStringLiteral("32767) x=1"));
    // A successful record would switch both buttons on, so their staying off shows that nothing
    // was recorded.
    form->Command7->setEnabled(false);
    form->Command6->setEnabled(false);

    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(form->List1->entryCount(), journal::capacity);
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_FALSE(form->Command6->isEnabled());
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1")); // written before recording
    EXPECT_EQ(focused(), form->Text1);

    // The second way to a record: Command5 builds the equation from its roots. Roots 5 and 6 give
    // the middle coefficient -(5 + 6) = -11.
    ASSERT_TRUE(form->Check2->setValue(1));
    type(form->Text4, QStringLiteral("5"));
    type(form->Text5, QStringLiteral("6"));
    click(form->Command5);
    EXPECT_EQ(form->List1->entryCount(), journal::capacity);
    EXPECT_EQ(form->Text2->text(), QStringLiteral("-11")); // fields written before recording
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_EQ(focused(), form->Text4);
}

namespace {

// Which scroll bars the list shows, and the room they leave the entries.
struct BarsShown {
    bool vertical, horizontal;
    QRect viewport;
    // The viewport is compared too, so the right bars with a wrong area for the entries still
    // count as a difference.
    bool operator==(const BarsShown &) const = default;
    friend void PrintTo(const BarsShown &b, std::ostream *os)
    {
        *os << "vertical=" << b.vertical << " horizontal=" << b.horizontal << " viewport=" << b.viewport.x()
            << "," << b.viewport.y() << " " << b.viewport.width() << "x" << b.viewport.height();
    }
};

// isVisible() is true only while the window is shown as well, so the form must have been started.
BarsShown barsOf(const ui::ListBox *list)
{
    return {list->verticalScrollBar()->isVisible(), list->horizontalScrollBar()->isVisible(),
            list->viewport()->geometry()};
}

// The bars as Qt lays them out from nothing: the layout a request for it
// runs, whatever the list skipped before.
BarsShown barsLaidOutAnew(ui::ListBox *list)
{
    // The event queue takes ownership of the event and deletes it, so it has to be made with new.
    QCoreApplication::postEvent(list, new QEvent(QEvent::LayoutRequest));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // the request that showing or hiding a bar posts
    return barsOf(list);
}

// arg() replaces both places of %1, so 3 gives "3) x=3".
QString shortEntry(int number) { return QStringLiteral("%1) x=%1").arg(number); }

} // namespace

// Each step changes the entries, the list's size or its font; then the bars
// are those it needs, and as Qt's own layout from nothing puts them.
TEST_F(JournalList, ScrollBarsComeAndGoAsTheEntriesNeed)
{
    start();
    ui::ListBox *list = form->List1;
    const QSize size = list->size();
    const QFont font = list->font();
    QFont larger = font;
    // QFontInfo gives the size in pixels even where the font was set in points; QFont::pixelSize()
    // would then return -1.
    larger.setPixelSize(QFontInfo(font).pixelSize() * 3);
    const QString longEntry = QStringLiteral("99) x1=-1,2345678901; x2=9876543210,0123456789 a=1; b=2; c=3");
    // count is the total to reach, not the number to add; a list that already has as many is left
    // alone.
    const auto fill = [list](int count) {
        while (list->entryCount() < count)
            list->append(shortEntry(list->entryCount() + 1));
    };
    // The rows the viewport holds without a horizontal bar.
    const auto rowsHeld = [list] { return list->viewport()->height() / list->entryRect(0).height(); };
    // The frame is whatever the viewport does not cover, a visible horizontal bar included, so
    // this is called while that bar is hidden. The row height comes from entry 0, so the list must
    // not be empty.
    const auto toFit = [list](int rows) {
        const int frame = list->height() - list->viewport()->height();
        list->resize(list->width(), frame + rows * list->entryRect(0).height());
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        bool vertical, horizontal;
    };
    // Each step starts from the entries, size and font the one before it left, so steps cannot be
    // moved or removed alone.
    const Step steps[] = {
        {"a few short entries", [&] { fill(2); }, false, false},
        {"more entries than the rows shown", [&] { fill(rowsHeld() + 1); }, true, false},
        {"one more in a list that scrolls", [&] { fill(list->entryCount() + 1); }, true, false},
        {"an entry wider than the list", [&] { list->append(longEntry); }, true, true},
        {"the wide entry removed", [&] { list->removeAt(list->entryCount() - 1); }, true, false},
        {"the list made tall enough for all", [&] { toFit(list->entryCount()); }, false, false},
        {"the list at its size again", [&] { list->resize(size); }, true, false},
        {"entries removed until all fit",
         [&] {
             // Removes from the top until two entries remain, few enough to fit at the usual size.
             while (list->entryCount() > 2)
                 list->removeAt(0);
         },
         false, false},
        {"a font too large for them", [&] { list->setFont(larger); }, true, false},
        {"the font again", [&] { list->setFont(font); }, false, false},
        {"rows that just fill the list",
         [&] {
             list->removeAll();
             // Two entries go in first so that toFit() has a row to measure; the third then fills
             // the list exactly.
             fill(2);
             toFit(3);
             fill(3);
         },
         false, false},
        // The horizontal bar takes the room of a row, so that the vertical
        // one is needed too.
        {"a wide entry in place of the last",
         [&] {
             list->removeAt(2);
             list->append(longEntry);
         },
         true, true},
        {"all removed", [&] { list->removeAll(); }, false, false},
        {"the list at its size with a wide entry",
         [&] {
             // One wide entry in a list of the usual height needs the horizontal bar only, as
             // there is room to spare below it.
             list->resize(size);
             list->append(longEntry);
         },
         false, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The list may bring its bars up to date only from the event loop, so the expected state
        // is waited for.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return list->verticalScrollBar()->isVisible() == step.vertical
                   && list->horizontalScrollBar()->isVisible() == step.horizontal;
        })) << "the bars shown: "
            << testing::PrintToString(barsOf(list));
        QCoreApplication::processEvents();
        // Stored before the second layout runs, because barsLaidOutAnew() changes the very list
        // that is being compared.
        const BarsShown before = barsOf(list);
        EXPECT_EQ(before, barsLaidOutAnew(list));
    }
}
