// How the program fits the desktop: the style it takes, its icon and the
// icons of its message boxes, and the result boxes whose text can be
// selected, copied and read whole.

#include "support/formfixture.h"
#include "support/messagebox.h"
#include "support/paintedregion.h"
#include "window/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStringDecoder>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <memory>
#include <utility>
#include <vector>

// --- The style ---------------------------------------------------------------

using tablerows::PrintTo;

struct StyleRequest {
    const char *name;
    std::vector<const char *> arguments; // the command line, program name first
    QByteArray styleOverride;
    bool asked;
};

class StyleRequests : public ::testing::TestWithParam<StyleRequest> {};

TEST_P(StyleRequests, AreToldFromOtherOptions)
{
    const StyleRequest &r = GetParam();
    QStringList arguments;
    for (const char *arg : r.arguments)
        arguments << QString::fromLatin1(arg);
    EXPECT_EQ(ui::styleAskedFor(arguments, r.styleOverride), r.asked);
    // The same from main()'s own arguments, with the variable unset.
    if (r.styleOverride.isEmpty()) {
        const QByteArray saved = qgetenv("QT_STYLE_OVERRIDE");
        qunsetenv("QT_STYLE_OVERRIDE");
        EXPECT_EQ(ui::styleAskedFor(int(r.arguments.size()), r.arguments.data()), r.asked);
        if (!saved.isNull())
            qputenv("QT_STYLE_OVERRIDE", saved);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StyleRequests,
    ::testing::Values(
        StyleRequest{"Nothing", {"tavrel"}, {}, false},
        StyleRequest{"StyleAndName", {"tavrel", "-style", "breeze"}, {}, true},
        StyleRequest{"StyleEqualsName", {"tavrel", "-style=kvantum"}, {}, true},
        StyleRequest{"TwoDashes", {"tavrel", "--style", "breeze"}, {}, true},
        StyleRequest{"TwoDashesEquals", {"tavrel", "--style=Windows"}, {}, true},
        StyleRequest{"StyleWithoutName", {"tavrel", "-style"}, {}, false},
        StyleRequest{"StyleEqualsNothing", {"tavrel", "-style="}, {}, false},
        StyleRequest{"StyleSheetIsNoStyle", {"tavrel", "-stylesheet", "my.qss"}, {}, false},
        StyleRequest{"ProgramNamedStyle", {"-style"}, {}, false},
        StyleRequest{"NameBehindAnotherOption", {"tavrel", "-reverse", "-style", "fusion"}, {}, true},
        StyleRequest{"Environment", {"tavrel"}, "breeze", true},
        StyleRequest{"EnvironmentAndLine", {"tavrel", "-style", "windows"}, "breeze", true}),
    ByContent());

// Puts the test program's own style back after each case.
class Style : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    static QString current() { return ui::styleName().toLower(); }
};

// Qt falls back to its plain Windows style when neither the user nor the
// desktop names one: Fusion instead.
TEST_F(Style, FusionWhenNobodyNamedAStyle)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    ui::settleStyle(false);
    EXPECT_EQ(current(), QStringLiteral("fusion"));
}

// The style the user named stays, even Qt's plain one.
TEST_F(Style, TheUsersStyleStays)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    ui::settleStyle(true);
    EXPECT_EQ(current(), QStringLiteral("windows"));
}

// The overflow arrows of menu and tool bars, read only when looked at, are
// the very pictures the style itself gives, in both directions.
TEST_F(Style, OverflowArrowsAreTheStylesOwn)
{
    ui::settleStyle(false);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon ours = QApplication::style()->standardIcon(arrow, &option, nullptr);
            const QIcon theirs = plain->standardIcon(arrow, &option, nullptr);
            ASSERT_FALSE(ours.isNull()) << arrow;
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << arrow;
            for (const int side : {8, 16, 32})
                EXPECT_EQ(ours.pixmap(side, side).toImage(), theirs.pixmap(side, side).toImage())
                    << arrow << " " << direction << " " << side;
        }
    }
}

// --- The icon ---------------------------------------------------------------

TEST(ProgramIcon, DrawnSharpAtEveryScale)
{
    const QIcon icon = ui::programIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(64, 64)));
    for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap picture = ui::programPicture(scale);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32)) << scale;
        EXPECT_EQ(picture.size(), QSize(qRound(32 * scale), qRound(32 * scale))) << scale;
    }
    // Drawn, not stretched: the red parabola's stroke keeps its width in
    // device pixels as the picture grows, so a doubled picture has about
    // four times as many red pixels, not blurred halves of them.
    auto reddish = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 90 && c.blue() < 90 && c.alpha() > 200;
            }
        return n;
    };
    const int once = reddish(ui::programPicture(1).toImage());
    const int twice = reddish(ui::programPicture(2).toImage());
    EXPECT_GT(once, 20);
    EXPECT_GT(twice, once * 3);
}

