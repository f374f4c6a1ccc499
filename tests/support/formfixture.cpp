/*
 * Drives a real Form1 through the events a user would cause and records what the window asks back.
 * SetUp moves the process into a temporary directory, create() builds the form and routes its
 * questions to counters and preset answers in the fixture, and start() shows it and waits until it
 * is active. Helpers that reach into the form need one of those two to have run first. The working
 * directory belongs to the whole process, so TearDown puts the previous one back.
 */
#include "support/formfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

void FormTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
}

void FormTest::TearDown()
{
    // The form is destroyed while the temporary directory is still current, so a relative path
    // used during its destruction resolves there. The directory itself goes later, with the
    // fixture's members, when the process has left it.
    form.reset();
    QDir::setCurrent(previousDir);
}

void FormTest::create()
{
    form = std::make_unique<Form1>();
    // The handlers are set before Form_Load, so a question raised while loading is already counted
    // and answered. Each reads its answer field when called, so a test may change the answer
    // between questions.
    form->endProgram = [this] { programEnded = true; };
    form->askToSave = [this] {
        ++saveQuestions;
        return saveAnswer;
    };
    form->askToOverwrite = [this] {
        ++overwriteQuestions;
        return overwriteAnswer;
    };
    form->askToRecover = [this](qint64 entries) {
        ++recoveryQuestions;
        recoveryEntries = entries;
        return recoveryAnswer;
    };
    form->Form_Load();
}

void FormTest::start()
{
    if (!form)
        create();
    form->showAtStart();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void FormTest::type(QWidget *field, const QString &text)
{
    for (QChar ch : text)
        typeChar(field, ch);
}

void FormTest::typeChar(QWidget *field, QChar ch)
{
    Qt::Key key = Qt::Key_unknown;
    const char16_t c = ch.unicode();
    // The key ignores case, which travels in the event's text: 'x' and 'X' both give Key_X. A
    // Cyrillic key is the capital's code point, so U+0436 gives 0x416; ё (U+0451) lies outside the
    // range and keeps Key_unknown.
    if (c >= '0' && c <= '9')
        key = static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
    else if (c >= 'a' && c <= 'z')
        key = static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
    else if (c >= 'A' && c <= 'Z')
        key = static_cast<Qt::Key>(Qt::Key_A + (c - 'A'));
    else if (c == ',')
        key = Qt::Key_Comma;
    else if (c == '.')
        key = Qt::Key_Period;
    else if (c == '-')
        key = Qt::Key_Minus;
    else if (c == '+')
        key = Qt::Key_Plus;
    else if (c == ' ')
        key = Qt::Key_Space;
    else if (c >= 0x410 && c <= 0x44f)
        key = static_cast<Qt::Key>(QChar(c).toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, field, key, QString(ch), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, field, key, QString(ch), Qt::NoModifier);
}

void FormTest::press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(widget, key, mods);
}

void FormTest::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void FormTest::choose(int selectorIndex) { form->Combo1->setCurrentIndex(selectorIndex); }

void FormTest::solve(const QString &a, const QString &b, const QString &c)
{
    type(form->Text1, a);
    type(form->Text2, b);
    type(form->Text3, c);
    click(form->Command1);
}

void FormTest::solveAgain(const QString &a, const QString &b, const QString &c)
{
    // setText replaces the old contents, so this works on fields already filled.
    form->Text1->setText(a);
    form->Text2->setText(b);
    form->Text3->setText(c);
    click(form->Command1);
}

FormTest::JournalButtons FormTest::journalButtons() const
{
    return {form->Command4->isEnabled(), form->Command6->isEnabled(), form->Command7->isEnabled()};
}

void FormTest::setJournalButtons(JournalButtons b)
{
    form->Command4->setEnabled(b.clear);
    form->Command6->setEnabled(b.del);
    form->Command7->setEnabled(b.save);
}

ui::ListBox *FormTest::startWithJournalOfTwenty()
{
    start();
    QStringList entries;
    for (int i = 1; i <= 20; ++i)
        entries << QStringLiteral("%1) x=%1").arg(i);
    form->List1->append(entries);
    return form->List1;
}

QStringList FormTest::journalEntries() const
{
    QStringList all;
    for (int i = 0; i < form->List1->entryCount(); ++i)
        all << form->List1->entryText(i);
    return all;
}

QString FormTest::pathOf(const QString &name) const { return dir.filePath(name); }

QWidget *FormTest::focused() const { return QApplication::focusWidget(); }
