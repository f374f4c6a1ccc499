// The About window: opening, hiding, its keys, and ending with the program.

#include "about/form2.h"
#include "support/formfixture.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// Goes through the application's top-level widgets, hidden ones included, so a second About window
// is counted even when it is not on screen.
QList<Form2 *> aboutWindows()
{
    QList<Form2 *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *about = qobject_cast<Form2 *>(w))
            found << about;
    return found;
}

// Runs the program's event loop with `steps` as its first event, and gives
// the loop's exit code, or -1 when nothing ends the program. The guard only
// keeps a fault from hanging the test.
int runProgram(const std::function<void()> &steps)
{
    // Queued before exec(), which blocks until the program ends: the zero timer fires once the
    // loop runs, so a quit that the steps cause reaches a running loop.
    QTimer::singleShot(0, steps);
    QTimer guard;
    guard.setSingleShot(true);
    // The guard is local and dies when runProgram returns, so it cannot end the loop of a later
    // test. Its -1 differs from the 0 that the tests expect of a normal end.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(30000);
    return QApplication::exec();
}

} // namespace

// Shared by the tests that open the window by the menu of the main form; the parameterised
// fixtures below derive from it too.
class About : public FormTest {
protected:
    // Returns null when the form has no About window after the menu action. ADD_FAILURE does not
    // stop the test, so callers check the pointer before using it. If only the wait for activation
    // times out, the failure is recorded but the window is still returned.
    Form2 *open()
    {
        form->mnuAbout->trigger();
        // Asked for after the trigger, because the window does not exist before it is first
        // opened.
        Form2 *about = form->aboutWindow();
        // A window over the main window counts as active while the main
        // window is; wait until it has become the active window itself.
        if (about && QTest::qWaitFor([about] { return QApplication::activeWindow() == about; }))
            return about;
        ADD_FAILURE() << "the About window did not come up";
        return about;
    }
    // "OK", and the main window active again, as the window manager makes it
    // (the offscreen platform leaves that to us).
    void putAway(Form2 *about)
    {
        click(about->Command1);
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(About, DoesNotExistBeforeFirstOpened)
{
    start();
    EXPECT_EQ(form->aboutWindow(), nullptr);
    // Looks past the form's own pointer, so a window created early but not reported by the form
    // would be found too.
    EXPECT_TRUE(aboutWindows().isEmpty());
}

TEST_F(About, ShowsTheProgramAndItsPurpose)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("О прграмме.."));
    EXPECT_EQ(about->Label1->text(), QStringLiteral("Tavrel 1.02"));
    EXPECT_TRUE(about->Label1->font().bold());
    EXPECT_EQ(about->Label2->text(), QStringLiteral("Решение квадратных уравнений"));
    EXPECT_EQ(about->Command1->text(), QStringLiteral("OK"));
    for (ui::Label *l : {about->Label3, about->Label4, about->Label5, about->Label6})
        EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
    // The device-independent size is the pixel size divided by the picture's ratio, so 32 by 32
    // holds at every screen scale.
    EXPECT_EQ(about->Image1->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(about->Line1->frameShape(), QFrame::HLine);
    // Integer arithmetic: for the fixed width of 284, 284 * 9 / 10 gives 255, so the line must be
    // at least 256 wide.
    EXPECT_GT(about->Line1->width(), about->width() * 9 / 10);
}

// The picture keeps its 32 × 32 pixels of the layout and is drawn at the
// screen's own scale; TAVREL_EXPECTED_SCALE names the scale the run must have.
TEST_F(About, PictureIsDrawnAtTheScreensScale)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    const qreal scale = about->devicePixelRatioF();
    // Without the variable the test takes whatever scale the run has. With it, a child that
    // ignored the requested scale fails here instead of passing at scale 1.
    if (qEnvironmentVariableIsSet("TAVREL_EXPECTED_SCALE")) {
        ASSERT_EQ(scale, qEnvironmentVariable("TAVREL_EXPECTED_SCALE").toDouble());
    }
    const QPixmap picture = about->Image1->pixmap();
    EXPECT_EQ(about->Image1->size(), QSize(32, 32));
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(picture.devicePixelRatio(), scale);
    // At scale 1 this asks for 32 by 32 real pixels, at scale 2 for 64 by 64; a small picture
    // merely stretched to size would fail.
    EXPECT_EQ(picture.size(), QSize(qRound(32 * scale), qRound(32 * scale)));
}

// The same at twice the scale, in a program of its own: Qt takes the scale
// once, at its start.
TEST(AboutPicture, SharpAtScaleTwo)
{
    // The child is this same test executable, filtered down to the one test above; the filter
    // names that test by text, so renaming it means changing the string here.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("TAVREL_EXPECTED_SCALE"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString test = QStringLiteral("About.PictureIsDrawnAtTheScreensScale");
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A filter that matches nothing also exits with 0, so the exit code alone proves little. This
    // line shows that the test started, and the passed count below that it was not skipped.
    EXPECT_TRUE(output.contains(QStringLiteral("[ RUN      ] ") + test)) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST_F(About, HasAFixedSizeAndOnlyACloseBox)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->size(), QSize(284, 225));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Every text fits inside its label and every control inside the window.
TEST_F(About, NothingIsClipped)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    for (ui::Label *l : about->findChildren<ui::Label *>()) {
        // The text is measured with the label's own alignment and wrapping. Without the wrap flag
        // a wrapped text would be measured as one long line and seem too wide.
        const QRect needed = l->fontMetrics().boundingRect(
            l->contentsRect(), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
        EXPECT_TRUE(l->contentsRect().contains(needed))
            << l->objectName().toStdString() << " needs " << needed.width() << "x" << needed.height() << " has "
            << l->width() << "x" << l->height();
    }
    for (QWidget *w : about->findChildren<QWidget *>())
        EXPECT_TRUE(about->rect().contains(w->geometry())) << w->objectName().toStdString();
    const QSize caption = about->Command1->fontMetrics().size(0, about->Command1->text());
    EXPECT_LT(caption.width(), about->Command1->width());
}

