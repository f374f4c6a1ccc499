// The main window as it opens: its frame, controls, menus, tab order.

#include "support/formfixture.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>

// Checks the main window before any real work is done in it: where each control sits, what it
// shows and allows at first, and how keyboard, mouse and screen reader reach it. A table of places
// feeds one parameterized test that looks each control up by its object name; the remaining tests
// share the plain MainWindow fixture. Tests that only read properties stop at create(), while
// those that depend on focus, key presses or the window's position on the screen call start().
// Solving appears here only as proof that a button was or was not pressed.
struct Place {
    const char *name;
    const char *parent; // "client" for the window's own controls
    // In twips, 1/1440 of an inch, counted from the top left corner of the parent and not of the
    // window.
    int left, top, width, height;
};

// Has to stay in the namespace of Place, where GoogleTest looks for it; otherwise a failing row
// may be printed as raw bytes.
void PrintTo(const Place &p, std::ostream *os)
{
    *os << '{' << p.name << ", " << p.parent << ", " << p.left << ", " << p.top << ", " << p.width << ", "
        << p.height << '}';
}
// Object names are unique in the table, so the name alone tells the rows apart.
std::string rowName(const Place &p) { return p.name; }

class ControlPlaces : public FormTest, public ::testing::WithParamInterface<Place> {};

TEST_P(ControlPlaces, AtTheirPlaceInTwips)
{
    create();
    const Place &p = GetParam();
    // The search goes down through the frames, so it finds a control under any parent; the parent
    // is therefore checked separately below.
    auto *control = form->findChild<QWidget *>(QString::fromLatin1(p.name));
    // Stops the test here, as the next lines use the pointer.
    ASSERT_NE(control, nullptr);
    // Lying over a frame does not make a control its child. Text1 at 600, 600 falls inside Frame1,
    // which spans 120 to 2052 across and 60 to 2532 down, but belongs to the client and is placed
    // by the client's coordinates.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(p.parent));
    EXPECT_EQ(control->geometry(), ui::twipsRect(p.left, p.top, p.width, p.height));
}

// The window's own controls and each frame's, as the frames group them.
const Place places[] = {
    // name, parent, left, top, width, height
    {"Frame1", "client", 120, 60, 1932, 2472},     {"Text1", "client", 600, 600, 1332, 288},
    {"Text2", "client", 600, 1080, 1332, 288},     {"Text3", "client", 600, 1560, 1332, 288},
    {"Frame3", "client", 2160, 60, 3912, 2472},    {"Frame2", "client", 120, 2580, 5952, 972},
    {"Frame4", "client", 120, 3600, 5952, 1032},   {"Command5", "client", 4260, 4140, 1692, 372},
    {"Command2", "client", 540, 4740, 1692, 372},  {"Command4", "client", 2412, 4740, 1680, 372},
    {"Command3", "client", 4260, 4752, 1692, 372}, {"Label1", "Frame1", 360, 240, 1452, 252},
    {"Label2", "Frame1", 120, 540, 372, 252},      {"Label3", "Frame1", 120, 1020, 372, 252},
    {"Label4", "Frame1", 120, 1500, 372, 252},     {"Command1", "Frame1", 480, 1980, 1332, 372},
    {"Label7", "Frame2", 144, 324, 3504, 420},     {"Label12", "Frame2", 3708, 0, 1272, 192},
    {"Label11", "Frame2", 3708, 324, 2124, 408},   {"Label5", "Frame3", 120, 240, 1152, 252},
    {"Combo1", "Frame3", 1356, 216, 576, 288},     {"Label6", "Frame3", 1980, 240, 1824, 252},
    {"Label8", "Frame3", 120, 600, 432, 252},      {"Check3", "Frame3", 1440, 576, 2352, 252},
    {"List1", "Frame3", 120, 840, 3672, 1008},     {"Command6", "Frame3", 108, 1980, 1176, 372},
    {"Command7", "Frame3", 1332, 1980, 1200, 372}, {"Command8", "Frame3", 2592, 1980, 1200, 372},
    {"Label9", "Frame4", 120, 240, 372, 252},      {"Text4", "Frame4", 540, 240, 1692, 288},
    {"Label10", "Frame4", 120, 600, 372, 252},     {"Text5", "Frame4", 540, 600, 1692, 288},
    {"Check1", "Frame4", 2400, 240, 2112, 192},    {"Check2", "Frame4", 2400, 564, 1656, 288},
};

