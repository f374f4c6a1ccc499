/*
 * Keeps one column of text entries at a uniform row height and works out places, hits, scrolling
 * and painting from the row number times that height. The model holds the strings while the view
 * keeps a parallel list of their widths, so adding or removing an entry has to change both in
 * step. New widths are recorded before the model announces its rows, because that announcement
 * recomputes the scroll ranges from them. Changes made by the program run under a guard that mutes
 * the selection model's route to entrySelected. Rows are painted by the item delegate until a
 * probe finds the list's own drawing identical.
 */
#include "window/listbox.h"

#include "window/listbox_rows.h"
#include "window/scrollbar.h"
#include "window/toolkit.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace ui {

// --- EntryModel -----------------------------------------------------------

int EntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return entries_[index.row()];
    return {};
}

Qt::ItemFlags EntryModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void EntryModel::append(const QString &entry)
{
    const int row = static_cast<int>(entries_.size());
    beginInsertRows({}, row, row);
    entries_.append(entry);
    endInsertRows();
}

void EntryModel::append(const QStringList &entries)
{
    // The row range announced below includes both its ends, so it cannot express an insertion of
    // nothing.
    if (entries.isEmpty())
        return;
    const int first = static_cast<int>(entries_.size());
    // Two entries added to a list of three are announced as rows 3 to 4.
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    // Into an empty list the entries come shared, with no copy of each.
    if (entries_.isEmpty())
        entries_ = entries;
    else
        entries_.append(entries);
    endInsertRows();
}

void EntryModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    entries_.removeAt(row);
    endRemoveRows();
}

void EntryModel::removeAll()
{
    beginResetModel();
    entries_.clear();
    endResetModel();
}

// --- ListBox --------------------------------------------------------------

class ListBox::Quiet {
public:
    // The earlier value is kept and put back, rather than false, so that a guard set inside
    // another does not end the outer one's silence.
    explicit Quiet(ListBox &list) : list_(list), was_(list.quiet_) { list_.quiet_ = true; }
    ~Quiet() { list_.quiet_ = was_; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
private:
    ListBox &list_;
    bool was_;
};

ListBox::ListBox(QWidget *parent) : QAbstractItemView(parent), entries_(new EntryModel(this))
{
    installListBoxAccessibility();
    // A bar that repaints only what a new entry changes; the item view
    // listens to the bar it was made with, so it is told of this one.
    auto *bar = new ScrollBar(Qt::Vertical, this);
    setVerticalScrollBar(bar);
    connect(bar, &QScrollBar::actionTriggered, this, &ListBox::verticalScrollbarAction);
    connect(bar, &QScrollBar::valueChanged, this, &ListBox::verticalScrollbarValueChanged);
    // Setting the model also gives the view its selection model, so the connection to
    // selectionChanged further down has to come after this.
    setModel(entries_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoScroll(true);
    // Works on the bars in place at the time of the call, so it must follow setVerticalScrollBar.
    layOutBarsOnlyWhenTheyComeOrGo();
    measureRows();
    // Losing the selection raises this signal too; selectedIndex() is then -1 and nothing is
    // emitted.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet_ && selectedIndex() >= 0)
            emit entrySelected();
    });
}

// After every change of a scroll bar's range Qt lays the bars and the
// viewport out anew, in a queued call. The range decides that layout only by
// whether the bar has anything to scroll, so the list asks for it only when
// that changes: not for each entry added to a list that scrolls already.
// Where Qt has no such call, its own way stays.
void ListBox::layOutBarsOnlyWhenTheyComeOrGo()
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        if (!disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars())))
            continue;
        connect(bar, &QScrollBar::rangeChanged, this,
                [this, scrolls = bar->minimum() < bar->maximum()](int minimum, int maximum) mutable {
                    // A range going from 0..0 to 0..16 passes this test and queues a layout; going
                    // on from 0..16 to 0..32 does not. Each bar's lambda carries its own copy of
                    // scrolls.
                    if ((minimum < maximum) == scrolls)
                        return;
                    scrolls = minimum < maximum;
                    QMetaObject::invokeMethod(this, "_q_showOrHideScrollBars", Qt::QueuedConnection);
                });
    }
}

