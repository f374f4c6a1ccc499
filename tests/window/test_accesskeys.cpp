// Access keys by their key under every configured keyboard layout: the
// letters a key gives in each layout, and Alt with a key of a Latin layout
// pressing the control whose access key is the Cyrillic letter on that key.

#include "support/formfixture.h"
#include "support/keyboard.h"

#include "window/accesskeys.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <map>

namespace {

using tablerows::PrintTo;

// --- The letters of a key ------------------------------------------------------

struct LettersCase {
    const char *layouts;
    const char *key; // its Latin name, for the row's name
    quint32 keycode;
    const char16_t *letters;
};

std::string rowName(const LettersCase &c)
{
    return join({namePart(c.layouts), c.key, namePart(QString::fromUtf16(c.letters))});
}

class KeyLetters : public ::testing::TestWithParam<LettersCase> {};

TEST_P(KeyLetters, OneForEachLayoutInItsOrder)
{
    const LettersCase &c = GetParam();
    const auto layouts = layoutsNamed(c.layouts);
    ASSERT_TRUE(layouts);
    EXPECT_EQ(layouts->lettersOf(c.keycode), QString::fromUtf16(c.letters));
}

const LettersCase lettersCases[] = {
    {"us,ru", "H", xkey::h, u"hр"},
    {"ru,us", "H", xkey::h, u"рh"},
    {"us", "H", xkey::h, u"h"},
    {"us,ru,ua", "S", 39, u"sыі"},
    {"us,ru", "Comma", xkey::comma, u",б"},
    {"us,ru", "One", xkey::one, u"11"},
    {"us,ru", "Escape", xkey::escape, u""}, // types no character
    {"us,ru", "Unknown", 0, u""},
};

INSTANTIATE_TEST_SUITE_P(Layouts, KeyLetters, ::testing::ValuesIn(lettersCases), ByContent());

// --- The main window ---------------------------------------------------------------

// Alt with a key, the letter that key types in the active layout, and the
// button it must press (none: nothing is pressed).
struct AltCase {
    const char *layouts;
    quint32 keycode;
    char16_t typed;
    const char *presses; // the button's object name, or "" for none
};

std::string rowName(const AltCase &c)
{
    return join({namePart(c.layouts),
                 (c.typed > 0x7f ? "AltCyrillic" : "Alt") + namePart(QString(QChar(c.typed).toUpper())),
                 *c.presses ? c.presses : "Nothing"});
}

class AltKey : public FormTest, public ::testing::WithParamInterface<AltCase> {
protected:
    // How often each button of the main window was clicked.
    std::map<QString, int> clicks;
    void countClicks()
    {
        for (ui::Button *b : form->findChildren<ui::Button *>())
            QObject::connect(b, &QPushButton::clicked, form.get(), [this, b] { ++clicks[b->objectName()]; });
    }
};

TEST_P(AltKey, PressesTheButtonWithThatLetterInAnyLayout)
{
    const AltCase &c = GetParam();
    const ui::AccessKeysInEveryLayout accessKeys(layoutsNamed(c.layouts));
    create();
    form->showMessage = [](const QString &) {}; // Load tells that there is no log.txt
    start();
    type(form->Text1, QStringLiteral("1")); // Clear fields is enabled, Save is not
    countClicks();
    pressKey(form->Text1, c.keycode, QChar(c.typed), Qt::AltModifier);

    std::map<QString, int> expected;
    if (*c.presses)
        expected[QString::fromLatin1(c.presses)] = 1;
    EXPECT_EQ(clicks, expected);
}

const AltCase altCases[] = {
    // A Latin layout active: the Cyrillic letter on the same key counts.
    {"us,ru", xkey::h, u'h', "Command1"}, // «&Решить»
    {"us,ru", xkey::t, u't', "Command5"}, // «Р&ешить»
    {"us,ru", xkey::d, u'd', "Command3"}, // «&Выход»
    {"us,ru", xkey::j, u'j', "Command2"}, // «&Очистить поля»
    {"us,ru", xkey::p, u'p', "Command8"}, // «&Загрузить»
    {"ru,us", xkey::h, u'h', "Command1"},
    {"ru,us", xkey::d, u'd', "Command3"},
    // The Cyrillic layout active: Qt's own matching presses it, once.
    {"us,ru", xkey::h, u'р', "Command1"},
    {"ru,us", xkey::d, u'в', "Command3"},
    // Disabled buttons are not pressed: «О&чистить журнал», «&Сохранить».
    {"us,ru", xkey::x, u'x', ""},
    {"us,ru", xkey::c, u'c', ""},
    // No access key on the key in any layout; no other layout at all.
    {"us,ru", xkey::q, u'q', ""},
    {"us", xkey::h, u'h', ""},
};

INSTANTIATE_TEST_SUITE_P(Keys, AltKey, ::testing::ValuesIn(altCases), ByContent());

// Without Alt the key types into the field as ever, whatever the layouts.
TEST_F(FormTest, KeyWithoutAltIsTypingNotAnAccessKey)
{
    const ui::AccessKeysInEveryLayout accessKeys(layoutsNamed("us,ru"));
    start();
    int solved = 0;
    QObject::connect(form->Command1, &QPushButton::clicked, form.get(), [&solved] { ++solved; });
    pressKey(form->Text1, xkey::one, u'1', Qt::NoModifier);
    pressKey(form->Text1, xkey::h, u'h', Qt::NoModifier);
    EXPECT_EQ(form->Text1->text(), QStringLiteral("1"));
    EXPECT_EQ(solved, 0);
}

// --- An open menu -------------------------------------------------------------------

// A menu of Cyrillic entries, as the fields' context menu is in Russian:
// «&Копировать» by the key of «К» (R) under a Latin layout, with or without
// Alt; a key whose letters no entry has leaves the menu open.
TEST(OpenMenu, EntryByTheKeyOfItsLetter)
{
    const ui::AccessKeysInEveryLayout accessKeys(layoutsNamed("us,ru"));
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::AltModifier}) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "without Alt" : "with Alt");
        QMenu menu;
        QAction *copy = menu.addAction(QStringLiteral("&Копировать"));
        QAction *select = menu.addAction(QStringLiteral("В&ыделить всё"));
        QSignalSpy copied(copy, &QAction::triggered), selected(select, &QAction::triggered);
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        pressKey(&menu, xkey::q, u'q', modifiers); // «й»
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(copied.size() + selected.size(), 0);
        pressKey(&menu, xkey::r, u'r', modifiers);
        EXPECT_EQ(copied.size(), 1);
        EXPECT_EQ(selected.size(), 0);
        EXPECT_FALSE(menu.isVisible());
    }
}

} // namespace