// --- The message boxes' icons ---------------------------------------------------

namespace {

// How many pixels of the picture are opaque.
int opaquePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).alpha() > 200;
    return n;
}

// An icon theme of the test's own: dialog-question as a 48 × 48 PNG only,
// dialog-warning also as a scalable picture. The program's theme comes back
// afterwards.
class TestIconTheme {
public:
    TestIconTheme() : searchPaths_(QIcon::themeSearchPaths()), name_(QIcon::themeName())
    {
        const QString theme = dir_.filePath(QStringLiteral("tavrel-test"));
        QDir().mkpath(theme + QStringLiteral("/48x48/status"));
        QDir().mkpath(theme + QStringLiteral("/scalable/status"));
        writeText(theme + QStringLiteral("/index.theme"),
                  "[Icon Theme]\nName=tavrel-test\nDirectories=48x48/status,scalable/status\n"
                  "[48x48/status]\nSize=48\nType=Fixed\n"
                  "[scalable/status]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        QImage square(48, 48, QImage::Format_ARGB32);
        square.fill(Qt::green);
        square.save(theme + QStringLiteral("/48x48/status/dialog-question.png"));
        square.save(theme + QStringLiteral("/48x48/status/dialog-warning.png"));
        writeText(theme + QStringLiteral("/scalable/status/dialog-warning.svg"),
                  "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                  "<rect width='48' height='48' fill='#00ff00'/></svg>");
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("tavrel-test"));
    }
    ~TestIconTheme()
    {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(name_);
    }

private:
    static void writeText(const QString &path, const char *text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir_;
    QStringList searchPaths_;
    QString name_;
};

bool allGreen(const QPixmap &picture)
{
    const QImage image = picture.toImage();
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return centre.green() > 200 && centre.red() < 50;
}

} // namespace

// Without a theme icon the program draws its own, at the full device size of
// every scale (Qt's fallback hands a 32-pixel bitmap to be stretched), and
// each kind has a picture of its own.
TEST(MessageIcons, OursAreDrawnAtEveryScale)
{
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("tavrel-no-such-theme"));
    QList<QImage> kinds;
    for (const auto kind :
         {QMessageBox::Question, QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical}) {
        const QIcon icon = ui::messageIcon(kind);
        ASSERT_FALSE(icon.isNull()) << kind;
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
            const QPixmap picture = icon.pixmap(QSize(32, 32), scale);
            EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32)) << kind << " at " << scale;
            EXPECT_EQ(picture.size(), QSize(qRound(32 * scale), qRound(32 * scale))) << kind << " at " << scale;
            // Filled, not an outline or an empty picture.
            EXPECT_GT(opaquePixels(picture.toImage()), picture.width() * picture.height() / 3)
                << kind << " at " << scale;
        }
        kinds << icon.pixmap(QSize(32, 32)).toImage();
    }
    for (qsizetype i = 0; i < kinds.size(); ++i)
        for (qsizetype j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(kinds[i], kinds[j]) << i << " and " << j;
    EXPECT_TRUE(ui::messageIcon(QMessageBox::NoIcon).isNull());
    QIcon::setThemeName(theme);
}

// The theme's icon is taken where it is drawn whole at the size asked for:
// a picture of that size or a scalable one, never a smaller one stretched.
TEST(MessageIcons, TheThemesOwnWhereItIsSharp)
{
    const TestIconTheme theme;
    EXPECT_TRUE(allGreen(ui::messageIcon(QMessageBox::Question, 48).pixmap(QSize(48, 48))));
    EXPECT_FALSE(allGreen(ui::messageIcon(QMessageBox::Question, 64).pixmap(QSize(32, 32), 2.0)));
    EXPECT_TRUE(allGreen(ui::messageIcon(QMessageBox::Warning, 64).pixmap(QSize(32, 32), 2.0)));
    // No such icon in the theme: the program's own.
    EXPECT_FALSE(allGreen(ui::messageIcon(QMessageBox::Critical, 48).pixmap(QSize(48, 48))));
}

// The program's warning, in a box of its own where no test catches it: its
// text, one button without a picture, the icon sharp at the box's scale.
TEST_F(FormTest, AWarningBoxShowsItsTextWithASharpIcon)
{
    start();
    form->showMessage = nullptr;
    QString text;
    int buttons = 0;
    bool sharpIcon = false, bareButton = false;
    QTimer::singleShot(0, form.get(), [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        bareButton = buttons == 1 && box->buttons().front()->icon().isNull();
        sharpIcon = showsSharpIcon(box, QMessageBox::Warning);
        QTest::keyClick(box, Qt::Key_Return);
    });
    form->tell(QStringLiteral("Журнал не сохранён"));
    EXPECT_EQ(text, QStringLiteral("Журнал не сохранён"));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(bareButton) << "no bitmap beside its caption";
    EXPECT_TRUE(sharpIcon);
}

