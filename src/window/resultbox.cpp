#include "window/resultbox.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace ui {

ResultBox::ResultBox(QWidget *parent) : Label(QString(), parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selectable by keyboard would put the box into the Tab chain.
    setFocusPolicy(Qt::ClickFocus);
}

// QLabel keeps the text that can be selected in a document of its own, a
// child of its text control. A document without a page size is not laid
// out; QLabel gives it its width before anything draws or measures the
// text, which is then the one layout. Where the text stays, QLabel keeps
// the layout it has.
void ResultBox::setText(const QString &text)
{
    if (text == this->text())
        return;
    if (auto *document = findChild<QTextDocument *>())
        document->setPageSize(QSizeF(0, 0)); // null: no layout
    Label::setText(text);
}

void ResultBox::paintEvent(QPaintEvent *event)
{
    const bool plain = forced_ == Drawing::Plain
                       || (forced_ == Drawing::AsAsked && plainText_ && !hasFocus() && !hasSelectedText());
    drewPlain_ = plain && drawPlainText(event->region());
    if (drewPlain_)
        return;
    Label::paintEvent(event);
    if (!probeAsked_ && !text().isEmpty()) {
        probeAsked_ = true;
        QTimer::singleShot(0, this, &ResultBox::probePlainText); // after this picture
    }
}

// The text where QLabel's document puts it: one line in the room beside
// the indent, centred in the height, in the label's text colour. False for
// a text the box would draw otherwise.
bool ResultBox::drawPlainText(const QRegion &asked)
{
    const Qt::Alignment align = alignment();
    if (text().isEmpty() || wordWrap() || !isEnabled() || layoutDirection() != Qt::LeftToRight
        || !(align & Qt::AlignVCenter) || margin() != 0 || indent() < 0)
        return false;
    QRect room = contentsRect();
    if (align & Qt::AlignLeft)
        room.setLeft(room.left() + indent());
    if (align & Qt::AlignRight)
        room.setRight(room.right() - indent());
    QTextLayout layout(text(), font());
    QTextOption option(align);
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true); // else the end of the layout drops the shaped text, shaped again to draw it
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(room.width());
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine || line.naturalTextWidth() > room.width())
        return false;
    const qreal above = std::max((room.height() - line.height()) / 2, qreal(0));
    const QRect placed = QRectF(room.x(), above + room.y(), room.width(), room.height()).toAlignedRect();
    QPainter painter(this);
    // A repaint of the text alone leaves the frame as it is where a pixel is
    // a pixel; at a scale above 1 the frame's smoothed inner edge reaches
    // into the contents, so there it is drawn at every repaint.
    if (painter.deviceTransform().m11() != 1 || !contentsRect().contains(asked.boundingRect()))
        drawFrame(&painter);
    QStyleOption style;
    style.initFrom(this);
    painter.translate(placed.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), placed.size()));
    painter.setPen(style.palette.color(foregroundRole()));
    layout.draw(&painter, QPointF(0, 0));
    return true;
}

// The box's own text drawn both ways, on its own background and scale.
void ResultBox::probePlainText()
{
    const qreal ratio = devicePixelRatioF();
    const auto drawn = [this, ratio](Drawing drawing) {
        QImage image = probePicture(size(), ratio, Qt::black);
        forced_ = drawing;
        render(&image);
        forced_ = Drawing::AsAsked;
        return image;
    };
    const QImage label = drawn(Drawing::Label);
    const QImage plain = drawn(Drawing::Plain);
    plainText_ = drewPlain_ && !hasFocus() && !hasSelectedText() && plain == label;
}

void ResultBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        plainText_ = false;
        probeAsked_ = false;
    }
    Label::changeEvent(event);
}

bool ResultBox::textFits() const
{
    const QRect room = contentsRect().adjusted(indent(), 0, 0, 0);
    return fontMetrics().horizontalAdvance(text()) <= room.width();
}

bool ResultBox::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !facesAsked_) {
        facesAsked_ = true;
        // After the picture that this paint belongs to is on the screen.
        QTimer::singleShot(0, this, &ResultBox::loadFacesOfFirstText);
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (textFits())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text(), this);
        return true;
    }
    return Label::event(event);
}

// Asking for a metric loads the face that Qt's layout of a text would load.
void ResultBox::loadFacesOfFirstText() const
{
    QFontMetrics(QGuiApplication::font()).height();
    cacheGlyphs(font(), QStringLiteral("x1=0123456789,-+E; x2 Нет решений"));
}

void ResultBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && !hasSelectedText()) {
        if (!text().isEmpty())
            QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    Label::keyPressEvent(event);
}

} // namespace ui
