// The question before an unsaved journal is left: Exit (button and menu),
// the close box, Load and Clear journal, each with the journal unsaved or
// saved, and each answer.

#include "journal/logfile.h"
#include "settings/settingsfile.h"
#include "support/formfixture.h"
#include "support/keyboard.h"
#include "support/messagebox.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using tablerows::PrintTo;

enum class Action { exitButton, exitMenu, closeBox, load, clearJournal };
// What the user answers; saveFails answers Сохранить while log.txt cannot
// be written.
enum class Answer { save, discard, cancel, saveFails };

const char *nameOf(Action a)
{
    switch (a) {
    case Action::exitButton: return "ExitButton";
    case Action::exitMenu: return "ExitMenu";
    case Action::closeBox: return "CloseBox";
    case Action::load: return "Load";
    case Action::clearJournal: return "ClearJournal";
    }
    return "?";
}

const char *nameOf(Answer a)
{
    switch (a) {
    case Answer::save: return "Save";
    case Answer::discard: return "DontSave";
    case Answer::cancel: return "Cancel";
    case Answer::saveFails: return "SaveThatFails";
    }
    return "?";
}

struct QuestionCase {
    Action action;
    bool unsaved;
    Answer answer;
};

std::string rowName(const QuestionCase &c)
{
    return std::string(nameOf(c.action)) + (c.unsaved ? "_Unsaved_" : "_Saved_") + nameOf(c.answer);
}

const journal::LineClock fixedClock{[] { return QStringLiteral("22.12.2026"); },
                                    [] { return QStringLiteral("06:30:00"); }};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class UnsavedJournal : public FormTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    void act(Action a)
    {
        switch (a) {
        case Action::exitButton: click(form->Command3); break;
        case Action::exitMenu: form->mnuExit->trigger(); break;
        case Action::closeBox: closed = form->close(); break;
        case Action::load: click(form->Command8); break;
        case Action::clearJournal: click(form->Command4); break;
        }
    }
    bool closed = false;
};

TEST_P(UnsavedJournal, AsksOnlyWhenUnsavedAndGoesOnOnlyAsAnswered)
{
    const QuestionCase row = GetParam();
    QStringList messages;
    create();
    form->showMessage = [&messages](const QString &text) { messages << text; };
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    if (!row.unsaved) {
        click(form->Command7);
        ASSERT_FALSE(form->journalUnsaved);
    }
    ASSERT_EQ(form->journalUnsaved, row.unsaved);
    const QStringList journalBefore = journalEntries();
    const JournalButtons buttonsBefore = journalButtons();
    click(form->Check2); // a choice that only Exit saves

    // What Load would read, unlike the journal; or a log.txt that cannot be
    // written.
    const QString log = pathOf(QStringLiteral("log.txt"));
    const QByteArray other = journal::encodeJournal({QStringLiteral("9) x=9")}, fixedClock);
    if (row.answer == Answer::saveFails) {
        QFile::remove(log);
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    } else {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(other), other.size());
    }
    saveAnswer = row.answer == Answer::save || row.answer == Answer::saveFails ? Form1::SaveAnswer::save
                 : row.answer == Answer::discard                               ? Form1::SaveAnswer::discard
                                                                               : Form1::SaveAnswer::cancel;
    messages.clear();

    act(row.action);

    const bool goesOn = !row.unsaved || row.answer == Answer::save || row.answer == Answer::discard;
    EXPECT_EQ(saveQuestions, row.unsaved ? 1 : 0);
    if (row.unsaved && row.answer == Answer::save && row.action != Action::load) {
        // Сохранить wrote the journal before the action went on.
        EXPECT_EQ(journal::decodeJournal(readAll(log)).entries, journalBefore);
    }
    // Without a question, Load goes on and finds a folder in place of log.txt.
    const bool loadFails = goesOn && row.action == Action::load && row.answer == Answer::saveFails;
    if (row.unsaved && row.answer == Answer::saveFails) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Журнал не сохранён")))
            << messages.first().toStdString();
    } else if (loadFails) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Журнал не загружен")))
            << messages.first().toStdString();
    } else {
        EXPECT_EQ(messages, QStringList());
    }

    const bool exits = row.action == Action::exitButton || row.action == Action::exitMenu;
    const qint64 settingsSize = QFileInfo(pathOf(settings::fileName())).size();
    EXPECT_EQ(programEnded, exits && goesOn);
    // Exit saves the choices; the close box does not, and nothing that did
    // not go on does.
    EXPECT_EQ(settingsSize, exits && goesOn ? settings::fileSize : 0);
    if (row.action == Action::closeBox) {
        EXPECT_EQ(closed, goesOn);
        EXPECT_EQ(form->isVisible(), !goesOn);
    } else {
        EXPECT_TRUE(form->isVisible());
    }

    if (!goesOn) {
        EXPECT_EQ(journalEntries(), journalBefore);
        EXPECT_EQ(journalButtons(), buttonsBefore);
        EXPECT_TRUE(form->journalUnsaved);
        return;
    }
    switch (row.action) {
    case Action::load:
        if (loadFails || (row.unsaved && row.answer == Answer::save))
            EXPECT_EQ(journalEntries(), journalBefore); // saved, then read back
        else
            EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("9) x=9")});
        EXPECT_FALSE(form->journalUnsaved);
        break;
    case Action::clearJournal:
        EXPECT_EQ(journalEntries(), QStringList());
        EXPECT_EQ(journalButtons(), (JournalButtons{false, false, false}));
        EXPECT_FALSE(form->journalUnsaved);
        break;
    default: EXPECT_EQ(journalEntries(), journalBefore); break;
    }
}

