// The solution window over the main window: opened from «Вид» or F3, made
// once, refreshed by every solve while shown, and the main window behaving
// exactly as without it.

#include "explain/parabolagraph.h"
#include "explain/solutionwindow.h"
#include "support/formfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QPalette>
#include <QTextBrowser>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

class SolutionWindowTest : public FormTest {
protected:
    SolutionWindow *open()
    {
        form->mnuExplain->trigger();
        SolutionWindow *w = form->solutionWindow();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    static QString steps(const SolutionWindow *w) { return w->stepsText(); }
};

TEST_F(SolutionWindowTest, MenuViewStandsBetweenFileAndHelpWithF3)
{
    create();
    const QList<QAction *> bar = form->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[1]->menu(), form->mnuView);
    EXPECT_EQ(form->mnuView->title(), QStringLiteral("Вид"));
    ASSERT_EQ(form->mnuView->actions().size(), 1);
    EXPECT_EQ(form->mnuExplain->text(), QStringLiteral("Подробное решение и график"));
    EXPECT_EQ(form->mnuExplain->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(form->solutionWindow(), nullptr); // made only when first asked for
}

// F3 in a coefficient field opens the window and types nothing.
TEST_F(SolutionWindowTest, F3OpensItWithTheFieldsAsTheyAre)
{
    start();
    type(form->Text1, QStringLiteral("2"));
    type(form->Text2, QStringLiteral("-6"));
    type(form->Text3, QStringLiteral("4"));
    press(form->Text3, Qt::Key_F3);
    SolutionWindow *w = form->solutionWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Подробное решение"));
    EXPECT_EQ(form->Text3->text(), QStringLiteral("4"));
    EXPECT_TRUE(steps(w).startsWith(QStringLiteral("2x² − 6x + 4 = 0\n"))) << steps(w).toStdString();
    EXPECT_TRUE(steps(w).contains(QStringLiteral("Ответ: x₁ = 2; x₂ = 1.\n")));
    EXPECT_TRUE(w->verdictLabel->isHidden());
    EXPECT_TRUE(form->Label7->text().isEmpty()); // opening it solves nothing in the main window
}

TEST_F(SolutionWindowTest, IsMadeOnceClosedByEscapeAndShownAgain)
{
    start();
    SolutionWindow *first = open();
    EXPECT_EQ(first->windowType(), Qt::Window); // modeless, a window of its own
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // resizable
    EXPECT_LT(first->minimumSizeHint().width(), 1040); // it can be made narrower than it opens
    EXPECT_LE(first->minimumSizeHint().width(), first->width());
    // The offscreen screen, 800 × 600, is too small to open it beside the main
    // window: it opens at its smallest, all of it on the screen.
    const QRect screen = first->screen()->availableGeometry();
    ASSERT_LT(screen.width(), 413 + 8 + first->minimumSizeHint().width()) << "a screen too small for it";
    EXPECT_TRUE(screen.contains(first->frameGeometry()))
        << first->frameGeometry().x() << "," << first->frameGeometry().y();
    EXPECT_EQ(first->size(), first->minimumSizeHint().expandedTo(QSize(560, 360)));
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(open(), first);
    first->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(open(), first);
    // It ends with the main window.
    QPointer<SolutionWindow> alive(first);
    form.reset();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(SolutionWindowTest, EverySolveRefreshesItWhileShown)
{
    start();
    choose(2);
    SolutionWindow *w = open();
    EXPECT_EQ(w->verdictLabel->text(), QStringLiteral("Поле a пустое: введите коэффициент a."));
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("-1"));
    EXPECT_TRUE(steps(w).contains(QStringLiteral("x₁ = 1 + √2; x₂ = 1 − √2\n"))) << steps(w).toStdString();
    EXPECT_TRUE(w->verdictLabel->isHidden());

    // a = 0: the main window says nothing, this one says why.
    solveAgain(QStringLiteral("0"), QStringLiteral("-6"), QStringLiteral("4"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2,41; x2=-0,41"));
    EXPECT_EQ(w->verdictLabel->text(),
              QStringLiteral("Уравнение не квадратное: bx + c = 0, x = −c / b = 2/3\n"
                             "В главном окне показан результат «x1=2,41; x2=-0,41» другого "
                             "уравнения; здесь решено уравнение из полей a, b и c, как они "
                             "стоят сейчас."));
    EXPECT_FALSE(w->verdictLabel->isHidden());

    // Coefficients from roots write the fields; the window follows.
    type(form->Text4, QStringLiteral("3"));
    type(form->Text5, QStringLiteral("-1"));
    click(form->Command5);
    EXPECT_TRUE(steps(w).startsWith(QStringLiteral("x² − 2x − 3 = 0\n"))) << steps(w).toStdString();

    // Hidden, it is left alone; shown again, it reads the fields anew.
    w->close();
    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    EXPECT_TRUE(steps(w).startsWith(QStringLiteral("x² − 2x − 3 = 0\n")));
    open();
    EXPECT_TRUE(steps(w).startsWith(QStringLiteral("x² + 2x + 5 = 0\n")));
}

TEST_F(SolutionWindowTest, StepsAreTextForScreenReadersAndTheClipboard)
{
    start();
    solve(QStringLiteral("2"), QStringLiteral("-6"), QStringLiteral("4"));
    SolutionWindow *w = open();
    EXPECT_TRUE(w->stepsView->toPlainText().contains(QStringLiteral("D₁ = k² − ac = (−3)² − 2·4 = 9 − 8 = 1")));
    EXPECT_FALSE(w->stepsView->toPlainText().contains(QChar(0x2060))); // nothing invisible is read out
    EXPECT_FALSE(w->stepsView->accessibleName().isEmpty());
    EXPECT_TRUE(w->graph->accessibleDescription().contains(QStringLiteral("Корни: x₁ = 2, x₂ = 1")));
    QApplication::clipboard()->clear();
    click(w->copyButton);
    EXPECT_EQ(QApplication::clipboard()->text(), steps(w));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("2x² − 6x + 4 = 0\n")));
}

// Characters a reader never sees: format controls such as the word joiner.
bool hasInvisible(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.category() == QChar::Other_Format; });
}

