// The journal's scroll bar repaints only what a change of its slider alters,
// and leaves itself as Qt's drawing of it whole shows it.

#include "support/paintedregion.h"
#include "window/scrollbar.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bar as the window shows it, and as it draws itself anew, in pixels.
QImage shown(QWidget *bar)
{
    QPaintDevice *store = bar->window()->backingStore()->paintDevice();
    if (store->devType() != QInternal::Image)
        return {};
    const QImage &window = *static_cast<QImage *>(store);
    const qreal ratio = window.devicePixelRatio();
    const QRect place(bar->mapTo(bar->window(), QPoint(0, 0)), bar->size());
    QImage image = window.copy(QRectF(QRectF(place).topLeft() * ratio, QSizeF(place.size()) * ratio).toRect())
                       .convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

QImage drawnAnew(QWidget *bar)
{
    QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// Qt's own drawing of the bar: while the pointer is over it or a button is
// held, the bar's own, else a plain Qt scroll bar's of the same state.
QImage asQtDrawsIt(QScrollBar *bar, QScrollBar *twin)
{
    if (bar->underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return drawnAnew(bar);
    twin->resize(bar->size());
    twin->setPalette(bar->palette());
    twin->setEnabled(bar->isEnabled());
    twin->setPageStep(bar->pageStep());
    twin->setSingleStep(bar->singleStep());
    twin->setRange(bar->minimum(), bar->maximum());
    twin->setValue(bar->value());
    return drawnAnew(twin);
}

// How often a window has been repainted since it was watched.
class Repaints : public QObject {
public:
    explicit Repaints(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        return false;
    }
    int count = 0;
};

// The events of a change, its repaint among them.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class ScrollBarPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(80, 120);
        bar = new ui::ScrollBar(Qt::Vertical, window.get());
        bar->setGeometry(20, 20, bar->sizeHint().width(), 65); // the journal's bar
        bar->setPageStep(51);
        bar->setSingleStep(14);
        bar->setRange(0, 0);
        twin = new QScrollBar(Qt::Vertical, window.get());
        twin->move(50, 20);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return bar->repaintsMovedEnds(); })) << "the probe refused";
    }

    QPoint centreOf(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
    }

    // The journal's way: a row more, then the value at its end.
    void grow(bool followTheEnd)
    {
        bar->setMaximum(bar->maximum() + bar->singleStep());
        if (followTheEnd)
            bar->setValue(bar->maximum());
    }

    std::unique_ptr<QWidget> window;
    ui::ScrollBar *bar = nullptr;
    QScrollBar *twin = nullptr; // drawn by Qt alone
};

// A run through what a bar lives through: rows added with the slider at
// either end, moves next to both arrow buttons, the pointer over an arrow,
// an arrow pressed, the bar disabled, another palette. After each step the
// window shows the bar as Qt draws it whole.
TEST_F(ScrollBarPaint, EveryStepLeavesTheBarAsDrawnWhole)
{
    struct Step {
        std::string name;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    for (int row = 1; row <= 8; ++row)
        steps.push_back({"grows by row " + std::to_string(row) + " at the end", [this] { grow(true); }});
    steps.push_back({"to the start", [this] { bar->setValue(0); }});
    for (int row = 1; row <= 3; ++row)
        steps.push_back({"grows by a row at the start", [this] { grow(false); }});
    steps.push_back({"a row from the start", [this] { bar->setValue(bar->singleStep()); }});
    steps.push_back({"back to the start", [this] { bar->setValue(0); }});
    steps.push_back({"to the end", [this] { bar->setValue(bar->maximum()); }});
    steps.push_back({"a row from the end", [this] { bar->setValue(bar->maximum() - bar->singleStep()); }});
    steps.push_back({"the pointer over the up arrow", [this] {
                         QTest::mouseMove(bar, centreOf(QStyle::SC_ScrollBarSubLine));
                         EXPECT_TRUE(bar->underMouse());
                     }});
    steps.push_back({"grows under the pointer", [this] { grow(true); }});
    steps.push_back({"the pointer leaves", [this] { QTest::mouseMove(window.get(), QPoint(5, 110)); }});
    steps.push_back({"grows after the pointer left", [this] { grow(true); }});
    steps.push_back({"the down arrow pressed", [this] {
                         bar->setValue(bar->maximum() - bar->singleStep());
                         QTest::mousePress(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
                     }});
    steps.push_back({"the down arrow released", [this] {
                         QTest::mouseRelease(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
                         QTest::mouseMove(window.get(), QPoint(5, 110));
                     }});
    steps.push_back({"grows after the press", [this] { grow(true); }});
    steps.push_back({"disabled", [this] { bar->setEnabled(false); }});
    steps.push_back({"grows while disabled", [this] { grow(true); }});
    steps.push_back({"enabled again", [this] { bar->setEnabled(true); }});
    steps.push_back({"grows when enabled again", [this] { grow(true); }});
    steps.push_back({"another palette", [this] {
                         QPalette palette = bar->palette();
                         palette.setColor(QPalette::Button, QColor(0x30, 0x60, 0x90));
                         palette.setColor(QPalette::Window, QColor(0x90, 0x60, 0x30));
                         bar->setPalette(palette);
                     }});
    steps.push_back({"probed in that palette",
                     [this] { ASSERT_TRUE(QTest::qWaitFor([this] { return bar->repaintsMovedEnds(); })); }});
    steps.push_back({"grows in that palette", [this] { grow(true); }});
    steps.push_back({"to the start in that palette", [this] { bar->setValue(0); }});

    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        ASSERT_EQ(shown(bar), asQtDrawsIt(bar, twin));
    }
}

// A new row with the slider at the end repaints about the slider's moved
// end, never an arrow button, in the same repaint of the window as the rest
// of what changed with it; once the slider is as short as it gets, a row
// more changes nothing, and nothing is painted.
TEST_F(ScrollBarPaint, ARowMoreRepaintsOnlyWhatItMoves)
{
    grow(true);
    settle();
    auto *beside = new QWidget(window.get()); // what changes with the bar, asked to repaint first
    beside->setGeometry(0, 90, 80, 20);
    beside->show();
    settle();
    PaintedRegion painted(bar);
    QRegion everPainted;
    int unchanged = 0;
    for (int row = 2; row <= 12; ++row) {
        SCOPED_TRACE(row);
        const QImage before = shown(bar);
        painted.region = QRegion();
        Repaints repaints(window.get());
        beside->update();
        grow(true);
        settle();
        EXPECT_EQ(repaints.count, 1);
        everPainted += painted.region;
        if (shown(bar) == before) {
            ++unchanged;
            EXPECT_TRUE(painted.region.isEmpty()) << "a row that changes nothing repainted the bar";
        }
    }
    EXPECT_GT(unchanged, 0) << "the slider never got as short as it gets";
    EXPECT_FALSE(everPainted.contains(centreOf(QStyle::SC_ScrollBarSubLine))) << "the up arrow was repainted";
    EXPECT_FALSE(everPainted.isEmpty()) << "the slider's moves were not painted";
}

// The same at twice the scale, in a program of its own: Qt takes the scale
// once, at its start.
TEST(ScrollBarPaintAtScaleTwo, EveryStepLeavesTheBarAsDrawnWhole)
{
    if (QApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "this program runs at a scale already";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScrollBarPaint.*")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}
