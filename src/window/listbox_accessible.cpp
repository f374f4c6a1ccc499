// What screen readers see of the journal's list box: a list whose items are
// its entries. Qt gives this only to its own item views.

#include "window/listbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace ui {

namespace {

// One entry of the list, known only by its row number: it reads text, place and state from the
// list at each call and stores none of them. The list is held through a QPointer, which turns null
// when the list is destroyed, so an interface that outlives it reports itself invalid.
class EntryAccessible : public QAccessibleInterface {
public:
    EntryAccessible(ListBox *list, int row) : list_(list), row_(row) {}

    // Only the upper bound needs a test, as child() makes entries for rows from 0 up. With 3
    // entries, row 2 is valid and row 3 is not.
    bool isValid() const override { return list_ && row_ < list_->entryCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? list_->entryText(row_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = list_->entryRect(row_);
        // The entry's rectangle is in the viewport's coordinates, while accessibility wants screen
        // coordinates; only the corner is mapped, the size stays.
        return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        // An entry that is gone keeps just the two general flags, since the rest would ask the
        // list about a missing row.
        if (!isValid())
            return s;
        s.selected = list_->selectedIndex() == row_;
        s.focused = s.selected && list_->hasFocus();
        // In a viewport 100 high, an entry whose rectangle starts at 120 shares no pixel with it
        // and counts as invisible and offscreen; one partly in view counts as neither.
        s.invisible = !list_->viewport()->rect().intersects(list_->entryRect(row_));
        s.offscreen = s.invisible;
        return s;
    }

private:
    QPointer<ListBox> list_;
    int row_;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(ListBox *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListAccessible() override { forgetEntries(); }

    ListBox *list() const { return static_cast<ListBox *>(widget()); }
    int childCount() const override { return list()->entryCount(); }
    // Makes an entry's interface when it is first asked for and returns the same one until
    // forgetEntries().
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto known = entries_.constFind(index);
        if (known != entries_.cend())
            return QAccessible::accessibleInterface(*known);
        auto *entry = new EntryAccessible(list(), index);
        entries_.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Finds only entries that child() has already made; any other interface gives -1.
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint inViewport = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(inViewport);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    void forgetEntries()
    {
        // The interfaces are registered with QAccessible, which owns them, so they are deleted by
        // id there; pointers handed out by child() dangle afterwards.
        for (QAccessible::Id id : std::as_const(entries_))
            QAccessible::deleteAccessibleInterface(id);
        entries_.clear();
    }

private:
    mutable QHash<int, QAccessible::Id> entries_;
};

QAccessibleInterface *listBoxAccessible(const QString &className, QObject *object)
{
    // Qt asks with the name of the object's class, then of its base classes; null leaves the
    // object to other factories.
    if (className == QLatin1String("ui::ListBox"))
        if (auto *list = qobject_cast<ListBox *>(object))
            return new ListAccessible(list);
    return nullptr;
}

} // namespace

void installListBoxAccessibility()
{
    // The static is initialised once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(listBoxAccessible);
        return true;
    }();
    (void)installed;
}

void ListBox::entriesMoved()
{
    if (!QAccessible::isActive())
        return;
    // Interfaces hold rows, so after a move a kept one would speak for a different entry; the next
    // child() call makes new ones.
    if (auto *iface = dynamic_cast<ListAccessible *>(QAccessible::queryAccessibleInterface(this)))
        iface->forgetEntries();
}

void ListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // Without the focus test, a selection changed by the program would draw the screen reader away
    // from the widget in use.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace ui
