#include "window/scrollbar.h"

#include "window/toolkit.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace ui {

namespace {

// How far past its rectangle a part of the bar may draw: its outline and
// the smoothing of its edges.
constexpr int reach = 2;

constexpr std::array arrows = {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine};

// A bar without a range draws no slider, or one of its own.
bool emptyRange(const QStyleOptionSlider &option) { return option.minimum == option.maximum; }

QRect partRect(const QStyleOptionSlider &option, QStyle::SubControl part, const QWidget *bar)
{
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

QRect reachOf(const QStyleOptionSlider &option, QStyle::SubControl part, const QWidget *bar)
{
    return partRect(option, part, bar).adjusted(-reach, -reach, reach, reach);
}

// Where the bar's picture changes when its slider goes from `before` to
// `after`: a strip across the bar about each end of the slider that moved.
QRegion movedEnds(const QRect &before, const QRect &after, const QStyleOptionSlider &option)
{
    if (before == after)
        return {};
    const QRect bar = option.rect;
    const bool vertical = option.orientation == Qt::Vertical;
    const auto across = [vertical](const QRect &r) {
        return vertical ? std::pair(r.left(), r.right()) : std::pair(r.top(), r.bottom());
    };
    if (before.isEmpty() || after.isEmpty() || across(before) != across(after))
        return bar;
    const auto strip = [&](int a, int b) {
        const int from = std::min(a, b) - reach;
        const int to = std::max(a, b) + reach;
        return vertical ? QRect(bar.left(), from, bar.width(), to - from + 1)
                        : QRect(from, bar.top(), to - from + 1, bar.height());
    };
    QRegion region;
    if (vertical ? before.top() != after.top() : before.left() != after.left())
        region += vertical ? strip(before.top(), after.top()) : strip(before.left(), after.left());
    if (vertical ? before.bottom() != after.bottom() : before.right() != after.right())
        region += vertical ? strip(before.bottom(), after.bottom()) : strip(before.right(), after.right());
    return region & bar;
}

// Draws the bar as its style does, leaving out each arrow button whose
// drawing would not reach `asked`.
void drawReaching(QPainter &painter, QStyleOptionSlider option, const QRegion &asked, const QWidget *bar)
{
    for (const QStyle::SubControl arrow : arrows)
        if (!asked.intersects(reachOf(option, arrow, bar)))
            option.subControls &= ~QStyle::SubControls(arrow);
    bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
}

// --- The probe: sample states drawn into images --------------------------

QImage blank(const QStyleOptionSlider &option, qreal ratio)
{
    return probePicture(option.rect.size(), ratio, Qt::black);
}

QImage whole(const QStyleOptionSlider &option, qreal ratio, const QWidget *bar)
{
    QImage image = blank(option, ratio);
    QPainter painter(&image);
    drawReaching(painter, option, QRegion(option.rect), bar);
    return image;
}

// A repaint of the region `asked` of the picture: what lies under the bar,
// then the bar. The style sets clips of its own, so the bar is drawn aside
// and only that region of it taken over.
void paintRegion(QImage &image, const QStyleOptionSlider &option, const QRegion &asked, const QWidget *bar)
{
    QImage drawn = blank(option, image.devicePixelRatio());
    {
        QPainter painter(&drawn);
        drawReaching(painter, option, asked, bar);
    }
    QPainter painter(&image);
    painter.setClipRegion(asked);
    painter.drawImage(QPoint(0, 0), drawn);
}

QStyleOptionSlider at(QStyleOptionSlider option, int maximum, int value)
{
    option.minimum = 0;
    option.maximum = maximum;
    option.sliderPosition = value;
    option.sliderValue = value;
    return option;
}

// Outside their reach the bar looks the same without its arrow buttons.
bool arrowsKeepToTheirReach(const QStyleOptionSlider &option, qreal ratio, const QWidget *bar)
{
    QImage withArrows = whole(option, ratio, bar);
    QImage without = blank(option, ratio);
    QStyleOptionSlider bare = option;
    bare.subControls &= ~(QStyle::SubControls(QStyle::SC_ScrollBarSubLine) | QStyle::SC_ScrollBarAddLine);
    {
        QPainter painter(&without);
        bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &bare, &painter, bar);
    }
    for (QImage *image : {&withArrows, &without}) {
        QPainter painter(image);
        for (const QStyle::SubControl arrow : arrows)
            painter.fillRect(reachOf(option, arrow, bar), Qt::black);
    }
    return withArrows == without;
}

// Each change of the sequence, repainted where its slider's ends moved over
// the picture before it, looks as the bar drawn whole after it.
bool changesDrawAlike(const std::vector<QStyleOptionSlider> &states, qreal ratio, const QWidget *bar)
{
    QImage before = whole(states.front(), ratio, bar);
    for (std::size_t i = 1; i < states.size(); ++i) {
        const QRegion moved = emptyRange(states[i - 1]) != emptyRange(states[i])
                                  ? QRegion(states[i].rect)
                                  : movedEnds(partRect(states[i - 1], QStyle::SC_ScrollBarSlider, bar),
                                              partRect(states[i], QStyle::SC_ScrollBarSlider, bar), states[i]);
        paintRegion(before, states[i], moved, bar);
        if (before != whole(states[i], ratio, bar))
            return false;
    }
    return true;
}

// The bar's own size, palette and steps, with the slider at both ends and in
// the middle, over ranges that grow from none a step at a time, at either
// end, and far along.
bool samplesDrawAlike(const QStyleOptionSlider &option, qreal ratio, const QWidget *bar)
{
    const int step = std::max(1, option.singleStep);
    constexpr int steps = 4;
    const int far = 100 * step;
    std::vector<std::vector<QStyleOptionSlider>> sequences(4);
    for (int k = 0; k <= steps; ++k) {
        sequences[0].push_back(at(option, k * step, k * step));
        sequences[1].push_back(at(option, k * step, 0));
        sequences[2].push_back(at(option, steps * step, k * step));
        if (k <= 2)
            sequences[3].push_back(at(option, far + k * step, far + k * step));
    }
    for (const std::vector<QStyleOptionSlider> &states : sequences)
        if (!changesDrawAlike(states, ratio, bar))
            return false;
    const int middle = steps * step / 2;
    for (const int value : {0, middle, steps * step})
        if (!arrowsKeepToTheirReach(at(option, steps * step, value), ratio, bar))
            return false;
    return true;
}

} // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