// The steps are read-only text with a caret: Tab reaches them from the
// buttons and leaves them again, and what a screen reader reads or a copy
// takes has no invisible characters, though a line never breaks inside
// brackets or at a slash.
TEST_F(SolutionWindowTest, StepsAreReadOnlyTextWithACaret)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("-1"));
    SolutionWindow *w = open();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->stepsView->isReadOnly());
    EXPECT_TRUE(w->stepsView->textInteractionFlags() & Qt::TextSelectableByKeyboard) << "no caret";
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(w->stepsView);
    ASSERT_TRUE(view && view->textInterface());
    EXPECT_EQ(view->role(), QAccessible::EditableText);
    EXPECT_TRUE(view->state().readOnly);
    const QString read = view->textInterface()->text(0, view->textInterface()->characterCount());
    EXPECT_TRUE(QString(read).replace(QChar(0xa0), u' ').contains(QString::fromUtf16(u"x₀ = −b ∕ (2a)")))
        << read.toStdString();
    EXPECT_FALSE(hasInvisible(read)) << read.toStdString();
    QApplication::clipboard()->clear();
    w->copyButton->setFocus();
    press(w->copyButton, Qt::Key_Return);
    EXPECT_EQ(QApplication::clipboard()->text(), steps(w)) << "Enter on «Копировать»";
    EXPECT_FALSE(hasInvisible(QApplication::clipboard()->text()));

    // The caret moves line by line.
    w->stepsView->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->stepsView);
    w->stepsView->moveCursor(QTextCursor::Start);
    press(w->stepsView, Qt::Key_Down);
    EXPECT_GT(view->textInterface()->cursorPosition(), 0);
    // Tab leaves it; Shift+Tab comes back.
    press(w->stepsView, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->stepsView);
    press(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->stepsView);
}

