// What a screen reader is told of the main window and the About window:
// names, the labels of the fields, descriptions, roles.

#include "about/form2.h"
#include "support/formfixture.h"
#include "window/accessibility.h"

#include <QAccessible>
#include <QMenuBar>

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr) << object->objectName().toStdString();
    return iface;
}

// The names of what labels the object, as a screen reader reads them.
QStringList labelsOf(QObject *object)
{
    QStringList names;
    for (const auto &[target, relation] : accessible(object)->relations(QAccessible::Label))
        names << target->text(QAccessible::Name);
    return names;
}

} // namespace

struct LabelledControl {
    const char *control, *label;
    QString caption; // the label's caption, read as the control's label
};

using tablerows::PrintTo;
std::string rowName(const LabelledControl &c) { return c.control; }

class FieldLabels : public FormTest, public ::testing::WithParamInterface<LabelledControl> {};

// Each field and the rounding selector are labelled by the label in front of
// them alone, also where the label lies in a frame and the field does not.
TEST_P(FieldLabels, LabelledByTheirLabelAlone)
{
    create();
    const LabelledControl &c = GetParam();
    auto *control = form->findChild<QWidget *>(QString::fromLatin1(c.control));
    auto *label = form->findChild<QLabel *>(QString::fromLatin1(c.label));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(labelsOf(control), QStringList{c.caption});
    EXPECT_EQ(label->buddy(), control);
    // The other way round: the label says what it labels.
    bool labelsTheControl = false;
    for (const auto &[target, relation] : accessible(label)->relations(QAccessible::Labelled))
        labelsTheControl = labelsTheControl || target->object() == control;
    EXPECT_TRUE(labelsTheControl);
}

INSTANTIATE_TEST_SUITE_P(Controls, FieldLabels,
                         ::testing::Values(LabelledControl{"Text1", "Label2", QStringLiteral("a =")},
                                           LabelledControl{"Text2", "Label3", QStringLiteral("b =")},
                                           LabelledControl{"Text3", "Label4", QStringLiteral("c =")},
                                           LabelledControl{"Text4", "Label9", QStringLiteral("x1 =")},
                                           LabelledControl{"Text5", "Label10", QStringLiteral("x2 =")},
                                           LabelledControl{"Combo1", "Label5",
                                                           QStringLiteral("Округлять до:")}),
                         ByContent());

class ScreenReader : public FormTest {};

// The fields keep what Qt gives a line edit: role, value, text to read.
TEST_F(ScreenReader, FieldsStayEditableTextWithTheirValue)
{
    start();
    form->Text2->setText(QStringLiteral("-3,5"));
    QAccessibleInterface *field = accessible(form->Text2);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("b"));
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("-3,5"));
    ASSERT_NE(field->textInterface(), nullptr);
    EXPECT_EQ(field->textInterface()->text(0, 4), QStringLiteral("-3,5"));
    EXPECT_EQ(field->textInterface()->characterCount(), 4);
    EXPECT_EQ(field->parent()->object(), form->centralWidget());
    EXPECT_TRUE(field->state().focusable);
    // The selector reads its value, and is labelled (above) by its label.
    form->Combo1->setCurrentIndex(3);
    EXPECT_EQ(accessible(form->Combo1)->text(QAccessible::Value), QStringLiteral("3"));
    EXPECT_EQ(accessible(form->Combo1)->role(), QAccessible::ComboBox);
}

// The closed selector holds its chosen item as its text, where a screen
// reader looks for the value it speaks; nothing can be typed into it.
TEST_F(ScreenReader, SelectorHoldsItsChosenItemAsText)
{
    start();
    QAccessibleInterface *selector = accessible(form->Combo1);
    QAccessibleTextInterface *text = selector->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(selector->editableTextInterface(), nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("0"));
    choose(10);
    EXPECT_EQ(text->characterCount(), 2);
    EXPECT_EQ(text->text(0, 2), QStringLiteral("10"));
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end), QStringLiteral("10"));
    EXPECT_EQ(std::pair(start, end), std::pair(0, 2));
    choose(-1); // nothing chosen
    EXPECT_EQ(text->characterCount(), 0);
}

TEST_F(ScreenReader, TheTwoSolveButtonsSayWhatTheySolve)
{
    create();
    QAccessibleInterface *solve = accessible(form->Command1);
    QAccessibleInterface *fromRoots = accessible(form->Command5);
    EXPECT_EQ(solve->text(QAccessible::Name), QStringLiteral("Решить"));
    EXPECT_EQ(fromRoots->text(QAccessible::Name), QStringLiteral("Решить"));
    EXPECT_EQ(solve->text(QAccessible::Description), QStringLiteral("решить уравнение"));
    EXPECT_EQ(fromRoots->text(QAccessible::Description), QStringLiteral("уравнение по корням"));
    EXPECT_EQ(solve->role(), QAccessible::Button);
}

// Nothing is written into Label8: it has nothing to say, and is not passed
// off as the journal.
TEST_F(ScreenReader, EmptyLabelHasNoName)
{
    create();
    QAccessibleInterface *empty = accessible(form->Label8);
    EXPECT_EQ(empty->text(QAccessible::Name), QString());
    EXPECT_TRUE(labelsOf(form->Label8).isEmpty());
    // A label with a caption is still read by it.
    EXPECT_EQ(accessible(form->Label6)->text(QAccessible::Name), QStringLiteral("знаков после запятой"));
}

