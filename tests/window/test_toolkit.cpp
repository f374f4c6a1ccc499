// The event rules the handlers rely on, as the widget layer gives them.

#include "support/formfixture.h"

#include <QGroupBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>

class Toolkit : public FormTest {};

TEST_F(Toolkit, CheckBoxHoldsThreeValuesAndClicksOnEveryChange)
{
    start();
    ui::CheckBox *box = form->Check2; // no handler of its own
    QSignalSpy clicks(box, &ui::CheckBox::valueChanged);
    EXPECT_EQ(box->value(), 0);
    EXPECT_TRUE(box->setValue(0));
    EXPECT_EQ(clicks.count(), 0); // the same value: no click
    EXPECT_TRUE(box->setValue(2));
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(box->setValue(3));
    EXPECT_FALSE(box->setValue(-1));
    EXPECT_EQ(box->value(), 2);

    // The user's clicks tick a greyed box and never come back to grey.
    const std::int16_t expected[] = {1, 0, 1, 0};
    for (std::int16_t v : expected) {
        click(box);
        EXPECT_EQ(box->value(), v);
    }
    ASSERT_TRUE(ui::moveFocus(box));
    press(box, Qt::Key_Space);
    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(clicks.count(), 6);
}

TEST_F(Toolkit, TextBoxReportsOnlyRealChanges)
{
    start();
    QSignalSpy changes(form->Text1, &QLineEdit::textChanged);
    form->Text1->setText(QStringLiteral("12"));
    form->Text1->setText(QStringLiteral("12"));
    EXPECT_EQ(changes.count(), 1);
    type(form->Text1, QStringLiteral("3"));
    EXPECT_EQ(changes.count(), 2);
    const QString longText(100000, QLatin1Char('7'));
    form->Text1->setText(longText);
    EXPECT_EQ(form->Text1->text(), longText);
}

// The codes a key-press handler receives, before the field takes the key.
TEST_F(Toolkit, KeyPressHandlerSeesEachTypedCharacterFirst)
{
    start();
    std::vector<int> codes;
    QString textSeen;
    form->Text4->setKeyPressHandler([&](std::int16_t &k) {
        codes.push_back(k);
        textSeen = form->Text4->text();
    });
    ASSERT_TRUE(ui::moveFocus(form->Text4));
    type(form->Text4, QStringLiteral("5a"));
    EXPECT_EQ(textSeen, QStringLiteral("5")); // the handler ran before "a" went in
    typeChar(form->Text4, QChar(u'ж'));
    press(form->Text4, Qt::Key_C, Qt::ControlModifier);
    press(form->Text4, Qt::Key_V, Qt::ControlModifier);
    press(form->Text4, Qt::Key_X, Qt::ControlModifier);
    press(form->Text4, Qt::Key_Z, Qt::ControlModifier);
    press(form->Text4, Qt::Key_Return);
    press(form->Text4, Qt::Key_Escape);
    press(form->Text4, Qt::Key_Backspace);
    press(form->Text4, Qt::Key_Delete);
    press(form->Text4, Qt::Key_Left);
    press(form->Text4, Qt::Key_Home);
    press(form->Text4, Qt::Key_End);
    EXPECT_EQ(codes, (std::vector<int>{'5', 'a', 0xE6, 3, 22, 24, 26, 13, 27, 8}));
}

TEST_F(Toolkit, KeyPressHandlerMayReplaceOrDropTheCharacter)
{
    start();
    form->Text4->setKeyPressHandler([](std::int16_t &k) {
        if (k == '1')
            k = 0xC0; // Cyrillic А in Windows-1251
        else if (k == '2')
            k = 0;
    });
    QSignalSpy changes(form->Text4, &QLineEdit::textChanged);
    type(form->Text4, QStringLiteral("2"));
    EXPECT_EQ(changes.count(), 0);
    type(form->Text4, QStringLiteral("132"));
    EXPECT_EQ(form->Text4->text(), QStringLiteral("А3"));
}