namespace {

std::vector<QuestionCase> everyRow()
{
    std::vector<QuestionCase> rows;
    for (Action a :
         {Action::exitButton, Action::exitMenu, Action::closeBox, Action::load, Action::clearJournal})
        for (bool unsaved : {true, false})
            for (Answer answer : {Answer::save, Answer::discard, Answer::cancel, Answer::saveFails})
                rows.push_back({a, unsaved, answer});
    return rows;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Actions, UnsavedJournal, ::testing::ValuesIn(everyRow()), ByContent());

// --- What sets and clears the mark ------------------------------------------------

TEST_F(FormTest, AddingAndDeletingMarkTheJournalUnsavedSaveLoadAndClearDoNot)
{
    start();
    EXPECT_FALSE(form->journalUnsaved);
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_TRUE(form->journalUnsaved);
    click(form->Command7);
    EXPECT_FALSE(form->journalUnsaved);
    form->List1->setSelectedIndex(0);
    click(form->Command6);
    EXPECT_TRUE(form->journalUnsaved);
    click(form->Command8);
    EXPECT_EQ(saveQuestions, 1);
    EXPECT_FALSE(form->journalUnsaved);
    // A coefficients entry marks it too.
    click(form->Check2);
    type(form->Text4, QStringLiteral("2"));
    type(form->Text5, QStringLiteral("3"));
    click(form->Command5);
    EXPECT_TRUE(form->journalUnsaved);
    click(form->Command4);
    EXPECT_EQ(saveQuestions, 2);
    EXPECT_FALSE(form->journalUnsaved);
    // Nothing unsaved: no question.
    click(form->Command8);
    click(form->Command3);
    EXPECT_EQ(saveQuestions, 2);
    EXPECT_TRUE(programEnded);
}

// A load that fails leaves the journal, and so its mark, as it was.
TEST_F(FormTest, AFailedLoadKeepsTheJournalUnsaved)
{
    create();
    form->showMessage = [](const QString &) {};
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    click(form->Command8);
    EXPECT_EQ(saveQuestions, 1);
    EXPECT_TRUE(form->journalUnsaved);
    EXPECT_EQ(journalEntries().size(), 1);
}

// The program's own question: its text, its three buttons with an access key
// each and names for screen readers without the "&", Сохранить the default
// and Escape for Отмена; its icon sharp at the box's scale.
TEST_F(FormTest, TheQuestionBoxOffersThreeAnswersAndEscapeCancels)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    form->askToSave = nullptr;
    QString text;
    QStringList captions, spokenNames;
    QString defaultCaption;
    bool sharpIcon = false;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        text = box->text();
        for (QAbstractButton *b : box->buttons()) {
            captions << b->text();
            if (QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(b))
                spokenNames << spoken->text(QAccessible::Name);
        }
        if (box->defaultButton())
            defaultCaption = box->defaultButton()->text();
        sharpIcon = showsSharpIcon(box, QMessageBox::Question);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    click(form->Command4);
    ASSERT_TRUE(seen);
    EXPECT_EQ(text, QStringLiteral("Журнал не сохранён. Сохранить изменения?"));
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Не сохранять"), QStringLiteral("&Отмена"),
                                     QStringLiteral("&Сохранить")}));
    spokenNames.sort();
    EXPECT_EQ(spokenNames, (QStringList{QStringLiteral("Не сохранять"), QStringLiteral("Отмена"),
                                        QStringLiteral("Сохранить")}));
    EXPECT_EQ(defaultCaption, QStringLiteral("&Сохранить"));
    // The question's icon is the theme's or the program's, drawn for the
    // box's scale, not Qt's bitmap.
    EXPECT_TRUE(sharpIcon);
    // Escape cancelled: the journal is still there.
    EXPECT_EQ(journalEntries().size(), 1);
    EXPECT_TRUE(form->journalUnsaved);

    // Enter takes the default: the journal is saved, then cleared.
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    click(form->Command4);
    EXPECT_EQ(journalEntries(), QStringList());
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("log.txt"))).size() > 0);
}

// --- The question's access keys ----------------------------------------------------

namespace {

struct AccessKeyCase {
    char16_t letter;     // the access key's letter, as the keyboard gives it
    const char *caption; // the answer it presses, without its "&"
    Form1::SaveAnswer answer;
};

std::string rowName(const AccessKeyCase &c)
{
    return join({namePart(QString(QChar(c.letter).toUpper())), namePart(c.caption)});
}

const AccessKeyCase accessKeyCases[] = {
    {u'с', "Сохранить", Form1::SaveAnswer::save},
    {u'н', "Не сохранять", Form1::SaveAnswer::discard},
    {u'о', "Отмена", Form1::SaveAnswer::cancel},
};

} // namespace

