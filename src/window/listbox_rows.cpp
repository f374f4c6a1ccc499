/*
 * Draws a simple list row with one kept text layout instead of going through the item delegate,
 * and tests that the two give the same picture. drawPlainRow refuses rows it does not handle, then
 * asks RowLayouts for the layout, which is either found among the kept ones or made by
 * layOutOneLine. Every refusal comes before the painter is touched, so the caller can still hand
 * the row to the delegate. drawsAlike runs the same drawing into an image beside the delegate's.
 */
#include "window/listbox_rows.h"

#include "window/toolkit.h"

#include <QAbstractItemDelegate>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// The text of a row in one line, or a layout without a line where the
// style would lay out more or elide it.
bool layOutOneLine(QTextLayout &layout, const QStyleOptionViewItem &option, int width)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout.setTextOption(textOption);
    layout.setCacheEnabled(true); // else the end of the layout drops the shaped text, shaped again to draw it
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    // Manual wrap breaks only at explicit separators, so a second line exists only if the text
    // holds one. A text that is merely too long stays on one line and is caught by the width test
    // below.
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    return oneLine && line.naturalTextWidth() <= width;
}

QColor textColour(const QStyleOptionViewItem &option)
{
    // Disabled wins over the window's activity: an enabled row in an inactive window takes the
    // Inactive group, a disabled one Disabled in either.
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                               : QPalette::Text);
}

} // namespace

struct RowLayouts::Kept {
    QString text;
    QFont font;
    int width;
    Qt::LayoutDirection direction;
    Qt::Alignment alignment;
    std::unique_ptr<QTextLayout> layout;
};

// Defined here because the header only declares Kept, and the vector needs the complete type to
// destroy its elements.
RowLayouts::RowLayouts() = default;
RowLayouts::~RowLayouts() = default;

// About the rows a journal shows.
constexpr std::size_t keptRows = 16;

// The returned layout belongs to this object and stays valid only until later calls push it out of
// the kept ones.
const QTextLayout *RowLayouts::oneLine(const QStyleOptionViewItem &option, int width)
{
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&option, width](const Kept &k) {
        return k.width == width && k.direction == option.direction && k.alignment == option.displayAlignment
               && k.text == option.text && k.font == option.font;
    });
    if (found != kept_.end()) {
        // Moves the hit to the front and keeps the order of the others: A B C with a hit on C
        // becomes C A B.
        std::rotate(kept_.begin(), found, found + 1);
        return kept_.front().layout.get();
    }
    auto layout = std::make_unique<QTextLayout>(option.text, option.font);
    // A failure is not kept, so such a text is laid out again at each call.
    if (!layOutOneLine(*layout, option, width))
        return nullptr;
    // The last one is the longest unused; it goes before the insert, so the count never passes
    // keptRows.
    if (kept_.size() == keptRows)
        kept_.pop_back();
    kept_.insert(kept_.begin(), Kept{option.text, option.font, width, option.direction, option.displayAlignment,
                                     std::move(layout)});
    return kept_.front().layout.get();
}

bool drawPlainRow(QPainter &painter, const QStyleOptionViewItem &option, const QWidget *view,
                  RowLayouts &layouts)
{
    if (option.text.isEmpty() || (option.state & QStyle::State_HasFocus) || !option.showDecorationSelected
        || option.direction != Qt::LeftToRight
        || (option.features
            & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration
               | QStyleOptionViewItem::HasCheckIndicator)))
        return false;
    QStyle *style = view->style();
    // With a metric of 2 the margin is 3, and a row 100 wide leaves 94 for the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QTextLayout *layout = layouts.oneLine(option, textRect.width());
    if (!layout)
        return false;
    painter.save();
    // Replacing a clip the caller has set would let the row paint outside it.
    painter.setClipRect(option.rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, view);
    painter.setPen(textColour(option));
    const QRect placed = QStyle::alignedRect(option.direction, option.displayAlignment,
                                             layout->boundingRect().size().toSize(), textRect);
    // Only the top comes from the aligned rectangle: the layout already aligns its line within the
    // full width, so taking the left edge too could shift the text twice. A layout 14 high,
    // centred in a row 20 high, starts 3 below its top.
    layout->draw(&painter, QPointF(textRect.x(), placed.top()));
    painter.restore();
    return true;
}

bool drawsAlike(const QStyleOptionViewItem &option, QAbstractItemDelegate *delegate, const QWidget *view,
                qreal ratio)
{
    QImage plain = probePicture(option.rect.size(), ratio, option.palette.color(QPalette::Base));
    QImage delegated = plain;
    QStyleOptionViewItem placed = option;
    // The images are just the row's size, so the row moves to their origin.
    placed.rect.moveTopLeft(QPoint(0, 0));
    bool drewPlain = false;
    {
        QPainter painter(&plain);
        // A fresh store makes the probe lay the text out itself and leaves the view's kept layouts
        // alone.
        RowLayouts laidOutNow;
        drewPlain = drawPlainRow(painter, placed, view, laidOutNow);
    }
    QPainter painter(&delegated);
    delegate->paint(&painter, placed, placed.index);
    painter.end();
    // A refused row leaves its image blank, which would equal that of a delegate painting nothing,
    // so the result of the drawing counts too.
    return drewPlain && plain == delegated;
}

} // namespace ui