// However narrow the view, each line ends at a space between terms: never
// inside a formula's brackets, never beside a slash.
TEST_F(SolutionWindowTest, StepsBreakOnlyBetweenTerms)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-6"), QStringLiteral("0"));
    SolutionWindow *w = open();
    w->stepsView->setMinimumWidth(0);
    w->graph->setMinimumWidth(0);
    int breaks = 0;
    for (int width : {130, 190, 260}) {
        w->stepsView->document()->setTextWidth(width);
        for (QTextBlock block = w->stepsView->document()->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            QTextLayout *layout = block.layout();
            for (int n = 0; n + 1 < layout->lineCount(); ++n) {
                const QTextLine line = layout->lineAt(n);
                const int end = line.textStart() + line.textLength();
                const QString before = text.left(end);
                ++breaks;
                EXPECT_TRUE(before.endsWith(u' '))
                    << width << " px: " << before.toStdString() << " | " << text.mid(end).toStdString();
                // Only brackets of words may stay open across a break.
                const qsizetype open = before.lastIndexOf(u'(');
                if (open >= 0 && before.indexOf(u')', open) < 0) {
                    EXPECT_EQ(text.at(open + 1).script(), QChar::Script_Cyrillic)
                        << width << " px, inside brackets: " << before.toStdString();
                }
            }
        }
    }
    EXPECT_GT(breaks, 10) << "the widths wrap the steps";
}

// The line at the top says why the main window shows nothing; a screen
// reader hears that reason, not a fixed name.
TEST_F(SolutionWindowTest, TheVerdictIsReadByItsText)
{
    start();
    solve(QStringLiteral("0"), QStringLiteral("-6"), QStringLiteral("4"));
    SolutionWindow *w = open();
    QAccessibleInterface *verdict = QAccessible::queryAccessibleInterface(w->verdictLabel);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->text(QAccessible::Name), w->verdictLabel->text());
    EXPECT_TRUE(verdict->text(QAccessible::Name).startsWith(QStringLiteral("Уравнение не квадратное")));
}

// Alt with a Cyrillic letter, as the keyboard sends it.
void altKey(QWidget *to, char16_t letter)
{
    const auto key = static_cast<Qt::Key>(QChar(letter).toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, to, key, QString(QChar(letter)), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, to, key, QString(QChar(letter)), Qt::AltModifier);
}

// Both buttons have access keys, and Alt with the key presses them.
TEST_F(SolutionWindowTest, ButtonsHaveAccessKeys)
{
    start();
    solve(QStringLiteral("2"), QStringLiteral("-6"), QStringLiteral("4"));
    SolutionWindow *w = open();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->copyButton->text(), QStringLiteral("&Копировать"));
    EXPECT_EQ(w->saveButton->text(), QStringLiteral("Сохранить &график…"));
    QApplication::clipboard()->clear();
    altKey(w->stepsView, u'к');
    EXPECT_EQ(QApplication::clipboard()->text(), steps(w));
    int asked = 0;
    w->askSavePath = [&] {
        ++asked;
        return QString();
    };
    altKey(w->stepsView, u'г');
    EXPECT_EQ(asked, 1);
}

// The top line says when the main window's result is not that of the
// fields: a coefficient typed after «Решить», or a journal entry of another
// equation selected.
TEST_F(SolutionWindowTest, SaysWhenTheMainWindowShowsAnotherEquation)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    SolutionWindow *w = open();
    EXPECT_TRUE(w->verdictLabel->isHidden()) << w->verdictLabel->text().toStdString();
    w->close();
    type(form->Text1, QStringLiteral("2")); // a = 12
    SolutionWindow *again = open();
    ASSERT_EQ(again, w);
    const QString note = QStringLiteral(
        "В главном окне показан результат «x1=2; x2=1» другого уравнения; здесь "
        "решено уравнение из полей a, b и c, как они стоят сейчас.");
    EXPECT_EQ(w->verdictLabel->text(), note);
    EXPECT_FALSE(w->verdictLabel->isHidden());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->verdictLabel)->text(QAccessible::Name), note);
    EXPECT_TRUE(steps(w).startsWith(QStringLiteral("12x² − 3x + 2 = 0\n"))) << steps(w).toStdString();

    // Solved, the fields and the result agree again.
    click(form->Command1);
    EXPECT_TRUE(w->verdictLabel->isHidden()) << w->verdictLabel->text().toStdString();
    // The journal entry of 12; -3; 2 shown in the main window after 1; -5; 6.
    solveAgain(QStringLiteral("1"), QStringLiteral("-5"), QStringLiteral("6"));
    form->List1->setSelectedIndex(1);
    ASSERT_EQ(form->Label7->text(), QStringLiteral("Нет решений"));
    open();
    EXPECT_TRUE(steps(w).startsWith(QStringLiteral("x² − 5x + 6 = 0\n"))) << steps(w).toStdString();
    EXPECT_EQ(w->verdictLabel->text(),
              QString(note).replace(QStringLiteral("x1=2; x2=1"), QStringLiteral("Нет решений")));
}