// Must run again whenever the font or style changes, since the stored widths and the row height
// are both in that font's pixels. Its cost grows with the number of entries.
void ListBox::measureRows()
{
    // Never below 1, because hit testing, painting and scrolling divide by the row height.
    rowHeight_ = std::max(1, fontMetrics().height() + 2);
    // Set before the loop below, as textWidth() chooses its way by it.
    fixedAdvance_ = QFontInfo(font()).fixedPitch() ? fontMetrics().horizontalAdvance(QLatin1Char('0')) : 0;
    widest_ = 0;
    for (int i = 0; i < widths_.size(); ++i) {
        widths_[i] = textWidth(entries_->text(i));
        widest_ = std::max(widest_, widths_[i]);
    }
}

// The widest text plus the padding around it: with a focus margin of 2 the margin here is 3, and a
// widest text of 200 gives 200 + 6 + 2 = 208. The padding does not depend on the text, so
// probePlainRows() gets it by subtracting widest_ from the result.
int ListBox::contentWidth() const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return widest_ + 2 * margin + 2;
}

// The journal's face has a fixed pitch, so most entries need no shaping.
int ListBox::textWidth(const QString &text) const
{
    // Twenty characters between the space and U+04FF at 8 pixels each give 160 without asking the
    // font. A single one outside that range, such as a tab, sends the entire text to the font
    // metrics.
    if (fixedAdvance_ > 0 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x0500;
        }))
        return static_cast<int>(text.size()) * fixedAdvance_;
    return fontMetrics().horizontalAdvance(text);
}

// A scroll position rounded up to the top of a row.
int ListBox::wholeRows(int pixels) const { return (pixels + rowHeight_ - 1) / rowHeight_ * rowHeight_; }

// A row that fits only in part is not counted, but a viewport lower than one row still gives 1, so
// the page keys keep moving.
int ListBox::rowsPerPage() const { return std::max(1, viewport()->height() / rowHeight_); }

void ListBox::append(const QString &entry)
{
    Quiet quiet(*this);
    const int width = textWidth(entry);
    widths_.append(width);
    // widest_ has to be current before the model's append: that call leads to rowsInserted() and
    // updateGeometries(), which takes the horizontal range from it.
    widest_ = std::max(widest_, width);
    entries_->append(entry);
    lastAdded_ = entryCount() - 1;
}

void ListBox::append(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    Quiet quiet(*this);
    widths_.reserve(widths_.size() + entries.size());
    for (const QString &entry : entries) {
        const int width = textWidth(entry);
        widths_.append(width);
        widest_ = std::max(widest_, width);
    }
    // The model announces the batch as one insertion, so the scroll ranges and the repaint are
    // worked out once for all of it. All widths are in place by then.
    entries_->append(entries);
    lastAdded_ = entryCount() - 1;
}

bool ListBox::removeAt(int index)
{
    if (index < 0 || index >= entryCount())
        return false;
    Quiet quiet(*this);
    // Read before the row goes, because the removal itself changes the current index and the
    // selection.
    const bool wasSelected = index == selectedIndex();
    entries_->removeAt(index);
    entriesMoved();
    const int width = widths_.takeAt(index);
    // Only the loss of a widest entry needs a search. From widths 40, 90 and 60, taking 90 leads
    // to a scan that finds 60, while taking 40 leaves 90 as it is.
    if (width == widest_)
        widest_ = widths_.isEmpty() ? 0 : *std::max_element(widths_.cbegin(), widths_.cend());
    // In single selection the item view moves on to a neighbour when the selected row is removed.
    // This takes that choice back, so the list ends up with nothing selected, and the guard keeps
    // both steps silent.
    if (wasSelected) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // With five entries the index is 4; removing any one of them brings it to 3, the new last row.
    // Removing the sole entry brings it to -1.
    if (lastAdded_ >= entryCount())
        lastAdded_ = entryCount() - 1;
    // Insertions get their scroll ranges and repaint from rowsInserted(); a removal has to ask for
    // both here, once the widths are right.
    updateGeometries();
    viewport()->update();
    return true;
}

void ListBox::removeAll()
{
    Quiet quiet(*this);
    entries_->removeAll();
    entriesMoved();
    widths_.clear();
    widest_ = 0;
    lastAdded_ = -1;
    // Reads the entry count and widest_, so it comes after both are cleared; the vertical range
    // shrinks to 0..0.
    updateGeometries();
    viewport()->update();
}