// --- The faces ---------------------------------------------------------------

// The window's faces merge no other face in, so they must hold every
// character a caption, a field or the journal can show: all of Windows-1251.
TEST(Faces, HoldEveryWindows1251Character)
{
    QByteArray bytes;
    for (int b = 0x20; b <= 0xff; ++b)
        if (b != 0x7f && b != 0x98) // no character
            bytes.append(static_cast<char>(b));
    const QString all = QStringDecoder("windows-1251").decode(bytes);
    ASSERT_EQ(all.size(), bytes.size());
    for (const auto &[name, font] : {std::pair{"sans", ui::sansFont()}, std::pair{"bold", ui::sansFont(true)},
                                     std::pair{"mono", ui::monoFont()}}) {
        const QFontMetrics metrics(font);
        for (const QChar ch : all)
            EXPECT_TRUE(metrics.inFont(ch)) << name << " lacks U+" << std::hex << int(ch.unicode());
    }
}

// The controls are made while the application's font is the window's own;
// the desktop's comes back for the dialogs afterwards.
TEST(WindowFonts, TheApplicationsFontIsGivenBack)
{
    const QFont before = QApplication::font();
    Form1 another;
    EXPECT_EQ(QApplication::font(), before);
    EXPECT_EQ(another.Text1->font(), ui::sansFont());
    EXPECT_EQ(another.List1->font(), ui::monoFont());
    // The menus are windows of their own, in the desktop's font.
    const QList<QMenu *> menus = another.findChildren<QMenu *>();
    ASSERT_FALSE(menus.isEmpty());
    for (const QMenu *menu : menus)
        EXPECT_EQ(menu->font().toString(), QApplication::font(menu).toString()) << menu->title().toStdString();
}

// --- The result boxes -------------------------------------------------------

