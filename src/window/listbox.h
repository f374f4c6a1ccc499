#pragma once
// The journal's list box: one column of text entries of one height each.
//
// Qt's QListView lays out every row again after each insertion or removal
// and before the next selection, which makes a journal of tens of thousands
// of entries slow to grow. Here a row's place is plain arithmetic on its
// number, so adding, removing and selecting cost the same at any length.

#include "window/listbox_rows.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QStyleOptionViewItem>
#include <QList>
#include <QString>

namespace ui {

// The entries, in the order they were added.
class EntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QString &text(int row) const { return entries_[row]; }
    const QList<QString> &all() const { return entries_; }
    void append(const QString &entry);
    void append(const QStringList &entries);
    void removeAt(int row);
    void removeAll();
private:
    QList<QString> entries_;
};

// Lets screen readers read the entries of every ListBox; called by its
// constructor.
void installListBoxAccessibility();

class ListBox : public QAbstractItemView {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    int entryCount() const { return entries_->rowCount(); }
    void append(const QString &entry);
    void append(const QStringList &entries); // at once, as if one by one
    // Fails for an index outside the list, -1 included.
    bool removeAt(int index);
    void removeAll();
    QString entryText(int index) const;
    // Every entry in order, without a copy of each.
    const QList<QString> &entries() const { return entries_->all(); }
    QString selectedText() const;
    int selectedIndex() const;
    int lastAddedIndex() const { return lastAdded_; }
    // Selecting an entry (index >= 0) raises entrySelected; -1 selects none.
    void setSelectedIndex(int index);
    // Where the entry is drawn, in the viewport's coordinates.
    QRect entryRect(int index) const;
    // Whether the rows are drawn by the list itself (listbox_rows.h), as
    // the probe after the first picture allows.
    bool drawsPlainRows() const { return plainRows_; }

    // The item view's geometry, by arithmetic on uniform rows.
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

signals:
    // An entry got selected, by the user or the program; also a click on the
    // entry that is already selected. Never on removals, clearing or a
    // selection of none.
    void entrySelected();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    // The list's own paint draws its frame and the corner between the two
    // scroll bars: a repaint wholly under the viewport and the scroll bars,
    // as a scroll bar's own, skips it.
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    // Moves what is drawn and paints only the rows that come into view.
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // After a scroll Qt moves the hover to the row now under the pointer; it
    // does so here only while the pointer is over the rows.
    void verticalScrollbarValueChanged(int value) override;
    void horizontalScrollbarValueChanged(int value) override;

private:
    class Quiet;
    void entriesMoved(); // tells screen readers that rows changed places
    int rowHeight() const { return rowHeight_; }
    int rowsPerPage() const;
    int wholeRows(int pixels) const;
    void layOutBarsOnlyWhenTheyComeOrGo(); // the scroll bars and the viewport
    void measureRows();
    int contentWidth() const;
    int textWidth(const QString &text) const;
    QRegion coveredByChildren() const; // by the viewport and the scroll bars shown
    QStyleOptionViewItem rowOption(int row, const QStyleOptionViewItem &base, bool focused) const;

    // The list draws its rows itself (listbox_rows.h) once a probe found
    // that drawing the same to the pixel as the delegate's, in every state
    // a row without the focus takes, in this style, palette, font and scale.
    void probePlainRows();
    bool plainRows_ = false;
    RowLayouts rowLayouts_; // of the rows the list drew itself
    bool probeAsked_ = false;
    qreal probedRatio_ = 0; // the device pixel ratio the probe drew at

    EntryModel *entries_;
    QList<int> widths_; // each entry's text width, for the horizontal scroll
    int widest_ = 0;
    int rowHeight_ = 16;
    int fixedAdvance_ = 0; // a character's width in a fixed-pitch face, else 0
    bool quiet_ = false;
    bool glyphsAsked_ = false;
    int lastAdded_ = -1;
};

} // namespace ui