QString ListBox::entryText(int index) const
{
    // The model's text() does not check its row. The test here lets selectedText() pass on -1 and
    // get an empty string.
    return index >= 0 && index < entryCount() ? entries_->text(index) : QString();
}

// The current row may stand without being selected, for it also marks where the keyboard is. Both
// conditions must hold, otherwise the answer is -1.
int ListBox::selectedIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

QString ListBox::selectedText() const { return entryText(selectedIndex()); }

// Emits by itself instead of relying on selectionChanged, so choosing the entry already selected
// is announced too. The guard stops the selection model's handler from announcing the same choice
// a second time, and its block ends first so that listeners run with the former quiet_ value back.
void ListBox::setSelectedIndex(int index)
{
    {
        Quiet quiet(*this);
        if (index >= 0 && index < entryCount()) {
            selectionModel()->setCurrentIndex(entries_->index(index), QItemSelectionModel::ClearAndSelect);
        } else {
            selectionModel()->clearSelection();
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            index = -1;
        }
    }
    if (index >= 0)
        emit entrySelected();
}

// For a number outside the list the model gives an invalid index, which visualRect() turns into an
// empty rectangle.
QRect ListBox::entryRect(int index) const { return visualRect(entries_->index(index)); }

QRect ListBox::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= entryCount())
        return {};
    // With rows of 16 pixels and a scroll of 40, row 3 starts at 48 - 40 = 8. The width is at
    // least the viewport's, so a selected row's background reaches the right edge even behind a
    // short text.
    return QRect(-horizontalOffset(), index.row() * rowHeight_ - verticalOffset(),
                 std::max(viewport()->width(), contentWidth()), rowHeight_);
}

void ListBox::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= entryCount())
        return;
    const int top = index.row() * rowHeight_;
    const int height = viewport()->height();
    int value = verticalScrollBar()->value();
    switch (hint) {
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + rowHeight_ > value + height)
            value = wholeRows(top + rowHeight_ - height); // no half row at the top
        break;
    case PositionAtTop: value = top; break;
    case PositionAtBottom: value = top + rowHeight_ - height; break;
    case PositionAtCenter: value = top + rowHeight_ / 2 - height / 2; break;
    }
    // The targets above may lie below 0 or past the end, as when centring the first row; the
    // scroll bar clamps them to its range.
    verticalScrollBar()->setValue(value);
}

QModelIndex ListBox::indexAt(const QPoint &point) const
{
    // Integer division rounds towards zero, so without the test on y a point 5 pixels above an
    // unscrolled list would give -5 / 16 = 0 and hit the first row.
    if (point.y() < 0 || point.x() + horizontalOffset() >= std::max(viewport()->width(), contentWidth()))
        return {};
    const int row = (point.y() + verticalOffset()) / rowHeight_;
    return row < entryCount() ? entries_->index(row) : QModelIndex();
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = entryCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, the up and down keys both start at row 0, and a page down counts from
    // row 0.
    const int row = current.isValid() ? current.row() : -1;
    int next = row;
    switch (action) {
    case MoveUp:
    case MovePrevious: next = row < 0 ? 0 : std::max(0, row - 1); break;
    case MoveDown:
    case MoveNext: next = row < 0 ? 0 : std::min(count - 1, row + 1); break;
    case MovePageUp: next = std::max(0, row - rowsPerPage()); break;
    case MovePageDown: next = std::min(count - 1, std::max(row, 0) + rowsPerPage()); break;
    case MoveHome: next = 0; break;
    case MoveEnd: next = count - 1; break;
    // Left and right scroll the text sideways and hand back the current index, so the selection
    // stays where it is.
    case MoveLeft: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return current;
    case MoveRight: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return current;
    }
    return entries_->index(next);
}

int ListBox::horizontalOffset() const { return horizontalScrollBar()->value(); }

int ListBox::verticalOffset() const { return verticalScrollBar()->value(); }

bool ListBox::isIndexHidden(const QModelIndex &) const { return false; }