// «Копировать» is there for steps: not before the fields hold an equation,
// and it follows every refresh.
TEST_F(SolutionWindowTest, CopyIsEnabledOnlyWithStepsToCopy)
{
    start();
    choose(2);
    SolutionWindow *w = open();
    EXPECT_FALSE(w->copyButton->isEnabled()) << "empty fields";
    solve(QStringLiteral("2"), QStringLiteral("-6"), QStringLiteral("4"));
    EXPECT_TRUE(w->copyButton->isEnabled());
    solveAgain(QStringLiteral("2"), QString(), QStringLiteral("4"));
    EXPECT_FALSE(w->copyButton->isEnabled()) << "empty b";
    solveAgain(QStringLiteral("0"), QStringLiteral("-6"), QStringLiteral("4"));
    EXPECT_TRUE(w->copyButton->isEnabled()) << "a = 0 has its own steps";
    solveAgain(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("4"));
    EXPECT_FALSE(w->copyButton->isEnabled()) << "b is no number";
    // Shown again after the fields changed behind it, it reads them anew.
    w->close();
    solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"));
    open();
    EXPECT_TRUE(w->copyButton->isEnabled());
}

// To a screen reader it is a window of its own, named by its title, as the
// main window is, not a nameless area.
TEST_F(SolutionWindowTest, IsAWindowNamedByItsTitleForScreenReaders)
{
    start();
    SolutionWindow *w = open();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Подробное решение"));
    // and its controls are still found inside it
    QAccessibleInterface *steps = QAccessible::queryAccessibleInterface(w->stepsView);
    ASSERT_TRUE(steps);
    QAccessibleInterface *top = steps;
    while (top->parent() && top->parent()->role() != QAccessible::Application)
        top = top->parent();
    EXPECT_EQ(top->object(), w);
    // the graph is a picture named «График»
    QAccessibleInterface *graph = QAccessible::queryAccessibleInterface(w->graph);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->role(), QAccessible::Graphic);
    EXPECT_EQ(graph->text(QAccessible::Name), QStringLiteral("График"));
}

TEST_F(SolutionWindowTest, SavesTheGraphAsPngOrSvg)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("-1"));
    SolutionWindow *w = open();
    const QString png = pathOf(QStringLiteral("график.png")), svg = pathOf(QStringLiteral("график.svg"));
    ASSERT_TRUE(w->saveGraph(png));
    QImage image;
    ASSERT_TRUE(image.load(png));
    EXPECT_GE(image.width(), 640);
    QFile file(svg);
    ASSERT_TRUE(w->saveGraph(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("<path")) << "the curve";
    EXPECT_FALSE(w->saveGraph(pathOf(QStringLiteral("missing/график.png"))));

    // The button asks for a name and adds ".png" to one without a kind.
    w->askSavePath = [this] { return pathOf(QStringLiteral("кривая")); };
    click(w->saveButton);
    EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("кривая.png"))));
}

QPalette darkPalette()
{
    QPalette dark;
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(53, 53, 53)},
                                {QPalette::WindowText, QColor(238, 238, 238)},
                                {QPalette::Base, QColor(36, 36, 36)},
                                {QPalette::Text, QColor(238, 238, 238)},
                                {QPalette::Button, QColor(53, 53, 53)},
                                {QPalette::ButtonText, QColor(238, 238, 238)},
                                {QPalette::PlaceholderText, QColor(150, 150, 150)}})
        dark.setColor(role, colour);
    return dark;
}

double lightness(const QColor &c) { return (0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF()); }

