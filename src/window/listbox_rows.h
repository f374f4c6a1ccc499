#pragma once
// A row of an item view drawn with one layout of its text, where a style's
// item drawing lays the text out three times: for a row of one line of text
// that fits, with no icon, no check box, no focus frame and the highlight
// across the whole row. What it draws is checked against the view's item
// delegate before it is used (drawsAlike); the view draws each row it cannot
// draw so with the delegate.

#include <QStyleOptionViewItem>

#include <memory>
#include <vector>

class QAbstractItemDelegate;
class QPainter;
class QTextLayout;
class QWidget;

namespace ui {

// The texts of the rows drawn last, laid out, so that a row drawn again (the
// entry that loses the selection, a row scrolled back into view) is not laid
// out anew. A layout is kept for its text, font, width, direction and
// alignment, all that it depends on.
class RowLayouts {
public:
    RowLayouts();
    ~RowLayouts();
    RowLayouts(const RowLayouts &) = delete;
    RowLayouts &operator=(const RowLayouts &) = delete;
    // The text of `option` in one line of `width`, kept or laid out now; null
    // where it takes more than one line or more than the width.
    const QTextLayout *oneLine(const QStyleOptionViewItem &option, int width);

private:
    struct Kept;
    std::vector<Kept> kept_; // the one used last first
};

// Draws the row `option` describes (its text, state, rect and palette) as
// the style of `view` draws a view item: the item's panel, then the text in
// the colour and place the style gives it. Draws nothing and returns false
// for a row outside the kind above, a text that would be elided among them.
// The text's layout comes from `layouts`.
bool drawPlainRow(QPainter &painter, const QStyleOptionViewItem &option, const QWidget *view,
                  RowLayouts &layouts);

// Whether drawPlainRow draws the row `option` describes, on the view's base
// colour at the given device pixel ratio, to the pixel as `delegate` does.
bool drawsAlike(const QStyleOptionViewItem &option, QAbstractItemDelegate *delegate, const QWidget *view,
                qreal ratio);

} // namespace ui
