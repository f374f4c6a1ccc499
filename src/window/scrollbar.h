#pragma once
// A scroll bar that repaints, when its slider moves or changes its length,
// only the strips about the slider's ends that moved, and leaves each arrow
// button that a repaint does not reach out of its drawing.
//
// Qt's scroll bar repaints itself whole at every change of its range, value
// or steps, arrow buttons and all. In a style whose groove and slider look
// the same all along the bar, what such a change alters lies about the
// slider's ends; near an end of the groove the arrow button there is drawn
// again with them, as the two blend where they meet. The bar does so only
// once a probe after its first picture has found it the same to the pixel
// as drawing the bar whole, for a sample of changes at both ends and in the
// middle, in this style, palette, size and scale; until then, while the
// pointer is over the bar or a mouse button is held, and after any other
// change (its state, palette, size or style), it repaints whole as Qt does.

#include <QScrollBar>
#include <QStyleOptionSlider>

#include <optional>

namespace ui {

class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    // Whether a change of the slider repaints only its moved ends, as the
    // probe allows.
    bool repaintsMovedEnds() const { return movedEnds_; }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What decides the bar's look besides its slider.
    struct Look {
        QStyle::State state;
        QRect rect;
        qint64 palette;
        Qt::LayoutDirection direction;
        bool upsideDown;
        const QStyle *style;
        qreal ratio;
        bool emptyRange;
        bool operator==(const Look &) const = default;
    };
    // What the bar shows once the repaints it asked for are done.
    struct Shown {
        QRect slider;
        Look look;
    };
    Shown shownNow(const QStyleOptionSlider &option) const;
    // Asks for the repaint of what changed since the picture was as shown_
    // says, but for the region being painted.
    void catchUp(const QRegion &painting = {});
    Look lookOf(const QStyleOptionSlider &option) const;
    // What the probe's answer holds for: the look but for the window's
    // activity and the range, which the probe tries both ways, and the
    // pointer.
    Look probedLookOf(const QStyleOptionSlider &option) const;
    // The option Qt draws the bar with while nothing is hovered or pressed.
    QStyleOptionSlider wholeOption() const;
    // Neither hovered nor pressed, and the slider follows the value.
    bool atRest() const;
    void probeMovedEnds();
    // The bar paints over what lies under it only once a probe found that it
    // covers all of itself, drawn the same over black as over white; until
    // then the window draws what is behind it first.
    void probeCover();
    bool coverProbeAsked_ = false;

    bool movedEnds_ = false;
    std::optional<Look> probedLook_; // the look the last probe was asked for
    std::optional<Shown> shown_;
    bool behind_ = false; // changes since shown_ wait for catchUp
    enum class Drawing { AsAsked, Qt, Own };
    Drawing forced_ = Drawing::AsAsked; // while the probe draws
};

} // namespace ui