void ListBox::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = entryCount();
    const QRect r = rect.normalized();
    const int top = (std::max(r.top(), 0) + verticalOffset()) / rowHeight_;
    const int bottom = std::min(count - 1, (std::max(r.bottom(), 0) + verticalOffset()) / rowHeight_);
    // An empty selection still carries the command, so a clearing command takes effect for a
    // rectangle that starts below the last entry.
    if (count == 0 || top >= count) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(entries_->index(top), entries_->index(bottom)), command);
}

QRegion ListBox::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    // A range holds consecutive rows, so the rectangle from its first row to its last covers it
    // without visiting those between.
    for (const QItemSelectionRange &range : selection) {
        const QRect first = visualRect(entries_->index(range.top()));
        const QRect last = visualRect(entries_->index(range.bottom()));
        region += QRect(first.topLeft(), last.bottomRight()) & viewport()->rect();
    }
    return region;
}

void ListBox::updateGeometries()
{
    const int height = viewport()->height();
    verticalScrollBar()->setSingleStep(rowHeight_);
    // One row less than the viewport, so that a row seen before the page step remains in view
    // after it.
    verticalScrollBar()->setPageStep(std::max(rowHeight_, height - rowHeight_));
    // Rounded up so that the end of the range also puts a whole row at the top: 20 rows of 16 in a
    // viewport of 100 exceed it by 220, which becomes 224, or 14 rows, and leaves 4 pixels empty
    // below the last one.
    verticalScrollBar()->setRange(0, wholeRows(std::max(0, entryCount() * rowHeight_ - height)));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - width));
    QAbstractItemView::updateGeometries();
}

// Entries are only ever added at the end: the rows above keep their place
// and their picture.
void ListBox::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // For entries added below the visible part the intersection is empty, and nothing is
    // repainted.
    const QRect added = entryRect(start).united(entryRect(end));
    viewport()->update(added & viewport()->rect());
}