TEST_F(About, OpenOkOpenAgainShowsTheSameWindow)
{
    start();
    Form2 *first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Kept to compare after reopening, so that the window is shown to come back with the same
    // contents.
    const QString terms = first->Label3->text();

    putAway(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(form->aboutWindow(), first); // hidden, not destroyed

    Form2 *again = open();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->Label3->text(), terms);
    EXPECT_EQ(aboutWindows().size(), 1);
}

TEST_F(About, SecondOpenMakesNoSecondWindow)
{
    start();
    Form2 *first = open();
    // Opened again without hiding it first, unlike the test above: the menu must reuse a window
    // that is still visible.
    Form2 *second = open();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(aboutWindows().size(), 1);
}

TEST_F(About, CloseBoxHidesAndTheMenuBringsItBack)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    // close() returns true when the window accepts the close. The same pointer coming back from
    // open() below shows that closing did not replace the window.
    EXPECT_TRUE(about->close());
    EXPECT_FALSE(about->isVisible());
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(open(), about);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(About, OpensCentredOverTheMainWindow)
{
    start();
    // Moved before opening, so the window has to follow the main window's actual position.
    form->move(300, 200);
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    const QPoint offset = about->geometry().center() - form->geometry().center();
    // The Manhattan length adds both distances: one pixel off across and one down passes, two
    // across and one down does not. This leaves room for rounding of the centres.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(About, MainWindowStaysUsableWhileItIsOpen)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    choose(2);
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    // The discriminant is 9 - 8 = 1, so the roots are (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1, the
    // larger shown as x1.
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(form->List1->entryCount(), 1);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(About, FocusIsOnOkWhenShown)
{
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(focused(), about->Command1);
    // focusWidget() is the child that the window itself remembers as focused, whichever window is
    // active.
    EXPECT_EQ(about->focusWidget(), about->Command1);

    putAway(about);
    EXPECT_EQ(focused(), form->Text1);
    // The reopened window must put the focus on its button again, after it went back to Text1.
    about = open();
    EXPECT_EQ(focused(), about->Command1);
    // Tab has nowhere else to go.
    press(about->Command1, Qt::Key_Tab);
    EXPECT_EQ(focused(), about->Command1);
}

// Each parameter is a key and whether pressing it on the button hides the window.
class AboutKeys : public About, public ::testing::WithParamInterface<std::pair<Qt::Key, bool>> {};

TEST_P(AboutKeys, OnOk)
{
    const auto [key, hides] = GetParam();
    start();
    Form2 *about = open();
    ASSERT_NE(about, nullptr);
    press(about->Command1, key);
    EXPECT_EQ(about->isVisible(), !hides);
    EXPECT_TRUE(form->isVisible());
}

// Return is the main key and Enter the one on the keypad, two separate codes in Qt. Escape must
// leave the window open, unlike in a plain QDialog.
INSTANTIATE_TEST_SUITE_P(Keys, AboutKeys,
                         ::testing::Values(std::pair{Qt::Key_Space, true}, std::pair{Qt::Key_Return, true},
                                           std::pair{Qt::Key_Enter, true}, std::pair{Qt::Key_Escape, false}),
                         [](const auto &test) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique; the key's text fits, giving for example SpacePressesOk.
                             return QKeySequence(test.param.first).toString().toStdString()
                                    + (test.param.second ? "PressesOk" : "DoesNothing");
                         });

// --- Ending the program ------------------------------------------------------

enum class AboutState { Open, Hidden };

// Both states matter because a hidden About window still exists, and must not keep the program
// alive any more than an open one.
class AboutEnding : public About, public ::testing::WithParamInterface<AboutState> {
protected:
    // Returns void because ASSERT macros need that.
    void bringToState(AboutState state)
    {
        Form2 *about = open();
        ASSERT_NE(about, nullptr);
        if (state == AboutState::Hidden)
            click(about->Command1);
        ASSERT_EQ(about->isVisible(), state == AboutState::Open);
    }
};

TEST_P(AboutEnding, ClosingTheMainWindowEndsTheProgram)
{
    start();
    bringToState(GetParam());
    // Closed from inside the loop, so the exit code comes from the program's reaction to losing
    // its main window.
    const int code = runProgram([this] { form->close(); });
    EXPECT_EQ(code, 0) << "the program kept running without its main window";
    EXPECT_FALSE(form->isVisible());
}

TEST_P(AboutEnding, ExitEndsTheProgramClosingEveryWindow)
{
    // The program's own way of ending, not the fixture's stand-in.
    form = std::make_unique<Form1>();
    form->Form_Load();
    start();
    bringToState(GetParam());
    const int code = runProgram([this] { click(form->Command3); });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->aboutWindow()->isVisible());
    // QFileInfo gives size 0 for a missing file, so this checks both that the file exists and that
    // it holds exactly 512 bytes.
    EXPECT_EQ(QFileInfo(pathOf(QStringLiteral("tavrel.ini"))).size(), 512);
}

INSTANTIATE_TEST_SUITE_P(States, AboutEnding, ::testing::Values(AboutState::Open, AboutState::Hidden),
                         [](const auto &test) {
                             return std::string(test.param == AboutState::Open ? "Open" : "Hidden");
                         });