// Makes one test of each row, so a misplaced control fails by itself and does not hide the others.
INSTANTIATE_TEST_SUITE_P(Controls, ControlPlaces, ::testing::ValuesIn(places), ByContent());

class MainWindow : public FormTest {};

TEST_F(MainWindow, OpensFixedAtItsPlaceWithTheFocusInA)
{
    start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavrel 1.02"));
    // The size is that of the area inside the menu bar and borders. It leaves 120 twips beyond the
    // outermost controls: Frame3 ends at 2160 + 3912 = 6072 of 6192, Command3 at 4752 + 372 = 5124
    // of 5244.
    EXPECT_EQ(form->centralWidget()->size(), QSize(ui::px(6192), ui::px(5244)));
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    // Measures the corner of the client area on the screen, so the height of the title and menu
    // bars does not enter into the numbers.
    EXPECT_EQ(form->centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(ui::px(2976), ui::px(2232)));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowIcon().pixmap(16, 16).isNull());
    EXPECT_EQ(focused(), form->Text1);
}

TEST_F(MainWindow, ControlsInTheirInitialState)
{
    start();
    for (ui::TextBox *field : {form->Text1, form->Text2, form->Text3, form->Text4, form->Text5}) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_TRUE(field->isEnabled());
        // A QLineEdit stops at 32767 characters unless told otherwise, so the limit must have been
        // raised; 1 << 20 is 1048576.
        EXPECT_GT(field->maxLength(), 1 << 20); // no length limit
    }
    EXPECT_TRUE(form->Label7->text().isEmpty());
    EXPECT_TRUE(form->Label11->text().isEmpty());
    EXPECT_TRUE(form->Label8->text().isEmpty());
    EXPECT_TRUE(journalEntries().isEmpty());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_EQ(journalButtons(), (JournalButtons{false, false, false}));
    for (ui::Button *b : {form->Command1, form->Command3, form->Command5, form->Command8})
        EXPECT_TRUE(b->isEnabled());
    // Stays 0 until a solve sets it; a solve with index 3 makes it 4.
    EXPECT_EQ(form->Approx, 0);
    QStringList items;
    for (int i = 0; i < form->Combo1->count(); ++i)
        items << form->Combo1->itemText(i);
    QStringList digits;
    for (int i = 0; i <= 10; ++i)
        digits << QString::number(i);
    // The entries run from 0 to 10 in order, so an entry's index is also its number of decimals.
    // Tests that choose by index rely on this.
    EXPECT_EQ(items, digits);
    EXPECT_FALSE(form->Combo1->isEditable());
    EXPECT_EQ(form->List1->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(MainWindow, CaptionsAndFonts)
{
    create();
    // The letter after & is the access key, and the eight buttons use eight different ones. Both
    // «Решить» buttons and both «Очистить» buttons therefore mark different letters: Р and Е, О
    // and Ч. With a shared letter, Qt would only move the focus between the two and press neither.
    EXPECT_EQ(form->Command1->text(), QStringLiteral("&Решить"));
    EXPECT_EQ(form->Command5->text(), QStringLiteral("Р&ешить"));
    EXPECT_EQ(form->Command2->text(), QStringLiteral("&Очистить поля"));
    EXPECT_EQ(form->Command4->text(), QStringLiteral("О&чистить журнал"));
    EXPECT_EQ(form->Command3->text(), QStringLiteral("&Выход"));
    EXPECT_EQ(form->Command6->text(), QStringLiteral("&Удалить"));
    EXPECT_EQ(form->Command7->text(), QStringLiteral("&Сохранить"));
    EXPECT_EQ(form->Command8->text(), QStringLiteral("&Загрузить"));
    EXPECT_EQ(form->Frame4->title(), QStringLiteral("Вычисление коэффициентов по корням"));
    EXPECT_EQ(form->Check1->text(), QStringLiteral("Одно решение (x1 = x2)"));
    EXPECT_TRUE(form->Label1->font().bold());
    EXPECT_TRUE(form->Label9->font().bold());
    EXPECT_FALSE(form->Label5->font().bold());
    // QFontInfo describes the font really found on the system, while QFont would only repeat what
    // was asked for.
    EXPECT_TRUE(QFontInfo(form->Label7->font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(form->List1->font()).fixedPitch());
    // The mask drops the vertical bits, which are not under test here.
    EXPECT_EQ(form->Label7->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(form->Label11->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Every caption fits its box in the faces the window uses.
TEST_F(MainWindow, CaptionsFitTheirBoxes)
{
    start();
    for (ui::Label *l : form->findChildren<ui::Label *>()) {
        // Each label is measured in its own font, since some are bold and some fixed-pitch.
        const QFontMetrics m(l->font());
        EXPECT_LE(m.horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
    }
    // The base class takes in the check boxes along with the push buttons.
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        // The size hint adds the style's padding to the caption, so a button may be up to 24
        // pixels narrower than its hint.
        EXPECT_GE(b->width(), b->sizeHint().width() - 24) << b->objectName().toStdString();
    }
}

TEST_F(MainWindow, MenusAndShortcuts)
{
    create();
    const QList<QAction *> bar = form->menuBar()->actions();
    // Must hold before the three entries are read by index.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("Файл"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("Вид"));
    EXPECT_EQ(bar[2]->text(), QStringLiteral("?"));
    QStringList file;
    // A separator is written as "-" so that its position is compared as well.
    for (QAction *a : form->mnuFile->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{QStringLiteral("Загрузить журнал"), QStringLiteral("Сохранить журнал"),
                                 QStringLiteral("-"), QStringLiteral("Выход")}));
    EXPECT_EQ(form->mnuOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(form->mnuSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(form->mnuAbout->text(), QStringLiteral("О программе..."));
    for (QAction *a : {form->mnuOpen, form->mnuSave, form->mnuExit, form->mnuAbout}) {
        EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->isVisible());
    }
}

TEST_F(MainWindow, TabWalksTheControlsInOrderAndBack)
{
    start();
    form->Command2->setEnabled(true); // so that the walk meets every control
    // The order is spelled out because it does not follow the layout: Command1 comes after
    // Command7, although it sits in the first frame. Text1 stands at both ends, so the last of the
    // 18 steps checks that the walk wraps around.
    const QList<QWidget *> order = {form->Text1,    form->Text2,    form->Text3,    form->Command2,
                                    form->Combo1,   form->List1,    form->Command4, form->Command3,
                                    form->Text4,    form->Text5,    form->Check1,   form->Check2,
                                    form->Command5, form->Command6, form->Command7, form->Command1,
                                    form->Check3,   form->Command8, form->Text1};
    // Tab passes over disabled controls, so these must be enabled before the walk begins.
    for (QWidget *w : {form->Command4, form->Command6, form->Command7})
        w->setEnabled(true);
    // Starts at 1, as Text1 already has the focus.
    for (qsizetype i = 1; i < order.size(); ++i) {
        press(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), order[i]) << "step " << i;
    }
    // Qt reports Shift+Tab as Key_Backtab. From Text1 it must go back across the wrap to the last
    // control.
    press(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), form->Command8);
}

TEST_F(MainWindow, TabSkipsDisabledControls)
{
    start();
    ASSERT_TRUE(ui::moveFocus(form->Text3));
    press(form->Text3, Qt::Key_Tab);
    EXPECT_EQ(focused(), form->Combo1); // Command2 is disabled at start
}

TEST_F(MainWindow, EveryControlHasANameToSpeak)
{
    create();
    EXPECT_EQ(form->Text1->accessibleName(), QStringLiteral("a"));
    EXPECT_EQ(form->Text2->accessibleName(), QStringLiteral("b"));
    EXPECT_EQ(form->Text3->accessibleName(), QStringLiteral("c"));
    EXPECT_EQ(form->Text4->accessibleName(), QStringLiteral("x1"));
    EXPECT_EQ(form->Text5->accessibleName(), QStringLiteral("x2"));
    EXPECT_EQ(form->Combo1->accessibleName(), QStringLiteral("Округлять до"));
    EXPECT_EQ(form->Command1->accessibleName(), QStringLiteral("Решить"));
    EXPECT_EQ(form->Check3->accessibleName(), QStringLiteral("Не записывать в журнал"));
    // A result box is given a description and no fixed name, because its name has to remain the
    // result itself.
    EXPECT_EQ(form->Label7->accessibleDescription(), QStringLiteral("Результат"));
    EXPECT_EQ(form->Label11->accessibleDescription(), QStringLiteral("Дискриминант"));
    // The result boxes keep their text as what a screen reader reads.
    form->Label7->setText(QStringLiteral("x=1"));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(form->Label7);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("x=1"));

    // The journal's entries can be read out one by one.
    ASSERT_TRUE(form->addtojournal(QStringLiteral("x=1")));
    // The same interface is kept while a second entry is added below, so it must follow the list
    // as it grows.
    QAccessibleInterface *journal = QAccessible::queryAccessibleInterface(form->List1);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->text(QAccessible::Name), QStringLiteral("Журнал"));
    EXPECT_EQ(journal->role(), QAccessible::List);
    QStringList spoken;
    for (int i = 0; i < journal->childCount(); ++i)
        spoken << journal->child(i)->text(QAccessible::Name);
    // addtojournal() puts the running number in front of the text.
    EXPECT_EQ(spoken, QStringList{QStringLiteral("1) x=1")});
    ASSERT_TRUE(form->addtojournal(QStringLiteral("Нет решений")));
    ASSERT_EQ(journal->childCount(), 2);
    EXPECT_EQ(journal->child(1)->text(QAccessible::Name), QStringLiteral("2) Нет решений"));
    // The entry added last becomes the selected one, and the earlier entry loses the selection.
    EXPECT_TRUE(journal->child(1)->state().selected);
    EXPECT_FALSE(journal->child(0)->state().selected);
    EXPECT_EQ(journal->child(1)->role(), QAccessible::ListItem);
}

TEST_F(MainWindow, EnterInATextBoxPressesNothing)
{
    start();
    // These coefficients can be solved, so a button pressed by mistake would fill Label7 and add a
    // journal entry.
    form->Text1->setText(QStringLiteral("1"));
    form->Text2->setText(QStringLiteral("-3"));
    form->Text3->setText(QStringLiteral("2"));
    press(form->Text1, Qt::Key_Return);
    // The keypad's Enter is a key code of its own in Qt, hence the second press.
    press(form->Text1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->Label7->text(), QString());
    EXPECT_EQ(form->List1->entryCount(), 0);
}

TEST_F(MainWindow, SolveByMouseSpaceEnterAndAccessKey)
{
    start();
    form->Text1->setText(QStringLiteral("1"));
    form->Text2->setText(QStringLiteral("-3"));
    form->Text3->setText(QStringLiteral("2"));
    click(form->Command1);
    // Each solve sends the focus back to Text1, so the button must get it again before every key.
    ASSERT_TRUE(ui::moveFocus(form->Command1));
    press(form->Command1, Qt::Key_Space);
    ASSERT_TRUE(ui::moveFocus(form->Command1));
    press(form->Command1, Qt::Key_Return);
    ASSERT_TRUE(ui::moveFocus(form->Command1));
    press(form->Command1, Qt::Key_Enter, Qt::KeypadModifier);
    // Alt+Р, the access key of «&Решить».
    QTest::sendKeyEvent(QTest::Press, form->Text2, static_cast<Qt::Key>(0x0420), QStringLiteral("р"),
                        Qt::AltModifier);
    // Both events go to Text2, which shows that the access key works while another control has the
    // focus.
    QTest::sendKeyEvent(QTest::Release, form->Text2, static_cast<Qt::Key>(0x0420), QStringLiteral("р"),
                        Qt::AltModifier);
    // One entry for each way of pressing: mouse, Space, Return, keypad Enter and Alt+Р. Equal
    // results in a row are all recorded.
    EXPECT_EQ(form->List1->entryCount(), 5);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(focused(), form->Text1);
}

TEST_F(MainWindow, QtsOwnTextsAreRussian)
{
    ASSERT_TRUE(ui::installRussianQtTexts());
    create();
    // The caller owns the menu that createStandardContextMenu() returns, so the pointer deletes it
    // at the end of the test.
    std::unique_ptr<QMenu> menu(form->Text1->createStandardContextMenu());
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text().remove(QLatin1Char('&'));
    // Looks for the word within the joined texts, as an entry may carry its shortcut too; the & is
    // removed first because it could split the word.
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Копировать")))
        << texts.join(QLatin1Char('|')).toStdString();
}
