#include "window/framestyle.h"
#include "window/desktop.h"

#include <QApplication>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace ui {
namespace {

constexpr int lineTop = 6;      // the frame's line below its top edge
constexpr int captionLeft = 10; // the caption's text from the frame's left edge
constexpr int captionGap = 3;   // the line stops this far either side of it
constexpr qreal cornerRadius = 3;
// How far inside the frame's edge the rounded line, smoothed, puts a pixel.
constexpr int lineReach = static_cast<int>(cornerRadius) + 1;

class FrameStyle : public QProxyStyle {
public:
    // A style object of its own of the application's kind: a proxy takes the
    // style it is given over.
    FrameStyle() : QProxyStyle(styleName()) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect all = option->rect;
        switch (part) {
        case SC_GroupBoxLabel:
            return QRect(all.left() + captionLeft, all.top(), captionWidth(*box, widget),
                         option->fontMetrics.height());
        case SC_GroupBoxFrame: return all.adjusted(0, lineTop, 0, 0);
        case SC_GroupBoxContents: return all.adjusted(1, lineTop + 1, -1, -1);
        case SC_GroupBoxCheckBox:
            // None where the frame has none; the style would measure the
            // caption to place it all the same.
            if (!(box->subControls & SC_GroupBoxCheckBox))
                return {};
            return QProxyStyle::subControlRect(control, option, part, widget);
        default: return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    // The width of a frame's caption, measured once for its text and font:
    // measuring shapes the text, and a repaint of the frame asks for the
    // width several times, as does each repaint of a control over it.
    int captionWidth(const QStyleOptionGroupBox &box, const QWidget *widget) const
    {
        if (!widget)
            return box.fontMetrics.horizontalAdvance(box.text);
        Caption &c = captions_[widget];
        const int dpi = widget->logicalDpiX();
        if (c.width < 0 || c.text != box.text || c.font != widget->font() || c.dpi != dpi)
            c = {box.text, widget->font(), dpi, box.fontMetrics.horizontalAdvance(box.text)};
        return c.width;
    }

    // The line first, broken where the caption stands, then the caption.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control != CC_GroupBox || !box || box->text.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionGroupBox frame(*box);
        frame.subControls = box->subControls & SC_GroupBoxFrame;
        painter->save();
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->setClipRegion(QRegion(option->rect) - caption.adjusted(-captionGap, 0, captionGap, 0));
        QProxyStyle::drawComplexControl(control, &frame, painter, widget);
        painter->restore();
        QStyleOptionGroupBox rest(*box);
        rest.subControls = box->subControls & ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

    // A thin rounded line in the palette's mid tone, at the place given:
    // styles that draw their own frame lower in the box would miss the caption.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(option->palette.mid(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                                 cornerRadius);
        painter->restore();
    }

private:
    struct Caption {
        QString text;
        QFont font;
        int dpi = 0;
        int width = -1;
    };
    // By frame; a frame made anew at a freed address finds the entry of
    // the old one and measures again where its text or font differ.
    mutable QHash<const QWidget *, Caption> captions_;
};

} // namespace

QStyle *frameStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new FrameStyle;
        style->setParent(qApp);
    }
    return style;
}

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) { setStyle(frameStyle()); }

QRegion Frame::drawnRegion() const
{
    if (!drawn_.isEmpty() && drawnSize_ == size() && drawnTitle_ == title())
        return drawn_;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect line = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // The caption with the focus frame a style may draw around it.
    drawn_ = (QRegion(line) - line.adjusted(lineReach, lineReach, -lineReach, -lineReach))
             + caption.adjusted(-2, -1, 2, 1);
    drawnSize_ = size();
    drawnTitle_ = title();
    return drawn_;
}

void Frame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        drawn_ = QRegion();
    QGroupBox::changeEvent(event);
}

void Frame::paintEvent(QPaintEvent *event)
{
    if (event->region().intersects(drawnRegion()))
        QGroupBox::paintEvent(event);
}

} // namespace ui