class QuestionKeys : public FormTest {
protected:
    // Clear journal with one unsaved entry, and the letter typed in the
    // question with `modifiers`. The box is answered from inside its own
    // event loop, without any timing: the key is sent only once the box is the
    // application's active window (until the platform's activation arrives,
    // access keys still belong to the main window), to the button that has
    // the focus, and the button it pressed is read at once (Qt's buttons take
    // an access key as an animated click, which comes 100 ms later from the
    // loop). Escape closes a box that nothing answered.
    // With a key code, the key is pressed as the X server delivers it, `letter`
    // being what it types in the active layout.
    QString typeInTheQuestion(QChar letter, Qt::KeyboardModifiers modifiers, quint32 keycode = 0)
    {
        messages.clear();
        create();
        form->showMessage = [this](const QString &text) { messages << text; };
        start();
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        form->askToSave = nullptr;

        bool seen = false, active = false;
        QString pressed;
        QTimer::singleShot(0, form.get(), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            active = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; });
            QWidget *focused = box->focusWidget() ? box->focusWidget() : box;
            const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
            if (keycode) {
                pressKey(focused, keycode, letter, modifiers);
            } else {
                QTest::sendKeyEvent(QTest::Press, focused, key, QString(letter), modifiers);
                QTest::sendKeyEvent(QTest::Release, focused, key, QString(letter), modifiers);
            }
            for (QAbstractButton *b : box->buttons())
                if (b->isDown())
                    pressed = b->text().remove(QLatin1Char('&'));
            if (pressed.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape); // lets the test go on
        });
        click(form->Command4);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(active);
        return pressed;
    }

    void expectOutcome(Form1::SaveAnswer answer)
    {
        EXPECT_EQ(messages, QStringList());
        const QFileInfo log(pathOf(QStringLiteral("log.txt")));
        switch (answer) {
        case Form1::SaveAnswer::save:
            EXPECT_TRUE(log.exists() && log.size() > 0);
            EXPECT_EQ(journalEntries(), QStringList());
            break;
        case Form1::SaveAnswer::discard:
            EXPECT_FALSE(log.exists());
            EXPECT_EQ(journalEntries(), QStringList());
            break;
        case Form1::SaveAnswer::cancel:
            EXPECT_FALSE(log.exists());
            EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=2; x2=1")});
            EXPECT_TRUE(form->journalUnsaved);
            break;
        }
    }

    QStringList messages;
};

class QuestionAccessKey : public QuestionKeys, public ::testing::WithParamInterface<AccessKeyCase> {};

// Alt and the letter press that answer's button in the question.
TEST_P(QuestionAccessKey, PressesItsAnswer)
{
    const AccessKeyCase row = GetParam();
    EXPECT_EQ(typeInTheQuestion(QChar(row.letter), Qt::AltModifier), QString::fromUtf8(row.caption));
    expectOutcome(row.answer);
}

// The letter typed alone answers nothing: a stray «н» must not throw the
// journal away.
TEST_P(QuestionAccessKey, TypedAloneAnswersNothing)
{
    EXPECT_EQ(typeInTheQuestion(QChar(GetParam().letter), Qt::NoModifier), QString());
    expectOutcome(Form1::SaveAnswer::cancel);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionAccessKey, ::testing::ValuesIn(accessKeyCases), ByContent());

// Under a Latin layout Alt and the key of an answer's Cyrillic letter press it.
struct LatinKeyCase {
    const char *layouts;
    quint32 keycode;
    char16_t typed; // the Latin letter of the key
    const char *caption;
    Form1::SaveAnswer answer;
};

std::string rowName(const LatinKeyCase &c)
{
    return join(
        {namePart(c.layouts), "Alt" + namePart(QString(QChar(c.typed).toUpper())), namePart(c.caption)});
}

class QuestionAccessKeyByLatinKey : public QuestionKeys, public ::testing::WithParamInterface<LatinKeyCase> {};

TEST_P(QuestionAccessKeyByLatinKey, PressesItsAnswer)
{
    const LatinKeyCase &row = GetParam();
    const ui::AccessKeysInEveryLayout accessKeys(layoutsNamed(row.layouts));
    EXPECT_EQ(typeInTheQuestion(QChar(row.typed), Qt::AltModifier, row.keycode),
              QString::fromUtf8(row.caption));
    expectOutcome(row.answer);
}

const LatinKeyCase latinKeyCases[] = {
    {"us,ru", xkey::c, u'c', "Сохранить", Form1::SaveAnswer::save},
    {"us,ru", xkey::y, u'y', "Не сохранять", Form1::SaveAnswer::discard},
    {"us,ru", xkey::j, u'j', "Отмена", Form1::SaveAnswer::cancel},
    {"ru,us", xkey::y, u'y', "Не сохранять", Form1::SaveAnswer::discard},
};

INSTANTIATE_TEST_SUITE_P(Answers, QuestionAccessKeyByLatinKey, ::testing::ValuesIn(latinKeyCases), ByContent());