// Every colour comes from one palette: the graph is a sheet of its own,
// alike on a light and on a dark desktop and in the saved picture, and
// every line of the steps stands out from the desktop's own background.
TEST_F(SolutionWindowTest, ColoursComeFromOnePalette)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("-1"));
    SolutionWindow *w = open();
    w->graph->resize(640, 420);
    const QImage light = w->graph->grab().toImage();
    w->setPalette(darkPalette());
    const QImage dark = w->graph->grab().toImage();
    EXPECT_TRUE(light == dark) << "the graph takes colours of the desktop";
    EXPECT_EQ(QColor(dark.pixel(2, 2)), QColor(Qt::white));

    const QString png = pathOf(QStringLiteral("тёмный.png"));
    ASSERT_TRUE(w->saveGraph(png));
    QImage saved(png);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(QColor(saved.pixel(1, 1)), QColor(Qt::white)) << "the paper of a saved picture";
    EXPECT_EQ(QColor(saved.pixel(saved.width() - 2, saved.height() - 2)), QColor(Qt::white));

    const QColor base = w->stepsView->palette().color(QPalette::Base);
    int lines = 0;
    for (QTextBlock block = w->stepsView->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QColor ink = format.hasProperty(QTextFormat::ForegroundBrush)
                                   ? format.foreground().color()
                                   : w->stepsView->palette().color(QPalette::Text);
            ++lines;
            EXPECT_GT(std::fabs(lightness(ink) - lightness(base)), 0.4)
                << it.fragment().text().toStdString() << " in " << ink.name().toStdString() << " on "
                << base.name().toStdString();
        }
    EXPECT_GE(lines, 8);
}

// What the user can see of the main window after a run of actions.
struct MainState {
    QStringList fields, results, journal;
    QList<bool> enabled;
    QString focus;
    std::int16_t approx = 0;
    QByteArray savedEntries;
    bool operator==(const MainState &) const = default;
};

void PrintTo(const MainState &s, std::ostream *os)
{
    *os << (s.fields + s.results + s.journal).join(QStringLiteral(" | ")).toStdString() << " focus "
        << s.focus.toStdString() << " enabled";
    for (bool e : s.enabled)
        *os << ' ' << e;
    *os << " Approx " << s.approx << " saved [" << s.savedEntries.toStdString() << "]";
}

class MainWindowAlike : public FormTest {
protected:
    MainState run(bool withSolutionWindow)
    {
        form.reset();
        QFile::remove(pathOf(QStringLiteral("log.txt")));
        start();
        if (withSolutionWindow)
            form->mnuExplain->trigger();
        choose(3);
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        solveAgain(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));      // a = 0
        solveAgain(QStringLiteral("1"), QString(), QStringLiteral("1"));                // empty b
        solveAgain(QStringLiteral("1"), QStringLiteral("1E+200"), QStringLiteral("1")); // D too big
        solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));      // D < 0
        form->Check2->setValue(1);
        type(form->Text4, QStringLiteral("1,5"));
        type(form->Text5, QStringLiteral("-2"));
        click(form->Command5);
        click(form->Command1);
        click(form->Command7);
        form->List1->setSelectedIndex(0);
        MainState s;
        for (auto *f : {form->Text1, form->Text2, form->Text3, form->Text4, form->Text5})
            s.fields << f->text();
        s.results << form->Label7->text() << form->Label11->text();
        for (int i = 0; i < form->List1->entryCount(); ++i)
            s.journal << form->List1->entryText(i);
        for (QWidget *c : std::initializer_list<QWidget *>{form->Command2, form->Command4, form->Command6,
                                                           form->Command7, form->Text5})
            s.enabled << c->isEnabled();
        s.focus = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        s.approx = form->Approx;
        QFile log(pathOf(QStringLiteral("log.txt")));
        if (log.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = log.readAll().split('\n');
            // Below the header, each entry without the time it was recorded at
            // («записано» and the date, in Windows-1251).
            const QByteArray recorded("\xe7\xe0\xef\xe8\xf1\xe0\xed\xee");
            for (qsizetype i = 2; i < lines.size(); ++i) {
                const qsizetype at = lines[i].lastIndexOf(recorded);
                s.savedEntries += (at < 0 ? lines[i] : lines[i].left(at)) + '\n';
            }
        }
        if (withSolutionWindow) {
            EXPECT_TRUE(form->solutionWindow()->isVisible());
        }
        return s;
    }
};

TEST_F(MainWindowAlike, WithTheSolutionWindowOpen)
{
    const MainState without = run(false);
    ASSERT_EQ(without.journal.size(), 4) << "the run does what it should";
    EXPECT_FALSE(without.savedEntries.isEmpty());
    const MainState with = run(true);
    EXPECT_EQ(with, without);
    // and the solution window followed the last solve
    EXPECT_TRUE(form->solutionWindow()->stepsText().startsWith(QStringLiteral("x² + 0,5x − 3 = 0\n")))
        << form->solutionWindow()->stepsText().toStdString();
}

} // namespace
