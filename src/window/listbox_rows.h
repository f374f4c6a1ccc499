#pragma once
// A row of an item view drawn with one layout of its text, where a style's
// item drawing lays the text out three times: for a row of one line of text
// that fits, with no icon, no check box, no focus frame and the highlight
// across the whole row. What it draws is checked against the view's item
// delegate before it is used (drawsAlike); the view draws each row it cannot
// draw so with the delegate.

#include <QStyleOptionViewItem>

class QAbstractItemDelegate;
class QPainter;
class QWidget;

namespace ui {

// Draws the row `option` describes (its text, state, rect and palette) as
// the style of `view` draws a view item: the item's panel, then the text in
// the colour and place the style gives it. Draws nothing and returns false
// for a row outside the kind above, a text that would be elided among them.
bool drawPlainRow(QPainter &painter, const QStyleOptionViewItem &option, const QWidget *view);

// Whether drawPlainRow draws the row `option` describes, on the view's base
// colour at the given device pixel ratio, to the pixel as `delegate` does.
bool drawsAlike(const QStyleOptionViewItem &option, QAbstractItemDelegate *delegate, const QWidget *view,
                qreal ratio);

} // namespace ui