TEST_F(ScreenReader, HelpMenuIsNamedHelp)
{
    start();
    QAccessibleInterface *bar = accessible(form->menuBar());
    ASSERT_EQ(bar->childCount(), form->menuBar()->actions().size());
    const qsizetype help = form->menuBar()->actions().indexOf(form->mnuHelp->menuAction());
    ASSERT_GE(help, 0);
    // One entry for each action, so the index fits the interface's int.
    QAccessibleInterface *entry = bar->child(static_cast<int>(help));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Name), QStringLiteral("Справка"));
    EXPECT_EQ(entry->role(), QAccessible::MenuItem);
    ASSERT_EQ(entry->childCount(), 1);
    EXPECT_EQ(entry->child(0)->text(QAccessible::Name), QStringLiteral("Справка"));
    EXPECT_EQ(entry->child(0)->role(), QAccessible::PopupMenu);
    // The same interface however it is reached, and the caption unchanged.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->mnuHelp->menuAction()), entry);
    EXPECT_EQ(form->mnuHelp->title(), QStringLiteral("?"));
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QStringLiteral("Файл"));
}

TEST_F(ScreenReader, AboutWindowIsADialogWithANamedPicture)
{
    start();
    form->mnuAbout->trigger();
    Form2 *about = form->aboutWindow();
    ASSERT_NE(about, nullptr);
    QAccessibleInterface *window = accessible(about);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("О прграмме.."));
    QAccessibleInterface *picture = accessible(about->Image1);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("Значок Tavrel"));
    EXPECT_EQ(accessible(about->Command1)->text(QAccessible::Name), QStringLiteral("OK"));
}

TEST_F(ScreenReader, ResultBoxesAreNamedByTheirText)
{
    start();
    EXPECT_EQ(accessible(form->Label7)->text(QAccessible::Name), QString());
    EXPECT_EQ(accessible(form->Label11)->text(QAccessible::Name), QString());
    EXPECT_EQ(labelsOf(form->Label7), QStringList{QStringLiteral("Результат")});
    EXPECT_EQ(labelsOf(form->Label11), QStringList{QStringLiteral("Дискриминант")});
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(accessible(form->Label7)->text(QAccessible::Name), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(accessible(form->Label11)->text(QAccessible::Name), QStringLiteral("1"));
    EXPECT_EQ(accessible(form->Label11)->text(QAccessible::Description), QStringLiteral("Дискриминант"));
}

// What a screen reader is sent when a result comes: a notification that
// comes into view with the result as its name.
class Announcements : public FormTest {
protected:
    void start()
    {
        FormTest::start();
        announcer = form->centralWidget()->findChild<ui::Announcer *>();
        ASSERT_NE(announcer, nullptr);
        QObject::connect(announcer, &ui::Announcer::announced,
                         [this](const QString &message) { messages << message; });
    }
    QStringList told() const { return messages; }
    ui::Announcer *announcer = nullptr;
    QStringList messages;
};

TEST_F(Announcements, EachResultIsToldOnceWhenItComes)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(told(), QStringList{QStringLiteral("x1=2; x2=1; дискриминант 1")});
    // The same equation again: recorded again, so told again.
    click(form->Command1);
    EXPECT_EQ(told().size(), 2);
    // By the access key, without roots.
    form->Text3->setText(QStringLiteral("5"));
    QTest::sendKeyEvent(QTest::Press, form->Text1, static_cast<Qt::Key>(0x0420), QStringLiteral("р"),
                        Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, form->Text1, static_cast<Qt::Key>(0x0420), QStringLiteral("р"),
                        Qt::AltModifier);
    ASSERT_EQ(told().size(), 3);
    EXPECT_EQ(told().back(), QStringLiteral("Нет решений; дискриминант -11"));
    // The coefficients from roots.
    form->Text4->setText(QStringLiteral("2"));
    form->Text5->setText(QStringLiteral("3"));
    click(form->Command5);
    ASSERT_EQ(told().size(), 4);
    EXPECT_EQ(told().back(), QStringLiteral("a=1; b=-5; c=6"));
    // The notification, in view, with the last message; it takes no room
    // and no focus.
    QAccessibleInterface *notification = accessible(announcer);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_EQ(notification->text(QAccessible::Name), QStringLiteral("a=1; b=-5; c=6"));
    EXPECT_TRUE(announcer->isVisible());
    EXPECT_TRUE(announcer->size().isEmpty());
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
}

// A solve that fails leaves the boxes and the journal as they were, and
// tells nothing: the old result is no answer to the new question.
TEST_F(Announcements, AFailedSolveTellsNothing)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    ASSERT_EQ(told().size(), 1);
    form->Text1->setText(QStringLiteral("0"));
    click(form->Command1); // a = 0 is no quadratic equation
    form->Text1->clear();
    click(form->Command1);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(told().size(), 1);
}

// With "Не записывать в журнал" ticked a new result is told, the same one
// again is not (nothing changed, nothing was recorded).
TEST_F(Announcements, UnrecordedRepeatsAreNotToldAgain)
{
    start();
    click(form->Check3);
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    click(form->Command1);
    EXPECT_EQ(told(), QStringList{QStringLiteral("x=1; дискриминант 0")});
}

// The closed selector changed by the keys tells its new item; a change the
// program makes, or one while the selector has no focus, tells nothing.
TEST_F(Announcements, SelectorChangedByTheKeysTellsItsItem)
{
    start();
    choose(4); // as Form_Load restores it
    form->Combo1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->Combo1->hasFocus(); }));
    EXPECT_EQ(told(), QStringList());
    press(form->Combo1, Qt::Key_Down);
    press(form->Combo1, Qt::Key_End);
    EXPECT_EQ(told(), (QStringList{QStringLiteral("5"), QStringLiteral("10")}));
    form->Text1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->Text1->hasFocus(); }));
    choose(2);
    EXPECT_EQ(told().size(), 2);
}