class ResultBoxes : public FormTest {
protected:
    // A root with a dozen digits behind the comma and a long negative one.
    void solveLong()
    {
        choose(10);
        solve(QStringLiteral("0,0001"), QStringLiteral("0,4115"), QStringLiteral("-0,0000001"));
        ASSERT_FALSE(form->Label7->text().isEmpty());
    }
    // What a tooltip shows over the box, or nothing.
    QString tooltipOver(QLabel *box)
    {
        QToolTip::hideText(); // it fades out
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint inside = box->rect().center();
        QHelpEvent help(QEvent::ToolTip, inside, box->mapToGlobal(inside));
        QApplication::sendEvent(box, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // The window shown with a first result, once both boxes draw their text
    // themselves, as the probe after the first picture allows.
    void startWithBoxesDrawingPlainText()
    {
        start();
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        for (ui::ResultBox *box : {form->Label7, form->Label11})
            ASSERT_TRUE(QTest::qWaitFor([box] { return box->drawsPlainText(); }))
                << box->objectName().toStdString();
    }
};

TEST_F(ResultBoxes, LongTextShowsWholeInTheTooltip)
{
    start();
    solveLong();
    const QString result = form->Label7->text();
    const QFontMetrics m(form->Label7->font());
    ASSERT_GT(m.horizontalAdvance(result), form->Label7->contentsRect().width())
        << result.toStdString() << " fits: pick a longer one";
    EXPECT_EQ(tooltipOver(form->Label7), result);
    // The discriminant fits: no tooltip.
    EXPECT_EQ(tooltipOver(form->Label11), QString());
    // A short result afterwards: none either.
    solveAgain(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(tooltipOver(form->Label7), QString());
    QToolTip::hideText();
}

TEST_F(ResultBoxes, SelectedByMouseAndCopied)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    QLabel *box = form->Label7;
    const int y = box->height() / 2;
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2, y));
    QTest::mouseMove(box, QPoint(box->width() - 2, y));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() - 2, y));
    EXPECT_EQ(box->selectedText(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(focused(), box); // a click gives it the focus
    QApplication::clipboard()->clear();
    press(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x1=2; x2=1"));
    EXPECT_EQ(box->text(), QStringLiteral("x1=2; x2=1")); // nothing else changes
}

TEST_F(ResultBoxes, SelectedByKeyboardOnceClicked)
{
    start();
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("-3"));
    QLabel *box = form->Label11;
    click(box);
    ASSERT_EQ(focused(), box);
    press(box, Qt::Key_Home);
    press(box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("1"));
    QApplication::clipboard()->clear();
    press(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1"));
    press(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("16"));
}

// Ctrl+C with nothing selected copies the whole result; an empty box leaves
// the clipboard alone.
TEST_F(ResultBoxes, CtrlCCopiesTheWholeTextWhenNothingIsSelected)
{
    start();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    click(form->Label7);
    press(form->Label7, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    solve(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    click(form->Label7);
    ASSERT_FALSE(form->Label7->hasSelectedText());
    press(form->Label7, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Нет решений"));
}

// A result box lays each new text out once, and draws it with a layout of
// its own while nothing is selected; it draws every text as a selectable
// label of its make does, a shorter text after a longer one and the same
// text again among them, and a selection as the label does.
TEST_F(ResultBoxes, DrawEachTextAsALabelOfTheirMake)
{
    ASSERT_NO_FATAL_FAILURE(startWithBoxesDrawingPlainText());
    for (ui::ResultBox *box : {form->Label7, form->Label11}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ui::Label reference(QString(), box->parentWidget());
        reference.setGeometry(box->geometry());
        reference.setFont(box->font());
        reference.setFrameStyle(box->frameStyle());
        reference.setLineWidth(box->lineWidth());
        reference.setAlignment(box->alignment());
        reference.setIndent(box->indent());
        reference.setBackgroundRole(box->backgroundRole());
        reference.setAutoFillBackground(box->autoFillBackground());
        reference.setTextInteractionFlags(box->textInteractionFlags());
        reference.show();
        for (const QString &text : {QStringLiteral("x1=-0,000243; x2=-4114,999757"), QStringLiteral("x=2"),
                                    QStringLiteral("x=2"), QStringLiteral("Нет решений"), QString()}) {
            SCOPED_TRACE(text.toStdString());
            box->setText(text);
            reference.setText(text);
            EXPECT_EQ(box->grab().toImage(), reference.grab().toImage());
        }
        box->setText(QStringLiteral("x1=2; x2=1"));
        reference.setText(box->text());
        box->setSelection(3, 4);
        reference.setSelection(3, 4);
        EXPECT_EQ(box->grab().toImage(), reference.grab().toImage()) << "with a selection";
    }
}

// A new text repaints what Qt asks of a box for it, and that leaves the box
// as drawing it whole does, frame and all, at scale 1 and 2.
TEST_F(ResultBoxes, ANewTextLeavesTheBoxAsDrawnWhole)
{
    ASSERT_NO_FATAL_FAILURE(startWithBoxesDrawingPlainText());
    for (ui::ResultBox *box : {form->Label7, form->Label11}) {
        SCOPED_TRACE(box->objectName().toStdString());
        PaintedRegion painted(box);
        box->setText(box->text() + QStringLiteral("5"));
        ASSERT_TRUE(QTest::qWaitFor([&painted] { return !painted.region.isEmpty(); }));
        const QRegion asked = painted.region;
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(ratio);
            QImage whole((QSizeF(box->size()) * ratio).toSize(), QImage::Format_RGB32);
            whole.setDevicePixelRatio(ratio);
            whole.fill(Qt::magenta);
            QImage repainted = whole;
            box->render(&whole);
            box->setText(box->text().chopped(1));
            box->render(&repainted);
            box->setText(box->text() + QStringLiteral("5"));
            box->render(&repainted, asked.boundingRect().topLeft(), asked); // the region in its place
            EXPECT_EQ(repainted, whole);
        }
    }
}

// Tab never stops at a result box, and leaves one that a click focused for
// the controls of the window.
TEST_F(ResultBoxes, TabPassesThemBy)
{
    start();
    for (QLabel *box : {form->Label7, form->Label11}) {
        EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus) << box->objectName().toStdString();
        click(box);
        ASSERT_EQ(focused(), box);
        press(box, Qt::Key_Tab);
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(qobject_cast<QLabel *>(focused()), nullptr) << focused()->objectName().toStdString();
    }
}

// --- The rounding selector --------------------------------------------------

class Selector : public FormTest {};

// Every item of the selector fits the text field beside the arrow, "10"
// included.
TEST_F(Selector, ShowsEveryItemWhole)
{
    start();
    ui::ComboBox *selector = form->Combo1;
    QStyleOptionComboBox option;
    option.initFrom(selector);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QRect field = selector->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, selector);
    EXPECT_GE(field.left(), 1);
    for (int i = 0; i < selector->count(); ++i) {
        const int needed = selector->fontMetrics().horizontalAdvance(selector->itemText(i));
        // The label is drawn a pixel inside the field on either side.
        EXPECT_LE(needed, field.width() - 2) << selector->itemText(i).toStdString();
    }
}