QStyleOptionSlider ScrollBar::wholeOption() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    return option;
}

bool ScrollBar::atRest() const
{
    return !underMouse() && QGuiApplication::mouseButtons() == Qt::NoButton && !isSliderDown() && hasTracking();
}

ScrollBar::Look ScrollBar::lookOf(const QStyleOptionSlider &option) const
{
    return {option.state,      option.rect, option.palette.cacheKey(), option.direction,
            option.upsideDown, style(),     devicePixelRatioF(),       emptyRange(option)};
}

ScrollBar::Look ScrollBar::probedLookOf(const QStyleOptionSlider &option) const
{
    Look look = lookOf(option);
    look.state &= ~(QStyle::State_Active | QStyle::State_MouseOver);
    look.emptyRange = false;
    return look;
}

ScrollBar::Shown ScrollBar::shownNow(const QStyleOptionSlider &option) const
{
    return {partRect(option, QStyle::SC_ScrollBarSlider, this), lookOf(option)};
}

// QAbstractSlider repaints the whole bar for every change. Here the repaint
// waits until the events of the change are done, as a change often comes in
// steps (the range, then the value) that end where they began; it is asked
// for before the window's repaint, which waits for all other events.
void ScrollBar::sliderChange(SliderChange change)
{
    if (movedEnds_ && atRest()) {
        if (!behind_)
            QMetaObject::invokeMethod(
                this, [this] { catchUp(); }, Qt::QueuedConnection);
        behind_ = true;
        return;
    }
    QScrollBar::sliderChange(change);
    shown_ = shownNow(wholeOption());
    behind_ = false;
}

void ScrollBar::catchUp(const QRegion &painting)
{
    if (!behind_)
        return;
    behind_ = false;
    const QStyleOptionSlider option = wholeOption();
    const Shown now = shownNow(option);
    if (movedEnds_ && atRest() && shown_ && shown_->look == now.look)
        update(movedEnds(shown_->slider, now.slider, option) - painting);
    else
        update();
    shown_ = now;
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    if (!coverProbeAsked_) {
        coverProbeAsked_ = true;
        QTimer::singleShot(0, this, &ScrollBar::probeCover); // after this picture
    }
    catchUp(event->region()); // what this paint leaves out, for the next one
    const QStyleOptionSlider option = wholeOption();
    if (forced_ == Drawing::AsAsked && probedLook_ != probedLookOf(option)) {
        probedLook_ = probedLookOf(option);
        movedEnds_ = false;
        QTimer::singleShot(0, this, &ScrollBar::probeMovedEnds); // after this picture
    }
    const bool own = forced_ == Drawing::Own || (forced_ == Drawing::AsAsked && movedEnds_ && atRest());
    if (!own) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawReaching(painter, option, event->region(), this);
}

void ScrollBar::changeEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::StyleChange || type == QEvent::PaletteChange || type == QEvent::EnabledChange) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        coverProbeAsked_ = false;
    }
    QScrollBar::changeEvent(event);
}

void ScrollBar::probeCover()
{
    const qreal ratio = devicePixelRatioF();
    const auto drawnOver = [this, ratio](Qt::GlobalColor under) {
        QImage image = probePicture(size(), ratio, under);
        render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    setAttribute(Qt::WA_OpaquePaintEvent, drawnOver(Qt::black) == drawnOver(Qt::white));
}

void ScrollBar::probeMovedEnds()
{
    movedEnds_ = false;
    if (!atRest() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        probedLook_.reset(); // asked again at the next picture
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const auto rendered = [this, ratio](Drawing drawing) {
        QImage image = blank(wholeOption(), ratio);
        forced_ = drawing;
        render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        forced_ = Drawing::AsAsked;
        return image;
    };
    if (rendered(Drawing::Qt) != rendered(Drawing::Own))
        return;
    QStyleOptionSlider active = wholeOption();
    active.state |= QStyle::State_Active;
    QStyleOptionSlider inactive = active;
    inactive.state &= ~QStyle::State_Active;
    movedEnds_ = samplesDrawAlike(active, ratio, this) && samplesDrawAlike(inactive, ratio, this);
}

} // namespace ui