TEST_F(Toolkit, FocusMovesFailWhileHiddenOrDisabled)
{
    create();
    EXPECT_FALSE(ui::moveFocus(form->Text4)); // not yet shown
    ASSERT_TRUE(form->Check1->setValue(1));   // runs the one-root handler while hidden
    EXPECT_FALSE(form->Text5->isEnabled());
    start();
    EXPECT_EQ(focused(), form->Text1); // the failed move was not remembered
    EXPECT_FALSE(ui::moveFocus(form->Text5));
    EXPECT_EQ(focused(), form->Text1);
    EXPECT_TRUE(ui::moveFocus(form->Text4));
    EXPECT_EQ(focused(), form->Text4);
}

TEST_F(Toolkit, ListBoxClicksOnlyWhenAnEntryGetsSelected)
{
    start();
    ui::ListBox *list = form->List1;
    QSignalSpy clicks(list, &ui::ListBox::entrySelected);
    for (const char *e : {"1) x=1", "2) x=2", "3) x=3"})
        list->append(QString::fromLatin1(e));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list->lastAddedIndex(), 2);

    list->setSelectedIndex(1);
    EXPECT_EQ(clicks.count(), 1);
    list->setSelectedIndex(1); // selecting the selected entry again is a click too
    EXPECT_EQ(clicks.count(), 2);
    list->setSelectedIndex(-1);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(list->selectedText(), QString());

    list->setSelectedIndex(1);
    ASSERT_TRUE(list->removeAt(1)); // Qt would move the selection by itself
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_FALSE(list->removeAt(-1));
    EXPECT_FALSE(list->removeAt(2));

    ASSERT_TRUE(ui::moveFocus(list)); // taking the focus selects nothing
    EXPECT_EQ(clicks.count(), 3);
    press(list, Qt::Key_Down);
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_GE(list->selectedIndex(), 0);

    list->removeAll();
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_EQ(list->entryCount(), 0);
    EXPECT_EQ(list->selectedIndex(), -1);
}

// A scroll under a resting pointer brings another entry under it, as a
// move of the pointer would; with the pointer elsewhere there is none.
TEST_F(Toolkit, ListBoxEntryUnderThePointerFollowsAScroll)
{
    ui::ListBox *list = startWithJournalOfTwenty();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * list->entryRect(0).height());
    QSignalSpy entered(list, &QAbstractItemView::entered);
    const QPoint over = list->entryRect(1).center();

    QTest::mouseMove(form->Command1);
    bar->setValue(list->entryRect(0).height());
    EXPECT_EQ(entered.count(), 0);

    QTest::mouseMove(list->viewport(), over);
    ASSERT_TRUE(list->viewport()->underMouse());
    entered.clear();
    bar->setValue(bar->value() + list->entryRect(0).height());
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.front().front().value<QModelIndex>(), list->indexAt(over));
    EXPECT_EQ(list->indexAt(over).row(), 3);
}

TEST_F(Toolkit, EnterPressesTheFocusedButtonOnly)
{
    start();
    QSignalSpy presses(form->Command1, &QPushButton::clicked);
    ASSERT_TRUE(ui::moveFocus(form->Command1));
    press(form->Command1, Qt::Key_Return);
    ASSERT_TRUE(ui::moveFocus(form->Command1)); // the solve takes the focus to a
    press(form->Command1, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(ui::moveFocus(form->Command1));
    press(form->Command1, Qt::Key_Space);
    EXPECT_EQ(presses.count(), 3);
    form->Command1->setEnabled(false);
    EXPECT_FALSE(ui::moveFocus(form->Command1));
}

// The frames' style keeps each caption's width: a new caption or font of the
// same frame is measured anew, and the line breaks for the caption it shows.
TEST_F(Toolkit, FrameCaptionFollowsItsTextAndFont)
{
    start();
    QGroupBox *frame = form->Frame3;
    const auto captionWidth = [frame] {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return frame->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame)
            .width();
    };
    const int before = captionWidth();
    EXPECT_EQ(before, frame->fontMetrics().horizontalAdvance(frame->title()));
    frame->setTitle(frame->title() + QStringLiteral(" и ещё"));
    EXPECT_EQ(captionWidth(), frame->fontMetrics().horizontalAdvance(frame->title()));
    EXPECT_GT(captionWidth(), before);
    QFont larger = frame->font();
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    frame->setFont(larger);
    EXPECT_EQ(captionWidth(), frame->fontMetrics().horizontalAdvance(frame->title()));
}