// The item view leaves scrolling to the scroll area, which repaints the
// whole viewport.
void ListBox::scrollContentsBy(int dx, int dy)
{
    // The item view's pending update region has to follow the shift before the pixels move, or it
    // would refer to the old places.
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

// Qt asks the X server where the pointer is after every scroll, a round trip
// that a solve's scroll to its new entry waited for although the pointer was
// on «Решить». Whether it is over the rows is known without asking, from the
// viewport's enter and leave events. (Qt also fetches more rows at the end
// of the range; the journal's model holds all its entries.)
void ListBox::verticalScrollbarValueChanged(int value)
{
    // The rows move even when this is skipped, because the scroll area calls scrollContentsBy() on
    // its own.
    if (viewport()->underMouse())
        QAbstractItemView::verticalScrollbarValueChanged(value);
}

void ListBox::horizontalScrollbarValueChanged(int value)
{
    if (viewport()->underMouse())
        QAbstractItemView::horizontalScrollbarValueChanged(value);
}

void ListBox::paintEvent(QPaintEvent *event)
{
    if (!glyphsAsked_) {
        glyphsAsked_ = true;
        // In idle time after this picture is on the screen: the characters
        // of the entries, so that the first entry is drawn without waiting.
        QTimer::singleShot(
            0, this, [this] { cacheGlyphs(font(), QStringLiteral("0123456789) x=;,-+Eabc Нет решений")); });
    }
    // Asked for again when the list reaches a screen of another scale, or after changeEvent() has
    // cleared probeAsked_. Until the new probe has run, the delegate draws the rows. This stands
    // before the return for an empty list, so the answer can be ready before the first entry.
    if (!probeAsked_ || probedRatio_ != viewport()->devicePixelRatioF()) {
        probeAsked_ = true;
        probedRatio_ = viewport()->devicePixelRatioF();
        plainRows_ = false;
        QTimer::singleShot(0, this, &ListBox::probePlainRows); // after this picture, as the glyphs
    }
    const int count = entryCount();
    if (count == 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    // An area from y 30 to 70 at a scroll of 40 with rows of 16 covers rows 70 / 16 = 4 to 110 /
    // 16 = 6; no others are drawn.
    const int first = std::max(0, (area.top() + verticalOffset()) / rowHeight_);
    const int last = std::min(count - 1, (area.bottom() + verticalOffset()) / rowHeight_);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool focused = hasFocus() || viewport()->hasFocus();
    for (int row = first; row <= last; ++row) {
        const QStyleOptionViewItem option = rowOption(row, base, focused);
        // A row that drawPlainRow() declines by returning false goes to the delegate, even when
        // the probe has succeeded.
        if (!plainRows_ || !drawPlainRow(painter, option, this, rowLayouts_))
            itemDelegate()->paint(&painter, option, option.index);
    }
}

QStyleOptionViewItem ListBox::rowOption(int row, const QStyleOptionViewItem &base, bool focused) const
{
    // A fresh copy for each row, so the selected and focus bits set below do not carry over to the
    // next one. The text is filled in here because drawPlainRow() gets the option without the
    // delegate having prepared it.
    QStyleOptionViewItem option = base;
    option.index = entries_->index(row);
    option.rect = visualRect(option.index);
    option.text = entries_->text(row);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (selectionModel()->isSelected(option.index))
        option.state |= QStyle::State_Selected;
    if (focused && option.index == currentIndex())
        option.state |= QStyle::State_HasFocus;
    return option;
}

bool ListBox::event(QEvent *event)
{
    // The entries are not lost by this: paint events of the viewport reach paintEvent() through
    // viewportEvent(), not through here.
    if (event->type() == QEvent::Paint
        && (static_cast<QPaintEvent *>(event)->region() - coveredByChildren()).isEmpty())
        return true;
    return QAbstractItemView::event(event);
}

QRegion ListBox::coveredByChildren() const
{
    QRegion covered(viewport()->geometry());
    for (const QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        const QWidget *container = bar->parentWidget();
        // The bars sit in containers, and a container's geometry is in the list's coordinates only
        // while the list is its parent. A hidden one covers nothing, so its place still counts as
        // the list's to paint.
        if (container && container->parentWidget() == this && container->isVisible())
            covered += container->geometry();
    }
    return covered;
}

// A sample entry in every state a row without the focus takes.
void ListBox::probePlainRows()
{
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.text = QStringLiteral("12) x1=-1,49; x2=2,2E+15 a=1; b=0,75; c=-3,37 Нет решений");
    base.features |= QStyleOptionViewItem::HasDisplay;
    base.rect = QRect(0, 0, textWidth(base.text) + contentWidth() - widest_, rowHeight_);
    // The three bits are removed first, so that each round below has exactly the combination it
    // names on top of the widget's other states.
    const QStyle::State kept = base.state
                               & ~(QStyle::State_Selected | QStyle::State_Active | QStyle::State_HasFocus);
    plainRows_ = true;
    const QStyle::State states[] = {QStyle::State_None, QStyle::State_Selected, QStyle::State_Active,
                                    QStyle::State_Selected | QStyle::State_Active};
    for (const QStyle::State state : states) {
        QStyleOptionViewItem option = base;
        option.state = kept | state;
        // One state that differs settles it: the later rounds skip the drawing, and the delegate
        // keeps all the rows.
        plainRows_ = plainRows_ && drawsAlike(option, itemDelegate(), this, probedRatio_);
    }
}

// A click on the entry that is already selected changes no selection, but is
// a click all the same.
void ListBox::mousePressEvent(QMouseEvent *event)
{
    const int before = selectedIndex();
    // Found before the press is handled, since handling it may scroll the list and put another row
    // under the same point.
    const bool onEntry = indexAt(event->position().toPoint()).isValid();
    bool clicked = false;
    auto watch = connect(this, &ListBox::entrySelected, this, [&clicked] { clicked = true; });
    QAbstractItemView::mousePressEvent(event);
    // The connection writes to a local variable, so it must not outlive this call.
    disconnect(watch);
    // Covers just the press that left the same entry selected. Choosing another entry has already
    // set clicked, and a press that deselects makes selectedIndex() -1, which differs from before.
    if (!clicked && onEntry && event->button() == Qt::LeftButton && before >= 0 && selectedIndex() == before)
        emit entrySelected();
}

void ListBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The scroll ranges are computed from the row height and widths, so measuring comes first.
        // A new palette changes neither and needs only the new probe below.
        measureRows();
        updateGeometries();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange) {
        plainRows_ = false;
        probeAsked_ = false;
    }
    QAbstractItemView::changeEvent(event);
}

} // namespace ui
