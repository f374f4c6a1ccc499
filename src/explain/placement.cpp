#include "explain/placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace explain {

QRect besideWindow(const QRect &mainFrame, QSize frame, const QRect &room, QSize smallest)
{
    constexpr int gap = 8;
    const QRect sides[] = {
        QRect(QPoint(mainFrame.right() + gap, room.top()), room.bottomRight()),
        QRect(QPoint(room.left(), mainFrame.bottom() + gap), room.bottomRight()),
        QRect(room.topLeft(), QPoint(mainFrame.left() - gap - 1, room.bottom())),
        QRect(room.topLeft(), QPoint(room.right(), mainFrame.top() - gap - 1)),
    };
    auto fits = [](const QRect &side, QSize s) {
        return side.width() >= s.width() && side.height() >= s.height();
    };
    // The place in a side nearest to the main window's corner.
    auto placeIn = [&](const QRect &side, QSize s) {
        // The last places at which the window still ends inside the side.
        const int lastX = side.x() + side.width() - s.width();
        const int lastY = side.y() + side.height() - s.height();
        QPoint at(std::clamp(mainFrame.left(), side.left(), std::max(side.left(), lastX)),
                  std::clamp(mainFrame.top(), side.top(), std::max(side.top(), lastY)));
        if (side.left() > mainFrame.right())
            at.setX(side.left());
        if (side.top() > mainFrame.bottom())
            at.setY(side.top());
        if (side.right() < mainFrame.left())
            at.setX(lastX);
        if (side.bottom() < mainFrame.top())
            at.setY(lastY);
        return QRect(at, s);
    };
    for (const QRect &side : sides)
        if (fits(side, frame))
            return placeIn(side, frame);
    const QRect *largest = nullptr;
    for (const QRect &side : sides)
        if (fits(side, smallest)
            && (!largest || side.width() * side.height() > largest->width() * largest->height()))
            largest = &side;
    if (largest)
        return placeIn(*largest, frame.boundedTo(largest->size()));
    // A screen too small for any side: at its smallest, in the screen's
    // corner where it hides least of the main window, all of it on screen.
    const QSize outer = smallest.boundedTo(room.size());
    const QPoint corners[] = {
        room.topLeft(),
        QPoint(room.x() + room.width() - outer.width(), room.y()),
        QPoint(room.x(), room.y() + room.height() - outer.height()),
        QPoint(room.x() + room.width() - outer.width(), room.y() + room.height() - outer.height()),
    };
    auto hidden = [&](const QPoint &at) {
        const QRect over = QRect(at, outer).intersected(mainFrame);
        return over.isEmpty() ? 0LL : static_cast<long long>(over.width()) * over.height();
    };
    QPoint best = corners[0];
    for (const QPoint &at : corners)
        if (hidden(at) < hidden(best))
            best = at;
    return QRect(best, outer);
}

namespace {

QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Places the window, whose frame has the margins `frame`, at `wanted` or
// the size that fits.
void place(QWidget *window, const QWidget *mainWindow, QSize wanted, QSize smallest, QMargins frame)
{
    const QScreen *screen = mainWindow->screen();
    if (!screen)
        return;
    const QRect outer = besideWindow(mainWindow->frameGeometry(), wanted.grownBy(frame),
                                     screen->availableGeometry(), smallest.grownBy(frame));
    const QRect inner = outer.marginsRemoved(frame);
    // On a screen smaller than the contents ask for, they give way: the
    // window stays on the screen.
    const QSize least = window->minimumSizeHint();
    if (inner.width() < least.width() || inner.height() < least.height())
        window->setMinimumSize(inner.size().boundedTo(least));
    window->setGeometry(inner);
}

// Waits for the window's first showing, when the window manager has framed
// it, and places the window again if its frame differs from the guess.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget *window, const QWidget *mainWindow, QSize wanted, QSize smallest, QMargins guess)
        : QObject(window), window_(window), mainWindow_(mainWindow), wanted_(wanted), smallest_(smallest),
          guess_(guess)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (QWindow *handle = window_->windowHandle())
                handle->installEventFilter(this);
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose
                   && window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            window_->removeEventFilter(this);
            const QMargins frame = frameOf(window_);
            if (frame != guess_)
                place(window_, mainWindow_, wanted_, smallest_, frame);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *window_;
    const QWidget *mainWindow_;
    QSize wanted_, smallest_;
    QMargins guess_;
};

} // namespace

void placeBeside(QWidget *window, const QWidget *mainWindow, QSize smallest)
{
    // Both are framed alike by the same window manager, as far as is known
    // before this one is shown.
    const QMargins guess = frameOf(mainWindow);
    const QSize wanted = window->size();
    place(window, mainWindow, wanted, smallest, guess);
    new FrameWatch(window, mainWindow, wanted, smallest, guess);
}

} // namespace explain
